// The BIOS keyboard: the 16-word type-ahead buffer and the shift flags, kept in
// the BIOS data area as interrupt 16h reads them.
#pragma once
#include <cstdint>

namespace plat {

// Puts a key (scan code high, character low) into the buffer; false when full.
bool push_key(uint16_t key);
// Interrupt 16h function 01h without consuming (no pump).
bool key_waiting();
// Interrupt 16h function 00h on a non-empty buffer; 0 when empty.
uint16_t pop_key();
// Interrupt 16h function 02h.
uint8_t shift_flags();
void set_shift_flags(uint8_t flags);

}  // namespace plat
