/*
 * Writes, reads and scrolls through the text console and the video functions below it on a
 * headless machine, then reads the result back from text memory, the cursor and the bytes sent to
 * the terminal. Each test installs a new machine, and the tables that write to the screen install
 * one again for each case, so that no case sees the output of another. Console coordinates count
 * from 1 within the current window, those of the video functions from 0, and several checks turn
 * on that difference.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "platform/term/headless.h"
#include "platform/term/renderer.h"

using namespace plat;
using namespace plat::crt;
using namespace plat::literals;

namespace {

// Reads the page being displayed, with column and row counted from 1 on the whole screen even
// while a window is set.
uint16_t cell(int col, int row) {
  return peekw(text_page_address(peekb(bda::kActivePage)) + uint32_t((row - 1) * 80 + col - 1) * 2);
}
std::string text(int col, int row, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(uint8_t(cell(col + i, row)));
  return s;
}

class Console : public testing::Test {
 protected:
  void SetUp() override { hb = &install_headless(); }
  HeadlessBackend* hb = nullptr;
};

}  // namespace

TEST_F(Console, TextGoesToTheCursorInTheTextAttribute) {
  TEXTATTR = 0x1E;
  GOTOXY(10, 3);
  WRITE("Grüße"_cp);
  EXPECT_EQ(text(10, 3, 5), std::string("Grüße"_cp));
  EXPECT_EQ(cell(10, 3) >> 8, 0x1E);
  EXPECT_EQ(WHEREX(), 15);
  EXPECT_EQ(WHEREY(), 3);
  EXPECT_EQ(video_get_cursor(0).col, 14);  // the hardware cursor follows
  WRITELN();
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 4);
}

TEST_F(Console, FieldWidths) {
  // The calls are kept as functions so that each runs after its own install, from column 1 of row
  // 1. A width is a minimum filled from the left: 42 in 5 takes three blanks, 123456 in 3 still
  // shows all six digits. A real without a number of decimals comes in exponent form, shortened to
  // the width: 314.159 in 10 gives 3.142E+02 behind a blank.
  struct Case {
    void (*write)();
    const char* shows;
  } cases[] = {
      {[] { WRITE(42, 5); }, "   42"},
      {[] { WRITE(-7, 3); }, " -7"},
      {[] { WRITE(123456, 3); }, "123456"},
      {[] { WRITE(uint16_t(65535)); }, "65535"},
      {[] { WRITE("ab", 4); }, "  ab"},
      {[] { WRITE('x', 3); }, "  x"},
      {[] { WRITE(3.14159, 8, 2); }, "    3.14"},
      {[] { WRITE(-0.5, 0, 3); }, "-0.500"},
      {[] { WRITE(2448714.375); }, " 2.4487143750E+06"},
      {[] { WRITE(-1.5); }, "-1.5000000000E+00"},
      {[] { WRITE(314.159, 10); }, " 3.142E+02"},
  };
  for (const Case& c : cases) {
    install_headless();
    c.write();
    std::string want = c.shows;
    EXPECT_EQ(text(1, 1, int(want.size())), want);
    EXPECT_EQ(WHEREX(), int(want.size()) + 1) << want;
  }
}

TEST_F(Console, WindowConfinesWrapsAndScrolls) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) pokew(text_page_address(0) + uint32_t((r - 1) * 80 + c - 1) * 2, 0x0758);
  WINDOW(11, 5, 20, 7);  // 10 columns, 3 rows
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 1);
  TEXTATTR = 0x2F;
  CLRSCR();
  EXPECT_EQ(cell(11, 5), 0x2F20);
  EXPECT_EQ(cell(20, 7), 0x2F20);
  EXPECT_EQ(cell(10, 5), 0x0758);  // outside stays
  EXPECT_EQ(cell(21, 7), 0x0758);
  EXPECT_EQ(cell(11, 8), 0x0758);
  WRITE("0123456789abc");  // wraps at the window's right edge
  EXPECT_EQ(text(11, 5, 10), "0123456789");
  EXPECT_EQ(text(11, 6, 3), "abc");
  // The cursor goes from abc to row 3, the last. The line end after zeile3 then pushes the window
  // up by one, so 0123456789 is lost and unten lands in the emptied row.
  WRITELN();
  WRITELN("zeile3");
  WRITE("unten");  // the fourth line scrolls the window up
  EXPECT_EQ(text(11, 5, 3), "abc");
  EXPECT_EQ(text(11, 6, 6), "zeile3");
  EXPECT_EQ(text(11, 7, 5), "unten");
  EXPECT_EQ(cell(16, 7), 0x2F20);
  EXPECT_EQ(cell(21, 5), 0x0758);
  EXPECT_EQ(cell(11, 4), 0x0758);
  EXPECT_EQ(WHEREY(), 3);
  GOTOXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(WHEREX(), 6);
  GOTOXY(10, 3);
  EXPECT_EQ(WHEREX(), 10);
  WINDOW(30, 5, 20, 7);  // broken corners: ignored
  // The corners count from 0, row in the high byte and column in the low one: column 11, row 5
  // gives 0x040A, and column 20, row 7 gives 0x0613.
  EXPECT_EQ(WINDMIN, 0x040A);
  EXPECT_EQ(WINDMAX, 0x0613);
}

TEST_F(Console, ControlCharactersAct) {
  // X replaces c after the step back, then Y replaces a after the return to column 1: abc, abX,
  // YbX.
  WRITE("abc\bX\rY");
  EXPECT_EQ(text(1, 1, 3), "YbX");
  EXPECT_EQ(WHEREX(), 2);
  WRITE("\n");
  EXPECT_EQ(WHEREX(), 2);  // a line feed alone keeps the column
  EXPECT_EQ(WHEREY(), 2);
  GOTOXY(1, 25);
  WRITE("letzte");
  WRITELN();
  EXPECT_EQ(WHEREY(), 25);
  EXPECT_EQ(text(1, 24, 6), "letzte");  // the screen scrolled
}

TEST_F(Console, ReadKeyGivesExtendedKeysInTwoHalves) {
  push_key(0x4800);  // cursor up
  push_key(0x1E61);  // a
  EXPECT_TRUE(KEYPRESSED());
  EXPECT_TRUE(KEYPRESSED());  // consumes nothing
  // A key without a character, its low byte 0, comes as 0 and then as its scan code. The second
  // half counts as a waiting key, or a caller that polls first would miss it.
  EXPECT_EQ(READKEY(), 0);
  EXPECT_TRUE(KEYPRESSED());
  EXPECT_EQ(READKEY(), 0x48);
  EXPECT_EQ(READKEY(), 'a');
  EXPECT_FALSE(KEYPRESSED());
  hb->type("q");  // from the terminal, through the pump
  EXPECT_EQ(READKEY(), 'q');
}

TEST_F(Console, ReadLineEchoesAndEditsUntilEnter) {
  GOTOXY(5, 2);
  // Left adds and removes nothing, and Backspace takes the x away again, so j, J, x and a leave
  // jJa.
  for (uint16_t k : {0x246A, 0x1E4A, 0x4B00, 0x2D78, 0x0E08, 0x1E61, 0x1C0D}) push_key(k);
  // J a <Left> x <Backspace> a <Enter>
  std::string line = READLN();
  EXPECT_EQ(line, "jJa");
  EXPECT_EQ(text(5, 2, 4), "jJa ");
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 3);
  for (char c : std::string("abcdef")) push_key(uint16_t(c));
  push_key(0x1C0D);
  EXPECT_EQ(READLN(3), "abc");
}

TEST_F(Console, DelayRunsOnTheClock) {
  uint64_t t0 = hb->monotonic_us();
  DELAY(250);
  EXPECT_GE(hb->monotonic_us() - t0, 250000u);
  EXPECT_LT(hb->monotonic_us() - t0, 260000u);
}

TEST_F(Console, TextModeRestoresTheConsoleAndRepaintsFully) {
  WINDOW(5, 5, 10, 10);
  TEXTATTR = 0x4F;
  poll();
  video_set_mode(0x12);  // graphics
  TEXTMODE(LASTMODE);
  EXPECT_EQ(video_get_mode().mode, 3);
  EXPECT_EQ(WINDMIN, 0);
  EXPECT_EQ(WINDMAX, 0x184F);
  EXPECT_EQ(TEXTATTR, 0x07);
  EXPECT_EQ(LASTMODE, 3);
  // Only bytes sent after this point count, since the first drawing may have cleared the screen
  // too.
  size_t before = hb->output().size();
  poll();
  EXPECT_NE(hb->output().find("\x1b[2J", before), std::string::npos);
}

TEST(VideoBios, ScrollsARectangleWithABlankAttribute) {
  // The rectangle holds AABBCCDD, two columns to a row. Up by 1 gives BBCCDD and a blank row; 0
  // lines, or 9 as more than its height, blank it all.
  struct Case {
    bool up;
    uint8_t lines;
    const char* rows;  // what rows 2..5, columns 2..3 hold afterwards ('.' blank)
  } cases[] = {
      {true, 1, "BBCCDD.."}, {true, 3, "DD......"},  {true, 0, "........"},
      {false, 1, "..AABBCC"}, {false, 2, "....AABB"}, {true, 9, "........"},
  };
  for (const Case& c : cases) {
    install_headless();
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col)
        pokew(text_page_address(0) + uint32_t(r * 80 + col) * 2,
              uint16_t(0x0700 | (r >= 1 && r <= 4 ? 'A' + r - 1 : '#')));
    // Corners count from 0 here: rows 1 to 4 and columns 1 to 2 are rows 2 to 5 and columns 2 to 3
    // for cell().
    if (c.up) video_scroll_up(c.lines, 0x5E, 1, 1, 4, 2);
    else video_scroll_down(c.lines, 0x5E, 1, 1, 4, 2);
    std::string got;
    for (int r = 2; r <= 5; ++r)
      for (int col = 2; col <= 3; ++col) {
        uint16_t v = cell(col, r);
        // The dot stands only for a blank in 0x5E, so a row cleared in another attribute does not
        // match.
        got += uint8_t(v) == ' ' && (v >> 8) == 0x5E ? '.' : char(uint8_t(v));
      }
    EXPECT_EQ(got, c.rows) << c.up << int(c.lines);
    EXPECT_EQ(cell(1, 2), 0x0741);  // left of the rectangle
    EXPECT_EQ(cell(4, 5), 0x0744);  // right of it
    EXPECT_EQ(cell(2, 1), 0x0723);  // above
    EXPECT_EQ(cell(2, 6), 0x0723);  // below
  }
}

TEST(VideoBios, ModeCursorAndPages) {
  install_headless();
  video_set_cursor(0, 4, 9);
  video_set_cursor(2, 7, 1);
  video_set_cursor_shape(0x20, 0);
  CursorInfo c = video_get_cursor(0);
  EXPECT_EQ(c.row, 4);
  EXPECT_EQ(c.col, 9);
  EXPECT_EQ(c.start, 0x20);
  EXPECT_EQ(video_get_cursor(2).row, 7);
  video_select_page(2);
  VideoMode m = video_get_mode();
  EXPECT_EQ(m.mode, 3);
  EXPECT_EQ(m.columns, 80);
  EXPECT_EQ(m.page, 2);
  // A page takes 4096 bytes, though its 80 * 25 cells of two bytes fill only 4000.
  EXPECT_EQ(peekw(bda::kPageStart), 2 * 4096);

  pokew(text_page_address(0), 0x1F41);
  video_set_mode(0x83);  // bit 7 keeps the display memory
  EXPECT_EQ(peekw(text_page_address(0)), 0x1F41);
  EXPECT_EQ(video_get_mode().page, 0);
  // Even with the memory kept, setting the mode goes back to page 0, to the default cursor shape
  // and to the top row on page 2.
  EXPECT_EQ(video_get_cursor(0).start, 6);
  EXPECT_EQ(video_get_cursor(0).stop, 7);
  EXPECT_EQ(video_get_cursor(2).row, 0);
  video_set_mode(3);
  EXPECT_EQ(peekw(text_page_address(0)), 0x0720);

  video_set_mode(7);
  EXPECT_EQ(text_page_address(0), lin(kMonoTextSeg, 0));
  EXPECT_EQ(video_get_cursor(0).start, 11);
  EXPECT_EQ(video_get_cursor(0).stop, 12);
  EXPECT_EQ(peekw(text_page_address(0)), 0x0720);
}
