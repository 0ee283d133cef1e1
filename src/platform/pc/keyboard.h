// The BIOS keyboard: the 16-word type-ahead buffer and the shift flags, kept in
// the BIOS data area as interrupt 16h reads them.
//
// What the terminal sends is not put into the buffer at once but staged: keys
// and changes of the shift flags in the order they happened.  Each pump lets a
// program see every state once, so an Alt+key that a terminal sends as one
// sequence still reads as Alt going down, the key with Alt held, Alt going up.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Shift flag bits of the BIOS data area (byte 40:17).
namespace kbflag {
inline constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;
inline constexpr uint8_t kModifiers = 0x0F;
}  // namespace kbflag

// Puts a key (scan code high, character low) into the buffer; false when full.
bool push_key(uint16_t key);
// Interrupt 16h function 01h without consuming (no pump).
bool key_waiting();
// Interrupt 16h function 00h on a non-empty buffer; 0 when empty.
uint16_t pop_key();
// Interrupt 16h function 02h.
uint8_t shift_flags();
void set_shift_flags(uint8_t flags);

// Steps that may wait for the program; beyond, typed keys are dropped.
inline constexpr std::size_t kStageRoom = 1024;

// Queues a key, or a change of the flag bits in mask to value, behind what is
// staged already.  A flood beyond the staging room is dropped, never blocks.
void stage_key(uint16_t key);
void stage_flags(uint8_t mask, uint8_t value);
// Applies what may be applied now; called by the pump.  A flag change waits
// until the keys before it have been read and is the only thing applied in its
// pump, so a program that polls sees every state at least once and never a key
// together with flags from before or after it.
void apply_staged();
std::size_t staged_count();
void clear_staged();
// The flags as they will be once everything staged is applied.
uint8_t staged_shift_flags();

}  // namespace plat
