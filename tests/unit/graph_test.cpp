#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"
#include "platform/gfx/font8x8.h"
#include "platform/gfx/graph.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"

using namespace plat;
using namespace plat::literals;

namespace {

constexpr uint8_t kWhite = 15;

class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    term = &install_headless();
    gfx_set_rendition(Rendition::text);
  }
  void TearDown() override { CLOSEGRAPH(); }
  // The chart's way in: detect, then 640 x 350 with two pages.
  void open() {
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(driver, mode, "C:\\");
    ASSERT_EQ(driver, VGA);
    SETGRAPHMODE(VGAMED);
  }
  static int lit(int page, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += graph::pixel(page, x, y) != 0;
    return n;
  }
  // Pixels of one character as the font draws it, in either direction.
  static void expect_glyph(int page, int x, int y, uint8_t ch, bool vertical) {
    const Glyph8x8& g = font8x8(ch);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        bool set = g[r] & (0x80 >> c);
        int px = vertical ? x + r : x + c, py = vertical ? y + 7 - c : y + r;
        EXPECT_EQ(graph::pixel(page, px, py), set ? kWhite : 0) << "char " << int(ch) << " at " << px << "," << py;
      }
  }
  HeadlessBackend* term = nullptr;
};

TEST_F(Graph, DetectGivesVgaAndTheModeSetsTheScreen) {
  int16_t driver = DETECT, mode = -1;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(GRAPHRESULT(), GROK);
  EXPECT_EQ(graph::width(), 640);
  EXPECT_EQ(graph::height(), 480);
  EXPECT_EQ(graph::pages(), 1);
  SETGRAPHMODE(VGAMED);
  EXPECT_EQ(graph::height(), 350);
  EXPECT_EQ(graph::pages(), 2);
  EXPECT_EQ(peekb(bda::kVideoMode), 0x10);
  SETGRAPHMODE(7);
  EXPECT_EQ(GRAPHRESULT(), GRINVALIDMODE);
  EXPECT_EQ(graph::height(), 350);
  CLOSEGRAPH();
  EXPECT_FALSE(graph::up());
  EXPECT_EQ(peekb(bda::kVideoMode), 3);  // the text mode from before
}

TEST_F(Graph, AnEndOfTheProgramLeavesGraphicsModeFirst) {
  static bool text_mode_seen;
  static ExitProc next;
  text_mode_seen = false;
  // An exit procedure installed before the graphics came up, like the fatal-error box.
  next = exit_proc();
  exit_proc() = [] {
    exit_proc() = next;
    text_mode_seen = !graph::up() && peekb(bda::kVideoMode) == 3;
  };
  ExitProc box = exit_proc();
  open();
  EXPECT_NE(exit_proc(), box);
  EXPECT_THROW(halt(5), ProgramExit);
  EXPECT_TRUE(text_mode_seen);
  EXPECT_FALSE(graph::up());
  EXPECT_EQ(exit_proc(), next);

  // Closed normally, the graphics leave the chain as they found it.
  exit_proc() = box;
  open();
  CLOSEGRAPH();
  EXPECT_EQ(exit_proc(), box);
  exit_proc() = next;
}

TEST_F(Graph, EveryDriverRegistrationSucceeds) {
  for (auto d : {BgiDriverImage::cga, BgiDriverImage::egavga, BgiDriverImage::herc, BgiDriverImage::att,
                 BgiDriverImage::pc3270, BgiDriverImage::ibm8514})
    EXPECT_GE(REGISTERBGIDRIVER(d), 0);
}

TEST_F(Graph, WithoutGraphicsNothingIsDrawnAndTheResultSaysSo) {
  gfx_set_rendition(Rendition::none);
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, GRNOTDETECTED);
  EXPECT_FALSE(graph::up());
  LINE(0, 0, 10, 10);
  EXPECT_EQ(GRAPHRESULT(), GRNOINITGRAPH);
  EXPECT_EQ(graph::pixel(0, 0, 0), 0);
  EXPECT_EQ(peekb(bda::kVideoMode), 3);
  driver = 3;  // only a VGA is there
  gfx_set_rendition(Rendition::text);
  INITGRAPH(driver, mode, "");
  EXPECT_EQ(driver, GRNOTDETECTED);
}

TEST_F(Graph, LinesInWhiteAndClippedAtTheEdges) {
  open();
  LINE(550, 20, 550, 250);
  LINE(20, 300, 480, 300);
  LINE(10, 10, 20, 15);
  LINE(600, 340, 700, 400);  // runs off the screen
  EXPECT_EQ(lit(0, 550, 20, 550, 250), 231);
  EXPECT_EQ(lit(0, 549, 20, 549, 250) + lit(0, 551, 20, 551, 250), 0);
  EXPECT_EQ(lit(0, 20, 300, 480, 300), 461);
  EXPECT_EQ(graph::pixel(0, 10, 10), kWhite);
  EXPECT_EQ(graph::pixel(0, 20, 15), kWhite);
  EXPECT_EQ(lit(0, 10, 10, 20, 15), 11);  // one pixel a column
  EXPECT_EQ(graph::pixel(0, 600, 340), kWhite);
  EXPECT_EQ(lit(1, 0, 0, 639, 349), 0);  // page 1 is not drawn on

  CLEARVIEWPORT();
  BAR3D(700, 10, 800, 20, 5, true);  // wholly outside
  BAR3D(-50, -50, -10, -10, 5, false);
  BAR3D(630, 345, 700, 400, 20, true);  // partly
  EXPECT_EQ(lit(0, 0, 0, 629, 344), 0);
  EXPECT_EQ(lit(0, 630, 345, 639, 349), 50);
}

TEST_F(Graph, Bar3dFillsTheFrontAndDrawsSideAndTop) {
  open();
  BAR3D(20, 200, 40, 250, 10, true);
  EXPECT_EQ(lit(0, 20, 200, 40, 250), 21 * 51);  // front, solid
  // Side: back edge from (50, 190) to (50, 240), joined to the front corners.
  EXPECT_EQ(lit(0, 50, 190, 50, 240), 51);
  EXPECT_EQ(graph::pixel(0, 45, 245), kWhite);
  EXPECT_EQ(graph::pixel(0, 45, 195), kWhite);
  // Top: back edge from (30, 190) to (50, 190), slanted edge from (20, 200).
  EXPECT_EQ(lit(0, 30, 190, 50, 190), 21);
  EXPECT_EQ(graph::pixel(0, 25, 195), kWhite);
  // Inside the side face nothing is filled; nothing lies above the top.
  EXPECT_EQ(graph::pixel(0, 46, 220), 0);
  EXPECT_EQ(lit(0, 0, 0, 639, 189), 0);

  CLEARVIEWPORT();
  BAR3D(60, 100, 80, 150, 10, false);
  EXPECT_EQ(lit(0, 90, 90, 90, 140), 51);     // the side is there
  EXPECT_EQ(lit(0, 61, 90, 89, 99), 0);       // no top
  EXPECT_EQ(lit(0, 0, 0, 639, 89), 0);

  CLEARVIEWPORT();
  BAR3D(80, 150, 60, 100, 0, true);  // corners in either order, no depth
  EXPECT_EQ(lit(0, 0, 0, 639, 349), 21 * 51);
}

TEST_F(Graph, TextInBothDirections) {
  open();
  auto date = "2026 12 18"_cp;
  OUTTEXT(date);
  OUTTEXT("x");  // goes on after the first text
  for (size_t i = 0; i < date.size(); ++i) expect_glyph(0, int(i) * 8, 0, date[i], false);
  expect_glyph(0, 80, 0, 'x', false);

  OUTTEXTXY(563, 25, "110");
  for (int i = 0; i < 3; ++i) expect_glyph(0, 563 + 8 * i, 25, "110"[i], false);

  SETTEXTSTYLE(DEFAULTFONT, VERTDIR, 1);
  OUTTEXTXY(485, 310, "345");
  // Turned a quarter left: the box is 8 wide and 24 high, first character at the bottom.
  expect_glyph(0, 485, 326, '3', true);
  expect_glyph(0, 485, 318, '4', true);
  expect_glyph(0, 485, 310, '5', true);
  EXPECT_EQ(lit(0, 485, 300, 492, 309) + lit(0, 493, 310, 500, 340), 0);
  SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);

  auto umlauts = "Ä"_cp;
  OUTTEXTXY(0, 100, umlauts);
  expect_glyph(0, 0, 100, umlauts[0], false);

  // The last label of the axis runs past the right edge and is cut there.
  OUTTEXTXY(563, 5, "Yerks/Byte");
  expect_glyph(0, 563 + 8 * 8, 5, 't', false);
  const Glyph8x8& e = font8x8('e');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(graph::pixel(0, 635 + c, 5 + r) != 0, bool(e[r] & (0x80 >> c)));
  EXPECT_EQ(graph::texts(0).size(), 6u);
  EXPECT_TRUE(graph::texts(0)[3].vertical);
}

TEST_F(Graph, PagesAreDrawnOutOfSightAndShownOnRequest) {
  open();
  EXPECT_EQ(graph::visual_page(), 0);
  EXPECT_EQ(graph::active_page(), 0);
  SETVISUALPAGE(1);
  SETACTIVEPAGE(0);
  size_t shown = term->output().size();
  LINE(0, 0, 639, 0);
  plat::poll();  // the drawing is on the hidden page: nothing new to show
  EXPECT_EQ(term->output().size(), shown);
  EXPECT_EQ(lit(1, 0, 0, 639, 0), 0);
  SETVISUALPAGE(0);
  EXPECT_GT(term->output().size(), shown);
  EXPECT_EQ(graph::visual_page(), 0);
  SETVISUALPAGE(2);  // no such page in this mode
  SETACTIVEPAGE(5);
  EXPECT_EQ(graph::visual_page(), 0);
  EXPECT_EQ(graph::active_page(), 0);

  // Drawing on the shown page reaches the terminal at the next poll.
  shown = term->output().size();
  LINE(0, 5, 639, 5);
  plat::poll();
  EXPECT_GT(term->output().size(), shown);
}

// A drawing in sight is shown before another page takes its place, even
// when nothing polled in between.
TEST_F(Graph, WhatWasDrawnInSightIsShownBeforeThePagesSwap) {
  open();
  plat::poll();
  OUTTEXT("2026 12 18");
  term->output().clear();
  SETVISUALPAGE(1);
  const std::string& out = term->output();
  size_t text = out.find("2026 12 18"), empty = out.find("\x1b[25;1H", text == std::string::npos ? 0 : text);
  ASSERT_NE(text, std::string::npos);
  EXPECT_NE(empty, std::string::npos);  // then page 1 followed
  // Nothing drawn in sight since: the next swap shows only the new page.
  term->output().clear();
  SETVISUALPAGE(0);
  EXPECT_EQ(term->output().find("2026 12 18"), term->output().rfind("2026 12 18"));
}

TEST_F(Graph, ClearingEmptiesTheDrawingPageOnly) {
  open();
  SETACTIVEPAGE(1);
  BAR3D(20, 20, 40, 40, 5, true);
  OUTTEXTXY(0, 0, "Bitte");
  SETACTIVEPAGE(0);
  BAR3D(20, 20, 40, 40, 5, true);
  OUTTEXT("a");
  CLEARVIEWPORT();
  EXPECT_EQ(lit(0, 0, 0, 639, 349), 0);
  EXPECT_TRUE(graph::texts(0).empty());
  EXPECT_GT(lit(1, 0, 0, 639, 349), 0);
  EXPECT_EQ(graph::texts(1).size(), 1u);
  OUTTEXT("b");  // the current position went home
  expect_glyph(0, 0, 0, 'b', false);
  SETACTIVEPAGE(1);
  CLEARDEVICE();
  EXPECT_EQ(lit(1, 0, 0, 639, 349), 0);

  // A page that is never cleared keeps a bounded number of texts, the newest.
  for (int i = 0; i < 10000; ++i) OUTTEXTXY(0, 0, std::to_string(i));
  EXPECT_LE(graph::texts(1).size(), 4096u);
  EXPECT_EQ(graph::texts(1).back().text, "9999");
}

TEST(Font8x8, DrawsTheChartsCharactersEachOnItsOwn) {
  std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz .,:;!?-+/\\()'\"#%&*=<>@[]_";
  chars += std::string("ÄÖÜäöüßé°"_cp.view());
  std::set<Glyph8x8> seen;
  for (unsigned char c : chars) {
    EXPECT_TRUE(font8x8_has(c)) << int(c);
    const Glyph8x8& g = font8x8(c);
    for (uint8_t row : g) EXPECT_EQ(row & 0x83, 0) << "character " << int(c) << " leaves its columns";
    EXPECT_TRUE(seen.insert(g).second) << "character " << int(c) << " looks like another";
  }
  EXPECT_FALSE(font8x8_has(0xB0));
  EXPECT_NE(font8x8(0xB0), font8x8(' '));  // a missing character shows as a box
}

}  // namespace
