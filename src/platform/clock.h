// The BIOS clock (interrupt 1Ah function 00h): ticks since local midnight,
// 1573040 to the day.  The count runs on the monotonic clock from the host's
// local time, so it is right whenever it is read, however long the program
// slept; it follows the local time again when the two part by more than a
// second (the host's clock was set).  A new backend brings its own clock:
// the count starts again from its local time.  The headless backend's
// virtual clock is read as it is.
#pragma once
#include <cstdint>

namespace plat {

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Brings the tick count in the BIOS data area (40:6C) and its midnight flag
// (40:70) up to the clock, as the timer interrupt would; the pump calls it
// after every poll, so whoever reads that memory sees the clock run.
uint32_t update_ticks();
// Interrupt 1Ah function 00h: the tick count now and the midnight flag,
// non-zero once after midnight passed since the last read (then cleared).
uint8_t read_ticks(uint32_t& ticks);
// The monotonic time at which the count next goes up.
uint64_t next_tick_us(uint64_t now_us);

}  // namespace plat
