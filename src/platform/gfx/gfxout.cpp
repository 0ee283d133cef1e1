#include "platform/gfx/gfxout.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"
#include "platform/gfx/font8x8.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"

#ifdef ZENTRIX_HAVE_PNG
#include <png.h>
#endif

namespace plat {

const std::array<uint32_t, 16> kGfxPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

std::optional<Rendition>& chosen() {
  static std::optional<Rendition> r;
  return r;
}

struct Output {
  bool first = true;      // the next show starts from a cleared screen
  int kitty_id = 0;       // image id of the picture on screen, 0: none
  std::string png_dir;
  unsigned png_count = 0; // goes on across charts so no file is overwritten
  bool area_asked = false;
  int area_w = 0, area_h = 0;  // the terminal's text area in pixels, 0: unknown
  int cell_h = 0;              // the height of one text row in pixels
};

Output& out() {
  static Output o;
  return o;
}

constexpr uint8_t kMaxColour = 15;

void append_number(std::string& s, long n) { s += std::to_string(n); }

// Foreground SGR of a colour number on black, as the terminal has colours:
// the exact palette, the 16 ANSI colours, or 8 with bold for bright.
void append_colour(std::string& s, uint8_t c) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  switch (terminal_caps().colour) {
    case TerminalCaps::Colour::truecolor: {
      uint32_t rgb = kGfxPalette[c & 15];
      s += "\x1b[0;38;2;" + std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF) + ";48;2;0;0;0m";
      return;
    }
    case TerminalCaps::Colour::linux8:
      s += c >= 8 ? "\x1b[0;1;" : "\x1b[0;";
      append_number(s, 30 + kAnsi[c & 7]);
      break;
    case TerminalCaps::Colour::ansi16:
      s += "\x1b[0;";
      append_number(s, (c >= 8 ? 90 : 30) + kAnsi[c & 7]);
      break;
  }
  s += ";40m";
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const uint8_t* p, size_t n) {
  std::string s;
  s.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t(p[i]) << 16;
    if (i + 1 < n) v |= uint32_t(p[i + 1]) << 8;
    if (i + 2 < n) v |= p[i + 2];
    s += kBase64[v >> 18];
    s += kBase64[(v >> 12) & 63];
    s += i + 1 < n ? kBase64[(v >> 6) & 63] : '=';
    s += i + 2 < n ? kBase64[v & 63] : '=';
  }
  return s;
}

// A character of a text is shown as a character only while its pixels are
// still the ones the text drew; something drawn over it afterwards wins.
bool glyph_intact(const GfxFrame& f, int x, int y, uint8_t ch, int size, bool vertical, uint8_t colour) {
  const Glyph8x8& g = font8x8(ch);
  for (int py = 0; py < 8 * size; ++py)
    for (int px = 0; px < 8 * size; ++px) {
      int sx = x + px, sy = y + py;
      if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height) continue;
      int gx = px / size, gy = py / size;
      int col = vertical ? 7 - gy : gx, row = vertical ? gx : gy;
      bool set = g[row] & (0x80 >> col);
      if (set != (f.at(sx, sy) == colour)) return false;
    }
  return true;
}

void save_png(const GfxFrame& f) {
  Output& o = out();
  if (o.png_dir.empty()) return;
  std::vector<uint8_t> png = encode_png(f);
  if (png.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%04u.png", ++o.png_count);
  std::string path = o.png_dir + name;
  if (std::FILE* fp = std::fopen(path.c_str(), "wb")) {
    std::fwrite(png.data(), 1, png.size(), fp);
    std::fclose(fp);
  }
}

constexpr int kMaxPixels = 32768;

// The questions for the size of the terminal's text area in pixels: the area
// itself (CSI 14 t), its cell size (CSI 16 t), the largest sixel picture.
constexpr std::string_view kAreaQuestions = "\x1b[14t\x1b[16t\x1b[?2;1;0S";

// Takes the size of the text area from the replies to kAreaQuestions: the
// area, else the cell size times the cells, else the largest sixel picture.
void take_text_area(const std::vector<std::string>& replies) {
  Output& o = out();
  o.area_asked = true;
  int area_w = 0, area_h = 0, cell_w = 0, cell_h = 0, sixel_w = 0, sixel_h = 0;
  auto fits = [](int v) { return v > 0 && v < kMaxPixels; };
  for (const std::string& r : replies) {
    int x = 0, y = 0;
    if (std::sscanf(r.c_str(), "\x1b[4;%d;%dt", &y, &x) == 2 && fits(x) && fits(y)) area_w = x, area_h = y;
    else if (std::sscanf(r.c_str(), "\x1b[6;%d;%dt", &y, &x) == 2 && fits(x) && fits(y)) cell_w = x, cell_h = y;
    else if (std::sscanf(r.c_str(), "\x1b[?2;0;%d;%dS", &x, &y) == 2 && fits(x) && fits(y)) sixel_w = x, sixel_h = y;
  }
  Backend& b = backend();
  int columns = std::max(b.columns(), 1), rows = std::max(b.rows(), 1);
  if (area_w && area_h) o.area_w = area_w, o.area_h = area_h;
  else if (cell_w && cell_h) o.area_w = cell_w * columns, o.area_h = cell_h * rows;
  else if (sixel_w && sixel_h) o.area_w = sixel_w, o.area_h = sixel_h;
  o.cell_h = cell_h ? cell_h : o.area_h / rows;
}

// Asks the terminal, in one probe, whether it takes kitty graphics and for
// its device attributes, which list sixel as 4; the size of its text area
// goes along, so that a picture needs no second wait.
Rendition probe() {
  Backend& b = backend();
  if (b.headless()) return Rendition::text;
  std::string term = setting("TERM");
  // The Linux console and unknown terminals might print the query.
  if (term.empty() || term == "dumb" || term == "linux") return Rendition::text;
  std::vector<std::string> replies =
      probe_terminal("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\" + std::string(kAreaQuestions), "\\tS");
  take_text_area(replies);
  for (const std::string& reply : replies)
    if (reply.rfind("\x1b_Gi=31;OK", 0) == 0) return Rendition::kitty;
  std::string da = replies.empty() ? std::string() : replies.back();
  if (da.rfind("\x1b[?", 0) == 0 && da.back() == 'c') {
    std::string_view params(da);
    params = params.substr(3, params.size() - 4);
    for (size_t i = 0; i <= params.size();) {
      size_t j = std::min(params.find(';', i), params.size());
      if (params.substr(i, j - i) == "4") return Rendition::sixel;
      i = j + 1;
    }
  }
  return Rendition::text;
}

// The size of the text area, asked once (with the rendition, when that was
// asked for).
void text_area() {
  if (out().area_asked) return;
  out().area_asked = true;
  if (backend().headless()) return;
  take_text_area(probe_terminal(kAreaQuestions, "tS"));
}

// The whole factor by which the page is shown in real pixels between the
// first and the last text row: a picture that reached the last row would
// scroll the screen.  0 when not even 1:1 fits or the size is unknown;
// shrinking would make the 8 x 8 letters unreadable.
int picture_scale(const GfxFrame& f) {
  text_area();
  const Output& o = out();
  int height = o.area_h - 2 * o.cell_h;
  if (o.area_w <= 0 || height <= 0 || f.width <= 0 || f.height <= 0) return 0;
  return std::min(o.area_w / f.width, height / f.height);
}

}  // namespace

std::vector<uint8_t> gfx_scale(const GfxFrame& f, int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = f.pixels + size_t(y * f.height / h) * f.width;
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = src[x * f.width / w];
  }
  return px;
}

Rendition gfx_rendition() {
  if (!chosen()) {
    switch (graphics_setting()) {
      case GraphicsSetting::ask: chosen() = probe(); break;
      case GraphicsSetting::sixel: chosen() = Rendition::sixel; break;
      case GraphicsSetting::kitty: chosen() = Rendition::kitty; break;
      case GraphicsSetting::text: chosen() = Rendition::text; break;
      case GraphicsSetting::none: chosen() = Rendition::none; break;
    }
  }
  return *chosen();
}

void gfx_set_rendition(std::optional<Rendition> r) {
  chosen() = r;
  out().area_asked = false;
  out().area_w = out().area_h = out().cell_h = 0;
}

void gfx_begin() {
  Output& o = out();
  o.first = true;
  o.png_dir = png_dir_setting();
  if (!o.png_dir.empty()) ::mkdir(o.png_dir.c_str(), 0777);
  Rendition r = gfx_rendition();
  if (r == Rendition::sixel || r == Rendition::kitty) text_area();
}

void gfx_show(const GfxFrame& f) {
  if (!f.pixels) return;
  Output& o = out();
  Rendition r = gfx_rendition();
  save_png(f);
  if (r == Rendition::none) return;
  std::string s;
  if (o.first) s += "\x1b[?25l\x1b[0;40m\x1b[H\x1b[2J";
  o.first = false;
  int scale = r == Rendition::text ? 0 : picture_scale(f);
  if (scale == 0) {
    s += encode_text(f, backend().columns(), backend().rows());
  } else {
    std::vector<uint8_t> px;
    GfxFrame big{f.width, f.height, f.pixels, {}};
    if (scale > 1) {
      px = gfx_scale(f, f.width * scale, f.height * scale);
      big = {f.width * scale, f.height * scale, px.data(), {}};
    }
    s += "\x1b[2;1H";
    if (r == Rendition::sixel) {
      s += encode_sixel(big);
    } else {
      // The new picture goes up before the old one is taken away: no flicker.
      int id = o.kitty_id == 1 ? 2 : 1;
      s += encode_kitty(big, id);
      if (o.kitty_id) s += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(o.kitty_id) + "\x1b\\";
      o.kitty_id = id;
    }
  }
  backend().write(s);
}

void gfx_end() {
  Output& o = out();
  if (gfx_rendition() == Rendition::none || o.first) return;
  std::string s;
  if (o.kitty_id) s += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(o.kitty_id) + "\x1b\\";
  o.kitty_id = 0;
  s += "\x1b[0m\x1b[2J";
  backend().write(s);
  o.first = true;
}

std::vector<GfxCell> gfx_text_cells(const GfxFrame& f, GfxDots dots) {
  std::vector<GfxCell> cells(kGfxColumns * kGfxRows);
  if (!f.pixels) return cells;
  // Texts become characters at the cell under each character's centre;
  // vertical text reads top to bottom in the cells, its first character at
  // the top.  The pixels of those characters are left out of the dots.
  struct Placed {
    int cell;
    GfxCell c;
  };
  std::vector<Placed> placed;
  std::vector<bool> taken(size_t(f.width) * f.height);
  for (const GfxText& t : f.texts) {
    int step = 8 * t.size, n = int(t.text.size());
    int first_row = (t.y + step / 2) * kGfxRows / f.height;
    for (int i = 0; i < n; ++i) {
      int x = t.vertical ? t.x : t.x + i * step;
      int y = t.vertical ? t.y + (n - 1 - i) * step : t.y;
      int cx = x + step / 2, cy = y + step / 2;
      if (cx < 0 || cy < 0 || cx >= f.width || cy >= f.height) continue;
      int col = cx * kGfxColumns / f.width;
      int row = t.vertical ? first_row + i : cy * kGfxRows / f.height;
      uint8_t ch = uint8_t(t.text[i]);
      if (row >= kGfxRows || !glyph_intact(f, x, y, ch, t.size, t.vertical, t.colour)) continue;
      placed.push_back({row * kGfxColumns + col, {kCp437ToUnicode[ch], t.colour}});
      for (int py = std::max(y, 0); py < std::min(y + step, f.height); ++py)
        for (int px = std::max(x, 0); px < std::min(x + step, f.width); ++px) taken[size_t(py) * f.width + px] = true;
    }
  }
  // The rest as dots: two columns by four rows of braille dots per cell, or
  // two by two quarters for the block characters.  A dot is set when any
  // pixel under it is not black.
  static constexpr uint8_t kBraille[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  // Quarters: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
  static constexpr char32_t kBlocks[16] = {U' ', U'▀', U'▀', U'▀', U'▄', U'▌', U'█', U'█',
                                           U'▄', U'█', U'▐', U'█', U'▄', U'█', U'█', U'█'};
  const int down = dots == GfxDots::braille ? 4 : 2;
  for (int row = 0; row < kGfxRows; ++row)
    for (int col = 0; col < kGfxColumns; ++col) {
      unsigned bits = 0;
      int count[16] = {};
      for (int dy = 0; dy < down; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int x0 = (col * 2 + dx) * f.width / (kGfxColumns * 2), x1 = (col * 2 + dx + 1) * f.width / (kGfxColumns * 2);
          int y0 = (row * down + dy) * f.height / (kGfxRows * down);
          int y1 = (row * down + dy + 1) * f.height / (kGfxRows * down);
          unsigned bit = dots == GfxDots::braille ? kBraille[dy][dx] : 1u << (dy * 2 + dx);
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
              uint8_t c = f.at(x, y);
              if (!c || taken[size_t(y) * f.width + x]) continue;
              bits |= bit;
              ++count[c];
            }
        }
      if (!bits) continue;
      GfxCell& cell = cells[row * kGfxColumns + col];
      cell.ch = dots == GfxDots::braille ? char32_t(0x2800 + bits) : kBlocks[bits];
      cell.colour = uint8_t(std::max_element(count + 1, count + 16) - count);
    }
  for (const Placed& p : placed) cells[p.cell] = p.c;
  return cells;
}

std::string encode_text(const GfxFrame& f, int columns, int rows) {
  // A smaller terminal gets what fits: a longer row would wrap and scroll.
  columns = std::clamp(columns, 0, kGfxColumns);
  rows = std::clamp(rows, 0, kGfxRows);
  // The Linux console's fonts have no braille; they do have the block characters.
  bool blocks = terminal_caps().colour == TerminalCaps::Colour::linux8;
  std::vector<GfxCell> cells = gfx_text_cells(f, blocks ? GfxDots::blocks : GfxDots::braille);
  std::string s;
  s.reserve(kGfxColumns * kGfxRows * 3 + 1024);
  int colour = kMaxColour;
  append_colour(s, kMaxColour);
  for (int row = 0; row < rows; ++row) {
    s += "\x1b[";
    append_number(s, row + 1);
    s += ";1H";
    for (int col = 0; col < columns; ++col) {
      const GfxCell& c = cells[row * kGfxColumns + col];
      if (c.ch != U' ' && c.colour != colour) append_colour(s, c.colour), colour = c.colour;
      append_code_point(s, c.ch);
    }
  }
  s += "\x1b[0m";
  return s;
}

std::string encode_sixel(const GfxFrame& f) {
  std::string s = "\x1bP0;1;0q\"1;1;";
  append_number(s, f.width);
  s += ';';
  append_number(s, f.height);
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = kGfxPalette[c];
    s += '#';
    append_number(s, c);
    s += ";2";
    for (int shift : {16, 8, 0}) {
      s += ';';
      append_number(s, ((rgb >> shift) & 0xFF) * 100 / 255);
    }
  }
  // Per band of six rows, the sixel bits of every colour at every column.
  std::vector<uint8_t> bits(size_t(16) * f.width);
  for (int band = 0; band * 6 < f.height; ++band) {
    if (band) s += '-';
    std::fill(bits.begin(), bits.end(), 0);
    int last[16];
    std::fill(std::begin(last), std::end(last), -1);
    for (int k = 0; k < 6 && band * 6 + k < f.height; ++k) {
      const uint8_t* row = f.pixels + size_t(band * 6 + k) * f.width;
      for (int x = 0; x < f.width; ++x) {
        int c = row[x] & 15;
        bits[size_t(c) * f.width + x] |= uint8_t(1 << k);
        last[c] = std::max(last[c], x);
      }
    }
    bool any = false;
    for (int c = 0; c < 16; ++c) {
      if (last[c] < 0) continue;
      const uint8_t* b = &bits[size_t(c) * f.width];
      if (any) s += '$';
      any = true;
      s += '#';
      append_number(s, c);
      // Runs of four or more are repeated with "!count"; trailing blanks are left out.
      for (int x = 0; x <= last[c];) {
        int run = 1;
        while (x + run <= last[c] && b[x + run] == b[x]) ++run;
        char ch = char(63 + b[x]);
        if (run >= 4) {
          s += '!';
          append_number(s, run);
          s += ch;
        } else {
          s.append(size_t(run), ch);
        }
        x += run;
      }
    }
  }
  s += "\x1b\\";
  return s;
}

std::string encode_kitty(const GfxFrame& f, int image_id) {
  // Shown in the terminal's own pixels, the cursor left where it is.
  std::string keys = "a=T,q=2,C=1,i=" + std::to_string(image_id);
  std::vector<uint8_t> data = encode_png(f);
  if (!data.empty()) {
    keys += ",f=100";
  } else {
    keys += ",f=24,s=" + std::to_string(f.width) + ",v=" + std::to_string(f.height);
    data.reserve(size_t(f.width) * f.height * 3);
    for (int i = 0; i < f.width * f.height; ++i) {
      uint32_t rgb = kGfxPalette[f.pixels[i] & 15];
      data.push_back(uint8_t(rgb >> 16)), data.push_back(uint8_t(rgb >> 8)), data.push_back(uint8_t(rgb));
    }
  }
  std::string b64 = base64(data.data(), data.size());
  // The protocol takes the payload in chunks of at most 4096 bytes.
  std::string s;
  constexpr size_t kChunk = 4096;
  for (size_t i = 0; i < b64.size() || i == 0; i += kChunk) {
    bool more = i + kChunk < b64.size();
    s += "\x1b_G";
    if (i == 0) s += keys + ",";
    s += more ? "m=1;" : "m=0;";
    s.append(b64, i, kChunk);
    s += "\x1b\\";
  }
  return s;
}

bool gfx_png_available() {
#ifdef ZENTRIX_HAVE_PNG
  return true;
#else
  return false;
#endif
}

std::vector<uint8_t> encode_png(const GfxFrame& f) {
  std::vector<uint8_t> png;
#ifdef ZENTRIX_HAVE_PNG
  if (!f.pixels) return png;
  uint8_t colormap[16 * 3];
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 3; ++k) colormap[c * 3 + k] = uint8_t(kGfxPalette[c] >> (16 - 8 * k));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(f.width);
  image.height = png_uint_32(f.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, f.pixels, f.width, colormap)) return {};
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, f.pixels, f.width, colormap)) return {};
  png.resize(size);
#else
  (void)f;
#endif
  return png;
}

}  // namespace plat
