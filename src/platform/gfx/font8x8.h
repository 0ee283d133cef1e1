// The graphics library's built-in 8 x 8 font: one bitmap per code page 437
// byte, row 0 at the top, bit 7 the leftmost pixel.
#pragma once
#include <array>
#include <cstdint>

namespace plat {

using Glyph8x8 = std::array<uint8_t, 8>;

// The glyph of byte c.  Bytes the font does not draw show as a hollow box, so
// a missing character is visible instead of silently blank.
const Glyph8x8& font8x8(uint8_t c);

// True when the font has a drawing of its own for c.
bool font8x8_has(uint8_t c);

}  // namespace plat
