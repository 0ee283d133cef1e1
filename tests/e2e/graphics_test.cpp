#include <gtest/gtest.h>

#include "harness.h"

using e2e::Terminal;

namespace {

const std::string kGraphShow = e2e::prog("graphshow");

// Count of braille cells on the screen.
int braille_cells(const Terminal& t) {
  int n = 0;
  for (int r = 1; r <= t.rows(); ++r)
    for (int c = 1; c <= t.cols(); ++c) n += t.cell(c, r).ch >= 0x2800 && t.cell(c, r).ch <= 0x28FF;
  return n;
}

}  // namespace

// The terminal emulator has no pixel graphics: the program finds that out by
// asking and shows the page in characters, then the text screen comes back whole.
TEST(Graphics, PageInCharactersThenTheTextScreenAgain) {
  for (const char* setting : {"", "text"}) {
    Terminal t;
    t.start(kGraphShow, {}, {{"ZENTRIX_GRAPHICS", setting}});
    ASSERT_TRUE(t.wait_text("Textseite vorher")) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_text("Yerks/Byte")) << t.screen_text();
    EXPECT_EQ(t.row_text(1).substr(t.row_text(1).size() - 10), "Yerks/Byte");
    EXPECT_TRUE(t.wait_for([&] { return t.row_text(2).rfind("  Bitte warten...", 0) == 0; }))
        << t.row_text(2);
    EXPECT_TRUE(t.wait_for([&] { return braille_cells(t) > 100; })) << t.screen_text();
    EXPECT_EQ(t.cell(71, 1).fg, 15);
    EXPECT_TRUE(t.wait_gone("Textseite")) << t.screen_text();
    EXPECT_TRUE(t.wait_for([&] { return !t.cursor().visible; }));
    EXPECT_EQ(t.screen_text().find("Gi="), std::string::npos);  // the query left no trace
    t.send("x");
    ASSERT_TRUE(t.wait_text("Textseite danach")) << t.screen_text();
    EXPECT_TRUE(t.wait_for([&] { return braille_cells(t) == 0; })) << t.screen_text();
    // The text screen is drawn again in its colours.
    EXPECT_TRUE(t.wait_for([&] { return t.cell(1, 3).bg == 4; }));
    t.send("x");
    EXPECT_EQ(t.wait_exit(), 0);
  }
}

// Sixel pictures in a terminal without pixel graphics: it shows nothing of
// them, they leave no stray characters behind and the text screen comes back
// whole.  (This emulator does not parse the kitty protocol's APC strings at
// all, so kitty pictures are left to the unit tests.)
TEST(Graphics, PicturesLeaveNoTraceInATextTerminal) {
  Terminal t;
  t.answer_text_area(640, 400);
  t.start(kGraphShow, {}, {{"ZENTRIX_GRAPHICS", "sixel"}});
  ASSERT_TRUE(t.wait_text("Textseite vorher")) << t.screen_text();
  t.send("x");
  // The whole picture, up to its string terminator, has reached the emulator.
  ASSERT_TRUE(t.wait_for([&] {
    std::size_t p = t.output().find("\x1bP");
    return p != std::string::npos && t.output().find("\x1b\\", p) != std::string::npos;
  }));
  EXPECT_EQ(t.screen_text().find_first_not_of(" \n"), std::string::npos) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_text("Textseite danach")) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(2).empty() && t.cell(1, 3).bg == 4; }))
      << t.screen_text();
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
}

// Told to show no graphics, the library reports no adapter and the program
// goes on in text mode.
TEST(Graphics, NoneLeavesTheTextScreen) {
  Terminal t;
  t.start(kGraphShow, {}, {{"ZENTRIX_GRAPHICS", "none"}});
  ASSERT_TRUE(t.wait_text("Textseite vorher"));
  t.send("x");
  ASSERT_TRUE(t.wait_text("Textseite danach")) << t.screen_text();
  EXPECT_EQ(braille_cells(t), 0);
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
}
