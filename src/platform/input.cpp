#include "platform/input.h"

#include "platform/keyboard.h"

namespace plat {

// Plain characters, Enter and Esc; the full decoder replaces this.
void input_feed(std::string_view bytes, uint64_t) {
  for (unsigned char c : bytes) {
    if (c == '\r' || c == '\n') stage_key(0x1C0D);
    else if (c == 27) stage_key(0x011B);
    else if (c >= 32 && c < 127) stage_key(c);
  }
}
void input_tick(uint64_t) { apply_staged(); }
void input_reset() {}

}  // namespace plat
