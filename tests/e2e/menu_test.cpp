#include <gtest/gtest.h>

#include <termios.h>

#include "harness.h"
#include "restored.h"

using e2e::Terminal;
using e2e::expect_restored;

namespace {

const std::string kMenubar = e2e::prog("menubar");

constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kLeft = "\x1b[D";

// Colours as the terminal shows the attributes: bar 70h, lit title 4Fh.
// The colour of a blank's letter is nothing anybody sees; it is not compared.
bool title_lit(const Terminal& t, int col) { return t.cell(col, 1).bg == 1 && t.cell(col, 1).fg == 15; }
bool bar_plain(const Terminal& t) {
  for (int c = 1; c <= 80; ++c) {
    e2e::Cell z = t.cell(c, 1);
    if (z.bg != 7 || (z.ch != U' ' && z.fg != 0)) return false;
  }
  return true;
}

void start(Terminal& t) {
  t.start(kMenubar);
  ASSERT_TRUE(t.wait_text("F1 = Help")) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return bar_plain(t); })) << t.screen_text();
}


std::string bar_colours(const Terminal& t) {
  std::string s;
  for (int c = 1; c <= 24; ++c) s += std::to_string(t.cell(c, 1).fg) + "/" + std::to_string(t.cell(c, 1).bg) + " ";
  return s;
}

}  // namespace

TEST(MenuBar, F10ArrowsEnterAndEscOnARealBar) {
  Terminal t;
  start(t);
  EXPECT_EQ(t.row_text(1), "  File  Test" + std::string(56, ' ') + "F1 = Help");
  const std::string hint = " F10 oder ALT : Menu  ▒▒";
  EXPECT_EQ(t.row_text(25).substr(0, hint.size()), hint);

  t.send(kF10);
  ASSERT_TRUE(t.wait_for([&] { return title_lit(t, 3); })) << t.screen_text();
  EXPECT_EQ(t.cell(9, 1).fg, 4);  // hotkey letters in blue while the menu is entered
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(25) == " Du befindest dich im Filemenu."; }))
      << t.row_text(25);
  EXPECT_FALSE(t.cursor().visible);

  t.send(kDown);
  ASSERT_TRUE(t.wait_text("Load...")) << t.screen_text();
  EXPECT_EQ(t.row_text(2).substr(0, std::string("┌┴────┴────┐").size()), "┌┴────┴────┐");
  EXPECT_EQ(t.cell(3, 3).bg, 1);  // the selection bar on New
  t.send(kDown);
  ASSERT_TRUE(t.wait_for([&] { return t.cell(3, 4).bg == 1 && t.cell(3, 3).bg == 7; }));
  EXPECT_TRUE(t.wait_row(25, "Lädt und startet")) << t.row_text(25);

  t.send("\r");
  ASSERT_TRUE(t.wait_text("Gewählt: 102")) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return bar_plain(t); })) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("Load..."), std::string::npos);
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(25).rfind(hint, 0) == 0; })) << t.row_text(25);

  // Esc in a pull-down leaves the whole menu.
  t.send(kF10);
  t.send("\r");
  ASSERT_TRUE(t.wait_text("Load...")) << t.screen_text();
  t.send("\x1b");
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Load...") == std::string::npos; }));
  ASSERT_TRUE(t.wait_for([&] { return bar_plain(t); })) << t.screen_text();

  // Left from the first title wraps to the right-aligned one.
  t.send(kF10);
  t.send(kLeft);
  ASSERT_TRUE(t.wait_for([&] { return title_lit(t, 69); })) << t.screen_text();
  t.send(kDown);
  ASSERT_TRUE(t.wait_text("Information Kurztasten")) << t.screen_text();
  t.send("i");
  ASSERT_TRUE(t.wait_text("Gewählt: 32002")) << t.screen_text();

  // Alt+F as the terminal sends it (ESC prefix), then Up to Quit.
  t.send("\x1b" "f");
  ASSERT_TRUE(t.wait_text("Load...")) << t.screen_text();
  t.send(kUp);
  t.send("\r");
  EXPECT_EQ(t.wait_exit(), 0);
  expect_restored(t);
}

TEST(MenuBar, AltAloneWithTheKittyKeyboardProtocol) {
  Terminal t;
  start(t);
  t.send("\x1b[?1u");  // the terminal answers the query: it speaks the protocol
  ASSERT_TRUE(t.wait_for([&] { return t.output().find("\x1b[>27u") != std::string::npos; }));
  const char* alt_down = "\x1b[57443;3u";
  const char* alt_up = "\x1b[57443;1:3u";
  t.send(alt_down);
  ASSERT_TRUE(t.wait_for([&] { return t.cell(3, 1).fg == 4; })) << "hotkeys lit while Alt is held";
  t.send(alt_up);
  ASSERT_TRUE(t.wait_for([&] { return title_lit(t, 3); })) << t.screen_text();
  t.send(alt_down);
  t.send(alt_up);
  ASSERT_TRUE(t.wait_for([&] { return bar_plain(t); })) << bar_colours(t);

  // Alt+T opens Test; letting Alt go keeps it open.
  t.send(alt_down);
  t.send("\x1b[116;3u");
  t.send(alt_up);
  ASSERT_TRUE(t.wait_text("Filter")) << t.screen_text();
  t.pump(200);
  EXPECT_NE(t.screen_text().find("Filter"), std::string::npos);
  t.send("\x1b[102u");  // f: Filter
  ASSERT_TRUE(t.wait_text("Gewählt: 202")) << t.screen_text();
  t.send(alt_down);
  t.send("\x1b[102;3u");
  t.send(alt_up);
  ASSERT_TRUE(t.wait_text("Load...")) << t.screen_text();
  t.send("\x1b[113u");  // q: Quit
  EXPECT_EQ(t.wait_exit(), 0);
  expect_restored(t);
}
