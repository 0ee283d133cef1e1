/*
 * Writes character cells into the emulated video memory, has the renderer turn them into terminal
 * output, and checks that output by feeding it to a terminal emulator. The usual path is put()
 * into a text page, Rig::show() to present and feed the new bytes, then a comparison of the
 * emulator's cells with the page memory read back by get(). Terminal capabilities, video state and
 * mouse driver are set through global calls, so a test sets up its rig before it draws. Further
 * tests cover the choice of capabilities from the environment, tmux version replies, the size
 * notice and the text left behind on exit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>

#include "harness.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/mousedrv.h"
#include "platform/pc/video.h"
#include "platform/term/headless.h"
#include "platform/term/renderer.h"

using namespace plat;

namespace {

// Turns the low three bits of a PC colour into the terminal's colour number: the PC has blue as
// bit 0 and red as bit 2, the terminal the reverse. So 1 (blue) becomes 4, 6 (brown) becomes 3,
// while 2 and 5 stay.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Indexed by the full four-bit PC colour. Entry 6 is brown, with its green halved to 0x55, so it
// can't be computed from the colour bits as its neighbours can.
constexpr int32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Columns and rows count from 1 and aren't checked. A cell is two bytes with the attribute in the
// high one, so put(40, 12, ...) lands at offset (11 * 80 + 39) * 2 = 1838 of the page.
void put(int col, int row, uint16_t cell, int page = 0) {
  pokew(text_page_address(page) + uint32_t((row - 1) * 80 + col - 1) * 2, cell);
}
// Reads the page the BIOS data area names as active, whereas put() writes page 0 unless told
// otherwise; after a page switch the two differ by default.
uint16_t get(int col, int row) {
  return peekw(text_page_address(peekb(bda::kActivePage)) + uint32_t((row - 1) * 80 + col - 1) * 2);
}

// Renders and hands the new bytes to the emulator.
struct Rig {
  HeadlessBackend& hb;
  e2e::Screen screen;
  // How much of the backend's output the emulator has already had. The output only grows by
  // appending here, and feeding a byte twice would replay old moves and text.
  size_t seen = 0;
  // The backend is installed in the initialiser list, before the capabilities are set and before a
  // test draws its first cell.
  explicit Rig(const TerminalCaps& caps = {}, bool mono = false) : hb(install_headless(mono)) {
    set_terminal_caps(caps);
  }
  // Returns what present() says about having written, so a test can also assert that an update
  // produced nothing.
  bool show() {
    bool wrote = present();
    screen.feed(std::string_view(hb.output()).substr(seen));
    seen = hb.output().size();
    return wrote;
  }
  // The argument must be an output size taken earlier from the same rig; a larger number would
  // wrap round, as the sizes are unsigned.
  size_t last_bytes(size_t before) const { return hb.output().size() - before; }
};

// What the emulator should hold for a colour cell under these caps.
void expect_cell(const e2e::Screen& s, const TerminalCaps& caps, int col, int row, uint16_t cell) {
  e2e::Cell c = s.cell(col, row);
  // The cell 0x1E41 splits into character 0x41 and attribute 0x1E, that is foreground 14 on
  // background 1.
  uint8_t ch = uint8_t(cell), a = uint8_t(cell >> 8);
  SCOPED_TRACE(testing::Message() << "cell " << col << "," << row << " = " << std::hex << cell);
  ASSERT_EQ(c.ch, kCp437ToUnicode[ch]);
  // The Linux console's bright backgrounds are its blinking.
  bool bright = caps.blink_as_bright || caps.colour == TerminalCaps::Colour::linux8;
  // Bit 7 of the attribute is either the background's brightness or blinking. Attribute 0x9F gives
  // background 9 without blinking where backgrounds may be bright, else background 1 with
  // blinking.
  int fg = a & 15, bg = bright ? a >> 4 : (a >> 4) & 7;
  bool blink = !bright && (a & 0x80);
  // On a blank neither the foreground nor, outside the Linux console, blinking is compared: it
  // can't be seen, and the renderer is free to leave whatever colour was set.
  bool blank = ch == 0 || ch == ' ';
  switch (caps.colour) {
    case TerminalCaps::Colour::ansi16:
      // The brightness bit is carried over unchanged: background 12 gives kAnsi[4] + 8 = 9.
      ASSERT_EQ(c.bg, kAnsi[bg & 7] + (bg & 8));
      if (!blank) {
        ASSERT_EQ(c.fg, kAnsi[fg & 7] + (fg & 8));
        ASSERT_EQ(c.blink, blink);
      }
      break;
    case TerminalCaps::Colour::truecolor:
      ASSERT_EQ(c.bg_rgb, kRgb[bg]);
      if (!blank) {
        ASSERT_EQ(c.fg_rgb, kRgb[fg]);
      }
      break;
    case TerminalCaps::Colour::linux8:
      // With eight colours the fourth bit has to travel as an attribute: blinking for the
      // background and bold for the foreground.
      ASSERT_EQ(c.bg, kAnsi[bg & 7]);
      ASSERT_EQ(c.blink, (bg & 8) != 0);  // on blanks too
      if (!blank) {
        ASSERT_EQ(c.fg, kAnsi[fg & 7]);
        ASSERT_EQ(c.bold, (fg & 8) != 0);
      }
      break;
  }
}

void expect_screen(const e2e::Screen& s, const TerminalCaps& caps) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      expect_cell(s, caps, c, r, get(c, r));
      // A failed ASSERT leaves just the function it stands in, so the loop has to stop itself, or
      // one fault would be reported for up to 2000 cells.
      if (testing::Test::HasFatalFailure()) return;
    }
}

// Fields not named here, such as rep_ascii_only, keep their defaults.
TerminalCaps caps_of(TerminalCaps::Colour colour, bool rep, bool bce, bool bright) {
  TerminalCaps c;
  c.colour = colour;
  c.rep = rep;
  c.bce = bce;
  c.blink_as_bright = bright;
  return c;
}

}  // namespace

// Random drawing steps, with the whole screen compared after each, so a wrong incremental update
// shows at the step that caused it and not at some later one.
TEST(Renderer, TerminalShowsThePageAfterEveryUpdateForEveryKindOfTerminal) {
  using C = TerminalCaps::Colour;
  const TerminalCaps variants[] = {
      caps_of(C::ansi16, true, true, false),    caps_of(C::ansi16, false, true, false),
      caps_of(C::ansi16, false, false, true),   caps_of(C::truecolor, true, true, true),
      caps_of(C::linux8, false, true, false),   caps_of(C::linux8, false, true, true),
  };
  // Both kinds of blank, line and block graphics, an umlaut, and codes that a terminal would take
  // as control characters if they were sent untranslated.
  const uint8_t glyphs[] = {' ', 0, 'A', 0x84, 0xC4, 0xCD, 0xB0, 0xDB, 1, 31, 127, 0xFF, 'z'};
  for (const TerminalCaps& caps : variants) {
    SCOPED_TRACE(testing::Message() << "colour " << int(caps.colour) << " rep " << caps.rep
                                    << " bce " << caps.bce << " bright " << caps.blink_as_bright);
    Rig rig(caps);
    // A fixed seed, renewed for each variant, puts all of them through the same steps and makes a
    // failure repeatable.
    std::mt19937 rnd(1234);
    auto any = [&](int n) { return int(rnd() % unsigned(n)); };
    for (int step = 0; step < 120; ++step) {
      int op = any(5);
      // A third of the steps use plain 0x07, so that equal colours meet often enough for runs and
      // erasing to come into play.
      uint8_t attr = uint8_t(any(3) ? any(256) : 0x07);
      uint8_t ch = glyphs[any(sizeof glyphs)];
      if (op == 0) {  // a filled rectangle, as a window or a menu
        // Width and height are drawn from what is left of the page: at x = 80, any(1) is 0 and the
        // width 1, so the rectangle never passes column 80 or row 25.
        int x = 1 + any(80), y = 1 + any(25), w = 1 + any(81 - x), h = 1 + any(26 - y);
        for (int r = y; r < y + h; ++r)
          for (int c = x; c < x + w; ++c) put(c, r, uint16_t(attr << 8 | ch));
      } else if (op == 1) {  // scattered cells
        // Counts down to 0 inclusive, which makes one to eight cells.
        for (int k = any(8); k >= 0; --k)
          put(1 + any(80), 1 + any(25), uint16_t(any(256) << 8 | glyphs[any(sizeof glyphs)]));
      } else if (op == 2) {  // a text run with mixed characters
        int x = 1 + any(80), y = 1 + any(25);
        // Characters 32 to 255, at most 30 of them and cut off at column 80.
        for (int c = x; c <= 80 && c < x + 30; ++c) put(c, y, uint16_t(attr << 8 | (32 + any(224))));
      } else if (op == 3) {
        // Bit 5 of the start line hides the cursor; 6 to 7 is a visible underline.
        video_set_cursor_shape(any(2) ? 0x20 : 6, 7);
        video_set_cursor(0, uint8_t(any(25)), uint8_t(any(80)));
      } else if (any(4) == 0) {
        // Reached in one of four steps of the last kind. The others change nothing, which tests an
        // update without any work.
        invalidate_screen();
      }
      rig.show();
      expect_screen(rig.screen, caps);
      // expect_screen() can't end this test by itself; its fatal failure has to be asked for here.
      if (HasFatalFailure()) return;
      auto cur = video_get_cursor(0);
      if (!(cur.start & 0x20)) {
        ASSERT_TRUE(rig.screen.cursor().visible);
        // The video side counts rows and columns from 0, the emulator from 1.
        ASSERT_EQ(rig.screen.cursor().row, cur.row + 1);
        ASSERT_EQ(rig.screen.cursor().col, cur.col + 1);
      } else {
        ASSERT_FALSE(rig.screen.cursor().visible);
      }
    }
  }
}

TEST(Renderer, WritesOnlyChangesAndEachUpdateInOneWrite) {
  Rig rig;
  rig.show();
  // Taken after the first full drawing; the counts below are relative to it.
  long writes = rig.hb.writes();
  EXPECT_FALSE(rig.show());
  EXPECT_EQ(rig.hb.writes(), writes);
  // One changed cell in mid-screen: a move and the character.
  put(40, 12, 0x1E41);
  size_t before = rig.hb.output().size();
  EXPECT_TRUE(rig.show());
  EXPECT_EQ(rig.hb.writes(), writes + 1);
  // Room for a few short control sequences beside the character, but not for the 80 characters of
  // its row written out.
  EXPECT_LE(rig.last_bytes(before), 24u);
  expect_cell(rig.screen, {}, 40, 12, 0x1E41);
  // A whole new screen still goes out in one write.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) put(c, r, uint16_t(0x1700 | ('a' + (c + r) % 26)));
  // Neighbouring cells hold different letters, so the 2000 characters can't be shortened into
  // repeats.
  rig.show();
  EXPECT_EQ(rig.hb.writes(), writes + 2);
  expect_screen(rig.screen, {});
}

// A run of equal cells that ends at or just before the last column, then
// more cells up to it: neither the repeat nor the last cell may wrap, and the
// bottom row must never scroll the screen.
TEST(Renderer, RowsEndingAtTheLastColumnNeverWrapOrScroll) {
  using C = TerminalCaps::Colour;
  for (bool rep : {true, false}) {
    for (int row : {1, 12, 24, 25}) {
      for (int run_end : {78, 79, 80}) {
        for (bool full : {true, false}) {
          SCOPED_TRACE(testing::Message() << "rep " << rep << " row " << row << " run to "
                                          << run_end << (full ? " full" : " update"));
          Rig rig(caps_of(C::ansi16, rep, true, false));
          video_set_cursor_shape(0x20, 0);
          // Marks each row with its own letter, 'a' in row 1 to 'y' in row 25, so a scroll by one
          // line shows in column 1 everywhere.
          for (int r = 1; r <= 25; ++r) put(1, r, uint16_t(0x0700 | ('a' + r - 1)));
          // In the update case the markers are on the terminal first and the row under test comes
          // as a change; in the full case both arrive in the first drawing.
          if (!full) rig.show();
          // With run_end 79 the equal cells fill columns 2 to 79 and a single '0' follows in
          // column 80; with 80 the run itself ends the row.
          for (int c = 2; c <= 80; ++c)
            put(c, row, c <= run_end ? 0x70DF : uint16_t(0x1700 | ('0' + c % 10)));
          rig.show();
          expect_screen(rig.screen, terminal_caps());
          if (HasFatalFailure()) return;
          // A later change on the next row lands in its place, too.
          if (row < 25) {
            // Had the output before left the terminal's cursor somewhere other than the renderer
            // believes, this cell would land in the wrong place.
            put(1, row + 1, 0x4F21);
            rig.show();
            expect_screen(rig.screen, terminal_caps());
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

TEST(Renderer, CursorShapes) {
  struct Case {
    uint8_t start, stop;
    bool visible;
    int shape;  // 1 block, 2 underline
  } cases[] = {{6, 7, true, 2}, {12, 13, true, 2}, {11, 12, true, 2},
               {0, 7, true, 1},  {0, 12, true, 1},  {13, 13, true, 2},
               // hidden: bit 5, or a start line below every adapter's cells
               {32, 0, false, 0}, {15, 15, false, 0}, {14, 14, false, 0}, {0x2C, 13, false, 0}};
  for (const Case& c : cases) {
    Rig rig;
    // Row and column count from 0 here, hence row 5 and column 10 on the emulator.
    video_set_cursor(0, 4, 9);
    video_set_cursor_shape(c.start, c.stop);
    rig.show();
    SCOPED_TRACE(testing::Message() << int(c.start) << ".." << int(c.stop));
    EXPECT_EQ(rig.screen.cursor().visible, c.visible);
    // For a hidden cursor the table's shape 0 is a mere filler, and position doesn't matter.
    if (c.visible) {
      EXPECT_EQ(rig.screen.cursor_shape(), c.shape);
      EXPECT_EQ(rig.screen.cursor().col, 10);
      EXPECT_EQ(rig.screen.cursor().row, 5);
    }
  }
}

TEST(Renderer, MonochromeAttributes) {
  // On the monochrome adapter the attribute doesn't pick colours: 0x01 means underlined, bit 3
  // bright, bit 7 blinking, 0x70 reversed and 0x00 invisible, while 0x02 looks just like 0x07.
  struct Case {
    uint8_t attr;
    int fg, bg;
    bool underline, blink;
  } cases[] = {
      {0x07, 7, 0, false, false}, {0x0F, 15, 0, false, false}, {0x01, 7, 0, true, false},
      {0x09, 15, 0, true, false}, {0x70, 0, 7, false, false},  {0x00, 0, 0, false, false},
      {0x87, 7, 0, false, true},  {0x02, 7, 0, false, false},
  };
  Rig rig({}, true);
  ASSERT_EQ(peekb(bda::kVideoMode), 7);
  // One case per column of the first row, so a single drawing covers them all and also the changes
  // from one attribute to the next.
  for (int i = 0; i < int(std::size(cases)); ++i) put(1 + i, 1, uint16_t(cases[i].attr << 8 | 'X'));
  rig.show();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    e2e::Cell c = rig.screen.cell(1 + i, 1);
    SCOPED_TRACE(testing::Message() << std::hex << int(cases[i].attr));
    EXPECT_EQ(c.ch, U'X');
    EXPECT_EQ(c.fg, cases[i].fg);
    EXPECT_EQ(c.bg, cases[i].bg);
    EXPECT_EQ(c.underline, cases[i].underline);
    EXPECT_EQ(c.blink, cases[i].blink);
  }
}

TEST(Renderer, ShowsTheDisplayedPageAndNothingInGraphicsModes) {
  Rig rig;
  put(1, 1, 0x0731, 0);
  // The same position on both pages but another digit, so the character alone tells which page was
  // drawn.
  put(1, 1, 0x0732, 1);
  rig.show();
  EXPECT_EQ(rig.screen.cell(1, 1).ch, U'1');
  video_select_page(1);
  rig.show();
  EXPECT_EQ(rig.screen.cell(1, 1).ch, U'2');
  // The page memory holds no text cells in a graphics mode, so present() must leave the terminal
  // as it is.
  video_set_mode(0x12);
  size_t before = rig.hb.output().size();
  EXPECT_FALSE(rig.show());
  EXPECT_EQ(rig.last_bytes(before), 0u);
  // Back in text mode the screen is drawn in full.
  video_set_mode(3);
  put(5, 5, 0x4F21);
  // Comparing the entire page catches leftovers of the text shown before the graphics mode, such
  // as the '2' in the corner.
  rig.show();
  expect_screen(rig.screen, {});
}

TEST(Renderer, DrawsThePointerOverThePage) {
  Rig rig;
  mouse_driver_reset(true);
  // The pointer can't be reported or shown unless the reset finds a driver, which a result other
  // than 0 says.
  ASSERT_NE(mouse_reset(), 0);
  mouse_report(10, 5, 0);
  mouse_show();
  put(10, 5, 0x1741);
  PointerOverlay p = pointer_overlay();
  ASSERT_TRUE(p.visible);
  rig.show();
  // The driver's rule for a text pointer: keep the bits of the screen mask, then flip those of the
  // pointer mask. With masks 0x77FF and 0x7700, for example, 0x1741 would become 0x6041.
  uint16_t drawn = uint16_t((0x1741 & p.screen_mask) ^ p.pointer_mask);
  expect_cell(rig.screen, {}, 10, 5, drawn);
  EXPECT_EQ(get(10, 5), 0x1741);  // the page itself keeps the cell
  // The page hasn't changed, so the renderer has to notice the pointer's going by itself and put
  // the cell back.
  mouse_hide();
  rig.show();
  expect_cell(rig.screen, {}, 10, 5, 0x1741);
  // The driver's state lives outside the rig and would otherwise reach into the next test.
  mouse_driver_reset();
}

TEST(Renderer, TooSmallTerminalGetsANoticeAndTheScreenBackWhenLargeEnough) {
  Rig rig;
  put(3, 3, 0x1E5A);
  rig.show();
  // One column short is enough for the notice to replace the page.
  rig.hb.set_size(79, 25);
  rig.show();
  EXPECT_NE(rig.screen.screen_text().find("mindestens 80 × 25 Zeichen (jetzt 79 × 25)"), std::string::npos)
      << rig.screen.screen_text();
  size_t before = rig.hb.output().size();
  EXPECT_FALSE(rig.show());  // the notice stands until the size changes
  EXPECT_EQ(rig.last_bytes(before), 0u);
  EXPECT_TRUE(size_notice_shown());
  rig.hb.set_size(80, 25);
  // No cell of the page has changed since, yet all must be drawn again, because the notice had
  // taken their place.
  rig.show();
  expect_screen(rig.screen, {});
  EXPECT_FALSE(size_notice_shown());
}

// The notice says how to leave, in lines broken at blanks to the width of
// a small terminal, so no word is cut.
TEST(Renderer, SizeNoticeSaysHowToLeaveInLinesThatFitTheTerminal) {
  Rig rig;
  rig.show();
  rig.hb.set_size(30, 12);
  rig.show();
  std::string joined;
  // The emulator keeps its 25 rows whatever size the backend reports, so all of them are searched.
  for (int r = 1; r <= 25; ++r) {
    const std::string z = rig.screen.row_text(r);
    int width = 0;
    // Counts characters rather than bytes: the continuation bytes of UTF-8 have the form 10xxxxxx
    // and are passed over, so "ö" counts once.
    for (char c : z) width += (uint8_t(c) & 0xC0) != 0x80;
    EXPECT_LE(width, 30) << z;
    // Puts back the blank at which a line was broken; a word cut in two would then show up as a
    // difference below.
    if (!z.empty()) joined += (joined.empty() ? "" : " ") + z;
  }
  EXPECT_EQ(joined,
            "Zentrix braucht ein Terminal von mindestens 80 × 25 Zeichen (jetzt 30 × 12). Vergrößern Sie "
            "das Fenster, oder beenden Sie Zentrix mit q oder Strg+C; es wird dann nichts gespeichert.");
}

TEST(Renderer, FinalScreenRunsDownToTheLastRowInUse) {
  install_headless();
  // A page without any content gives no text at all, not even a line end.
  EXPECT_EQ(final_screen_text(), "");
  put(1, 1, 0x0748);
  put(2, 1, 0x0749);
  put(5, 3, 0x1E21);
  std::string t = final_screen_text();
  // A fresh emulator, since the text has to come out right on a terminal that knows nothing of
  // earlier drawing.
  e2e::Screen s;
  s.feed(t);
  EXPECT_EQ(s.row_text(1), "HI");
  EXPECT_EQ(s.row_text(3), "    !");
  // Attribute 0x1E has the PC's background 1, blue, which is 4 on the terminal.
  EXPECT_EQ(s.cell(5, 3).bg, 4);
  EXPECT_EQ(s.cursor().row, 4);  // the prompt comes below the last row
  // Three rows, three line ends: the empty second row counts too.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 3);
}

namespace {

// The environment variables a case sets, put back afterwards.
class Environment {
 public:
  // An empty value removes the variable instead of setting it to "". So a case with no TMUX stays
  // free of it even when the tests themselves run inside tmux.
  explicit Environment(const std::map<std::string, std::string>& vars) {
    for (const auto& [k, v] : vars) {
      const char* was = std::getenv(k.c_str());
      // The old value is copied before setenv, which may invalidate the pointer getenv returned.
      // An empty optional marks a variable that wasn't set, as opposed to one set to "".
      saved_.emplace_back(k, was ? std::optional<std::string>(was) : std::nullopt);
      if (v.empty()) unsetenv(k.c_str());
      else setenv(k.c_str(), v.c_str(), 1);
    }
  }
  ~Environment() {
    for (const auto& [k, v] : saved_) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The control sequences of some output: parameters and final byte.
std::vector<std::pair<std::string, char>> csi_of(const std::string& out) {
  std::vector<std::pair<std::string, char>> v;
  for (size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 1)) {
    // Runs over the bytes 0x20 to 0x3F up to the final one: "\x1b[1;44m" gives "1;44" and 'm'. A
    // sequence cut off by the end of the output is dropped.
    size_t j = i + 2;
    while (j < out.size() && uint8_t(out[j]) >= 0x20 && uint8_t(out[j]) <= 0x3F) ++j;
    if (j < out.size()) v.emplace_back(out.substr(i + 2, j - i - 2), out[j]);
  }
  return v;
}

}  // namespace

TEST(Renderer, MultiplexersAndTerminfoDecideRepeatAndErase) {
  // The first four fields are the environment, then comes the terminfo entry, then what is
  // expected. The linux row shows the entry at work alone: {false, true} comes out as no repeat,
  // but erasing in colour.
  struct Case {
    const char *term, *tmux, *sty, *rep_setting;
    TermInfo entry;
    bool rep, ascii_only, bce;
  } cases[] = {
      {"xterm-256color", "", "", "", {true, true}, true, false, true},
      {"xterm", "", "", "", {false, false}, false, false, false},
      // tmux: every character may be a repeat of the last only for ASCII,
      // and tmux erases in colour whatever its entry says.
      {"xterm-256color", "/tmp/tmux-0/default,1,0", "", "", {true, true}, true, true, true},
      {"tmux-256color", "/tmp/tmux-0/default,1,0", "", "", {false, false}, false, false, true},
      {"screen", "/tmp/tmux-0/default,1,0", "", "", {false, false}, false, false, true},
      {"tmux-256color", "", "", "", {false, false}, false, false, true},
      // GNU screen neither repeats nor erases in colour (defbce off).
      {"screen", "", "1234.pts-0.host", "", {false, false}, false, false, false},
      {"xterm-256color", "", "1234.pts-0.host", "", {true, true}, false, false, false},
      {"screen-256color", "", "", "", {false, true}, false, false, false},
      // Both: which one is inside is unknown, so the plainer rules.
      {"screen", "/tmp/tmux-0/default,1,0", "1234.pts-0.host", "", {true, true}, false, false, false},
      // The setting overrides.
      {"xterm-256color", "/tmp/tmux-0/default,1,0", "", "1", {false, true}, true, false, true},
      {"xterm-256color", "", "", "0", {true, true}, false, false, true},
      {"linux", "", "", "", {false, true}, false, false, true},
  };
  for (const Case& c : cases) {
    // Must stand before the capabilities are asked for, and lives for one pass, so no case sees
    // the variables of the one before.
    Environment env({{"TERM", c.term}, {"TMUX", c.tmux}, {"STY", c.sty}, {"ZENTRIX_REP", c.rep_setting}});
    TerminalCaps caps = caps_from_environment(c.entry);
    SCOPED_TRACE(testing::Message() << c.term << " tmux '" << c.tmux << "' sty '" << c.sty << "' rep '"
                                    << c.rep_setting << "'");
    EXPECT_EQ(caps.rep, c.rep);
    // The restriction to ASCII means nothing without repeat, so it is compared only together with
    // it.
    EXPECT_EQ(caps.rep && caps.rep_ascii_only, c.ascii_only);
    EXPECT_EQ(caps.bce, c.bce);
  }
}

// Version 3.4 is the first to count. The rows also fix how a reply is read: a letter after the
// number or "next-" before it is allowed, 10.0 is later than 3.4, and a missing or absurd number
// counts as no.
TEST(Renderer, OnlyATmuxThatRepeatsEveryCharacterSaysSo) {
  struct Case {
    std::string reply;
    bool any;
  } cases[] = {
      {"\x1bP>|tmux 3.3a\x1b\\", false}, {"\x1bP>|tmux 3.2\x1b\\", false},
      {"\x1bP>|tmux 3.4\x1b\\", true},   {"\x1bP>|tmux 3.5a\x1b\\", true},
      {"\x1bP>|tmux next-3.6\x1b\\", true}, {"\x1bP>|tmux 10.0\x1b\\", true},
      {"\x1bP>|XTerm(388)\x1b\\", false}, {"\x1bP>|tmux 3\x1b\\", false},
      {"\x1bP>|tmux .4\x1b\\", false},    {"\x1bP>|tmux 99999.1\x1b\\", false},
      {"\x1b[?1;2c", false},               {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(repeats_any_character(c.reply), c.any) << c.reply;
}

// Under tmux 3.3 a repeat after a non-ASCII character shows nothing: such a
// run is written out, an ASCII run still repeated.
TEST(Renderer, RepeatsOnlyASCIIWhereTheTerminalRepeatsNothingElse) {
  TerminalCaps caps = caps_of(TerminalCaps::Colour::ansi16, true, true, false);
  caps.rep_ascii_only = true;
  Rig rig(caps);
  // The same run length in three rows, with just the middle one in ASCII, so the difference in
  // output comes from the character alone.
  for (int c = 1; c <= 60; ++c) {
    put(c, 3, 0x17B1);        // ▒
    put(c, 4, 0x1700 | 'x');
    put(c, 5, 0x17CD);        // ═
  }
  rig.show();
  expect_screen(rig.screen, caps);
  std::string out = rig.hb.output();
  int repeats = 0;
  for (size_t i = out.find('b'); i != std::string::npos; i = out.find('b', i + 1)) {
    size_t csi = out.rfind("\x1b[", i);
    // A 'b' counts as a repeat only if nothing but digits lies between it and the nearest sequence
    // start, as in "\x1b[59b".
    if (csi == std::string::npos || out.find_first_not_of("0123456789", csi + 2) != i) continue;
    ++repeats;
    ASSERT_GT(csi, 0u);
    // The byte before the sequence ends the character to be repeated, and in UTF-8 the last byte
    // of a non-ASCII character is 0x80 or more.
    EXPECT_LT(uint8_t(out[csi - 1]), 0x80) << "a repeat after a non-ASCII character";
  }
  EXPECT_EQ(repeats, 1);  // the row of x
  EXPECT_NE(out.find("▒▒▒▒▒▒▒▒▒▒"), std::string::npos);
}

// Where erasing paints the default background (GNU screen), the renderer
// never erases but in its default colours, and writes coloured blanks.
TEST(Renderer, WithoutBackgroundColourEraseBlanksAreWritten) {
  TerminalCaps caps = caps_of(TerminalCaps::Colour::ansi16, false, false, false);
  Rig rig(caps);
  // Blanks in two colours, neither the default, so an erase used as a shortcut would leave the
  // wrong background.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) put(c, r, r < 20 ? 0x1F20 : 0x4F20);
  put(10, 10, 0x1F41);
  rig.show();
  // Forces a second full drawing, now over a screen that already has content.
  invalidate_screen();
  rig.show();
  for (int c = 5; c <= 70; ++c) put(c, 12, 0x7020);  // a window's interior drawn later
  rig.show();
  expect_screen(rig.screen, caps);
  const std::string& out = rig.hb.output();
  for (const auto& [params, final] : csi_of(out)) {
    EXPECT_NE(final, 'X') << "erase characters";
    EXPECT_NE(final, 'K') << "erase in line";
  }
  // Clearing the whole screen is allowed, but only straight after the reset of colours and the
  // move home: those two take 4 + 3 = 7 bytes, hence i - 7.
  for (size_t i = out.find("\x1b[2J"); i != std::string::npos; i = out.find("\x1b[2J", i + 1))
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H", i), i - 7) << "a clear in colour";
}
