// One fixed sequence of screen changes (pull-down menus opening and closing, a
// window moving over the screen, full repaints, scattered single cells),
// rendered by our renderer and by ncursesw, each into its own pseudo-terminal.
// The last line compares the bytes both sent.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/video.h"
#include "platform/term/renderer.h"
#include "platform/term/terminal.h"

// Must stand before curses.h, which declares cchar_t, setcchar and mvadd_wch only when the
// wide-character interface is switched on.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

using Page = std::array<uint16_t, 2000>;
struct Frame {
  // The screen row by row, attribute in the high byte and character in the low byte, so
  // run_zentrix can copy each cell into the text page unchanged.
  Page cells;
  bool repaint = false;  // the terminal lost its picture: draw everything
};

// Coordinates count from 1: column 1, row 1 is index 0, and column 80, row 25 is index 1999. Cells
// outside the screen are skipped, so a box may overlap the edge.
void fill(Page& p, int x, int y, int w, int h, uint8_t ch, uint8_t attr) {
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      if (r >= 1 && r <= 25 && c >= 1 && c <= 80) p[(r - 1) * 80 + c - 1] = uint16_t(attr << 8 | ch);
}
// Cuts only at the right edge; x must be at least 1 and y from 1 to 25, or the index leaves the
// page. Each byte of s fills one cell, so accented text has to be converted to CP437 first.
void text(Page& p, int x, int y, std::string_view s, uint8_t attr) {
  for (size_t i = 0; i < s.size() && x + int(i) <= 80; ++i)
    p[(y - 1) * 80 + x - 1 + int(i)] = uint16_t(attr << 8 | uint8_t(s[i]));
}
void frame(Page& p, int x, int y, int w, int h, uint8_t attr, bool dbl) {
  // CP437 line characters, single and double, in the order the code below indexes them: top left,
  // top right, bottom left, bottom right, horizontal, vertical.
  const uint8_t s[6] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}, d[6] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
  const uint8_t* k = dbl ? d : s;
  fill(p, x, y, w, h, ' ', attr);
  fill(p, x + 1, y, w - 2, 1, k[4], attr);
  fill(p, x + 1, y + h - 1, w - 2, 1, k[4], attr);
  fill(p, x, y + 1, 1, h - 2, k[5], attr);
  fill(p, x + w - 1, y + 1, 1, h - 2, k[5], attr);
  fill(p, x, y, 1, 1, k[0], attr);
  fill(p, x + w - 1, y, 1, 1, k[1], attr);
  fill(p, x, y + h - 1, 1, 1, k[2], attr);
  fill(p, x + w - 1, y + h - 1, 1, 1, k[3], attr);
}
// Keeps the characters and replaces only their attribute by 08. A menu at x 8, y 2, 24 wide and 9
// high darkens columns 32 and 33 in rows 3 to 11, and columns 10 to 31 of row 11.
void shadow(Page& p, int x, int y, int w, int h) {
  auto dim = [&](int c, int r) {
    if (r >= 1 && r <= 25 && c >= 1 && c <= 80) p[(r - 1) * 80 + c - 1] = uint16_t(0x0800 | (p[(r - 1) * 80 + c - 1] & 0xFF));
  };
  for (int r = y + 1; r <= y + h; ++r) dim(x + w, r), dim(x + w + 1, r);
  for (int c = x + 2; c < x + w; ++c) dim(c, y + h);
}

Page desktop(uint8_t back, uint8_t bar) {
  Page p;
  // Covers all 2000 cells, which matters because the page starts out uninitialised.
  fill(p, 1, 1, 80, 25, 0xB0, back);
  fill(p, 1, 1, 80, 1, ' ', bar);
  text(p, 2, 1, plat::utf8_to_cp437("Datei  Unwucht  System  Programme  Ansicht  Optionen  Hilfe"), bar);
  fill(p, 1, 25, 80, 1, ' ', bar);
  text(p, 2, 25, plat::utf8_to_cp437("F1=Hilfe  F10=Menü  Alt+X=Ende  Zentrix dynamisches Auswuchten"), bar);
  return p;
}

// Yields 171 frames: the desktop, 3 times 8 for the menus, 24 window positions, 2 for the new
// colours and 120 with scattered cells.
std::vector<Frame> sequence() {
  std::vector<Frame> out;
  Page base = desktop(0x17, 0x70);
  out.push_back({base});
  // Three pull-down menus, each opened, walked through and closed.
  const int menu_x[3] = {8, 17, 25};
  for (int m = 0; m < 3; ++m) {
    for (int item = 0; item < 7; ++item) {
      Page p = base;
      frame(p, menu_x[m], 2, 24, 9, 0x70, false);
      for (int i = 0; i < 7; ++i)
        text(p, menu_x[m] + 2, 3 + i, plat::utf8_to_cp437(" Eintrag Nummer " + std::to_string(i + 1) + "   "),
             i == item ? 0x0F : 0x70);
      shadow(p, menu_x[m], 2, 24, 9);
      out.push_back({p});
    }
    out.push_back({base});
  }
  // A window moving over the desktop.
  for (int k = 0; k < 24; ++k) {
    Page p = base;
    // x runs from 3 to 37 and y from 3 to 12, so even the shadow ends at column 78 and row 23,
    // clear of both bars. At k = 18 x jumps back to 3.
    int x = 3 + 2 * k % 36, y = 3 + k % 10;
    frame(p, x, y, 40, 11, 0x1F, true);
    text(p, x + 14, y, plat::utf8_to_cp437(" Unwucht "), 0x1E);
    for (int i = 0; i < 7; ++i)
      text(p, x + 3, y + 2 + i, plat::utf8_to_cp437("Yerks/Byte auf Spur " + std::to_string(10 * i) + ": " + std::to_string(37 * i % 11)), 0x1F);
    shadow(p, x, y, 40, 11);
    out.push_back({p});
  }
  // Another colour set, then a repaint of everything (as after a resume).
  base = desktop(0x30, 0x1F);
  out.push_back({base});
  // The cells equal those of the frame before; only the flag asks for them to be sent again.
  out.push_back({base, true});
  // Scattered single cells: a clock, indicators.
  std::mt19937 rnd(7);
  // Lives outside the loop so that changes pile up, and each frame differs from the last in at
  // most three cells.
  Page p = base;
  for (int k = 0; k < 120; ++k) {
    for (int n = 0; n < 3; ++n) {
      int i = int(rnd() % 2000);
      p[i] = uint16_t((rnd() % 128) << 8 | ('0' + rnd() % 10));
    }
    out.push_back({p});
  }
  return out;
}

// Counts what arrives at the terminal end of a pseudo-terminal.
struct Sink {
  int master = -1, slave = -1;
  // Atomic because the reader thread adds to it while settle() compares it.
  std::atomic<long> bytes{0};
  std::atomic<bool> stop{false};
  std::thread reader;
  Sink() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::perror("openpty");
    // Raw, as both programs run: no newline translation adds bytes.
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // Reading goes on in the background, since a writer would block once the pseudo-terminal's
    // buffer was full.
    reader = std::thread([this] {
      char buf[65536];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        // The 10 ms limit lets the loop notice stop even when no output arrives.
        if (::poll(&p, 1, 10) > 0) {
          ssize_t n = read(master, buf, sizeof buf);
          if (n > 0) bytes += n;
        }
      }
    });
  }
  // Waits until the terminal end has read everything written so far.
  long settle() {
    // No count equals -1, so at least one 30 ms pause takes place. The result is the total since
    // the start, which is why callers subtract an earlier value.
    long last = -1;
    while (last != bytes) {
      last = bytes;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return last;
  }
  ~Sink() {
    stop = true;
    // The reader has to end before the descriptors are closed, as it still polls master.
    reader.join();
    close(master);
    close(slave);
  }
};

class PtyBackend : public plat::Backend {
 public:
  explicit PtyBackend(int fd) : fd_(fd) {}
  void write(std::string_view b) override {
    size_t off = 0;
    while (off < b.size()) {
      // A write may take only part of the data, so the rest is offered again; an error drops what
      // is left.
      ssize_t n = ::write(fd_, b.data() + off, b.size() - off);
      if (n <= 0) break;
      off += size_t(n);
    }
  }
  bool read(std::string&, int) override { return false; }
  uint64_t monotonic_us() override { return 0; }
  void sleep_us(uint64_t) override {}
  plat::LocalTime local_time() override { return {}; }
  int columns() override { return 80; }
  int rows() override { return 25; }
  bool headless() const override { return false; }

 private:
  int fd_;
};

using Clock = std::chrono::steady_clock;

struct Result {
  long bytes;
  double us_per_frame;
};

Result run_zentrix(const std::vector<Frame>& frames) {
  Sink sink;
  plat::use_backend(std::make_unique<PtyBackend>(sink.slave));
  plat::reset_memory(false);
  plat::TerminalCaps caps;
  caps.rep = true;  // as the xterm-256color entry that ncurses reads
  plat::set_terminal_caps(caps);
  plat::video_set_cursor_shape(0x20, 0);
  plat::present();
  // Taken after a first present(), so start-up output stays out of the total.
  long start = sink.settle();
  uint32_t page = plat::text_page_address(0);
  Clock::duration spent{};
  for (const Frame& f : frames) {
    auto t0 = Clock::now();
    for (int i = 0; i < 2000; ++i) plat::pokew(page + uint32_t(i) * 2, f.cells[i]);
    if (f.repaint) plat::invalidate_screen();
    plat::present();
    // Covers storing the cells as well as drawing them, as the ncurses run does, but not the
    // waiting in settle().
    spent += Clock::now() - t0;
  }
  long total = sink.settle() - start;
  // Detached while the sink still exists, because the backend writes to the sink's descriptor.
  plat::set_backend(nullptr);
  return {total, std::chrono::duration<double, std::micro>(spent).count() / double(frames.size())};
}

Result run_ncurses(const std::vector<Frame>& frames) {
  Sink sink;
  // The streams get duplicates, so fclose leaves the slave descriptor for the sink to close.
  FILE* out = fdopen(dup(sink.slave), "w");
  FILE* in = fdopen(dup(sink.slave), "r");
  SCREEN* scr = newterm("xterm-256color", out, in);
  set_term(scr);
  start_color();
  // PC attributes and terminal colours swap the places of red and blue: PC 1 is blue, which is 4
  // here.
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      init_pair(short(1 + fg * 8 + bg), short(kAnsi[fg & 7] + (fg & 8)), short(kAnsi[bg]));
  curs_set(0);
  raw();
  nonl();
  noecho();
  refresh();
  long start = sink.settle();
  Clock::duration spent{};
  for (const Frame& f : frames) {
    auto t0 = Clock::now();
    for (int i = 0; i < 2000; ++i) {
      uint8_t ch = uint8_t(f.cells[i]), a = uint8_t(f.cells[i] >> 8);
      wchar_t w[2] = {wchar_t(plat::kCp437ToUnicode[ch]), 0};
      cchar_t cc;
      // Uses the numbering of the init_pair loop, where 1 is added because pair 0 is reserved.
      // Attribute 1F has foreground 15 and background 1, giving 1 + 120 + 1 = pair 122. Bit 7
      // becomes blinking.
      setcchar(&cc, w, (a & 0x80) ? A_BLINK : A_NORMAL, short(1 + (a & 15) * 8 + ((a >> 4) & 7)), nullptr);
      mvadd_wch(i / 80, i % 80, &cc);
    }
    // Makes the next refresh redraw the whole screen, the counterpart of invalidate_screen().
    if (f.repaint) clearok(curscr, TRUE);
    refresh();
    spent += Clock::now() - t0;
  }
  // Read before endwin(), whose closing sequences would otherwise count as frame output.
  long total = sink.settle() - start;
  endwin();
  delscreen(scr);
  fclose(out);
  fclose(in);
  return {total, std::chrono::duration<double, std::micro>(spent).count() / double(frames.size())};
}

}  // namespace

int main() {
  // ncurses encodes wide characters by the locale, so this has to precede newterm.
  if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
  std::vector<Frame> frames = sequence();
  Result z = run_zentrix(frames);
  Result n = run_ncurses(frames);
  std::printf("frames: %zu\n", frames.size());
  std::printf("zentrix: %.1f us/frame, %.1f bytes/frame (target: no more bytes than ncurses, ratio <= 1.0)\n",
              z.us_per_frame, double(z.bytes) / double(frames.size()));
  std::printf("ncurses: %.1f us/frame, %.1f bytes/frame\n", n.us_per_frame, double(n.bytes) / double(frames.size()));
  std::printf("render-vs-ncurses: zentrix_bytes=%ld ncurses_bytes=%ld ratio=%.3f\n", z.bytes, n.bytes,
              n.bytes ? double(z.bytes) / double(n.bytes) : 0.0);
  return 0;
}
