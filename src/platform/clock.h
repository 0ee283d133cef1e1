// The BIOS clock (interrupt 1Ah function 00h): ticks since local midnight,
// 1573040 to the day, taken from the host's local time.
#pragma once
#include <cstdint>

namespace plat {

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Brings the tick count in the BIOS data area (40:6C) and its midnight flag
// (40:70) up to the host's clock, as the timer interrupt would; the pump
// calls it, so whoever reads that memory sees the clock run.
uint32_t update_ticks();
// Interrupt 1Ah function 00h: the tick count now and the midnight flag,
// non-zero once after midnight passed since the last read (then cleared).
uint8_t read_ticks(uint32_t& ticks);

}  // namespace plat
