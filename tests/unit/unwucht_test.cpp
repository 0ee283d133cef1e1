/*
 * Runs the balancing commands on a temporary drive C: with a simulated user and checks what they
 * leave in RR and IZ, in the hd*.gew files, on the text screen and on the graphics page. The
 * fixture sets the clock and the starting values, a test queues the keys, and the command then
 * runs to its end before screens and files are read back. State passes from one command to the
 * next through the globals and the files. Results that depend on chance are checked by seeding the
 * generator and repeating the same number of draws.
 */
#include "app/unwucht.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "hostfaults.h"
#include "app/doscall.h"
#include "app/varunit.h"
#include "platform/gfx/gfxout.h"
#include "platform/gfx/graph.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/random.h"
#include "tempdrive.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// Screens hold code page bytes, so an expected text with umlauts has to be converted before it is
// compared.
std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

// The user of the tests, who also keeps the screen at every wait of the
// program's own (DELAY) and counts them.
class Zuschauer : public testutil::Antworter {
 public:
  // The screen is kept before the wait is passed on, and only while no graphics are up; the count
  // goes on in both cases, so the frames of the chart can be counted too. The base class must
  // still get the wait, because tests measure a run with monotonic_us.
  void sleep_us(uint64_t us) override {
    if (!plat::graph::up()) pausen.push_back(testutil::seite());
    ++schlaefe;
    Antworter::sleep_us(us);
  }
  std::vector<std::string> pausen;
  int schlaefe = 0;
};

// The fourth field is the weekday, 5 for Friday, and the fifth the hour.
// StartValueFromTheDataFiles builds its "now" from the same day and hour, so a change here has to
// be made there as well.
constexpr plat::LocalTime HEUTE{2026, 12, 18, 5, 10, 0, 0, 0};

class Unwucht : public ::testing::Test {
 protected:
  // RR and IZ are globals that the commands change, so they are set anew for each test. Writing
  // the program file also makes the folder rired where needed, which is why it comes before CHDIR.
  // The text rendition lets the chart run without a real display; with none it would return at
  // once.
  void SetUp() override {
    user = &testutil::antworter<Zuschauer>();
    user->set_local_time(HEUTE);
    testutil::module_starten(drive.root());
    drive.file("rired/zen-trix.exe", "program");
    plat::CHDIR("C:\\RIRED");
    plat::gfx_set_rendition(plat::Rendition::text);
    RR = 0;
    IZ = 1.0;
  }
  // The window in slot 1 and the rendition are global too: left as they are, they would reach into
  // the next test.
  void TearDown() override {
    if (PWKBINFO[1] != nullptr) WINENTFERNEN(PWKBINFO[1]);
    PWKBINFO[1] = nullptr;
    plat::gfx_set_rendition(std::nullopt);
  }

  // Runs a command that shows n message boxes, each answered with Enter.
  std::vector<std::string> boxen(void (*befehl)(), int n) {
    // The keys must be queued before the call, since the command returns only after its last box.
    // A key left over means that fewer than n boxes asked for one.
    for (int i = 0; i < n; ++i) user->tasten.push_back("\r");
    befehl();
    EXPECT_TRUE(user->tasten.empty());
    return user->bilder;
  }

  // Built with the test object, so the drive is mounted before SetUp and goes away after TearDown.
  testutil::TempDrive drive;
  Zuschauer* user = nullptr;
};

// The search sees one row after the other, so a message that spans two rows has to be looked for
// row by row.
bool zeigt(const std::string& bild, const char* utf8) { return bild.find(cp(utf8)) != std::string::npos; }

// Whether text has the form of muster: '9' a digit, '#' a digit or a blank,
// anything else itself.
bool passt(const std::string& text, const std::string& muster) {
  // The muster "##9" takes " 75" and "120" but not "75 ", as the last place must be a digit; this
  // is how right alignment is checked.
  if (text.size() != muster.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool ziffer = text[i] >= '0' && text[i] <= '9';
    if (muster[i] == '9' ? !ziffer : muster[i] == '#' ? !(ziffer || text[i] == ' ') : text[i] != muster[i])
      return false;
  }
  return true;
}

TEST(JulianDay, CheckValuesAcrossTheCalendarSwitch) {
  struct Fall {
    int16_t y, m, d;
    double h, mi, s;
    double jd;
  };
  // Julian days begin at noon, so midnight ends in .5 and 21:00 in .375, which is 9/24. 4 and 15
  // October 1582 are only one day apart, as the dates between them do not exist.
  const Fall faelle[] = {
      {2000, 1, 1, 12, 0, 0, 2451545.0},
      {1582, 10, 4, 0, 0, 0, 2299159.5},   // last day of the Julian calendar
      {1582, 10, 15, 0, 0, 0, 2299160.5},  // the next calendar day
      {1992, 4, 1, 21, 0, 0, 2448714.375},
      {2000, 2, 29, 18, 0, 0, 2451604.25},  // January and February count to the year before
      {1999, 12, 31, 23, 59, 59, 2451543.5 + 86399.0 / 86400},
  };
  for (const Fall& f : faelle)
    EXPECT_NEAR(zentrix::JD(f.y, f.m, f.d, f.h, f.mi, f.s), f.jd, 1e-9) << f.y << "-" << f.m << "-" << f.d;
}

TEST(JulianDay, RealTextFormOfTheDataFile) {
  // A blank or minus, one digit, the point, ten places and the exponent make 17 characters. At
  // E+06 four decimals of a day remain, steps of 8.64 seconds.
  EXPECT_EQ(plat::real_str(2448714.375), " 2.4487143750E+06");
  EXPECT_EQ(plat::real_str(-2448714.375), "-2.4487143750E+06");
  EXPECT_EQ(plat::real_str(2451545.0).size(), 17u);
}

TEST_F(Unwucht, SystemTimeIsTheJulianDayOfTheLocalClock) {
  // 99 hundredths would add about 1.1e-5 days, far beyond the tolerance, so counting them would
  // show.
  user->set_local_time({2000, 1, 1, 6, 12, 0, 0, 99});
  EXPECT_NEAR(zentrix::SYSZEIT(), 2451545.0, 1e-9);  // hundredths do not count
}

TEST_F(Unwucht, StartValueFromTheDataFiles) {
  const double jetzt = zentrix::JD(2026, 12, 18, 10, 0, 0);
  // The stored day has ten digits, a few seconds: a start "10 days after" is
  // taken an hour later, as it would be.
  auto tag = [&](double tage) { return plat::real_str(jetzt - tage) + "\r\n"; };
  // An absent hd0 or hd4 means no such file, while an empty string makes an empty one. A drawn
  // value can only be checked by its range, 105 to 129; where lo equals hi the result is fixed.
  struct Fall {
    const char* name;
    std::optional<std::string> hd0, hd4;
    int lo, hi;
  };
  // Soon after a run the stored 7 comes back, after ten days it has become 30, and after 14 days a
  // new value is drawn. A larger stored value survives both the long gap and a day file full of #,
  // but not a missing day file. 70000 does not fit the int16_t that SETZEIT writes.
  const Fall faelle[] = {
      {"first start", std::nullopt, std::nullopt, 105, 129},
      {"same day after a run that left 7", tag(0.1), "7\r\n", 7, 7},
      {"10 days after", tag(10.04), "7\r\n", 30, 30},
      {"14 days after", tag(14), "7\r\n", 105, 129},
      {"stored 130 after 20 days wins", tag(20), "130\r\n", 130, 130},
      {"clock before the stored day", tag(-5), "7\r\n", 7, 7},
      {"clock far before the stored day", tag(-100000), "7\r\n", 7, 7},
      {"day without exponent after blank lines", "\r\n\r\n   " + std::to_string(jetzt - 10.04) + "\r\n",
       "7", 30, 30},
      {"filter test left only #", std::string(40, '#'), "7\r\n", 105, 129},
      {"# in the day, a large stored value", std::string(40, '#'), "130\r\n", 130, 130},
      {"empty day file", "", "7\r\n", 105, 129},
      {"damaged stored value", tag(0.1), "sieben\r\n", 105, 129},
      {"stored value out of range", tag(0.1), "70000\r\n", 105, 129},
      {"no day file, a large stored value", std::nullopt, "130\r\n", 105, 129},
      {"no stored value", tag(0.1), std::nullopt, 105, 129},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Without this a case with no file would read the one left by the case before.
    for (const char* n : {"rired/hd0.gew", "rired/hd4.gew"}) std::filesystem::remove(drive.host(n));
    if (f.hd0) drive.file("rired/hd0.gew", *f.hd0);
    if (f.hd4) drive.file("rired/hd4.gew", *f.hd4);
    // Lies below all expected ranges, so a start that does not set RR fails.
    RR = -1;
    zentrix::UNWUCHT();
    EXPECT_GE(RR, f.lo);
    EXPECT_LE(RR, f.hi);
  }
}

TEST_F(Unwucht, StateAfterARunIsReadBackAtTheNextStart) {
  user->set_local_time({2000, 1, 1, 6, 12, 0, 0, 0});
  int16_t r = 7;
  zentrix::SETZEIT(r);
  EXPECT_EQ(drive.read("rired/hd0.gew"), " 2.4515450000E+06\r\n");
  EXPECT_EQ(drive.read("rired/hd4.gew"), "7\r\n");
  r = -12;
  zentrix::SETZEIT(r);
  EXPECT_EQ(drive.read("rired/hd4.gew"), "-12\r\n");
  r = 7;
  zentrix::SETZEIT(r);
  // The clock still stands at the stored day, so no time has passed and 7 is not raised.
  zentrix::UNWUCHT();
  EXPECT_EQ(RR, 7);
}

TEST_F(Unwucht, DataFilesThatCannotBeWrittenDoNotStopTheProgram) {
  // A folder in the place of the day file makes writing it fail; the value file must be written
  // all the same.
  drive.dir("rired/hd0.gew");
  int16_t r = 9;
  zentrix::SETZEIT(r);
  EXPECT_EQ(drive.read("rired/hd4.gew"), "9\r\n");
  EXPECT_EQ(r, 9);
}

TEST_F(Unwucht, AFailedWriteLeavesTheDataFilesAsTheyWere) {
  user->set_local_time({2000, 1, 1, 6, 12, 0, 0, 0});
  int16_t r = 7;
  zentrix::SETZEIT(r);
  const std::string hd0 = drive.read("rired/hd0.gew"), hd4 = drive.read("rired/hd4.gew");
  r = -12;
  {
    // Both new texts are over the limit: "-12" with its line end has 5 bytes, the day 19. The
    // limit ends with the block, before the files are compared and the next start runs.
    testutil::FileSizeLimit voll(4);  // a disk that takes no more than 4 bytes a file
    zentrix::SETZEIT(r);
  }
  EXPECT_EQ(drive.read("rired/hd0.gew"), hd0);
  EXPECT_EQ(drive.read("rired/hd4.gew"), hd4);
  EXPECT_EQ(testutil::temporary_files(drive.host("rired")), 0);
  zentrix::UNWUCHT();
  EXPECT_EQ(RR, 7) << "the next start reads the last state that was written whole";
}

TEST_F(Unwucht, TestResultAtTheLimit) {
  // 10 is the last value that passes and 11 the first that is too much, so the two calls stand on
  // either side of the limit.
  RR = 10;
  user->tasten = {"\r", "\r"};
  zentrix::EINTEXT();
  RR = 11;
  zentrix::EINTEXT();
  ASSERT_EQ(user->bilder.size(), 2u);
  EXPECT_TRUE(zeigt(user->bilder[0], "Deine Platte ist hienreichend genau ausgewuchtet."));
  EXPECT_TRUE(zeigt(user->bilder[0], "Die Restunwucht beträgt 10 Yerks/Byte."));
  EXPECT_FALSE(zeigt(user->bilder[0], "zuviel"));
  EXPECT_TRUE(zeigt(user->bilder[1], "Die dynamische Unwucht Deiner Platte beträgt 11 Yerks/Byte"));
  EXPECT_TRUE(zeigt(user->bilder[1], "Das ist zuviel. Bitte Auswuchten."));
  EXPECT_EQ(RR, 11);
}

TEST_F(Unwucht, FilterTestTalksAndLeavesTheDayFileFullOfHashes) {
  int16_t r = 7;
  // Puts a valid day and a 7 into the files first, to show that the filter test replaces the day
  // and leaves the value alone. The hashes have no line end.
  zentrix::SETZEIT(r);
  auto bilder = boxen(zentrix::FFILTER, 5);
  ASSERT_EQ(bilder.size(), 5u);
  const std::vector<std::vector<const char*>> zeilen = {
      {"Ich teste nun den Grad der Verschmutzung des ", "Feinstaubfilters Deiner Festplatte."},
      {"Der Feinstaubfilter ist noch brauchbar,", "sollte aber gelegentlich kontrolliert werden."},
      {"Mach das unter keinen Umständen selber!"},
      {"Ich trau Dir nicht...", "Du spielst doch mit dem Gedanken, Deinen Computer aufzuschrauben."},
      {"Wenn Du das machst, dann ist Dein Rechner nacher sicher kaputt.",
       "Lass also nur einen Fachmann oder eine Fachfrau `ran. Klar?!"},
  };
  for (std::size_t i = 0; i < zeilen.size(); ++i)
    for (const char* z : zeilen[i]) EXPECT_TRUE(zeigt(bilder[i], z)) << i << ": " << z;
  EXPECT_EQ(drive.read("rired/hd0.gew"), std::string(40, '#'));
  EXPECT_EQ(drive.read("rired/hd4.gew"), "7\r\n");
}

TEST_F(Unwucht, BalancingWindowLayout) {
  zentrix::WUFENSTER();
  struct Zeile {
    int row;
    const char* text;
  };
  const Zeile zeilen[] = {
      {5, " Wuchtdaten:"},
      {7, "            Block 1  Block 2  Lokation 1  Lokation 2   d/dS (Yerks)"},
      {8, "Sektor 0 :"},
      {11, "Sektor 3 :"},
      {13, "Relative Änderung :              Yerks"},
      {14, "Statische Rired   :              Yerks/Byte"},
      {16, "Alocation         :              Byte/Grad"},
  };
  for (const Zeile& z : zeilen) {
    // The length is taken after the conversion: in UTF-8 the Ä has two bytes, on the screen one
    // cell.
    std::string t = cp(z.text);
    EXPECT_EQ(testutil::zeile(z.row).substr(3, t.size()), t) << z.row;
  }
  EXPECT_NE(testutil::zeile(3).find("Festplatte wird gewuchtet"), std::string::npos);
  for (int row : {4, 6, 12, 15}) EXPECT_EQ(testutil::zeile(row).substr(3, 74), std::string(74, ' '));
  WINENTFERNEN(PWKBINFO[1]);
}

TEST_F(Unwucht, BalancingRunShowsFiguresAndStoresTheState) {
  RR = 120;
  auto bilder = boxen(zentrix::WUCHTEN, 2);
  ASSERT_EQ(bilder.size(), 2u);
  EXPECT_TRUE(zeigt(bilder[0], "Deine Festplatte wird nun mittels Brenkelalgorithmus"));
  EXPECT_TRUE(zeigt(bilder[0], "partiell ausgewuchtet. Der Vorgang dauert etwa 15 Sek."));
  EXPECT_TRUE(zeigt(bilder[1], "Ermittle mit Test, wieweit Deine"));
  EXPECT_TRUE(zeigt(bilder[1], "Festplatte jetzt gewuchtet ist."));
  EXPECT_FALSE(zeigt(bilder[1], "Wuchtdaten"));  // the window is hidden again
  // In the first run 81 percent of 120 remain, cut to 97, plus Random(20), which is at most 19: 97
  // to 116.
  EXPECT_GE(RR, 97);
  EXPECT_LE(RR, 116);
  EXPECT_EQ(IZ, 2.0);
  EXPECT_EQ(drive.read("rired/hd4.gew"), std::to_string(RR) + "\r\n");
  EXPECT_EQ(drive.read("rired/hd1.gew"), "####");
  // 17 characters for the day and two for the line end.
  EXPECT_EQ(drive.read("rired/hd0.gew").size(), 19u);

  // Each step's figures, right-aligned in their columns.
  ASSERT_FALSE(user->pausen.empty());
  // The last wait still shows the window with the figures of a step; when the command returns, it
  // is hidden.
  const std::string& bild = user->pausen.back();
  // A row takes 81 bytes in the kept page, 80 cells and a separator, so row 8 starts at byte 567.
  auto zeile = [&](int r) { return bild.substr(std::size_t((r - 1) * 81), 80); };
  const std::string sektor = "##9       ##9       #9           #9         ###9   ";
  for (int r = 8; r <= 11; ++r) {
    EXPECT_TRUE(passt(zeile(r).substr(17, 51), sektor)) << zeile(r);
    // stoi skips the blanks of the right alignment. The first figure is a multiple of 15 and never
    // 0.
    int grad = std::stoi(zeile(r).substr(17, 3));
    EXPECT_EQ(grad % 15, 0);
    EXPECT_GE(grad, 15);
  }
  for (int r : {13, 14}) EXPECT_TRUE(passt(zeile(r).substr(24, 4), "##9 ")) << zeile(r);
  EXPECT_TRUE(passt(zeile(16).substr(24, 5), "###9 ")) << zeile(16);
}

TEST_F(Unwucht, BalancingRunLastsAboutFifteenSecondsWhateverTheProgramFile) {
  // One line end early: every chunk after the first is empty, 20 chunks a round.
  for (const char* inhalt : {"program", "MZ\r\nrest", ""}) {
    SCOPED_TRACE(inhalt);
    drive.file("rired/zen-trix.exe", inhalt);
    user->tasten = {"\r", "\r"};
    uint64_t t = user->monotonic_us();
    zentrix::WUCHTEN();
    // The content of the program file sets the number of steps, 16 for "program" but 320 with an
    // early line end. The waits have to even this out, or the second run would last twenty times
    // as long.
    uint64_t dauer = user->monotonic_us() - t;
    EXPECT_GE(dauer, 14'500'000u);
    EXPECT_LE(dauer, 16'000'000u);
  }
  std::filesystem::remove(drive.host("rired/zen-trix.exe"));
  user->tasten = {"\r", "\r"};
  zentrix::WUCHTEN();  // no program file: the run goes on
  EXPECT_EQ(drive.read("rired/hd1.gew"), "####");
}

// The draws of the generator the run makes before its random part: 23 for
// the figures of each step.
int16_t nach_dem_lauf(uint32_t saat, int schritte, int16_t rr, int p) {
  // Foretells RR after a run: the draws for the figures are made and thrown away, because only the
  // advance of the generator matters, and the next draw is the one that counts. With rr 1000 and p
  // 81 this gives RANDOM(166) + 810. More or fewer draws per step in WUCHTEN would shift the
  // result, so the 23 must follow any change there.
  plat::RANDSEED = saat;
  for (int i = 0; i < schritte * 23; ++i) plat::RANDOM(1);
  return int16_t(plat::RANDOM(rr / 6) + rr * p / 100);
}

TEST_F(Unwucht, BalancingFactorByRunNumber) {
  struct Fall {
    double iz;
    int16_t rr;
    int p;
  };
  // p is the percentage of RR that a run keeps. It falls with the run number in IZ and is 0 from
  // run 24 on, where only the random part is left.
  const Fall faelle[] = {
      {1, 1000, 81}, {2, 1000, 67}, {3, 1000, 54}, {4, 1000, 44}, {5, 1000, 36},
      {6, 1000, 30}, {7, 1000, 24}, {8, 1000, 20}, {9, 1000, 16}, {10, 1000, 13},
      {11, 1000, 11}, {12, 1000, 9}, {13, 1000, 7}, {14, 1000, 6}, {15, 1000, 4},
      {16, 1000, 4}, {17, 1000, 3}, {18, 1000, 2}, {19, 1000, 2}, {20, 1000, 1},
      {23, 1000, 1}, {24, 1000, 0}, {40, 1000, 0},
      {1, 120, 81},  // 97 + Random(20)
      {1, 5, 81},    // Random(0) is 0
      {24, 5, 0},
  };
  // "program" holds no line end: one chunk reaches the end, one step a round.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "IZ " << f.iz << " RR " << f.rr);
    IZ = f.iz;
    RR = f.rr;
    // Seeded right before the run with the number given to nach_dem_lauf; a draw in between would
    // spoil the comparison.
    plat::RANDSEED = 4711;
    user->tasten = {"\r", "\r"};
    zentrix::WUCHTEN();
    EXPECT_EQ(RR, nach_dem_lauf(4711, 16, f.rr, f.p));
    EXPECT_EQ(IZ, f.iz + 1);
  }
  // Checks the helper itself: no steps, Random(0) is 0, and 5 * 81 / 100 is cut to 4.
  EXPECT_EQ(nach_dem_lauf(1, 0, 5, 81), 4);
}

TEST_F(Unwucht, ProgramFileWithALineEndGivesTwentyStepsARound) {
  drive.file("rired/zen-trix.exe", "MZ\r\n" + std::string(1000, 'x'));
  RR = 120;
  plat::RANDSEED = 99;
  user->tasten = {"\r", "\r"};
  zentrix::WUCHTEN();
  // 320 steps of 23 draws make 7360 before the one that sets RR.
  EXPECT_EQ(RR, nach_dem_lauf(99, 16 * 20, 120, 81));
}

// The drawing page of the chart in 640 x 350.
class Balken : public Unwucht {
 protected:
  // The base comes first because it sets the rendition that graphics need. Page 0 is made active
  // since an() reads that page.
  void SetUp() override {
    Unwucht::SetUp();
    int16_t treiber = plat::DETECT, modus = 0;
    plat::INITGRAPH(treiber, modus, "");
    ASSERT_EQ(treiber, plat::VGA);
    plat::SETGRAPHMODE(plat::VGAMED);
    plat::SETACTIVEPAGE(0);
  }
  // Reverse order: graphics are closed before the base gives up the rendition.
  void TearDown() override {
    plat::CLOSEGRAPH();
    Unwucht::TearDown();
  }
  static bool an(int x, int y) { return plat::graph::pixel(0, x, y) != 0; }
  // Tops as the generator gives them from the seed.
  static std::vector<int> tops(uint32_t saat, int16_t a) {
    // Has to draw once per bar in the order of BALKENBILD. y grows downwards, so with a = 120 the
    // draws 0 to 119 give tops from 140 up to 21.
    plat::RANDSEED = saat;
    std::vector<int> t;
    for (int j = 0; j < 12; ++j) t.push_back(200 - plat::RANDOM(a) - a / 2);
    return t;
  }
  void pruefe_balken(const std::vector<int>& t) {
    for (int j = 0; j < 12; ++j) {
      int x = 40 * j + 30;  // the middle of the front
      for (int y = t[std::size_t(j)]; y <= 250; ++y) ASSERT_TRUE(an(x, y)) << j << " " << y;
      // The two heading lines reach down to row 23, so the pixel above a very high bar may belong
      // to a letter and is not checked.
      if (t[std::size_t(j)] - 1 > 23) {
        EXPECT_FALSE(an(x, t[std::size_t(j)] - 1)) << j;
      }
      EXPECT_FALSE(an(x, 251)) << j;
      EXPECT_TRUE(an(40 * j + 50, 240)) << j;  // the side, depth 10
    }
  }
};

TEST_F(Balken, WithoutImbalanceEveryTopIsAt200) {
  zentrix::BALKENBILD(0);
  pruefe_balken(std::vector<int>(12, 200));
}

TEST_F(Balken, AtImbalance120TheTopsLieBetween21And140) {
  for (uint32_t saat : {1u, 2u, 3u, 12345u}) {
    auto t = tops(saat, 120);
    for (int y : t) {
      EXPECT_GE(y, 21);
      EXPECT_LE(y, 140);
    }
    // Bars of the seed before would otherwise still stand on the page and fail the checks for dark
    // pixels.
    plat::CLEARVIEWPORT();
    // tops() has used up twelve draws, so the generator goes back to the seed for the drawing.
    plat::RANDSEED = saat;
    zentrix::BALKENBILD(120);
    pruefe_balken(t);
  }
}

TEST_F(Balken, AxesTicksAndLabels) {
  zentrix::BALKENBILD(50);
  for (int y = 20; y <= 250; ++y) EXPECT_TRUE(an(550, y)) << y;
  for (int x = 20; x <= 480; ++x) EXPECT_TRUE(an(x, 300)) << x;
  // The 24 ticks stand 20 pixels apart, from x 20 to 480, the end of the axis; the 12 on the other
  // axis run from y 30 to 250.
  for (int j = 0; j < 24; ++j)
    for (int y = 300; y <= 305; ++y) EXPECT_TRUE(an(20 * j + 20, y)) << j;
  for (int j = 0; j < 12; ++j)
    for (int x = 550; x <= 555; ++x) EXPECT_TRUE(an(x, 20 * j + 30)) << j;

  struct Text {
    int x, y;
    bool vertical;
    std::string text;
  };
  std::vector<Text> erwartet = {
      {0, 0, false, "  Ich teste die dynamische Unwucht der Festplatte..."},
      {0, 16, false, "  Bitte warten..."},
      {563, 5, false, "Yerks/Byte"},
      {500, 310, false, "Sektor in Grad"},
  };
  // Labels start 5 pixels beside their tick: 0 to 345 degrees along the bottom, and 110 at y 25
  // down to 0 at y 245.
  for (int j = 0; j < 24; ++j) erwartet.push_back({20 * j + 25, 310, true, std::to_string(15 * j)});
  for (int j = 0; j < 12; ++j) erwartet.push_back({563, 20 * j + 25, false, std::to_string(110 - 10 * j)});
  const auto& texte = plat::graph::texts(0);
  for (const Text& e : erwartet) {
    bool da = false;
    // The order of the recorded texts does not matter, and further texts would not fail the test.
    for (const plat::GfxText& t : texte)
      da = da || (t.x == e.x && t.y == e.y && t.vertical == e.vertical && t.text == e.text);
    EXPECT_TRUE(da) << e.text << " at " << e.x << "," << e.y;
  }
  // The labels are drawn, not only recorded.
  int punkte = 0;
  // The field of "Sektor in Grad": 14 characters of 8 by 8 pixels, 112 wide from x 500.
  for (int y = 310; y < 318; ++y)
    for (int x = 500; x < 612; ++x) punkte += an(x, y);
  EXPECT_GT(punkte, 40);
}

TEST_F(Unwucht, ChartRunsTwentyOneFramesAndWritesItsScratchFiles) {
  struct Fall {
    const char* dir;
    const char* host;  // where the scratch files land
  };
  // The scratch files land in the current folder, so the chart runs once from the root and once
  // from RIRED.
  const Fall faelle[] = {{"C:\\", ""}, {"C:\\RIRED", "rired/"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.dir);
    plat::CHDIR(f.dir);
    user->schlaefe = 0;
    uint64_t t = user->monotonic_us();
    zentrix::BALKEN(100);
    EXPECT_FALSE(plat::graph::up());
    EXPECT_EQ(user->schlaefe, 22);  // the date line, then every frame
    // 22 waits of at least 150 ms, 3.3 seconds in all.
    EXPECT_GE(user->monotonic_us() - t, 22 * 150'000u);
    EXPECT_EQ(drive.read(std::string(f.host) + "hd1.gew"), "####\r\n");
    EXPECT_EQ(drive.read(std::string(f.host) + "hd2.gew"), "####\r\n");
  }
  EXPECT_EQ(zentrix::GRAPHDRIVER, plat::VGA);
  // Mode 3 is the text mode with 80 columns, so the screen is back where it was before the chart.
  EXPECT_EQ(plat::peekb(plat::bda::kVideoMode), 3);
}

TEST_F(Unwucht, ChartShowsTheDateLineBeforeTheFirstFrame) {
  uint16_t jahr, monat, tag, wochentag;
  plat::GETDATE(jahr, monat, tag, wochentag);
  std::string datum = std::to_string(jahr) + ' ' + std::to_string(monat) + ' ' + std::to_string(tag) + ' ' +
                      std::to_string(wochentag) + ' ';
  // Drops what was written before, so that both finds see only the output of the chart. In the
  // text rendition its heading arrives there as readable text.
  user->output().clear();
  zentrix::BALKEN(100);
  const std::string& out = user->output();
  size_t zeile = out.find(datum), bild = out.find("Ich teste");
  ASSERT_NE(zeile, std::string::npos);
  ASSERT_NE(bild, std::string::npos);
  EXPECT_LT(zeile, bild);
}

TEST_F(Unwucht, ChartGoesOnWhenTheScratchFilesCannotBeWritten) {
  // A folder of this name makes the second scratch file fail; the first is still written and no
  // frame is lost.
  drive.dir("rired/hd2.gew");
  zentrix::BALKEN(100);
  EXPECT_EQ(user->schlaefe, 22);
  EXPECT_EQ(drive.read("rired/hd1.gew"), "####\r\n");
}

TEST_F(Unwucht, ChartWithoutGraphicsReturnsAtOnce) {
  // Without a rendition no driver is found, GRAPHDRIVER turns negative and not even the wait after
  // the date line takes place.
  plat::gfx_set_rendition(plat::Rendition::none);
  zentrix::BALKEN(100);
  EXPECT_LT(zentrix::GRAPHDRIVER, 0);
  EXPECT_EQ(user->schlaefe, 0);
  EXPECT_FALSE(plat::graph::up());
}

}  // namespace
