// Showing a graphics page in the terminal: real pixels through sixel or the
// kitty graphics protocol where the terminal has them, else a rendition in
// Unicode braille (or block) characters over the 80 x 25 cells.  Every shown page can
// also be saved as a PNG file (ZENTRIX_PNG_DIR).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class Rendition { none, text, sixel, kitty };

// A text the graphics library drew, so that the character rendition can show
// it as characters instead of dots.  Vertical text reads bottom to top.
struct GfxText {
  int x, y;          // top left corner of the text's box in pixels
  bool vertical;
  int size;          // 1: 8 x 8 pixels a character
  uint8_t colour;
  std::string text;  // code page 437
};

// One page: width * height colour numbers 0..15, row by row.
struct GfxFrame {
  int width, height;
  const uint8_t* pixels;
  std::span<const GfxText> texts;
  uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};

// The 16 colours of the EGA/VGA default palette as 0xRRGGBB.
extern const std::array<uint32_t, 16> kGfxPalette;

// The rendition for this terminal: ZENTRIX_GRAPHICS when set, else what the
// terminal answers to a short query (decided once).
Rendition gfx_rendition();
// Fixes the rendition, bypassing setting and query (tests, benchmarks); with
// no value the next gfx_rendition() decides again.
void gfx_set_rendition(std::optional<Rendition> r);

// Entering and leaving graphics mode in the terminal, and showing a page.
void gfx_begin();
void gfx_show(const GfxFrame& f);
void gfx_end();

// The character rendition: 25 rows of 80 cells.
struct GfxCell {
  char32_t ch = U' ';
  uint8_t colour = 0;  // foreground; the background stays black
};
inline constexpr int kGfxColumns = 80, kGfxRows = 25;
enum class GfxDots { braille, blocks };
std::vector<GfxCell> gfx_text_cells(const GfxFrame& f, GfxDots dots = GfxDots::braille);

// What each rendition writes to the terminal for a page.
// The text rendition for a terminal of columns x rows (cut to what fits).
std::string encode_text(const GfxFrame& f, int columns = kGfxColumns, int rows = kGfxRows);
std::string encode_sixel(const GfxFrame& f);
std::string encode_kitty(const GfxFrame& f, int image_id);

// The page stretched (or shrunk) to w x h pixels, nearest pixel.
std::vector<uint8_t> gfx_scale(const GfxFrame& f, int w, int h);

// The page as a PNG image; empty without PNG support.
std::vector<uint8_t> encode_png(const GfxFrame& f);
bool gfx_png_available();

}  // namespace plat
