#include "platform/term/renderer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/mousedrv.h"
#include "platform/pc/video.h"
#include "platform/settings.h"

namespace plat {

namespace {

constexpr int kCells = kCols * kRows;

// A cell as the terminal shows it: glyph byte and a style
// (bits 0-3 foreground, 4-7 background, 8 blink, 9 underline).
using Look = uint32_t;
constexpr Look kUnknown = 0xFFFFFFFFu;
constexpr uint32_t kBlink = 1u << 8, kUnderline = 1u << 9;

constexpr Look look(uint8_t ch, uint32_t style) { return ch | (style << 8); }
constexpr uint8_t glyph_of(Look l) { return uint8_t(l); }
constexpr uint32_t style_of(Look l) { return l >> 8; }

// Beside the page, what a frame depends on: the mode, the cursor and the pointer.
struct Frame {
  uint8_t mode = 0xFF, page = 0, cursor_col = 0, cursor_row = 0, cursor_start = 0;
  bool pointer_visible = false;
  int pointer_col = 0, pointer_row = 0;
  uint16_t screen_mask = 0, pointer_mask = 0;
  bool operator==(const Frame&) const = default;
  bool same_pointer(const Frame& o) const {
    return pointer_visible == o.pointer_visible && pointer_col == o.pointer_col && pointer_row == o.pointer_row &&
           screen_mask == o.screen_mask && pointer_mask == o.pointer_mask;
  }
};

// The rows a frame looks at again.
using Rows = std::array<bool, kRows>;
constexpr Rows kAllRows = [] {
  Rows r{};
  for (bool& b : r) b = true;
  return r;
}();

struct State {
  TerminalCaps caps;
  std::array<Look, kCells> shown;
  bool full = true;           // next present repaints everything
  int notice_cols = 0, notice_rows = 0;  // size the too-small notice was drawn for
  int cursor_visible = -1;    // -1 unknown
  int cursor_block = -1;
  int row = -1, col = -1;     // where the terminal's cursor is, -1 unknown
  uint32_t pen = kUnknown;    // the terminal's current colours
  std::array<uint8_t, kCells * 2> last_page{};  // what the last frame was made of
  Frame last_frame;
  State() { shown.fill(kUnknown); }
};

State& st() {
  static State s;
  return s;
}

// Attribute byte -> style, with the monochrome adapter's rules in mode 7.
uint32_t style_for(uint8_t a, bool mono, bool bright_bg) {
  uint32_t fg, bg, flags = 0;
  if (mono) {
    if ((a & 0x77) == 0) {
      fg = 0, bg = 0;
    } else if ((a & 0x77) == 0x70) {
      fg = 0, bg = 7;
    } else {
      fg = (a & 8) ? 15 : 7, bg = 0;
      if ((a & 7) == 1) flags |= kUnderline;
    }
    if (a & 0x80) {
      if (bright_bg) bg |= 8;
      else flags |= kBlink;
    }
  } else {
    fg = a & 15;
    bg = bright_bg ? (a >> 4) & 15 : (a >> 4) & 7;
    if (!bright_bg && (a & 0x80)) flags |= kBlink;
  }
  return fg | (bg << 4) | flags;
}

// Equal looks are equal on the terminal: a blank's foreground and blinking
// cannot be seen, so they do not count.  style is style_for of its attribute.
Look cell_look(uint8_t ch, uint32_t style) {
  if (ch == 0) ch = ' ';
  if (ch == ' ' && !(style & kUnderline)) style &= 0xF0;
  return look(ch, style);
}

int glyph_bytes(uint8_t ch) {
  char32_t u = kCp437ToUnicode[ch];
  return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

// The Linux console shows blinking as a bright background, so bit 7 is one
// there, on blanks as on text.
bool bright_background(const TerminalCaps& caps) {
  return caps.blink_as_bright || caps.colour == TerminalCaps::Colour::linux8;
}

bool repeats(const TerminalCaps& caps, uint8_t ch) {
  return caps.rep && (!caps.rep_ascii_only || kCp437ToUnicode[ch] < 0x80);
}

// Whether erasing leaves blanks of this style.  Erasing paints only the
// background colour; the blink attribute that gives the Linux console its
// bright backgrounds is not carried everywhere, so such blanks are written.
bool erases_in(const TerminalCaps& caps, uint32_t style) {
  return caps.bce && !(caps.colour == TerminalCaps::Colour::linux8 && (style & 0x80));
}

constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // CGA order -> ANSI order
constexpr uint8_t kRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

void put_num(std::string& s, int n) {
  char b[12];
  int k = 0;
  do { b[k++] = char('0' + n % 10); n /= 10; } while (n);
  while (k) s += b[--k];
}

// Output of one update: the bytes, and what the terminal's cursor and pen are.
struct Out {
  std::string s;
  int row = -1, col = -1;  // 0-based; -1 unknown
  uint32_t pen = kUnknown;
  const TerminalCaps& caps;
  explicit Out(const TerminalCaps& c) : caps(c) {}

  void param(bool& first) {
    if (!first) s += ';';
    first = false;
  }
  void colour(bool& first, bool bgnd, uint32_t c) {
    param(first);
    switch (caps.colour) {
      case TerminalCaps::Colour::truecolor:
        s += bgnd ? "48;2;" : "38;2;";
        put_num(s, kRgb[c][0]); s += ';';
        put_num(s, kRgb[c][1]); s += ';';
        put_num(s, kRgb[c][2]);
        break;
      case TerminalCaps::Colour::linux8:
        put_num(s, (bgnd ? 40 : 30) + kAnsi[c & 7]);
        break;
      case TerminalCaps::Colour::ansi16:
        put_num(s, (c < 8 ? (bgnd ? 40 : 30) : (bgnd ? 100 : 90)) + kAnsi[c & 7]);
        break;
    }
  }

  void set_pen(uint32_t to) {
    if (to == pen) return;
    bool linux = caps.colour == TerminalCaps::Colour::linux8;
    // On the Linux console bright foreground is bold and bright background blinks.
    auto bold = [&](uint32_t p) { return linux && (p & 8); };
    auto blink = [&](uint32_t p) { return (p & kBlink) || (linux && (p & 0x80)); };
    s += "\x1b[";
    bool first = true;
    uint32_t from = pen;
    if (from == kUnknown) {
      s += '0';
      first = false;
    }
    bool all = from == kUnknown;
    uint32_t ffg = from & 15, tfg = to & 15, fbg = (from >> 4) & 15, tbg = (to >> 4) & 15;
    if (all || bold(from) != bold(to)) {
      if (bold(to)) { param(first); s += '1'; }
      else if (!all) { param(first); s += "22"; }
    }
    if (all || blink(from) != blink(to)) {
      if (blink(to)) { param(first); s += '5'; }
      else if (!all) { param(first); s += "25"; }
    }
    if (all || (from & kUnderline) != (to & kUnderline)) {
      if (to & kUnderline) { param(first); s += '4'; }
      else if (!all) { param(first); s += "24"; }
    }
    bool fg_differs = linux ? (ffg & 7) != (tfg & 7) : ffg != tfg;
    bool bg_differs = linux ? (fbg & 7) != (tbg & 7) : fbg != tbg;
    if (all || fg_differs) colour(first, false, tfg);
    if (all || bg_differs) colour(first, true, tbg);
    s += 'm';
    pen = to;
  }

  // The shortest way from where the cursor is to (r, c).
  static void best_move(std::string& m, int row, int col, int r, int c) {
    std::string t = "\x1b[";
    if (r || c) put_num(t, r + 1);
    if (c) { t += ';'; put_num(t, c + 1); }
    t += 'H';  // CUP
    m = t;
    auto take = [&](std::string x) { if (x.size() < m.size()) m = std::move(x); };
    if (row == r) {
      if (c == 0) take("\r");
      t = "\x1b["; put_num(t, c + 1); t += 'G'; take(t);  // CHA
      if (col >= 0 && c > col) {
        t = "\x1b[";
        if (c - col > 1) put_num(t, c - col);
        t += 'C';
        take(t);
      }
    } else if (row >= 0 && r == row + 1 && c == 0) {
      take("\r\n");
    }
  }

  void move(int r, int c) {
    if (row == r && col == c) return;
    std::string m;
    best_move(m, row, col, r, c);
    s += m;
    row = r, col = c;
  }

  // Sets the pen for a cell; true when the cell is a plain blank, which shows
  // only its background, so the pen keeps its foreground.
  bool pen_for(Look l) {
    bool blank = glyph_of(l) == ' ' && !(style_of(l) & kUnderline);
    if (blank && pen != kUnknown) set_pen((pen & ~(0xF0u | kUnderline)) | (style_of(l) & 0xF0));
    else set_pen(style_of(l));
    return blank;
  }

  // n cells of one look at (r, c), c + n <= kCols.
  void cells(int r, int c, Look l, int n) {
    move(r, c);
    uint8_t ch = glyph_of(l);
    bool blank = pen_for(l);
    int gb = glyph_bytes(ch);
    int rep_cost = 3 + digits(n - 1);
    if (blank && !caps.rep && erases_in(caps, style_of(l)) && n > 2 * (3 + digits(n))) {
      // Erase in place; the next cell moves past what was erased.
      s += "\x1b[";
      put_num(s, n);
      s += 'X';
      return;
    }
    append_utf8(s, ch);
    bool repeated = n > 1 && repeats(caps, ch) && rep_cost < (n - 1) * gb;
    if (repeated) {
      s += "\x1b[";
      if (n - 1 > 1) put_num(s, n - 1);
      s += 'b';
    } else {
      for (int k = 1; k < n; ++k) append_utf8(s, ch);
    }
    col = c + n;
    // After the last column the terminal waits to wrap; only CR or an
    // absolute move are safe from there.  Some terminals already wait so
    // when a repeat leaves the cursor on the last column, and the next
    // character there would wrap and, on the bottom row, scroll.
    if (col >= kCols || (repeated && col == kCols - 1)) col = -1;
  }
};

// What the rows of the displayed page marked in rows should look like on the
// terminal now.
void desired(std::array<Look, kCells>& want, bool with_pointer, const Rows& rows) {
  const TerminalCaps& caps = st().caps;
  bool mono = peekb(bda::kVideoMode) == 7;
  bool bright_bg = bright_background(caps);
  const uint8_t* cells = mem() + text_page_address(peekb(bda::kActivePage));
  PointerOverlay p = with_pointer ? pointer_overlay() : PointerOverlay{};
  int pi = (p.visible && p.column >= 1 && p.column <= kCols && p.row >= 1 && p.row <= kRows)
               ? (p.row - 1) * kCols + (p.column - 1)
               : -1;
  std::array<uint32_t, 256> styles;
  for (int a = 0; a < 256; ++a) styles[a] = style_for(uint8_t(a), mono, bright_bg);
  for (int r = 0; r < kRows; ++r) {
    if (!rows[r]) continue;
    for (int i = r * kCols; i < (r + 1) * kCols; ++i) {
      uint8_t ch = cells[2 * i], attr = cells[2 * i + 1];
      if (i == pi) {
        uint16_t cell = uint16_t(((ch | attr << 8) & p.screen_mask) ^ p.pointer_mask);
        ch = uint8_t(cell), attr = uint8_t(cell >> 8);
      }
      want[i] = cell_look(ch, styles[attr]);
    }
  }
}

Frame frame_of(uint8_t page) {
  PointerOverlay p = pointer_overlay();
  return {peekb(bda::kVideoMode), page, peekb(bda::kCursorPos + 2 * page), peekb(bda::kCursorPos + 2 * page + 1),
          peekb(bda::kCursorStart), p.visible, p.column, p.row, p.screen_mask, p.pointer_mask};
}

// The rows that can look different from the last frame: those whose cells
// changed and those the pointer left or entered; after a change of mode, all.
Rows changed_rows(const State& s, const uint8_t* cells, const Frame& frame) {
  if (s.full || frame.mode != s.last_frame.mode) return kAllRows;
  constexpr size_t kRowBytes = kCols * 2;
  Rows rows;
  for (int r = 0; r < kRows; ++r)
    rows[r] = std::memcmp(cells + r * kRowBytes, s.last_page.data() + r * kRowBytes, kRowBytes) != 0;
  if (!frame.same_pointer(s.last_frame))
    for (int row : {frame.pointer_row, s.last_frame.pointer_row})
      if (row >= 1 && row <= kRows) rows[row - 1] = true;
  return rows;
}

// Cost of writing cells [a, b) of a row as they are, for bridging a gap.
int write_cost(const std::array<Look, kCells>& want, int base, int a, int b, uint32_t pen) {
  int cost = 0;
  for (int c = a; c < b; ++c) {
    uint32_t sty = style_of(want[base + c]);
    if (sty != pen) cost += 8, pen = sty;
    cost += glyph_bytes(glyph_of(want[base + c]));
  }
  return cost;
}

// Bit 5 switches the cursor off; a start line below line 13 lies below the
// cells of every adapter (8 scan lines colour, 14 mono), so nothing shows.
bool cursor_shape_visible(uint8_t start) { return !(start & 0x20) && (start & 0x1F) <= 13; }

// The notice, broken at blanks to the terminal's width.
void draw_notice(Out& o, int cols, int rows) {
  o.s += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  o.pen = kUnknown;
  std::string msg = "Zentrix braucht ein Terminal von mindestens 80 \u00d7 25 Zeichen (jetzt ";
  put_num(msg, cols);
  msg += " \u00d7 ";
  put_num(msg, rows);
  msg += "). Vergr\u00f6\u00dfern Sie das Fenster, oder beenden Sie Zentrix mit q oder Strg+C; "
         "es wird dann nichts gespeichert.";
  int used = 0;
  for (std::size_t a = 0; a < msg.size();) {
    std::size_t e = std::min(msg.find(' ', a), msg.size());
    std::string_view word(msg.data() + a, e - a);
    int width = 0;
    for (char c : word) width += (uint8_t(c) & 0xC0) != 0x80;
    if (used > 0 && used + 1 + width > cols) {
      o.s += "\r\n";
      used = 0;
    } else if (used > 0) {
      o.s += ' ';
      ++used;
    }
    o.s += word;
    used += width;
    a = e + 1;
  }
}

}  // namespace

void set_terminal_caps(const TerminalCaps& caps) {
  st().caps = caps;
  invalidate_screen();
}
const TerminalCaps& terminal_caps() { return st().caps; }

TerminalCaps caps_from_environment(const TermInfo& entry) {
  TerminalCaps c;
  std::string term = setting("TERM"), ct = setting("COLORTERM");
  auto starts = [&](const char* p) { return term.rfind(p, 0) == 0; };
  // The multiplexer the program talks to: tmux sets TMUX (and a TERM of
  // tmux* or screen*), GNU screen sets STY.  Both set: unknown which is
  // inside, so the plainer rules of screen.
  bool screen = !setting("STY").empty() || (starts("screen") && setting("TMUX").empty());
  bool tmux = !screen && (!setting("TMUX").empty() || starts("tmux"));
  if (term == "linux") {
    c.colour = TerminalCaps::Colour::linux8;
    c.cursor_shape = false;
  } else if (ct == "truecolor" || ct == "24bit") {
    c.colour = TerminalCaps::Colour::truecolor;
  }
  c.rep = entry.rep && !screen;
  c.rep_ascii_only = tmux;
  c.bce = tmux || (entry.bce && !screen);
  if (std::optional<bool> forced = repeat_setting()) {
    c.rep = *forced;
    c.rep_ascii_only = false;
  }
  c.blink_as_bright = blink_as_bright();
  return c;
}

bool repeats_any_character(std::string_view reply) {
  // tmux 3.4 repeats what it last printed whole; 3.3 only an ASCII character.
  constexpr std::string_view kHead = "\x1bP>|tmux ";
  if (reply.substr(0, kHead.size()) != kHead) return false;
  std::string_view v = reply.substr(kHead.size());
  if (v.substr(0, 5) == "next-") v.remove_prefix(5);
  auto number = [&](int& n) {
    std::size_t k = 0;
    n = 0;
    while (k < v.size() && k < 4 && v[k] >= '0' && v[k] <= '9') n = n * 10 + (v[k++] - '0');
    v.remove_prefix(k);
    return k > 0;
  };
  int major = 0, minor = 0;
  if (!number(major) || v.empty() || v.front() != '.') return false;
  v.remove_prefix(1);
  if (!number(minor)) return false;
  return major > 3 || (major == 3 && minor >= 4);
}

void invalidate_screen() {
  State& s = st();
  s.full = true;
  s.row = s.col = -1;
  s.pen = kUnknown;
  s.notice_cols = s.notice_rows = 0;
}

bool size_notice_shown() { return st().notice_cols != 0; }
void reset_renderer() { st() = State{}; }

namespace {

// The notice instead of a screen that does not fit, drawn once for each
// size; true when it drew.
bool show_notice(Backend& b, State& s, Out& o, int tc, int tr) {
  if (tc == s.notice_cols && tr == s.notice_rows) return false;
  draw_notice(o, tc, tr);
  b.write(o.s);
  s.shown.fill(kUnknown);
  s.full = true;
  s.cursor_visible = s.cursor_block = -1;
  s.row = s.col = -1;
  s.pen = kUnknown;
  s.notice_cols = tc, s.notice_rows = tr;
  return true;
}

// Clears the terminal for a whole new picture: where erasing paints the
// background, in the most common blank style, so that only the rest is drawn.
void clear_all(State& s, Out& o, const std::array<Look, kCells>& want, bool exact_size) {
  s.full = false;
  s.cursor_visible = s.cursor_block = -1;
  o.row = o.col = 0;
  if (!s.caps.bce || !exact_size) {
    o.s += "\x1b[0m\x1b[H\x1b[2J";
    o.pen = kUnknown;
    s.shown.fill(kUnknown);
    return;
  }
  std::array<uint16_t, 256> count{};
  for (Look l : want)
    if (glyph_of(l) == ' ' && style_of(l) < 256 && erases_in(s.caps, style_of(l))) ++count[style_of(l)];
  int best = 0;
  for (int i = 1; i < 256; ++i)
    if (count[i] > count[best]) best = i;
  o.set_pen(uint32_t(best));
  o.s += "\x1b[H\x1b[2J";
  s.shown.fill(look(' ', uint32_t(best)));
}

// Writes the cells of the given rows that differ from what the terminal
// shows, row by row.
void draw_changes(State& s, Out& o, const std::array<Look, kCells>& want, const Rows& rows) {
  for (int r = 0; r < kRows; ++r) {
    if (!rows[r]) continue;
    int base = r * kCols;
    int c = 0;
    while (c < kCols) {
      if (want[base + c] == s.shown[base + c]) { ++c; continue; }
      // A stretch of changes; unchanged gaps inside it are rewritten when
      // that is cheaper than moving over them.
      int end = c + 1;
      for (;;) {
        while (end < kCols && want[base + end] != s.shown[base + end]) ++end;
        int next = end;
        while (next < kCols && want[base + next] == s.shown[base + next]) ++next;
        if (next >= kCols) break;
        int jump = 4 + digits(next - end);
        if (write_cost(want, base, end, next, style_of(want[base + end - 1])) > jump) break;
        end = next;
      }
      while (c < end) {
        int n = 1;
        while (c + n < end && want[base + c + n] == want[base + c]) ++n;
        o.cells(r, c, want[base + c], n);
        c += n;
      }
    }
  }
  s.shown = want;
}

// The hardware cursor of the displayed page: its place, shape and whether it shows.
void place_cursor(State& s, Out& o, const Frame& frame) {
  int ccol = frame.cursor_col, crow = frame.cursor_row;
  uint8_t start = frame.cursor_start;
  bool visible = cursor_shape_visible(start) && ccol < kCols && crow < kRows;
  if (visible) {
    o.move(crow, ccol);
    int block = (start & 0x1F) == 0;
    if (s.caps.cursor_shape && block != s.cursor_block) {
      o.s += block ? "\x1b[1 q" : "\x1b[3 q";
      s.cursor_block = block;
    }
    if (s.cursor_visible != 1) o.s += "\x1b[?25h";
    s.cursor_visible = 1;
  } else if (s.cursor_visible != 0) {
    o.s += "\x1b[?25l";
    s.cursor_visible = 0;
  }
}

}  // namespace

bool present() {
  if (!has_backend()) return false;
  Backend& b = backend();
  State& s = st();
  if (b.screen_lost()) invalidate_screen();
  if (!video_text_mode(peekb(bda::kVideoMode))) return false;

  Out o(s.caps);
  o.row = s.row, o.col = s.col, o.pen = s.pen;
  int tc = b.columns(), tr = b.rows();
  if (tc < kCols || tr < kRows) return show_notice(b, s, o, tc, tr);
  s.notice_cols = s.notice_rows = 0;

  // Most polls find nothing changed: compare the raw bytes first, in place.
  uint8_t page = peekb(bda::kActivePage) & 7;
  const uint8_t* cells = mem() + text_page_address(page);
  Frame frame = frame_of(page);
  if (!s.full && frame == s.last_frame && std::memcmp(cells, s.last_page.data(), s.last_page.size()) == 0)
    return false;
  Rows rows = changed_rows(s, cells, frame);
  std::memcpy(s.last_page.data(), cells, s.last_page.size());
  s.last_frame = frame;

  // The other rows look as the terminal shows them.
  std::array<Look, kCells> want = s.shown;
  desired(want, true, rows);
  if (s.full) clear_all(s, o, want, tc == kCols && tr == kRows);
  draw_changes(s, o, want, rows);
  place_cursor(s, o, frame);

  s.row = o.row, s.col = o.col, s.pen = o.pen;
  if (o.s.empty()) return false;
  b.write(o.s);
  return true;
}

std::string final_screen_text(bool colours) {
  if (!video_text_mode(peekb(bda::kVideoMode))) return {};
  std::array<Look, kCells> want;
  desired(want, false, kAllRows);
  const Look plain = look(' ', 0);
  int last_row = -1;
  std::array<int, kRows> width{};
  for (int r = 0; r < kRows; ++r) {
    int w = kCols;
    // Without colours a blank is a blank whatever its background.
    while (w > 0 && (want[r * kCols + w - 1] == plain || (!colours && glyph_of(want[r * kCols + w - 1]) == ' ')))
      --w;
    width[r] = w;
    if (w) last_row = r;
  }
  Out o(st().caps);
  for (int r = 0; r <= last_row; ++r) {
    for (int c = 0; c < width[r]; ++c) {
      if (colours) o.pen_for(want[r * kCols + c]);
      append_utf8(o.s, glyph_of(want[r * kCols + c]));
    }
    if (o.pen != kUnknown) o.s += "\x1b[0m";
    o.pen = kUnknown;
    o.s += colours ? "\r\n" : "\n";
  }
  return o.s;
}

}  // namespace plat
