// The BIOS clock (interrupt 1Ah function 00h): ticks since local midnight,
// 1573040 to the day, taken from the host's local time.
#pragma once
#include <cstdint>

namespace plat {

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// The tick count now; it is also kept in the BIOS data area (40:6C).  Returns
// the midnight flag: non-zero once after midnight passed since the last read.
uint8_t read_ticks(uint32_t& ticks);

}  // namespace plat
