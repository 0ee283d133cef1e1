#include <gtest/gtest.h>

#include <string>

#include "harness.h"

using e2e::Terminal;

namespace {

// "Das ist ein Info Test" / "Mit 2 Zeilen": the box stands at column 27, row 9,
// 27 x 8; its hint "<─┘=Eingabe" covers columns 30..40 of row 15.
const std::string kHinweis = "<─┘=Eingabe";

std::string klick(int knopf, int spalte, int zeile) {
  std::string pos = std::to_string(knopf) + ";" + std::to_string(spalte) + ";" + std::to_string(zeile);
  return "\x1b[<" + pos + "M" + "\x1b[<" + pos + "m";
}

bool box_da(const Terminal& t) {
  return t.row_text(15).find(kHinweis) != std::string::npos &&
         t.row_text(11).find("Das ist ein Info Test") != std::string::npos;
}

class MessageBox : public ::testing::TestWithParam<std::string> {};

TEST_P(MessageBox, ClosesOnItsConfirmationOnly) {
  Terminal t;
  t.start(e2e::prog("msgbox"));
  ASSERT_TRUE(t.wait_text(kHinweis)) << t.screen_text();
  EXPECT_EQ(t.cell(27, 9).ch, U'┌');
  EXPECT_TRUE(t.wait_for([&] { return t.cell(53, 16).ch == U'┘'; })) << t.screen_text();
  EXPECT_EQ(t.cell(30, 11).ch, U'D');
  EXPECT_EQ(t.cell(30, 12).ch, U'M');

  // F1, another key, and clicks beside the hint, on the text and with the
  // right button leave the box standing.
  t.send("\x1bOP");
  t.send("x");
  t.send(klick(0, 29, 15));
  t.send(klick(0, 41, 15));
  t.send(klick(0, 35, 11));
  t.send(klick(2, 35, 15));
  t.wait_taken(500);
  EXPECT_TRUE(box_da(t)) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("Geschlossen"), std::string::npos);

  t.send(GetParam());
  ASSERT_TRUE(t.wait_text("Geschlossen")) << t.screen_text();
  EXPECT_FALSE(box_da(t));
  // What lay beneath the box is back.
  for (int r = 9; r <= 17; ++r)
    for (int c = 27; c <= 55; ++c) ASSERT_EQ(t.cell(c, r).ch, U'▒') << c << "," << r;
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

std::string name(const ::testing::TestParamInfo<std::string>& info) {
  static const char* const namen[] = {"Enter", "Esc", "HintFirstColumn", "HintLastColumn"};
  return namen[info.index];
}

INSTANTIATE_TEST_SUITE_P(Confirmations, MessageBox,
                         ::testing::Values(std::string("\r"), std::string("\x1b"), klick(0, 30, 15),
                                           klick(0, 40, 15)),
                         name);

}  // namespace
