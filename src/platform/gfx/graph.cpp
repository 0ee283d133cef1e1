#include "platform/gfx/graph.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/font8x8.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/term/renderer.h"

namespace plat {

namespace {

struct ModeInfo {
  int width, height, pages;
  uint8_t bios_mode;
};
constexpr ModeInfo kModes[] = {{640, 200, 4, 0x0E}, {640, 350, 2, 0x10}, {640, 480, 1, 0x12}};
constexpr int kMaxPages = 4;
constexpr uint8_t kMaxColour = 15;
constexpr size_t kMaxTexts = 4096;

struct State {
  bool up = false;
  int16_t result = GROK;
  int mode = VGAHI;
  int width = 0, height = 0, pages = 0;
  std::vector<uint8_t> page[kMaxPages];
  std::vector<GfxText> texts[kMaxPages];
  int visual = 0, active = 0;
  int cp_x = 0, cp_y = 0;
  uint8_t colour = kMaxColour, fill_colour = kMaxColour, background = 0;
  int direction = HORIZDIR, char_size = 1;
  uint8_t text_mode = 3;  // the BIOS mode before graphics
  bool pending = false;   // the visible page changed since it was shown
  bool unseen = false;    // something drawn on the visible page was never shown
};

State& st() {
  static State s;
  return s;
}

void touched() {
  State& s = st();
  if (s.active == s.visual) s.pending = s.unseen = true;
}

void put(int x, int y, uint8_t c) {
  State& s = st();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.page[s.active][size_t(y) * s.width + x] = c;
}

void fill_rect(int x1, int y1, int x2, int y2, uint8_t c) {
  State& s = st();
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, s.width - 1), y2 = std::min(y2, s.height - 1);
  if (x1 > x2) return;
  for (int y = y1; y <= y2; ++y) std::fill_n(s.page[s.active].begin() + (size_t(y) * s.width + x1), x2 - x1 + 1, c);
}

void draw_line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(x1, y1, st().colour);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void clear_page(int p) {
  State& s = st();
  std::fill(s.page[p].begin(), s.page[p].end(), s.background);
  s.texts[p].clear();
}

// Defaults of a fresh mode: white on black, solid fill, horizontal 8 x 8 text
// justified left-top, the current position at home, page 0 shown and drawn.
void set_mode(int mode) {
  State& s = st();
  const ModeInfo& m = kModes[mode];
  s.mode = mode;
  s.width = m.width, s.height = m.height, s.pages = m.pages;
  for (int p = 0; p < kMaxPages; ++p) {
    s.page[p].assign(p < m.pages ? size_t(m.width) * m.height : 0, 0);
    s.texts[p].clear();
  }
  s.visual = s.active = 0;
  s.cp_x = s.cp_y = 0;
  s.colour = s.fill_colour = kMaxColour;
  s.background = 0;
  s.direction = HORIZDIR, s.char_size = 1;
  s.pending = true;
  s.unseen = false;
  pokeb(bda::kVideoMode, m.bios_mode);
}

// Draws one character with its box's top left corner at (x, y).  Vertical
// characters are turned a quarter to the left: the glyph's top faces left.
void draw_char(int x, int y, uint8_t ch, bool vertical, int size, uint8_t c) {
  const Glyph8x8& g = font8x8(ch);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col) {
      if (!(g[r] & (0x80 >> col))) continue;
      int px = vertical ? r : col, py = vertical ? 7 - col : r;
      for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) put(x + px * size + j, y + py * size + i, c);
    }
}

void draw_text(int x, int y, std::string_view text) {
  State& s = st();
  int step = 8 * s.char_size, n = int(text.size());
  bool vertical = s.direction == VERTDIR;
  for (int i = 0; i < n; ++i) {
    int cx = vertical ? x : x + i * step;
    int cy = vertical ? y + (n - 1 - i) * step : y;
    draw_char(cx, cy, uint8_t(text[i]), vertical, s.char_size, s.colour);
  }
  // Texts are kept for the character rendition until the page is cleared; a
  // page that is never cleared keeps only the newer ones.
  std::vector<GfxText>& texts = s.texts[s.active];
  if (texts.size() >= kMaxTexts) texts.erase(texts.begin(), texts.begin() + kMaxTexts / 2);
  texts.push_back({x, y, vertical, s.char_size, s.colour, std::string(text)});
  touched();
}

bool check_up() {
  if (st().up) return true;
  st().result = GRNOINITGRAPH;
  return false;
}

const std::vector<GfxText> kNoTexts;

// An end of the program in graphics mode (a fatal stop, a run-time error)
// first goes back to the text mode, so that the exit procedures after this
// one can show their box and the terminal gets its text screen back.
ExitProc g_next_exit = nullptr;
bool g_exit_installed = false;

void leave_graphics_at_exit() {
  exit_proc() = g_next_exit;
  g_exit_installed = false;
  CLOSEGRAPH();
}

}  // namespace

int16_t REGISTERBGIDRIVER(BgiDriverImage image) {
  switch (image) {
    case BgiDriverImage::cga: return 1;
    case BgiDriverImage::egavga: return 3;
    case BgiDriverImage::herc: return 7;
    case BgiDriverImage::att: return 8;
    case BgiDriverImage::pc3270: return 10;
    case BgiDriverImage::ibm8514: return 6;
  }
  return GRINVALIDDRIVER;
}

void INITGRAPH(int16_t& GRAPHDRIVER, int16_t& GRAPHMODE, std::string_view) {
  State& s = st();
  if (gfx_rendition() == Rendition::none) {
    GRAPHDRIVER = s.result = GRNOTDETECTED;
    return;
  }
  if (GRAPHDRIVER == DETECT) {
    GRAPHDRIVER = VGA;
    GRAPHMODE = VGAHI;
  } else if (GRAPHDRIVER != VGA) {
    GRAPHDRIVER = s.result = GRNOTDETECTED;
    return;
  } else if (GRAPHMODE < VGALO || GRAPHMODE > VGAHI) {
    GRAPHDRIVER = s.result = GRINVALIDMODE;
    return;
  }
  if (!s.up) s.text_mode = peekb(bda::kVideoMode);
  if (!g_exit_installed) {
    g_exit_installed = true;
    g_next_exit = exit_proc();
    exit_proc() = leave_graphics_at_exit;
  }
  s.up = true;
  hooks().graphics = &graph::present;
  s.result = GROK;
  set_mode(GRAPHMODE);
  gfx_begin();
}

int16_t GRAPHRESULT() {
  int16_t r = st().result;
  st().result = GROK;
  return r;
}

void SETGRAPHMODE(int16_t mode) {
  if (!check_up()) return;
  if (mode < VGALO || mode > VGAHI) {
    st().result = GRINVALIDMODE;
    return;
  }
  set_mode(mode);
}

void SETVISUALPAGE(uint16_t page) {
  State& s = st();
  if (!check_up() || page >= s.pages) return;
  // What was drawn in sight is seen before another page takes its place.
  if (page != s.visual && s.unseen) gfx_show(graph::frame(s.visual));
  s.visual = page;
  s.pending = s.unseen = false;
  gfx_show(graph::frame(page));
}

void SETACTIVEPAGE(uint16_t page) {
  State& s = st();
  if (!check_up() || page >= s.pages) return;
  s.active = page;
}

void CLEARVIEWPORT() {
  if (!check_up()) return;
  clear_page(st().active);
  st().cp_x = st().cp_y = 0;
  touched();
}

void CLEARDEVICE() { CLEARVIEWPORT(); }

void OUTTEXT(std::string_view text) {
  State& s = st();
  if (!check_up()) return;
  draw_text(s.cp_x, s.cp_y, text);
  // The position moves on only for horizontal text.
  if (s.direction == HORIZDIR) s.cp_x += int(text.size()) * 8 * s.char_size;
}

void OUTTEXTXY(int16_t x, int16_t y, std::string_view text) {
  if (!check_up()) return;
  draw_text(x, y, text);
}

void SETTEXTSTYLE(uint16_t font, uint16_t direction, uint16_t charsize) {
  State& s = st();
  if (!check_up()) return;
  if (direction > VERTDIR) {
    s.result = GRERROR;
    return;
  }
  // Only the built-in font is held; other fonts would need their files.
  if (font != DEFAULTFONT) s.result = GRFONTNOTFOUND;
  s.direction = direction;
  s.char_size = std::clamp<int>(charsize, 1, 10);
}

void LINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!check_up()) return;
  draw_line(x1, y1, x2, y2);
  touched();
}

void BAR3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
  if (!check_up()) return;
  int l = std::min(x1, x2), r = std::max(x1, x2);
  int t = std::min(y1, y2), b = std::max(y1, y2);
  int d = depth;
  fill_rect(l, t, r, b, st().fill_colour);
  draw_line(l, t, r, t);
  draw_line(r, t, r, b);
  draw_line(r, b, l, b);
  draw_line(l, b, l, t);
  if (d > 0) {
    // The side goes back at 45 degrees: depth pixels right and up.
    draw_line(r, b, r + d, b - d);
    draw_line(r + d, b - d, r + d, t - d);
    if (top) {
      draw_line(r, t, r + d, t - d);
      draw_line(l, t, l + d, t - d);
      draw_line(l + d, t - d, r + d, t - d);
    }
  }
  touched();
}

void CLOSEGRAPH() {
  State& s = st();
  if (!s.up) return;
  if (g_exit_installed && exit_proc() == leave_graphics_at_exit) {
    exit_proc() = g_next_exit;  // not needed any more, and nobody came after it
    g_exit_installed = false;
  }
  s.up = false;
  hooks().graphics = nullptr;
  s.pending = s.unseen = false;
  for (auto& p : s.page) p = {};
  for (auto& t : s.texts) t.clear();
  pokeb(bda::kVideoMode, s.text_mode);
  gfx_end();
  invalidate_screen();
}

namespace graph {

bool up() { return st().up; }
int width() { return st().width; }
int height() { return st().height; }
int pages() { return st().up ? st().pages : 0; }
int visual_page() { return st().visual; }
int active_page() { return st().active; }

uint8_t pixel(int page, int x, int y) {
  State& s = st();
  if (!s.up || page < 0 || page >= s.pages || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.page[page][size_t(y) * s.width + x];
}

const std::vector<GfxText>& texts(int page) {
  State& s = st();
  if (!s.up || page < 0 || page >= s.pages) return kNoTexts;
  return s.texts[page];
}

GfxFrame frame(int page) {
  State& s = st();
  if (!s.up || page < 0 || page >= s.pages) return {0, 0, nullptr, {}};
  return {s.width, s.height, s.page[page].data(), s.texts[page]};
}

bool present() {
  State& s = st();
  if (!s.up) return false;
  if (has_backend() && backend().screen_lost()) {
    // Resumed or resized: the page goes up again on a cleared screen, and the
    // text screen is sent whole once graphics mode ends.
    invalidate_screen();
    gfx_begin();
    s.pending = true;
  }
  if (!s.pending) return false;
  s.pending = s.unseen = false;
  gfx_show(frame(s.visual));
  return true;
}

}  // namespace graph

}  // namespace plat
