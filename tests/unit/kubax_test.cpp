/*
 * Unit tests that run a falling-block game against a simulated console, clock and drive. The
 * fixture starts the machine, opens the game window and puts the program's globals into a known
 * state; a test then feeds keys through its player and compares those globals, the screen, the
 * waits, the tones and the bytes of kubax.dat. The piece and score tests call single routines of
 * the game, while the last group lets a player that reads the screen run KUGAME from the title to
 * the final table. Since the state under test is global, starten() has to run before a test
 * touches it.
 */
#include "app/kubax.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/doscall.h"
#include "app/varunit.h"
#include "platform/heap.h"
#include "platform/pc/console.h"
#include "platform/pc/random.h"
#include "tempdrive.h"
#include "toene.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace kubax;
namespace crt = plat::crt;

// Expected texts are converted first because the screen holds one CP437 byte per cell; lengths and
// columns counted in UTF-8 would be off at umlauts and frame characters.
std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }
const std::string BLOCK2 = "\xDB\xDB";

// The player of the piece tests: keys typed at the end of the n-th wait of
// the program (0: before the piece), and every wait noted.
class Spieler : public testutil::Antworter {
 public:
  // The wait is noted before the plan is looked up, so the first wait has the number 1. Planned
  // keys are typed before the clock moves on.
  void sleep_us(uint64_t us) override {
    pausen.push_back(us);
    if (auto it = plan.find(int(pausen.size())); it != plan.end()) type(it->second);
    Antworter::sleep_us(us);
  }
  plat::LocalTime local_time() override {
    return uhr_steht ? stand : Antworter::local_time();
  }
  std::map<int, std::string> plan;
  std::vector<uint64_t> pausen;
  bool uhr_steht = false;
  plat::LocalTime stand{2026, 12, 18, 5, 10, 0, 0, 0};
};

// One entry of the table as the file holds it.
KUEINTRAG eintrag(std::string_view name, int32_t punkte, int16_t level) {
  KUEINTRAG e{plat::PStr<15>(name), punkte, level};
  return e;
}
// The raw record of 22 bytes: 16 for the name with its length byte, 4 for the score and 2 for the
// level. Comparing these bytes also covers what lies behind the end of a short name.
std::string bytes(const KUEINTRAG& e) { return std::string(reinterpret_cast<const char*>(&e), KUSATZ); }
std::string datei(const std::vector<KUEINTRAG>& v) {
  std::string s;
  for (const KUEINTRAG& e : v) s += bytes(e);
  return s;
}
const KUEINTRAG LEER = eintrag("...............", 0, 0);
std::vector<KUEINTRAG> leere_tabelle() { return std::vector<KUEINTRAG>(16, LEER); }

// Entry 0 with bytes after its name that no assignment would keep.
KUEINTRAG geheim() {
  // The name has 6 characters, so positions 7 to 15 receive 0xA7 to 0xAF. A test that finds them
  // again knows that the record was moved whole and not rebuilt from its text.
  KUEINTRAG e = eintrag("Geheim", 4711, 3);
  for (int i = 7; i <= 15; ++i) e.NAME[std::size_t(i)] = uint8_t(0xA0 + i);
  return e;
}

class Kubax : public ::testing::Test {
 protected:
  void SetUp() override { user = &starten<Spieler>(); }
  // PWKBINFO is global and outlives the fixture, so the window is removed and the pointer cleared
  // before the next test starts its own machine.
  void TearDown() override {
    if (PWKBINFO[1] != nullptr) WINENTFERNEN(PWKBINFO[1]);
    PWKBINFO[1] = nullptr;
  }
  // The machine with the given player, the layers, the game window and a
  // game at its start.
  template <class B>
  B& starten() {
    // A second call within a test, as in the whole games, finds the window SetUp opened. It is
    // removed before the new player and modules take over. The pointer is then cleared, so that
    // FENSTER2 finds no earlier window.
    if (PWKBINFO[1] != nullptr) WINENTFERNEN(PWKBINFO[1]);
    B& b = testutil::antworter<B>();
    testutil::module_starten(drive.root());
    PWKBINFO[1] = nullptr;
    FENSTER2();
    CLRFELD();
    // The program's globals keep their values from test to test, so each one a test relies on is
    // set here. The player is returned and not stored: after starting another kind, a test works
    // with that reference, as user still points to the one from SetUp.
    LEVEL = 4;
    PUNKTE = 0;
    LINIEN = BALKENZAHL = WINKELZAHL = 0;
    GAMEOVER = false;
    PERIODELAEUFT = false;
    for (KUEINTRAG& e : SCORETAB) e = LEER;
    return b;
  }

  struct Lage {
    int form;
    int16_t x, y;
  };
  // A piece from (x, y) until it lands, with the keys typed before it.
  Lage fliegen(int form, int16_t x, int16_t y, const std::string& tasten = "") {
    // The window is the inside of the well, 14 columns by 20 rows: field cell (c, r) lies at
    // screen column 36 + c and row r + 3. FLIEGEN changes form, x and y in place, so the returned
    // values are those at landing. The full screen is set again afterwards, so that later output
    // does not land in the well.
    if (!tasten.empty()) user->type(tasten);
    crt::WINDOW(37, 4, 50, 23);
    FLIEGEN(form, x, y);
    crt::WINDOW(1, 1, 80, 25);
    return {form, x, y};
  }
  static void belegen(int c1, int c2, int r) {
    for (int c = c1; c <= c2; ++c) FELD[c][r] = true;
  }
  // The field as the screen shows it, '#' for a block; rows 1..19.
  static std::string feldbild() {
    std::string s;
    for (int r = 1; r <= 19; ++r) {
      // Field row 1 is screen row 4, and offset 36 is screen column 37, the first inside the wall.
      // A character that is neither block nor blank becomes '?', so stray output in the well fails
      // the comparison.
      std::string z = testutil::zeile(r + 3).substr(36, 14);
      for (char& c : z) c = c == '\xDB' ? '#' : c == ' ' ? '.' : '?';
      s += z + '\n';
    }
    return s;
  }
  // The same format as feldbild(), 14 characters and a line end per row, so that the field in
  // memory and the picture of it can be held against one expected string.
  static std::string feldwerte() {
    std::string s;
    for (int r = 1; r <= 19; ++r) {
      for (int c = 1; c <= 14; ++c) s += FELD[c][r] ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  // x and y count from 1 as on the console, while the string counts from 0.
  static std::string bei(int x, int y, std::size_t n) { return testutil::zeile(y).substr(std::size_t(x - 1), n); }

  testutil::TempDrive drive;
  Spieler* user = nullptr;
};

// --- Pieces ------------------------------------------------------------------

TEST_F(Kubax, MovesStopAtTheWallsAndAtBlocksTurnsWhereTheRulesAllow) {
  // x is the left column of a piece. The lying bar covers x to x+5 in row y, the upright one x and
  // x+1 in rows y-1 to y+1, an angle x to x+3 in rows y and y+1. In a well 14 wide the last
  // columns are therefore 9, 13 and 11. Standing a bar up moves x from 5 to 7, laying it down
  // moves it from 5 to 3.
  struct Fall {
    int form;
    int16_t x, y;
    const char* tasten;
    int form_danach;
    int16_t x_danach;
    std::vector<std::pair<int, int>> belegt;  // occupied cells (column, row)
  } faelle[] = {
      {F_BALKENW, 1, 1, "7", F_BALKENW, 1, {}},
      {F_BALKENW, 9, 1, "9", F_BALKENW, 9, {}},
      {F_BALKENW, 3, 1, "7", F_BALKENW, 1, {}},
      {F_BALKENW, 7, 1, "9", F_BALKENW, 9, {}},
      {F_BALKENS, 1, 2, "7", F_BALKENS, 1, {}},
      {F_BALKENS, 13, 2, "9", F_BALKENS, 13, {}},
      {F_WINKEL1, 11, 1, "9", F_WINKEL1, 11, {}},
      {F_WINKEL3, 1, 1, "7", F_WINKEL3, 1, {}},
      {F_BALKENW, 5, 1, "7", F_BALKENW, 5, {{3, 1}}},
      {F_WINKEL1, 5, 1, "9", F_WINKEL1, 5, {{7, 2}}},
      {F_BALKENS, 3, 5, "8", F_BALKENS, 3, {}},  // would leave the well's turning range
      {F_BALKENS, 13, 5, "8", F_BALKENS, 13, {}},
      {F_BALKENS, 5, 5, "8", F_BALKENW, 3, {}},
      {F_BALKENS, 7, 5, "8", F_BALKENS, 7, {{9, 5}}},
      {F_BALKENW, 5, 1, "8", F_BALKENW, 5, {}},  // nothing above row 1
      {F_BALKENW, 5, 2, "8", F_BALKENS, 7, {}},
      {F_BALKENW, 5, 2, "8", F_BALKENW, 5, {{7, 1}}},
      {F_WINKEL1, 5, 2, "8", F_WINKEL2, 5, {}},
      {F_WINKEL2, 5, 2, "8", F_WINKEL3, 5, {}},
      {F_WINKEL3, 5, 2, "8", F_WINKEL4, 5, {}},
      {F_WINKEL4, 5, 2, "8", F_WINKEL1, 5, {}},
      {F_WINKEL1, 5, 2, "88", F_WINKEL2, 5, {}},  // one turn per step
      // Each turn checks the one block it adds, and no other.
      {F_WINKEL1, 5, 2, "8", F_WINKEL1, 5, {{7, 3}}},
      {F_WINKEL2, 5, 2, "8", F_WINKEL2, 5, {{7, 2}}},
      {F_WINKEL3, 5, 2, "8", F_WINKEL3, 5, {{5, 2}}},
      {F_WINKEL4, 5, 2, "8", F_WINKEL4, 5, {{5, 3}}},
      {F_BALKENW, 5, 2, "8", F_BALKENW, 5, {{7, 3}}},  // the lower block of the upright bar
      {F_BALKENS, 7, 5, "8", F_BALKENS, 7, {{5, 5}}},  // the left block of the lying bar
      {F_BALKENS, 7, 5, "8", F_BALKENW, 5, {{3, 5}}},  // beside it is no block of it
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "form " << f.form << " at " << f.x << ", " << f.y << " keys " << f.tasten);
    CLRFELD();
    for (auto [c, r] : f.belegt) FELD[c][r] = true;
    // The keys are read together in the first step and the rest of the fall is straight, so form
    // and column at landing are what that one step made of them.
    Lage l = fliegen(f.form, f.x, f.y, f.tasten);
    EXPECT_EQ(l.form, f.form_danach);
    EXPECT_EQ(l.x, f.x_danach);
  }
}

TEST_F(Kubax, ABarTurnedUprightOnTheFloorStaysOnIt) {
  // Row 18 is the lowest from which the turn fits: the upright bar reaches one row below y, here
  // row 19, the last of the well. Row 20 lies under the floor and must stay empty.
  Lage l = fliegen(F_BALKENW, 5, 18, "8");
  EXPECT_EQ(l.form, F_BALKENS);
  EXPECT_EQ(l.x, 7);
  EXPECT_EQ(l.y, 18);
  for (int r = 17; r <= 19; ++r) EXPECT_TRUE(FELD[7][r] && FELD[8][r]) << r;
  for (int c = 1; c <= 14; ++c) EXPECT_FALSE(FELD[c][20]) << c;
}

TEST_F(Kubax, FallWaitsByLevelAndEveryRowIsShown) {
  // The wait for one row is 450 ms less 50 ms per level: 450 at level 0, 250 at level 4, 50 at
  // level 8. Level 9 would come to 0, and there the wait is left out altogether.
  for (int level : {0, 4, 8, 9}) {
    SCOPED_TRACE(level);
    CLRFELD();
    LEVEL = int16_t(level);
    user->pausen.clear();
    long vorher = user->writes();
    Lage l = fliegen(F_BALKENW, 5, 1);
    EXPECT_EQ(l.y, 19);
    // 18 rows down; at level 9 not a single wait.
    std::vector<uint64_t> soll(level == 9 ? 0 : 18, uint64_t(450 - 50 * level) * 1000);
    EXPECT_EQ(user->pausen, soll);
    EXPECT_GE(user->writes() - vorher, 18) << "the screen goes out before every wait";
    // Each row of the picture takes 15 characters with its line end, so 18 * 15 is the start of
    // row 19, where the bar covers columns 5 to 10.
    EXPECT_EQ(feldbild().substr(18 * 15), "....######....\n");
  }
  // Faster at level 9 stays at level 9: still no wait.
  CLRFELD();
  user->pausen.clear();
  fliegen(F_BALKENW, 5, 1, "6");
  EXPECT_EQ(LEVEL, 9);
  EXPECT_EQ(user->pausen, std::vector<uint64_t>{});
}

TEST_F(Kubax, ADropFallsAtOnceAndReadsNoMoreKeys) {
  LEVEL = 0;
  user->type("4");
  // At level 0 a plain fall of 18 rows takes 8.1 seconds, so a key arriving after 2 seconds would
  // be read on the way. It stays in the script because the drop neither waits nor asks for keys.
  user->type_at(user->monotonic_us() + 2'000'000, "7");
  Lage l = fliegen(F_BALKENW, 5, 1);
  EXPECT_EQ(l.x, 5);
  EXPECT_EQ(l.y, 19);
  EXPECT_TRUE(user->pausen.empty());
  EXPECT_FALSE(user->script_empty()) << "the key after the drop was never asked for";
}

TEST_F(Kubax, TwoRowsFullAtOnceGoWithATone) {
  Tonband band;
  // Columns 5 and 6 are left open in rows 17 to 19 for the upright bar. Row 17 also lacks 13 and
  // 14, so the bar fills rows 18 and 19 but not 17. The three blocks in row 16 show that whatever
  // lies above moves down as well.
  for (int r : {17, 18, 19}) {
    belegen(1, 4, r);
    belegen(7, 14, r);
  }
  FELD[13][17] = FELD[14][17] = false;
  belegen(1, 3, 16);
  LEVEL = 3;
  PUNKTE = 7;
  Lage l = fliegen(F_BALKENS, 5, 2, "4");
  EXPECT_EQ(l.y, 18);
  EXPECT_EQ(LINIEN, 2);
  // At level 3 a full row gives 20 * 3 + 50 = 110, so 7 becomes 227. The points a piece gets for
  // landing without a full row are not added on top.
  EXPECT_EQ(PUNKTE, 7 + 2 * (20 * 3 + 50));
  std::string soll(17 * 15, '.');
  // Seventeen empty rows come first. Two rows were removed, so old row 16 is now row 18 and old
  // row 17, with the bar's columns filled, is row 19.
  for (std::size_t i = 14; i < soll.size(); i += 15) soll[i] = '\n';
  soll += "###...........\n"
          "############..\n";
  EXPECT_EQ(feldwerte(), soll);
  EXPECT_EQ(feldbild(), soll);
  auto t = band.toene();
  ASSERT_EQ(t.size(), 2u);
  for (const auto& ton : t) {
    EXPECT_NEAR(ton.hz, 440, 5);
    EXPECT_NEAR(ton.ms, 25, 1);
  }
}

TEST_F(Kubax, APieceLandingInRowOneIsScoredAndEndsTheGame) {
  // The blocks in row 2 hold the bar in row 1, which it completes at once. The row is scored, 20 *
  // 2 + 50 = 90, and removed, yet the game still ends: the landing row decides, not whether the
  // top is free afterwards.
  belegen(1, 4, 1);
  belegen(11, 14, 1);
  belegen(5, 10, 2);
  LEVEL = 2;
  Lage l = fliegen(F_BALKENW, 5, 1);
  EXPECT_EQ(l.y, 1);
  EXPECT_TRUE(GAMEOVER);
  EXPECT_EQ(LINIEN, 1);
  EXPECT_EQ(PUNKTE, 20 * 2 + 50);
  EXPECT_EQ(feldwerte().substr(0, 30), "..............\n....######....\n");
}

TEST_F(Kubax, APieceLandingInRowTwoDoesNotEndTheGame) {
  // The counterpart one row lower: blocks in row 3 stop the bar at row 2, the highest landing
  // after which play goes on.
  belegen(5, 10, 3);
  Lage l = fliegen(F_BALKENW, 5, 1);
  EXPECT_EQ(l.y, 2);
  EXPECT_FALSE(GAMEOVER);
}

// KULESEN empties the keyboard and reports one key for the step in k, with 5 standing for no key
// and 0 for one that is no digit. Of several keys the last one acts: "79" moves from 5 to 7 and
// not back and forth. A digit below 4 or another key ends the evaluation, so in "729" and "a7"
// neither 7 nor 9 moves the piece, though they are read all the same.
TEST_F(Kubax, KeysOfOneStep) {
  struct Fall {
    const char* name;
    std::string tasten;
    int16_t x;
    int16_t k, x_danach, level_danach;
  } faelle[] = {
      {"none", "", 5, 5, 5, 4},
      {"left", "7", 5, 7, 3, 4},
      {"right", "9", 5, 9, 7, 4},
      {"faster", "6", 5, 6, 5, 5},
      {"drop", "4", 5, 4, 5, 4},
      {"turn", "8", 5, 8, 5, 4},
      {"the last counts", "79", 5, 9, 7, 4},
      {"a low digit ends", "729", 5, 2, 5, 4},
      {"a letter ends", "a7", 5, 0, 5, 4},
      {"left wall", "7", 1, 7, 1, 4},
      {"right wall", "9", 13, 9, 13, 4},
      {"keypad, application mode", "\x1bOw", 5, 7, 3, 4},
      {"keypad, kitty", "\x1b[57408u", 5, 9, 7, 4},
      {"keypad arrow, kitty", "\x1b[57417u", 5, 0, 5, 4},
      {"cursor key", "\x1b[D", 5, 0, 5, 4},
      {"keypad 5 without NumLock", "\x1b[E", 5, 5, 5, 4},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    LEVEL = 4;
    // k starts at 3, a value no case expects, so a call that leaves it alone is noticed.
    int16_t k = 3, x = f.x;
    user->type(f.tasten);
    KULESEN(k, x);
    EXPECT_EQ(k, f.k);
    EXPECT_EQ(x, f.x_danach);
    EXPECT_EQ(LEVEL, f.level_danach);
    // A key left over would move the piece in the following step, long after it was pressed.
    EXPECT_FALSE(crt::KEYPRESSED()) << "every key of the step is read";
  }
}

TEST_F(Kubax, LevelRisesAfterMoreThanTwoMinutes) {
  // The fourth number of a time is the weekday, then follow hour, minute and second. Exactly 120
  // seconds are not enough and 121 are; the pairs around midnight give the same 120 and 121, so
  // the difference must not be taken within one day only.
  struct Fall {
    plat::LocalTime beginn, ende;
    int16_t level_danach;
  } faelle[] = {
      {{2026, 1, 1, 4, 10, 0, 0, 0}, {2026, 1, 1, 4, 10, 2, 0, 0}, 4},
      {{2026, 1, 1, 4, 10, 0, 0, 0}, {2026, 1, 1, 4, 10, 2, 1, 0}, 5},
      {{2026, 1, 1, 4, 23, 59, 0, 0}, {2026, 1, 2, 5, 0, 1, 0, 0}, 4},
      {{2026, 1, 1, 4, 23, 59, 0, 0}, {2026, 1, 2, 5, 0, 1, 1, 0}, 5},
      {{2026, 1, 1, 4, 23, 57, 0, 0}, {2026, 1, 1, 4, 23, 59, 5, 0}, 5},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.beginn.hour << ":" << f.beginn.minute << " to "
                                    << f.ende.hour << ":" << f.ende.minute << ":" << f.ende.second);
    LEVEL = 4;
    PERIODELAEUFT = false;
    user->set_local_time(f.beginn);
    // The first call finds no period running and starts one; the second measures from there. After
    // a rise the flag is off, so the next call begins a new period.
    DELTAT();
    EXPECT_TRUE(PERIODELAEUFT);
    user->set_local_time(f.ende);
    DELTAT();
    EXPECT_EQ(LEVEL, f.level_danach);
    EXPECT_EQ(PERIODELAEUFT, f.level_danach == 4) << "a rise ends the period";
  }
  // A period started at 0 is long over at ten o'clock, but level 9 is the highest and must not be
  // passed.
  LEVEL = 9;
  PERIODENSTART = 0;
  PERIODELAEUFT = true;
  user->set_local_time({2026, 1, 1, 4, 10, 0, 0, 0});
  DELTAT();
  EXPECT_EQ(LEVEL, 9);
}

TEST_F(Kubax, PiecesWithinOneClockReadingAreNotAllAlike) {
  // With the clock standing still, a generator seeded anew from the time for each piece would give
  // the same one twelve times. The field is cleared every round so that the pieces do not pile up
  // and end the game.
  user->uhr_steht = true;
  LEVEL = 9;
  for (int i = 0; i < 12; ++i) {
    CLRFELD();
    user->type("4");
    KLOTZ();
  }
  EXPECT_EQ(BALKENZAHL + WINKELZAHL, 12);
  EXPECT_GT(BALKENZAHL, 0);
  EXPECT_GT(WINKELZAHL, 0);
}

// --- Screens -------------------------------------------------------------------

TEST_F(Kubax, EachGameWindowTakesThePlaceOfTheHiddenOne) {
  WINVERSTECKEN(PWKBINFO[1]);
  // The heap is measured with one hidden window in place. If FENSTER2 kept the old window when
  // opening the next, the amount would grow with each of the three rounds.
  std::size_t belegt = plat::heap_in_use();
  for (int i = 0; i < 3; ++i) {
    FENSTER2();
    WINVERSTECKEN(PWKBINFO[1]);
  }
  EXPECT_EQ(plat::heap_in_use(), belegt);
}

TEST_F(Kubax, WindowPlayScreenAndWell) {
  EXPECT_EQ(testutil::zeile(3).substr(2, 44),
            cp("┌─Das ist ein Spielfenster") + std::string(12, '\xC4') + "KUBAX" + cp("─"));
  EXPECT_EQ(bei(4, 4, 13), "Spielfenster ");
  SPIELFELD();
  struct Text {
    int x, y;
    const char* text;
  } texte[] = {
      {6, 5, "Punkte:"},     {6, 6, "Linien:"},      {6, 9, "Anleitung:"},   {6, 11, "7 : Links"},
      {6, 12, "8 : Drehen"}, {6, 13, "9 : Rechts"},  {6, 14, "4 : Absetzen"}, {6, 15, "6 : Schneller"},
      {65, 17, "Level: "},   {65, 4, "Statistik:"},  {65, 8, "██████ "},     {65, 10, "████ "},
      {65, 11, "██ "},
  };
  for (const Text& t : texte) EXPECT_EQ(bei(t.x, t.y, cp(t.text).size()), cp(t.text)) << t.text;
  // The walls take columns 35, 36, 51 and 52 and leave the 14 columns of the field between them.
  // The floor in row 23 is 18 wide, walls included; the blanks at columns 34 and 53 show that it
  // ends there.
  const std::string mauer(2, '\xB1');
  for (int r = 4; r <= 22; ++r) {
    EXPECT_EQ(bei(35, r, 18), mauer + std::string(14, ' ') + mauer) << r;
    EXPECT_EQ(VIOLA(35, uint16_t(r)), 7) << "the console's own attribute";
  }
  EXPECT_EQ(bei(34, 23, 20), " " + std::string(18, '\xB1') + " ");
}

TEST_F(Kubax, TitleShowsTheNameAndLeavesTheKey) {
  WINCLS();
  user->tasten = {"x"};
  KUTITEL();
  // Seven rows of block letters from the sixth row of the window on.
  EXPECT_EQ(bei(4, 9, 74).find_first_not_of(' '), 11u);
  for (int r = 9; r <= 15; ++r) EXPECT_NE(bei(4, r, 74).find("##"), std::string::npos) << r;
  EXPECT_EQ(bei(4, 8, 74), std::string(74, ' '));
  EXPECT_EQ(bei(4, 16, 74), std::string(74, ' '));
  // KUTITEL waits for a key without taking it, so the same key is still there for whoever reads
  // next.
  EXPECT_EQ(crt::READKEY(), 'x');
}

TEST_F(Kubax, LevelChoice) {
  // The first character leaves the title, the rest make the choice; in "\r0" the Return therefore
  // does not confirm the preset level. Return keeps the level as it stands. A letter sets it to 0
  // and the choice goes on, so "xa\r" ends at 0 without a report and "xa3" at 3 with one.
  struct Fall {
    const char* tasten;
    int16_t level;
    bool gemeldet;
  } faelle[] = {
      {"x\r", 4, false}, {"x7", 7, true}, {"xa\r", 0, false}, {"xa3", 3, true}, {"\r0", 0, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tasten);
    user->type(f.tasten);
    user->pausen.clear();
    KUWAHL();
    EXPECT_EQ(LEVEL, f.level);
    EXPECT_EQ(bei(17, 14, 37), cp("Wähle einen Schwirigkeitsgrad: {0..9}"));
    EXPECT_EQ(bei(17, 16, 20), "Voreingestellt ist 4");
    std::string meldung = cp("Du hast also Scwierigkeitsgrad " + std::to_string(f.level) + " gewählt.");
    // Where no report is due the line must be blank, which after a case with one also shows that
    // its text was cleared away.
    EXPECT_EQ(bei(17, 18, meldung.size()), f.gemeldet ? meldung : std::string(meldung.size(), ' '));
    EXPECT_EQ(user->pausen, f.gemeldet ? std::vector<uint64_t>{1'000'000} : std::vector<uint64_t>{});
  }
}

TEST_F(Kubax, PlayAgainOnlyForLowerCaseJ) {
  Tonband band;
  user->type("J");
  // The capital J is read and passed over, and the small j answers; likewise N and x before the n.
  // Only the refusal brings the farewell with its tone of 200 ms.
  user->type("j");
  EXPECT_TRUE(NOCHMAL());
  EXPECT_NE(testutil::seite().find("Weiterspielen? [j,n] "), std::string::npos);
  EXPECT_TRUE(band.toene().empty());
  user->type("Nxn");
  EXPECT_FALSE(NOCHMAL());
  EXPECT_EQ(bei(4, 4, 12), "PLAY KUBAX! ");
  auto t = band.toene();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0].hz, 440, 5);
  EXPECT_NEAR(t[0].ms, 200, 1);
}

// --- Score file ------------------------------------------------------------------

TEST_F(Kubax, TheFirstGameMakesTheFile) {
  user->tasten = {" "};
  KULADEN();
  EXPECT_EQ(drive.read("kubax.dat"), datei(leere_tabelle()));
  // 16 records of 22 bytes. The 16 waits of 20 ms that follow are one for each record written.
  EXPECT_EQ(drive.read("kubax.dat").size(), 352u);
  ASSERT_EQ(user->bilder.size(), 1u);
  EXPECT_NE(user->bilder[0].find("Habe Datei angelegt"), std::string::npos);
  EXPECT_NE(user->bilder[0].find(cp("Drück eine Taste")), std::string::npos);
  EXPECT_EQ(user->pausen, std::vector<uint64_t>(16, 20'000));
  EXPECT_FALSE(crt::KEYPRESSED());
}

TEST_F(Kubax, TheTableIsReadAsFarAsTheFileGoes) {
  std::vector<KUEINTRAG> zwanzig;
  for (int i = 0; i < 20; ++i) zwanzig.push_back(eintrag("Spieler" + std::to_string(i), 1000 - i, int16_t(i % 10)));
  // A length byte of 200 in a field for 15 characters must be cut to 15 on loading; otherwise
  // later uses of the name would run past its end into score and level.
  KUEINTRAG kaputt = eintrag("Kaputt", 77, 2);
  std::memset(&kaputt.NAME[1], 'K', 15);
  kaputt.NAME[0] = 200;
  struct Fall {
    const char* name;
    std::string inhalt;
    std::vector<KUEINTRAG> soll;
  } faelle[] = {
      {"5 records", datei({zwanzig.begin(), zwanzig.begin() + 5}), {zwanzig.begin(), zwanzig.begin() + 5}},
      {"5 records and a half", datei({zwanzig.begin(), zwanzig.begin() + 5}) + "halb",
       {zwanzig.begin(), zwanzig.begin() + 5}},
      {"20 records", datei(zwanzig), {zwanzig.begin(), zwanzig.begin() + 16}},
      {"empty", "", {}},
      {"a damaged length byte", datei({geheim(), kaputt}), {geheim(), eintrag("KKKKKKKKKKKKKKK", 77, 2)}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    drive.file("kubax.dat", f.inhalt);
    user->pausen.clear();
    KULADEN();
    std::vector<KUEINTRAG> soll = f.soll;
    soll.resize(16, LEER);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes(SCORETAB[i]), bytes(soll[std::size_t(i)])) << i;
    // One wait per complete record taken over: 5 for five records and a half, 16 for twenty.
    // Places the file does not fill are reset to the empty entry.
    EXPECT_EQ(user->pausen.size(), f.soll.size());
    EXPECT_EQ(drive.read("kubax.dat"), f.inhalt) << "loading leaves the file alone";
  }
}

TEST_F(Kubax, AFileThatCannotBeOpenedIsLeftAlone) {
  // A directory of that name makes opening fail although the name exists. The entry set in
  // SCORETAB[3] must be gone afterwards, as loading empties the table even when it cannot read
  // one.
  drive.dir("kubax.dat");
  SCORETAB[3] = eintrag("Alt", 5, 5);
  user->tasten = {"\r"};
  WINCLS();
  KULADEN();
  ASSERT_EQ(user->bilder.size(), 1u);
  // The picture has 80 characters and a line end per row, so this offset is row 4, column 4, the
  // first cell inside the frame.
  EXPECT_EQ(user->bilder[0].substr(3 * 81 + 3, 25), "Fehler beim Dateianlegen.");
  EXPECT_EQ(bytes(SCORETAB[3]), bytes(LEER));
  EXPECT_TRUE(std::filesystem::is_directory(drive.host("kubax.dat")));
  // Saving into it fails the same way, and the game goes on.
  PUNKTE = 100;
  user->tasten = {" ", "Name\r", " ", "n"};
  EXPECT_FALSE(KUSCORE());
  // bilder was not cleared: one picture is from loading and four are from KUSCORE, so index 3
  // belongs to the third answer there, the key after the error message.
  ASSERT_EQ(user->bilder.size(), 5u);
  EXPECT_NE(user->bilder[3].find("Habe Datei nicht gefunden!"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(drive.host("kubax.dat")));
}

TEST_F(Kubax, AFileThatCannotBeReadIsNotMadeAgain) {
  std::vector<KUEINTRAG> alt = leere_tabelle();
  alt[1] = eintrag("Erster", 500, 7);
  drive.file("kubax.dat", datei(alt));
  const std::string pfad = drive.host("kubax.dat");
  // Write-only for its owner; root reads everything, so the test drops to
  // a user of its own for this.
  ASSERT_EQ(::chmod(pfad.c_str(), 0200), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(drive.root().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(pfad.c_str(), 65534, 65534), 0);
  }
  // The death test runs its statement in a child process, so the change of user does not touch the
  // other tests. Results can come back only through the exit code: 0 for the expected message with
  // nothing loaded, 1 for anything else, 2 when the user could not be changed.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
        user->tasten = {"\r"};
        WINCLS();
        KULADEN();
        _exit(user->gesehen("Fehler beim Dateianlegen.") && SCORETAB[1].PUNKTE == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ASSERT_EQ(::chmod(pfad.c_str(), 0600), 0);
  EXPECT_EQ(drive.read("kubax.dat"), datei(alt));
}

// The disk is full after 100 bytes of one file.
class VolleDisk {
 public:
  VolleDisk() {
    getrlimit(RLIMIT_FSIZE, &alt_);
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again
    // without privileges. The signal is ignored before the limit applies because by default
    // SIGXFSZ ends the process, while ignored it lets the write fail with an error. A table of 352
    // bytes does not fit into 100.
    rlimit neu = alt_;
    neu.rlim_cur = 100;
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &neu);
  }
  ~VolleDisk() {
    setrlimit(RLIMIT_FSIZE, &alt_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit alt_{};
  void (*signal_)(int);
};

TEST_F(Kubax, AFullDiskLeavesNoFileAndTheOldTableStays) {
  {
    // The limit holds for any file the process writes, so the block ends before the test writes
    // its own kubax.dat.
    VolleDisk voll;
    user->tasten = {"\r"};
    KULADEN();
  }
  ASSERT_EQ(user->bilder.size(), 1u);
  EXPECT_NE(user->bilder[0].find("Fehler beim Schreiben."), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.root()), {}), 0)
      << "neither the file nor a temporary one is left";

  std::vector<KUEINTRAG> alt = leere_tabelle();
  alt[1] = eintrag("Erster", 500, 7);
  drive.file("kubax.dat", datei(alt));
  KULADEN();
  PUNKTE = 100;
  // Three answers are enough although a message comes in between: the j ends the wait after the
  // message and then answers the question to play again.
  user->tasten = {" ", "Neu\r", "j"};
  user->bilder.clear();
  {
    VolleDisk voll;
    EXPECT_TRUE(KUSCORE());
  }
  ASSERT_EQ(user->bilder.size(), 3u);
  const std::string& bild = user->bilder[2];
  EXPECT_NE(bild.find("Habe Datei nicht gefunden!"), std::string::npos);
  EXPECT_NE(bild.find(cp("Drück eine Taste")), std::string::npos);
  EXPECT_EQ(bild.find("Weiterspielen"), std::string::npos) << "the key was waited for first";
  EXPECT_EQ(drive.read("kubax.dat"), datei(alt));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.root()), {}), 1);
  EXPECT_EQ(SCORETAB[2].NAME.str(), "Neu............") << "the game goes on with the table in memory";
}

TEST_F(Kubax, AReadOnlyFileIsReadAndKeptAsItIs) {
  std::vector<KUEINTRAG> alt = leere_tabelle();
  alt[1] = eintrag("Erster", 500, 7);
  drive.file("kubax.dat", datei(alt));
  std::filesystem::permissions(drive.host("kubax.dat"), std::filesystem::perms::owner_read);
  KULADEN();
  EXPECT_EQ(SCORETAB[1].PUNKTE, 500);
  PUNKTE = 600;
  user->tasten = {" ", "Neu\r", " ", "n"};
  EXPECT_FALSE(KUSCORE());
  EXPECT_NE(user->bilder[3].find("Habe Datei nicht gefunden!"), std::string::npos);
  EXPECT_EQ(drive.read("kubax.dat"), datei(alt));
}

// --- Game end ------------------------------------------------------------------

TEST_F(Kubax, GameOverWithAScoreTooLow) {
  Tonband band;
  // A score has to be above the last entry to get in, and in an empty table that entry is 0. The
  // waits are the end tone, one second for the message and the farewell tone.
  PUNKTE = 0;
  user->tasten = {"ab", "n"};
  EXPECT_FALSE(KUSCORE());
  ASSERT_EQ(user->bilder.size(), 2u);
  EXPECT_EQ(user->bilder[0].substr(13 * 81 + 34, 11), "GAME OVER !");
  EXPECT_EQ(user->bilder[1].substr(4 * 81 + 4, 15), "Wahr wohl nix. ");
  EXPECT_EQ(user->pausen, (std::vector<uint64_t>{300'000, 1'000'000, 200'000}));
  EXPECT_FALSE(drive.exists("kubax.dat")) << "nothing entered the table";
  auto t = band.toene();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].hz, 880, 10);
  EXPECT_NEAR(t[0].ms, 300, 1);
}

TEST_F(Kubax, ANewResultEntersTheTableAndTheFile) {
  // Entry 0 is no place in the ranking. It is not shown, but must reach the file byte for byte,
  // with the remains behind its name.
  SCORETAB[0] = geheim();
  PUNKTE = 100;
  LEVEL = 6;
  user->tasten = {" ", "Tester\r", "n"};
  EXPECT_FALSE(KUSCORE());
  ASSERT_EQ(user->bilder.size(), 3u);
  EXPECT_EQ(user->bilder[1].substr(4 * 81 + 4, 30), "Punkte:  100     Min.Punkte: 0");
  EXPECT_EQ(user->bilder[1].substr(9 * 81 + 29, 39), "Gib Deinen Namen ein (max 15 Zeichen) :");
  // The table, from the top row of the window.
  const std::string& t = user->bilder[2];
  // r is the screen row counted from 1; 40 characters from column 4 on are taken. Place n stands
  // in row n + 5, so rows 6 to 20 hold the 15 places.
  auto reihe = [&](int r) { return t.substr(std::size_t((r - 1) * 81 + 3), 40); };
  EXPECT_EQ(reihe(4), "          Name         Level     Punkte ");
  EXPECT_EQ(reihe(5), std::string(40, ' '));
  EXPECT_EQ(reihe(6), " # 1 :   Tester.........  6        100  ");
  EXPECT_EQ(reihe(7), " # 2 :   ...............  0          0  ");
  EXPECT_EQ(reihe(20), " #15 :   ...............  0          0  ");
  EXPECT_EQ(reihe(22).substr(0, 21), "Weiterspielen? [j,n] ");
  std::vector<KUEINTRAG> soll = leere_tabelle();
  soll[0] = geheim();
  soll[1] = eintrag("Tester.........", 100, 6);
  EXPECT_EQ(drive.read("kubax.dat"), datei(soll));
  EXPECT_EQ(std::count(user->pausen.begin(), user->pausen.end(), 20'000u), 17) << "name and 16 records";
}

TEST_F(Kubax, ControlBytesOfStoredNamesAreShownNotActedOn) {
  // Names no typing can make: bells, line ends, backspaces; one cut short.
  SCORETAB[1] = eintrag(std::string(15, '\a'), 900, 9);
  SCORETAB[2] = eintrag("Zeile\rneu\n\n\b\b\bX", 800, 8);
  SCORETAB[3] = eintrag("\b\b\b\b", 700, 7);
  // The new entry goes to place 1 and pushes the others down by one: the old entry 14 with 600 -
  // 14 = 586 points is shown as number 15, and the old 15 drops out.
  for (int i = 4; i <= 15; ++i) SCORETAB[i] = eintrag(std::string(15, '\a'), 600 - i, 1);
  Tonband band;
  PUNKTE = 1000;
  user->pausen.clear();
  user->tasten = {" ", "Neu\r", "n"};
  EXPECT_FALSE(KUSCORE());
  ASSERT_EQ(user->bilder.size(), 3u);
  const std::string& t = user->bilder[2];
  auto reihe = [&](int r) { return t.substr(std::size_t((r - 1) * 81 + 3), 40); };
  EXPECT_EQ(reihe(4), "          Name         Level     Punkte ");
  EXPECT_EQ(reihe(6), " # 1 :   Neu............  4       1000  ");
  EXPECT_EQ(reihe(7), " # 2 :   " + std::string(15, '\a') + "  9        900  ");
  EXPECT_EQ(reihe(8), " # 3 :   Zeile\rneu\n\n\b\b\bX  8        800  ");
  EXPECT_EQ(reihe(9), " # 4 :              \b\b\b\b  7        700  ");
  EXPECT_EQ(reihe(20), " #15 :   " + std::string(15, '\a') + "  1        586  ");
  EXPECT_EQ(reihe(22).substr(0, 21), "Weiterspielen? [j,n] ");
  // Only the game's own tones: the end and the farewell; no bell waits.
  EXPECT_EQ(band.toene().size(), 2u);
  for (uint64_t p : user->pausen) EXPECT_LT(p, 1'000'000u);
}

TEST_F(Kubax, NamesAreCutAndPadded) {
  struct Fall {
    const char* eingabe;
    const char* name;
  } faelle[] = {
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
      {"Anna", "Anna..........."},
      {"", "..............."},
      {"15 Zeichen lang", "15 Zeichen lang"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    for (KUEINTRAG& e : SCORETAB) e = LEER;
    PUNKTE = 10;
    user->tasten = {" ", std::string(f.eingabe) + "\r", "n"};
    KUSCORE();
    EXPECT_EQ(SCORETAB[1].NAME.str(), f.name);
    // Record 1 starts at byte 22, and its first 16 bytes are the length byte and the name. File
    // and memory must agree in both.
    EXPECT_EQ(drive.read("kubax.dat").substr(22, 16), bytes(SCORETAB[1]).substr(0, 16));
  }
  // The echo of a long name stays inside the window: its frame is whole.
  for (int r = 4; r <= 23; ++r) {
    EXPECT_EQ(VIOLZ(3, uint16_t(r)), 0xB3) << r;
    EXPECT_EQ(VIOLZ(78, uint16_t(r)), 0xB3) << r;
  }
}

// The place among equals is not simply before or after them: next to a single 200 the new entry
// comes first, among three of them it becomes the third. The cases hold exactly this order, so a
// different search through the table would show here.
TEST_F(Kubax, PlaceAmongEqualScores) {
  struct Fall {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> vorher;
    int32_t neu;
    std::vector<const char*> nachher;
  } faelle[] = {
      {"one equal entry", {{"A", 300}, {"B", 200}, {"C", 100}}, 200, {"A", "N", "B", "C"}},
      {"several equal entries", {{"A", 200}, {"B", 200}, {"C", 200}}, 200, {"A", "B", "N", "C"}},
      {"highest", {{"A", 300}, {"B", 200}}, 900, {"N", "A", "B"}},
      {"just above the last", {}, 0, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    for (KUEINTRAG& e : SCORETAB) e = LEER;
    std::vector<std::pair<const char*, int32_t>> vorher = f.vorher;
    std::vector<const char*> nachher = f.nachher;
    int32_t neu = f.neu;
    // An empty list stands for this case: 15 entries from 1500 down to 100 and a new score of 450.
    // The eleven from a to k, down to 500, stay in front, the new one takes place 12, l to n
    // follow and o falls out.
    if (vorher.empty()) {
      // A full table whose last entry is just below the new score.
      static const char* const namen[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"};
      for (int i = 0; i < 15; ++i) vorher.push_back({namen[i], 1500 - 100 * i});
      neu = 450;
      nachher.assign(namen, namen + 11);
      nachher.push_back("N");
      nachher.insert(nachher.end(), namen + 11, namen + 14);
    }
    for (std::size_t i = 0; i < vorher.size(); ++i)
      SCORETAB[i + 1] = eintrag(vorher[i].first, vorher[i].second, 1);
    PUNKTE = neu;
    user->tasten = {" ", "N\r", "n"};
    KUSCORE();
    for (std::size_t i = 0; i < nachher.size(); ++i)
      EXPECT_EQ(SCORETAB[i + 1].NAME.view().substr(0, 1), nachher[i]) << i + 1;
  }
}

// --- Whole games --------------------------------------------------------------------

// A player who reads the screen: a key for the title, level 9, every piece
// dropped at once, a name at the end and no second game.
class Roboter : public plat::HeadlessBackend {
 public:
  // The screen is looked at only on the tenth read with no key left in the script. This gives the
  // program time to finish a screen before it is answered, and a key already typed is not followed
  // by a second one for the same question.
  bool read(std::string& into, int timeout_ms) override {
    if (script_empty() && ++leer_ >= 10) {
      leer_ = 0;
      if (auto z = zug(testutil::seite())) type(*z);
    }
    return HeadlessBackend::read(into, timeout_ms);
  }
  virtual std::optional<std::string> zug(const std::string& bild) {
    // The first match wins, so the order decides when a screen shows more than one of these texts.
    // The row of '#' is the loosest sign and is tried last; blocks in the well are another
    // character.
    auto zeigt = [&](std::string_view t) { return bild.find(cp(t)) != std::string::npos; };
    if (zeigt("Weiterspielen? [j,n]")) {
      letztes_bild = bild;
      // The games are counted at this question: with spiele_soll at 3 the answers are j, j and n.
      return ++spiele < spiele_soll ? "j" : "n";
    }
    if (zeigt("Gib Deinen Namen ein")) return "Robo\r";
    if (zeigt("GAME OVER !")) return " ";
    if (zeigt("Drück eine Taste")) return " ";
    if (zeigt("Anleitung:")) return spielzug();
    if (zeigt("Wähle einen")) return "9";
    if (zeigt("########")) return "x";
    return std::nullopt;
  }
  virtual std::string spielzug() { return "4"; }
  std::string letztes_bild;
  int spiele = 0, spiele_soll = 1;

 private:
  int leer_ = 0;
};

TEST_F(Kubax, AWholeGameToTheFinalTable) {
  Roboter& robo = starten<Roboter>();
  std::vector<KUEINTRAG> alt = leere_tabelle();
  alt[0] = geheim();
  alt[1] = eintrag("Meister........", 100000, 9);
  alt[2] = eintrag("Letzter........", 10, 1);
  drive.file("kubax.dat", datei(alt));

  KUGAME();

  // Every piece dropped in the middle: no row ever fills, 50 points a piece.
  int stuecke = BALKENZAHL + WINKELZAHL;
  // Counting one row for a bar and two for an angle, nine angles would reach only 18 of the 19
  // rows, so a game needs at least ten pieces.
  EXPECT_GE(stuecke, 10);
  EXPECT_EQ(BALKENZAHL + 2 * WINKELZAHL >= 18, true);
  EXPECT_EQ(LINIEN, 0);
  EXPECT_EQ(LEVEL, 9);
  // A landing without a full row gives 5 * level + 5, at level 9 that is 50.
  EXPECT_EQ(PUNKTE, 50 * stuecke);
  std::vector<KUEINTRAG> soll = alt;
  // The robot's score lies between 100000 and 10, which makes it place 2. The last record is
  // dropped because the table stays at 16.
  soll.insert(soll.begin() + 2, eintrag("Robo...........", PUNKTE, 9));
  soll.pop_back();
  EXPECT_EQ(drive.read("kubax.dat"), datei(soll));
  char reihe[64];
  std::snprintf(reihe, sizeof reihe, " # 2 :   Robo...........  9     %6d", int(PUNKTE));
  EXPECT_EQ(robo.letztes_bild.substr(6 * 81 + 3, 38), reihe);
  EXPECT_EQ(testutil::zeile(4).substr(3, 12), "PLAY KUBAX! ");
}

// Level 8 chosen, every piece dropped; the clock jumps 200 seconds at the
// given piece of the first game, or before the answer to play again.
class Zeitspringer : public Roboter {
 public:
  std::optional<std::string> zug(const std::string& bild) override {
    if (bild.find(cp("Wähle einen")) != std::string::npos) return "8";
    // 200 seconds are more than the two minutes of a period, so a period still running across the
    // jump would raise the level by one.
    if (bild.find(cp("Weiterspielen? [j,n]")) != std::string::npos && vor_nochmal) sleep_us(200'000'000);
    return Roboter::zug(bild);
  }
  std::string spielzug() override {
    // The jump happens once only; spielzug may be asked again for the same piece, and a later game
    // would reach the same count.
    if (!gesprungen && BALKENZAHL + WINKELZAHL == bei_stueck) {
      gesprungen = true;
      sleep_us(200'000'000);
    }
    return Roboter::spielzug();
  }
  int bei_stueck = 0;
  bool gesprungen = false;
  bool vor_nochmal = false;
};

TEST_F(Kubax, APieceScoresAtTheLevelTheTwoMinutesGaveIt) {
  Zeitspringer& z = starten<Zeitspringer>();
  z.bei_stueck = 2;
  KUGAME();
  // The second piece ends the period: from it on, level 9.
  int stuecke = BALKENZAHL + WINKELZAHL;
  EXPECT_EQ(LEVEL, 9);
  // The first piece counts 45 at level 8. The jump comes while the second is in play and its
  // points are given afterwards, so it already counts 50: ten pieces would make 45 + 9 * 50 = 495.
  EXPECT_EQ(PUNKTE, (5 * 8 + 5) + (5 * 9 + 5) * (stuecke - 1));
}

TEST_F(Kubax, ANewGameBeginsItsOwnPeriod) {
  Zeitspringer& z = starten<Zeitspringer>();
  z.vor_nochmal = true;
  z.spiele_soll = 2;
  KUGAME();
  EXPECT_EQ(z.spiele, 2);
  // Minutes between the games do not raise the level of the second one.
  int stuecke = BALKENZAHL + WINKELZAHL;
  EXPECT_EQ(LEVEL, 8);
  EXPECT_EQ(PUNKTE, (5 * 8 + 5) * stuecke);
}

// A storm of keypad keys in every form at every step, for several games.
class Sturm : public Roboter {
 public:
  // Each call types 40 keys drawn at random: digits, keypad and cursor sequences, a letter and
  // Return. The generator has a fixed seed, so a failing run can be repeated with the same draws.
  std::string spielzug() override {
    static const char* const formen[] = {"4", "6", "7", "8", "9", "0", "1", "5", "\x1bOw", "\x1bOy",
                                         "\x1b[57407u", "\x1b[57404u", "\x1b[D", "\x1b[A", "q", "\r"};
    std::string s;
    for (int i = 0; i < 40; ++i) s += formen[zufall() % std::size(formen)];
    return s;
  }
  std::mt19937 zufall{20};
};

TEST_F(Kubax, KeyStormsNeitherBreakNorStallTheGame) {
  Sturm& sturm = starten<Sturm>();
  sturm.spiele_soll = 3;
  KUGAME();
  EXPECT_EQ(sturm.spiele, 3);
  EXPECT_EQ(drive.read("kubax.dat").size(), 352u);
  // Row 20 lies below the floor. A block there would mean that some turn or move got a piece
  // through it.
  for (int c = 1; c <= 14; ++c) EXPECT_FALSE(FELD[c][20]);
}

}  // namespace
