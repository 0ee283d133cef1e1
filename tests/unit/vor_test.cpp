/*
 * Runs the start-up intro VORSPANN against scripted keys and checks the screen it leaves, its
 * running time and the keys still waiting afterwards. A key is queued before each call, at once or
 * for a later clock time, because the intro returns on a keystroke. Due times and measured times
 * share one microsecond clock, read through jetzt().
 */
#include "app/vor.h"

#include <gtest/gtest.h>

#include <string>

#include "antwort_fixture.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"

namespace {

using namespace plat::literals;
namespace crt = plat::crt;

class Vor : public ::testing::Test {
 protected:
  void SetUp() override { user = &testutil::antworter(); }
  uint64_t jetzt() { return plat::backend().monotonic_us(); }
  testutil::Antworter* user = nullptr;
};

TEST_F(Vor, BannerSpellsZentrixInBoxLettersWithGapCharacters) {
  user->type("x");
  VORSPANN();
  const char* const erwartet[6] = {
      "╔════╗ ╔═══╗ ╔╗  ╔╗ ╔════╗ ╔═══╗ ╔═╗ ╔╗  ╔╗",
      "╚══╗ ║ ║ ╔═╝ ║╚╗ ║║ ╚═╗╔═╝ ║╔═╗║ ║ ║ ║╚╗╔╝║",
      " ╔═╝╔╝ ║ ╚╗  ║ ╚╗║║   ║║   ║╚═╝║ ║ ║ ╚╗╚╝╔╝",
      "╔╝╔═╝  ║ ╔╝  ║╔╗╚╝║   ║║   ║╔╗╔╝ ║ ║ ╔╝╔╗╚╗",
      "║ ╚══╗ ║ ╚═╗ ║║╚╗ ║   ║║   ║║║╚╗ ║ ║ ║╔╝╚╗║",
      "╚════╝ ╚═══╝ ╚╝ ╚═╝   ╚╝   ╚╝╚═╝ ╚═╝ ╚╝  ╚╝",
  };
  for (int z = 0; z < 6; ++z) {
    std::string soll(17, ' ');
    // Blanks inside the banner are expected as character FFh, while the 17 columns before it and
    // the padding up to column 80 are ordinary blanks.
    for (char c : plat::utf8_to_cp437(erwartet[z])) soll += c == ' ' ? '\xFF' : c;
    soll.resize(80, ' ');
    EXPECT_EQ(testutil::zeile(4 + z), soll) << "banner row " << z + 1;
  }
  for (int r : {1, 2, 3, 10, 23, 25}) EXPECT_EQ(testutil::zeile(r), std::string(80, ' ')) << r;
}

TEST_F(Vor, CreditsCycleAndNameTheTeam) {
  user->type_at(jetzt() + 100'000, "x");
  VORSPANN();
  std::string z24 = testutil::zeile(24);
  EXPECT_EQ(z24.substr(0, 19), std::string("  Ausgewuchtet von:"));
  // The last of the three entries stands at column 30.
  EXPECT_EQ(z24.substr(29, 18), std::string("Sprüche: auch die "_cp.view()));
}

TEST_F(Vor, KeyEndsTheIntroAfterTheRunningCycleAndIsConsumed) {
  uint64_t start = jetzt();
  user->type_at(start + 100'000, "x");
  VORSPANN();
  uint64_t dauer = jetzt() - start;
  // The key comes after 0.1 s, but the running cycle of 0.99 s is finished first.
  EXPECT_GE(dauer, 990'000u);
  EXPECT_LT(dauer, 1'300'000u);
  EXPECT_FALSE(crt::KEYPRESSED());
}

TEST_F(Vor, ExtendedKeyLeavesItsSecondCodeForTheNextReader) {
  plat::push_key(0x4800);  // cursor up: character 0, scan code 72
  VORSPANN();
  ASSERT_TRUE(crt::KEYPRESSED());
  EXPECT_EQ(crt::READKEY(), 72);
}

TEST_F(Vor, WithoutAKeyItStopsAfter5000CyclesAndWaitsForOne) {
  uint64_t start = jetzt();
  // 5000 * 990'000 is 4,950,000,000, too large for 32 bits, hence the ull.
  const uint64_t zyklen = 5000ull * 990'000;
  user->type_at(start + zyklen + 5'000'000, "x");
  VORSPANN();
  EXPECT_GE(jetzt() - start, zyklen + 5'000'000);
  EXPECT_FALSE(crt::KEYPRESSED());
}

}  // namespace
