#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "platform/graph.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/renderer.h"

#ifdef ZENTRIX_HAVE_PNG
#include <png.h>
#endif

using namespace plat;
using namespace plat::literals;

namespace {

// One frame of the imbalance chart, with the bar tops given.
void draw_chart_frame(const int (&tops)[12]) {
  CLEARVIEWPORT();
  OUTTEXTXY(0, 0, "  Ich teste die dynamische Unwucht der Festplatte...");
  OUTTEXTXY(0, 16, "  Bitte warten...");
  LINE(550, 20, 550, 250);
  OUTTEXTXY(563, 5, "Yerks/Byte");
  LINE(20, 300, 480, 300);
  for (int j = 0; j <= 23; ++j) {
    LINE(20 * j + 20, 300, 20 * j + 20, 305);
    SETTEXTSTYLE(0, 1, 1);
    OUTTEXTXY(20 * j + 25, 310, std::to_string(15 * j));
  }
  SETTEXTSTYLE(0, 0, 1);
  OUTTEXTXY(500, 310, "Sektor in Grad");
  for (int j = 0; j <= 11; ++j) {
    LINE(550, 20 * j + 30, 555, 20 * j + 30);
    OUTTEXTXY(563, 20 * j + 25, std::to_string(110 - 10 * j));
  }
  for (int j = 0; j <= 11; ++j) BAR3D(40 * j + 20, tops[j], 40 * j + 40, 250, 10, true);
}

class GfxOut : public ::testing::Test {
 protected:
  void SetUp() override {
    term = &install_headless();
    set_terminal_caps(TerminalCaps{});
    gfx_set_rendition(Rendition::text);
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(driver, mode, "");
    SETGRAPHMODE(VGAMED);
  }
  void TearDown() override { CLOSEGRAPH(); }
  HeadlessBackend* term = nullptr;
};

std::u32string row_text(const std::vector<GfxCell>& cells, int row) {
  std::u32string s;
  for (int c = 0; c < kGfxColumns; ++c) s += cells[row * kGfxColumns + c].ch;
  return s;
}

std::u32string cells_at(const std::vector<GfxCell>& cells, int row, int col, int n) {
  return row_text(cells, row).substr(size_t(col), size_t(n));
}

TEST_F(GfxOut, ChartInCharactersShowsLabelsBarsAndAxes) {
  int tops[12] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
  draw_chart_frame(tops);
  auto cells = gfx_text_cells(graph::frame(0));
  // Texts as characters, each under its centre; the labels leave no dots behind.
  EXPECT_EQ(cells_at(cells, 0, 0, 80),
            U"  Ich teste die dynamische Unwucht der Festplatte...                  Yerks/Byte");
  EXPECT_EQ(cells_at(cells, 1, 0, 20), U"  Bitte warten...   ");
  struct Label { int row, col; std::u32string text; };
  for (const Label& l : std::initializer_list<Label>{{2, 70, U"110 "}, {3, 70, U"100 "}, {4, 70, U"90 "},
                                                     {17, 70, U"0 "}, {22, 63, U"Sektor in Grad "}})
    EXPECT_EQ(cells_at(cells, l.row, l.col, int(l.text.size())), l.text) << "row " << l.row;
  EXPECT_EQ(cells[2 * kGfxColumns + 70].colour, 15);
  // Vertical labels read top to bottom from the row below the axis.
  struct Column { int col; std::u32string text; };
  for (const Column& c : std::initializer_list<Column>{{3, U"0  "}, {6, U"15 "}, {28, U"150"}, {61, U"345"}}) {
    std::u32string down;
    for (int r = 22; r < 25; ++r) down += cells[r * kGfxColumns + c.col].ch;
    EXPECT_EQ(down, c.text) << "column " << c.col;
  }
  // Bars as full braille cells between y = 200 and 250 (rows 14 to 17).
  for (int j = 0; j < 12; ++j) {
    int col = (40 * j + 28) / 8;
    for (int row = 15; row <= 16; ++row) EXPECT_EQ(cells[row * kGfxColumns + col].ch, U'\u28FF') << j;
    EXPECT_EQ(cells[12 * kGfxColumns + col].ch, U' ') << j;
  }
  // The horizontal axis at y = 300 is the second dot row of row 21; the
  // vertical axis at x = 550 the right dot column of column 68.
  for (int col = 6; col < 60; col += 5) EXPECT_EQ(cells[21 * kGfxColumns + col].ch & 0x12, 0x12u) << col;
  for (int row = 3; row < 17; ++row) EXPECT_EQ(cells[row * kGfxColumns + 68].ch, U'\u28B8') << row;
  EXPECT_EQ(cells[20 * kGfxColumns + 68].ch, U' ');
}

TEST_F(GfxOut, CharactersDrawnOverBecomeDots) {
  OUTTEXTXY(0, 16, "  Bitte warten...");
  BAR3D(20, 21, 40, 250, 10, true);  // the top reaches y = 11, over "Bitte"
  auto cells = gfx_text_cells(graph::frame(0));
  std::u32string row = cells_at(cells, 1, 0, 17);
  EXPECT_EQ(row.substr(0, 2), U"  ");
  EXPECT_GE(row[3], U'\u2800');  // the 'i' under the bar's slanted top
  EXPECT_EQ(row.substr(8, 9), U"warten...");
}

TEST_F(GfxOut, TextRenditionWritesEveryRowInUtf8) {
  OUTTEXTXY(0, 0, std::string("Grüße"_cp.view()));
  LINE(0, 100, 639, 100);
  std::string s = encode_text(graph::frame(0));
  for (int r = 1; r <= 25; ++r) EXPECT_NE(s.find("\x1b[" + std::to_string(r) + ";1H"), std::string::npos) << r;
  EXPECT_NE(s.find("\x1b[1;1HGrüße"), std::string::npos);
  EXPECT_NE(s.find("\u2809\u2809\u2809"), std::string::npos);  // ⠉ the line at y = 100
  EXPECT_EQ(cp437_to_utf8(utf8_to_cp437(s.substr(s.find("Gr"), 7))), "Grüße");
}
}  // namespace
