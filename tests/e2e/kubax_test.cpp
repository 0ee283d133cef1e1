// The game in a terminal: Options > KUBAX, the title, a level, the falling
// piece moved with keypad keys, a game to its end and the score file.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dateien.h"
#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;

namespace {

using e2e::lesen;

// The leftmost column of the blocks in the empty well, 0 when none shows.
int links(const Terminal& t) {
  for (int c = 37; c <= 50; ++c)
    for (int r = 4; r <= 22; ++r)
      if (t.cell(c, r).ch == U'\u2588') return c;
  return 0;
}
// The lowest row with a block in the well.
int unten(const Terminal& t) {
  for (int r = 22; r >= 4; --r)
    for (int c = 37; c <= 50; ++c)
      if (t.cell(c, r).ch == U'\u2588') return r;
  return 0;
}

class Spiel : public e2e::Programm {
 protected:
  void SetUp() override { starten(); }
};

TEST_F(Spiel, OptionsKubaxPlayedWithTheKeypadToTheScoreTable) {
  ASSERT_TRUE(t.choose('o', 'k')) << t.screen_text();
  ASSERT_TRUE(t.wait_text("Das ist ein Spielfenster────────────KUBAX")) << t.screen_text();
  ASSERT_TRUE(t.wait_text("Habe Datei angelegt")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Drück eine Taste"));
  t.send(" ");
  ASSERT_TRUE(t.wait_text("##    ##   ##    ##   #######")) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_text("Wähle einen Schwirigkeitsgrad: {0..9}")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Voreingestellt ist 4"));
  // Level 0: a row every 450 ms, time to watch the piece.
  t.send("0");
  ASSERT_TRUE(t.wait_text("Du hast also Scwierigkeitsgrad 0 gewählt.")) << t.screen_text();
  ASSERT_TRUE(t.wait_text("Anleitung:")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("6 : Schneller"));
  std::string mauer;
  for (int i = 0; i < 18; ++i) mauer += "▒";
  EXPECT_NE(t.row_text(23).find("│" + std::string(31, ' ') + mauer + " "), std::string::npos)
      << t.row_text(23);
  ASSERT_TRUE(t.wait_for([&] { return links(t) != 0; })) << t.screen_text();
  int x = links(t);
  EXPECT_EQ(x, 41) << "a new piece starts at the fifth column of the well";

  // Left with the application keypad's 7, right twice with a plain 9.
  t.send("\x1bOw");
  ASSERT_TRUE(t.wait_for([&] { return links(t) == x - 2; })) << t.screen_text();
  t.send("9");
  ASSERT_TRUE(t.wait_for([&] { return links(t) == x; })) << t.screen_text();
  t.send("\x1b[57408u");  // kitty's keypad 9
  ASSERT_TRUE(t.wait_for([&] { return links(t) == x + 2; })) << t.screen_text();
  int zeile = unten(t);
  EXPECT_LT(zeile, 20) << "still falling";
  // The keypad's 4 drops it to the floor of the well.
  t.send("\x1bOt");
  ASSERT_TRUE(t.wait_for([&] { return t.row_text(8).find("██████    1") != std::string::npos ||
                                      t.row_text(10).find("████      1") != std::string::npos; }))
      << t.screen_text();
  EXPECT_EQ(unten(t), 22);
  EXPECT_NE(t.row_text(5).find("Punkte    5"), std::string::npos) << t.row_text(5);

  // Every further piece dropped at once, until the well is full.
  auto zuletzt = std::chrono::steady_clock::now();
  ASSERT_TRUE(t.wait_for([&] {
    if (t.screen_text().find("GAME OVER !") != std::string::npos) return true;
    auto jetzt = std::chrono::steady_clock::now();
    if (jetzt - zuletzt > std::chrono::milliseconds(60)) {
      t.send("4");
      zuletzt = jetzt;
    }
    return false;
  }, 60000)) << t.screen_text();
  // A drop still waiting ends the "GAME OVER !" screen by itself.
  t.wait_taken();
  if (t.screen_text().find("Gib Deinen Namen") == std::string::npos) t.send(" ");
  ASSERT_TRUE(t.wait_text("Gib Deinen Namen ein (max 15 Zeichen) :")) << t.screen_text();
  t.send("Terminal\r");
  ASSERT_TRUE(t.wait_text("Weiterspielen? [j,n]")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Name         Level     Punkte"));
  EXPECT_NE(t.row_text(6).find("# 1 :   Terminal.......  0"), std::string::npos) << t.screen_text();
  std::string datei = lesen(dir / "kubax.dat");
  ASSERT_EQ(datei.size(), 352u);
  EXPECT_EQ(datei.substr(22, 16), std::string("\x0F") + "Terminal.......");
  EXPECT_EQ(datei.substr(44, 16), std::string("\x0F") + "...............");

  // No second game: the main bar comes back.
  t.send("n");
  ASSERT_TRUE(t.wait_gone("Spielfenster")) << t.screen_text();
  EXPECT_TRUE(t.wait_row(1, "File  Test  Options  Rired"));
  std::string hintergrund;
  for (int i = 0; i < 80; ++i) hintergrund += "▒";
  for (int r : {2, 12, 24}) EXPECT_EQ(t.row_text(r), hintergrund) << r;
  EXPECT_TRUE(t.choose('f', 'q'));
  EXPECT_EQ(t.wait_exit(), 0);
  e2e::expect_restored(t);
}

}  // namespace
#endif
