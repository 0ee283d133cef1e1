// Terminal input -> BIOS keyboard (keys and shift flags) and mouse reports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace plat {

// Decodes bytes the terminal sent at time now_us.
void input_feed(std::string_view bytes, uint64_t now_us);
// Lets a pending, incomplete sequence (a lone ESC) time out and hands staged
// keys to the BIOS buffer; called by every pump.
void input_tick(uint64_t now_us);
// What the pump may wait for: a pending key or flag change (now), a lone ESC
// (its delay), a held mouse button (the next clock tick); full while a paste
// waits for room.
InputWait input_wait(uint64_t now_us);
// Forgets a half-received sequence and the terminal's protocol state.
void input_reset();
// Whether the terminal answered for the kitty keyboard protocol, which then
// reports every key, modifier keys included, with press and release.
bool input_kitty_active();

}  // namespace plat
