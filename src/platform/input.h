// Terminal input -> BIOS keyboard buffer and mouse state.
#pragma once
#include <cstdint>
#include <string_view>

namespace plat {

// Decodes bytes the terminal sent at time now_us.
void input_feed(std::string_view bytes, uint64_t now_us);
// Lets a pending, incomplete sequence (a lone ESC) time out.
void input_tick(uint64_t now_us);

}  // namespace plat
