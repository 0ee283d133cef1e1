/*
 * Runs the three settings dialogs, DLGFARBPALETTE, DLGMAUSTEMPO and DLGWARNTON, against a scripted
 * user. Apart from the heap test at the end, a test first queues keys, clicks and checks in buch
 * and then calls the dialog, which works through them until ENTER, ESC or a click on the matching
 * hint closes it. The script therefore has to be queued, with such an ending, before the call.
 * Checks queued with pruefe see the open dialog; those after the call see the settings globals,
 * the restored screen and the tones recorded by band. Table tests repeat SetUp and TearDown for
 * each row, so that one row's changes do not reach the next.
 */
#include "ui/saaeinst.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "hilfe_dateien.h"
#include "platform/clock.h"
#include "platform/heap.h"
#include "platform/pc/mousedrv.h"
#include "screen_fixture.h"
#include "toene.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// BIOS keys: scan code high, character low.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, F4 = 0x3E00, TAB = 0x0F09,
                   SHIFT_TAB = 0x0F00, LINKS = 0x4B00, RECHTS = 0x4D00, HOCH = 0x4800,
                   RUNTER = 0x5000, TASTE_X = 0x2D78;
// A small letter and its capital share the scan code and differ in the low byte: 0x1177 and 0x1157
// are both key 0x11.
constexpr uint16_t KLEIN_B = 0x3062, KLEIN_W = 0x1177, GROSS_W = 0x1157, KLEIN_K = 0x256B,
                   GROSS_S = 0x1F53, KLEIN_S = 0x1F73, KLEIN_M = 0x326D, GROSS_M = 0x324D,
                   KLEIN_D = 0x2064, KLEIN_F = 0x2166, GROSS_F = 0x2146;
// With Alt the character byte is 0, so only the scan code tells the letter: 0x3000 here against
// 0x3062 for the plain b.
constexpr uint16_t ALT_B = 0x3000, ALT_W = 0x1100, ALT_K = 0x2500, ALT_S = 0x1F00, ALT_M = 0x3200,
                   ALT_D = 0x2000, ALT_F = 0x2100;

// One thing the user does: a key, or a left click at a screen cell.
struct Tat {
  // 0 marks a click, and only then do spalte and zeile count.
  uint16_t taste = 0;
  int spalte = 0, zeile = 0;
};
Tat T(uint16_t k) { return {k, 0, 0}; }
Tat K(int spalte, int zeile) { return {0, spalte, zeile}; }

class SaaEinst : public DialogTest {
 protected:
  // Table tests call this again inside a test that gtest has already set up, so a recorder may
  // still be alive here. Without the reset, make_unique would build the new Tonband before the
  // assignment destroyed the old one.
  void SetUp() override {
    DialogTest::SetUp();
    band.reset();  // one recorder at a time: each owns the setting
    band = std::make_unique<Tonband>();
    MSMCURSORON();
  }
  // After a table test this runs twice in a row, once for the last row and once from gtest;
  // resetting the already empty pointer does nothing.
  void TearDown() override {
    band.reset();
    DialogTest::TearDown();
  }
  // A machine with a monochrome adapter instead.
  void monochrom() {
    // Called after SetUp, in place of the machine started there; the new machine needs its mouse
    // cursor switched on again.
    starten(true);
    MSMCURSORON();
  }
  // Only queues the actions; nothing happens until a dialog is called and polls for input.
  void spielen(const std::vector<Tat>& taten) {
    for (const Tat& t : taten) t.taste ? taste(t.taste) : klick(t.spalte, t.zeile);
  }
  // The left button held at a cell (pressed there, or dragged there while
  // held) for about ms milliseconds of polling.
  void halten(int spalte, int zeile, int ms) {
    // Captured by value, because the step runs inside the dialog, long after this function has
    // returned. The button stays down until a later step reports 0 buttons, as loslassen does.
    buch->schritte.push_back([=] { plat::mouse_report(spalte, zeile, MSM_L_DOWN); });
    // Empty steps pass the time, one for each 20 ms: 200 ms makes 10 of them.
    for (int i = 0; i < ms / 20; ++i) pruefe([] {});
  }
  void loslassen(int spalte, int zeile) {
    buch->schritte.push_back([=] { plat::mouse_report(spalte, zeile, 0); });
  }
  int toene() const { return int(band->toene().size()); }
  // The knob's screen column on a slider row, 0 when there is none.
  static int knopf(int von, int bis, int zeile) {
    // Callers include the arrow cells in the range when a stored 0 may have put the knob on the
    // left arrow.
    for (int c = von; c <= bis; ++c)
      if (VIOLZ(uint16_t(c), uint16_t(zeile)) == 0xB2) return c;
    return 0;
  }

  std::unique_ptr<Tonband> band;
};

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }
uint8_t attr(int c, int r) { return uint8_t(VIOLA(uint16_t(c), uint16_t(r))); }

// ---- colour set ----

TEST_F(SaaEinst, ColourSetDialogShowsItsLinesAndTakesTheChosenSetsColours) {
  const Bild vorher = bildschirm();
  const char* const zeilen[] = {"( )   blaue Palette    ", "( )   weisse Palette   ",
                                "( )   kobalt Palette   ", "( )   schwarze Palette ",
                                "( )   monochrom Palette"};
  // In the colours of one set: frame, title, hints, hotkey letters, mark.
  auto pruefe_satz = [&](uint16_t satz) {
    // satz serves twice: as the index of the colours in ACS_G and, further down, as the number of
    // the line that carries the mark. The order of the lines and the PAL_ numbers have to agree.
    const COLORSET& cs = ACS_G[satz];
    SCOPED_TRACE(satz);
    EXPECT_EQ(VIOLZ(18, 4), 0xDA);
    EXPECT_EQ(VIOLZ(62, 14), 0xD9);
    EXPECT_EQ(attr(18, 4), cs.WCS_DLG);
    EXPECT_EQ(text(30, 5, 20), cp(" Farbpalette wählen "));
    EXPECT_EQ(attr(19, 5), cs.WCS_DLG_TZ);
    EXPECT_EQ(attr(31, 5), cs.WCS_DLG_TT);
    EXPECT_EQ(text(21, 13, 11), cp("<─┘=Eingabe"));
    EXPECT_EQ(attr(21, 13), cs.WCS_DLG_SF);
    for (int i = 0; i < 5; ++i) {
      std::string z = zeilen[i];
      // Index 1 is the blank between the brackets; exactly one line may carry the mark.
      z[1] = i == int(satz) ? '\x07' : ' ';
      EXPECT_EQ(text(28, 7 + i, 23), z) << i;
      // The texts start at column 28 and the hotkey letter is their seventh character, hence 34;
      // 33 is the blank before it and has to keep the plain dialog colour.
      EXPECT_EQ(attr(34, 7 + i), cs.WCS_DLG_HI) << i;
      EXPECT_EQ(attr(33, 7 + i), cs.WCS_DLG) << i;
    }
    // The screen beside the window keeps its colours.
    EXPECT_EQ(VIOLZA(1, 20), 0x072E);
  };
  pruefe([&] { pruefe_satz(PAL_BLAU); });
  // A letter selects its line and recolours the open window at once, and WCSIND_G already holds
  // the new set before ENTER confirms it.
  taste(KLEIN_W);
  pruefe([&] {
    pruefe_satz(PAL_WEISS);
    EXPECT_EQ(WCSIND_G, PAL_WEISS);
  });
  taste(ALT_S);
  pruefe([&] { pruefe_satz(PAL_SCHWARZ); });
  taste(ENTER);
  EXPECT_EQ(DLGFARBPALETTE(), PAL_SCHWARZ);
  EXPECT_EQ(WCSIND_G, PAL_SCHWARZ);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(toene(), 0);
}

// One script for the colour dialog. toene counts the refused actions, each of which sounds once;
// ergebnis is expected both as the return value and in WCSIND_G.
struct PalettenFall {
  const char* name;
  bool mono;
  std::vector<Tat> taten;
  uint16_t ergebnis;
  int toene;
};

TEST_F(SaaEinst, ColourSetKeysAndClicks) {
  // Lines take clicks in columns 28 to 50 and rows 7 to 11, so (28, 9) picks the third, kobalt.
  // Moves past either end are refused, not wrapped: after GROSS_M, RUNTER and TAB sound twice and
  // SHIFT_TAB then reaches schwarz. On the monochrome machine only the mono line can be chosen, so
  // the nine actions aimed elsewhere give nine tones.
  const PalettenFall faelle[] = {
      {"tab down up", false, {T(TAB), T(RUNTER), T(HOCH), T(ENTER)}, PAL_WEISS, 0},
      {"before the first", false, {T(SHIFT_TAB), T(HOCH), T(ENTER)}, PAL_BLAU, 2},
      {"after the last", false, {T(GROSS_M), T(RUNTER), T(TAB), T(SHIFT_TAB), T(ENTER)}, PAL_SCHWARZ, 2},
      {"letters", false, {T(KLEIN_K), T(GROSS_S), T(ENTER)}, PAL_SCHWARZ, 0},
      {"letters again", false, {T(KLEIN_S), T(KLEIN_M), T(KLEIN_B), T(GROSS_W), T(ENTER)}, PAL_WEISS, 0},
      {"alt letters", false, {T(ALT_K), T(ALT_M), T(ALT_B), T(ALT_W), T(ENTER)}, PAL_WEISS, 0},
      {"escape", false, {T(KLEIN_W), T(KLEIN_K), T(ESC)}, PAL_BLAU, 0},
      {"other keys", false, {T(TASTE_X), T(F4), T(ENTER)}, PAL_BLAU, 2},
      {"click a line", false, {K(28, 9), K(50, 11), K(21, 13)}, PAL_MONO, 0},
      {"click beside the lines", false, {K(27, 9), K(51, 9), K(30, 12), K(30, 6), K(31, 13)}, PAL_BLAU, 4},
      {"click between hints", false, {K(32, 13), K(46, 13), K(57, 13), K(40, 10), K(45, 13)}, PAL_BLAU, 3},
      {"mono", true,
       {T(HOCH), T(TAB), T(SHIFT_TAB), T(RUNTER), T(KLEIN_B), T(ALT_W), T(KLEIN_K), T(GROSS_S), K(30, 8),
        T(KLEIN_M), T(ALT_M), T(ENTER)},
       PAL_MONO, 9},
      {"mono escape", true, {T(KLEIN_W), K(35, 13)}, PAL_MONO, 1},
  };
  for (const PalettenFall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    if (f.mono) monochrom();
    // Read before the dialog opens, to show which set a fresh machine starts with; the rows ended
    // by ESC expect this set back.
    const uint16_t start = WCSIND_G;
    spielen(f.taten);
    EXPECT_EQ(DLGFARBPALETTE(), f.ergebnis);
    EXPECT_EQ(WCSIND_G, f.ergebnis);
    EXPECT_EQ(toene(), f.toene);
    EXPECT_EQ(start, f.mono ? PAL_MONO : PAL_BLAU);
    TearDown();
  }
}

// ---- mouse speed ----

TEST_F(SaaEinst, MouseSpeedDialogShowsTheMouseAndTheSlider) {
  const Bild vorher = bildschirm();
  pruefe([&] {
    EXPECT_EQ(text(19, 5, 45), cp("┌───────────────────────────────────────────┐"));
    EXPECT_EQ(text(31, 6, 21), cp(" Mausgeschwindigkeit "));
    // The picture in its own frame at (22, 8), 9 x 6.
    EXPECT_EQ(text(22, 8, 9), cp("┌───────┐"));
    EXPECT_EQ(text(22, 9, 9), cp("│   ║   │"));
    EXPECT_EQ(text(24, 9, 5), cp("  ║  "));
    EXPECT_EQ(text(24, 10, 5), cp("█▀█▀█"));
    EXPECT_EQ(text(24, 11, 5), cp("█████"));
    EXPECT_EQ(text(24, 12, 5), cp("█████"));
    EXPECT_EQ(text(22, 13, 9), cp("└───────┘"));
    EXPECT_EQ(attr(22, 8), ACS_G[PAL_BLAU].WCS_DLG);
    EXPECT_EQ(text(37, 8, 21), "aktuelles Tempo:   50");
    EXPECT_EQ(text(37, 10, 20), "langsam      schnell");
    // Arrows, track of 20 cells, knob at position 10.
    EXPECT_EQ(VIOLZA(36, 11), 0x311B);
    EXPECT_EQ(VIOLZA(57, 11), 0x311A);
    // One track cell stands for 5 units of speed, counted from the arrow at 36: 50 / 5 = 10 puts
    // the knob at column 46.
    for (int c = 37; c <= 56; ++c)
      EXPECT_EQ(VIOLZA(uint16_t(c), 11), c == 46 ? 0x01B2 : 0x07B0) << c;
    EXPECT_EQ(text(22, 15, 11), cp("<─┘=Eingabe"));
    // The delivered speed gives the driver ratio 8 and 16.
    EXPECT_EQ(plat::mouse_state().ratio_h, 8);
    EXPECT_EQ(plat::mouse_state().ratio_v, 16);
  });
  taste(ENTER);
  DLGMAUSTEMPO();
  EXPECT_EQ(WMAUSSPEED_G, 50);
  EXPECT_EQ(bildschirm(), vorher);
}

// One script for the mouse dialog, with the driver's ratio checked as well: the faster the speed,
// the smaller the ratio, 15 at speed 5 and 1 at 100.
struct TempoFall {
  const char* name;
  // May lie between two steps or above 100, to show how the dialog treats stored values that it
  // would not produce itself.
  uint16_t speed;
  std::vector<Tat> taten;
  int knopf;      // column of the knob before the last action
  uint16_t neu;   // WMAUSSPEED_G afterwards
  uint16_t verhaeltnis;  // horizontal ratio afterwards
  int toene;
};

TEST_F(SaaEinst, MouseSpeedKeysClicksAndStoredSpeeds) {
  // A click on the track sets the speed from the column: (41, 11) gives (41 - 36) * 5 = 25. ENTER
  // stores what the knob shows, so 52 becomes 50 and 60000 becomes 100, while ESC gives the stored
  // number back unchanged, even 300. A stored 0 lies below the lowest step, 5: it can be left by
  // moving right but not reached by moving left.
  const TempoFall faelle[] = {
      {"faster", 50, {T(RECHTS), T(ENTER)}, 47, 55, 7, 0},
      {"slower", 50, {T(LINKS), T(LINKS), T(ENTER)}, 44, 40, 9, 0},
      {"slowest", 5, {T(LINKS), T(ENTER)}, 37, 5, 15, 1},
      {"fastest", 100, {T(RECHTS), T(ENTER)}, 56, 100, 1, 1},
      {"track five right of the arrow", 50, {K(41, 11), T(ENTER)}, 41, 25, 12, 0},
      {"track ends", 50, {K(56, 11), K(37, 11), K(22, 15)}, 37, 5, 15, 0},
      {"arrows", 50, {K(57, 11), K(57, 11), K(36, 11), K(32, 15)}, 47, 55, 7, 0},
      {"escape gives the old speed back", 50, {T(RECHTS), T(RECHTS), T(ESC)}, 48, 50, 8, 0},
      {"click cancel", 35, {K(50, 11), K(36, 15)}, 50, 35, 10, 0},
      {"refused", 50, {K(35, 11), K(58, 11), K(45, 12), K(33, 15), K(47, 15), T(TASTE_X), T(ENTER)}, 46, 50, 8, 6},
      {"stored speed between steps", 52, {T(ENTER)}, 46, 50, 8, 0},
      {"stored 0 keeps the knob on the arrow", 0, {T(LINKS), T(ESC)}, 36, 0, 15, 1},
      {"stored 0 then faster", 0, {T(RECHTS), T(ENTER)}, 37, 5, 15, 0},
      {"stored above 100", 300, {T(ESC)}, 56, 300, 1, 0},
      {"stored far above 100", 60000, {T(RECHTS), T(ENTER)}, 56, 100, 1, 1},
  };
  for (const TempoFall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    // Set after SetUp and before the call, so that the dialog opens on this row's speed.
    WMAUSSPEED_G = f.speed;
    spielen(f.taten);
    // Seen just before the last action.
    int gesehen = 0;
    // A key is one queued step and a click two, press and release, so the look goes in one or two
    // places before the end. The last action closes the dialog, and the knob could not be read
    // after it.
    buch->schritte.insert(buch->schritte.end() - (f.taten.back().taste ? 1 : 2),
                          [&] { gesehen = knopf(36, 57, 11); });
    DLGMAUSTEMPO();
    EXPECT_EQ(gesehen, f.knopf);
    EXPECT_EQ(WMAUSSPEED_G, f.neu);
    EXPECT_EQ(plat::mouse_state().ratio_h, f.verhaeltnis);
    // The vertical ratio is twice the horizontal one at each speed, the same pairing as the 8 and
    // 16 of speed 50.
    EXPECT_EQ(plat::mouse_state().ratio_v, 2 * f.verhaeltnis);
    EXPECT_EQ(toene(), f.toene);
    TearDown();
  }
}

TEST_F(SaaEinst, AStored0ShowsTheKnobOnTheArrowUntilItMoves) {
  WMAUSSPEED_G = 0;
  pruefe([&] {
    EXPECT_EQ(VIOLZA(36, 11), 0x01B2);
    EXPECT_EQ(text(53, 8, 5), "    0");
  });
  taste(RECHTS);
  // Leaving 0 has to redraw the arrow that the knob had covered, as well as the knob in its new
  // cell.
  pruefe([&] {
    EXPECT_EQ(VIOLZA(36, 11), 0x311B);
    EXPECT_EQ(VIOLZA(37, 11), 0x01B2);
    EXPECT_EQ(text(53, 8, 5), "    5");
  });
  taste(ENTER);
  DLGMAUSTEMPO();
  EXPECT_EQ(WMAUSSPEED_G, 5);
}

TEST_F(SaaEinst, AHeldArrowRepeatsAfterADelay) {
  // Starts at the lowest step, column 37, to leave 19 steps of room: a second of repeating must
  // not reach the end of the track, or the count below would fail.
  WMAUSSPEED_G = 5;
  int nach_druck = 0, vor_wiederholung = 0, nach_einer_sekunde = 0, danach = 0;
  uint32_t gedrueckt = 0, losgelassen = 0;
  halten(57, 11, 200);
  // Position 1 is directly behind the press, ahead of the idle steps that halten queued. It sees
  // the single step taken at once, 37 to 38, and notes the tick at which the hold began.
  buch->schritte.insert(buch->schritte.begin() + 1, [&] {
    nach_druck = knopf(36, 57, 11);
    plat::read_ticks(gedrueckt);
  });
  // About 200 ms after the press, still short of the 6 ticks (some 330 ms) before the first
  // repeat, so the knob must not have moved again.
  pruefe([&] { vor_wiederholung = knopf(36, 57, 11); });
  for (int i = 0; i < 40; ++i) pruefe([] {});
  // Read in the step that lets go, so that no tick passes in between.
  pruefe([&] {
    nach_einer_sekunde = knopf(36, 57, 11);
    plat::read_ticks(losgelassen);
    plat::mouse_report(57, 11, 0);
  });
  // Some 400 ms with the button up, longer than the delay, so a repeat that went on after the
  // release would show in danach.
  for (int i = 0; i < 20; ++i) pruefe([] {});
  pruefe([&] { danach = knopf(36, 57, 11); });
  taste(ENTER);
  DLGMAUSTEMPO();
  EXPECT_EQ(nach_druck, 38);
  EXPECT_EQ(vor_wiederholung, 38);
  // After 6 ticks, then one step a tick, for as many ticks as it was held.
  int gehalten = int(losgelassen - gedrueckt);
  // Makes sure that the hold outlasted the delay by several ticks; otherwise the next check would
  // prove little.
  EXPECT_GE(gehalten, 12);
  // The first repeat comes at tick 6, so n ticks give n - 5 repeats on top of the first step: 18
  // ticks lead to 38 + 13 = 51. One cell either way is allowed for where the ticks fall.
  EXPECT_NEAR(nach_einer_sekunde, 38 + gehalten - 5, 1);
  EXPECT_EQ(danach, nach_einer_sekunde);
  EXPECT_EQ(WMAUSSPEED_G, (danach - 36) * 5);
}

// ---- warning tone ----

TEST_F(SaaEinst, WarningToneDialogShowsItsLines) {
  const Bild vorher = bildschirm();
  // Both sliders run from column 27 to 46 in steps of 50, with the arrows at 26 and 47: 200 ms is
  // 4 steps, column 30, and 1000 Hertz is 20 steps, the last cell.
  pruefe([&] {
    const COLORSET& cs = ACS_G[PAL_BLAU];
    EXPECT_EQ(text(27, 7, 20), cp(" Warnton einstellen "));
    EXPECT_EQ(text(13, 9, 51), cp("Dauer:       ←░░░▓░░░░░░░░░░░░░░░░→    200 ms      "));
    EXPECT_EQ(text(13, 11, 51), cp("Frequenz:    ←░░░░░░░░░░░░░░░░░░░▓→   1000 Hertz   "));
    EXPECT_EQ(text(13, 13, 51), "Warnton:     ( ) Aus     (\x07) Ein                   ");
    for (int r : {9, 11, 13}) {
      EXPECT_EQ(attr(13, r), cs.WCS_DLG_HI) << r;
      EXPECT_EQ(attr(14, r), cs.WCS_DLG) << r;
    }
    EXPECT_EQ(attr(26, 9), 0x31);
    EXPECT_EQ(attr(47, 11), 0x31);
    EXPECT_EQ(attr(30, 9), 0x01);
    EXPECT_EQ(attr(31, 9), 0x07);
    EXPECT_EQ(text(13, 15, 46), cp("<─┘=Eingabe   Esc=Abbruch   F1=Hilfe   F4=Test"));
    EXPECT_EQ(attr(52, 15), cs.WCS_DLG_SF);
    uint16_t c, r, start, stop;
    // The text cursor marks the current line by standing on its hotkey letter; the dialog opens on
    // the duration.
    VIOGETCURSOR(c, r, start, stop);
    EXPECT_EQ(c, 13);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(stop, 7);
  });
  taste(ENTER);
  DLGWARNTON();
  EXPECT_EQ(bildschirm(), vorher);
}

// One script for the tone dialog. toene lists the expected tones with pitch and length, since here
// a tone sounds with the settings being edited, not just as a signal.
struct TonFall {
  const char* name;
  uint16_t dauer, frequenz;
  bool an;
  std::vector<Tat> taten;
  uint16_t neue_dauer, neue_frequenz;
  bool neu_an;
  std::vector<Tone> toene;
};

TEST_F(SaaEinst, WarningToneKeysClicksAndTheToneItself) {
  // F4, unused keys and refused steps sound the tone as currently set: after RECHTS and, on the
  // frequency line, LINKS, F4 plays 950 Hertz for 250 ms. With the tone switched off they are
  // silent. Clicks that hit nothing are silent too, unlike in the other two dialogs. ENTER brings
  // stored values onto a step, 230 to 200 and 1500 to 1000, but keeps 0; ESC restores all three
  // settings.
  const TonFall faelle[] = {
      {"longer", 200, 1000, true, {T(RECHTS), T(ENTER)}, 250, 1000, true, {}},
      {"longer then escape", 200, 1000, true, {T(RECHTS), T(RECHTS), T(ESC)}, 200, 1000, true, {}},
      {"lower by tab", 200, 1000, true, {T(TAB), T(LINKS), T(LINKS), T(ENTER)}, 200, 900, true, {}},
      {"highest refused", 200, 1000, true, {T(KLEIN_F), T(RECHTS), T(ENTER)}, 200, 1000, true, {{1000, 200}}},
      {"shortest refused", 50, 400, true, {T(ALT_D), T(LINKS), T(ENTER)}, 50, 400, true, {{400, 50}}},
      {"right on with the tone on", 200, 1000, true, {T(KLEIN_W), T(RECHTS), T(ENTER)}, 200, 1000, true, {{1000, 200}}},
      {"left off with the tone off", 200, 1000, false, {T(ALT_W), T(LINKS), T(ENTER)}, 200, 1000, false, {}},
      {"switch off and on", 200, 1000, true, {T(SHIFT_TAB), T(LINKS), T(TASTE_X), T(RECHTS), T(ENTER)}, 200, 1000, true, {}},
      {"switched off stays", 200, 1000, true, {T(SHIFT_TAB), T(LINKS), T(ENTER)}, 200, 1000, false, {}},
      {"switched off, escape", 200, 1000, true, {T(SHIFT_TAB), T(LINKS), T(ESC)}, 200, 1000, true, {}},
      {"test with the settings shown", 200, 1000, true, {T(RECHTS), T(GROSS_F), T(LINKS), T(F4), T(ESC)}, 200, 1000, true, {{950, 250}}},
      {"other keys test too", 200, 1000, true, {T(ALT_F), T(TAB), T(TASTE_X), T(KLEIN_D), T(RECHTS), T(HOCH), T(ENTER)}, 250, 1000, true, {{1000, 200}, {1000, 250}}},
      {"silent while off", 200, 1000, false, {T(F4), T(KLEIN_D), T(LINKS), T(LINKS), T(LINKS), T(LINKS), T(ENTER)}, 50, 1000, false, {}},
      {"stored 0 stays 0", 0, 1000, true, {T(ENTER)}, 0, 1000, true, {}},
      {"stored 0, step up", 0, 1000, true, {T(RECHTS), T(ENTER)}, 50, 1000, true, {}},
      {"stored above the range", 1500, 1000, true, {T(ENTER)}, 1000, 1000, true, {}},
      {"stored above the range, escape", 1500, 230, true, {T(ESC)}, 1500, 230, true, {}},
      {"stored between steps", 230, 1000, true, {T(ENTER)}, 200, 1000, true, {}},
      {"click the track", 200, 1000, true, {K(30, 11), K(46, 9), K(13, 15)}, 1000, 200, true, {}},
      {"click the arrows", 200, 1000, true, {K(26, 9), K(47, 11), K(40, 11), K(26, 11), K(23, 15)}, 150, 650, true, {{1000, 150}}},
      {"click the switch", 200, 1000, true, {K(26, 13), K(44, 13), K(32, 13), K(20, 15)}, 200, 1000, false, {}},
      {"click cancel", 200, 1000, true, {K(27, 9), K(38, 13), K(30, 13), K(27, 15)}, 200, 1000, true, {}},
      {"click the test", 200, 800, true, {K(52, 15), K(58, 15), K(59, 15), K(24, 15), K(10, 9), T(ENTER)}, 200, 800, true, {{800, 200}, {800, 200}}},
      {"click the help line's gaps", 300, 1000, true, {K(24, 15), K(38, 15), K(49, 15), K(30, 10), T(ESC)}, 300, 1000, true, {}},
  };
  for (const TonFall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    WBEEPDAUER_G = f.dauer;
    WBEEPFREQ_G = f.frequenz;
    BOBEEPEN_G = f.an;
    spielen(f.taten);
    DLGWARNTON();
    EXPECT_EQ(WBEEPDAUER_G, f.neue_dauer);
    EXPECT_EQ(WBEEPFREQ_G, f.neue_frequenz);
    EXPECT_EQ(BOBEEPEN_G, f.neu_an);
    const std::vector<Tone> t = band->toene();
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(t.size(), f.toene.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Allows 2 percent on the pitch, 20 Hertz at 1000, and 1 ms on the length.
      EXPECT_NEAR(t[i].hz, f.toene[i].hz, f.toene[i].hz / 50) << i;
      EXPECT_NEAR(t[i].ms, f.toene[i].ms, 1) << i;
    }
    TearDown();
  }
}

TEST_F(SaaEinst, TheSliderSetsItsSettingAtOnce) {
  pruefe([&] { EXPECT_EQ(knopf(27, 46, 9), 30); });
  taste(RECHTS);
  // The globals change while the dialog is still open, so a tone sounded from it uses the new
  // values; ESC must therefore write the old ones back.
  pruefe([&] {
    EXPECT_EQ(WBEEPDAUER_G, 250);
    EXPECT_EQ(text(50, 9, 5), "  250");
    EXPECT_EQ(knopf(27, 46, 9), 31);
  });
  taste(KLEIN_F);
  pruefe([&] {
    uint16_t c, r, start, stop;
    VIOGETCURSOR(c, r, start, stop);
    EXPECT_EQ(r, 11);
  });
  klick(29, 11);
  // The click on the track sets the frequency from the column: (29 - 26) * 50 = 150.
  pruefe([&] {
    EXPECT_EQ(WBEEPFREQ_G, 150);
    EXPECT_EQ(text(50, 11, 5), "  150");
  });
  // A stored 0 stands on the left arrow and stays 0 while shown.
  taste(ESC);
  // Ends with ESC: both settings return to their old values, although 250 and 150 had already been
  // written.
  DLGWARNTON();
  EXPECT_EQ(WBEEPDAUER_G, 200);
  EXPECT_EQ(WBEEPFREQ_G, 1000);

  WBEEPDAUER_G = 0;
  pruefe([&] {
    EXPECT_EQ(VIOLZA(26, 9), 0x01B2);
    EXPECT_EQ(text(50, 9, 5), "    0");
    EXPECT_EQ(WBEEPDAUER_G, 0);
  });
  taste(RECHTS);
  pruefe([&] {
    EXPECT_EQ(VIOLZA(26, 9), 0x311B);
    EXPECT_EQ(VIOLZA(27, 9), 0x01B2);
    EXPECT_EQ(WBEEPDAUER_G, 50);
  });
  taste(ENTER);
  DLGWARNTON();
  EXPECT_EQ(WBEEPDAUER_G, 50);
}

TEST_F(SaaEinst, AHeldSliderArrowRepeatsOnTheCurrentLineOnly) {
  int nach_druck = 0, nach_einer_sekunde = 0, gezogen = 0;
  halten(26, 9, 200);
  // Looks right after the press, which takes one step at once: 200 to 150, column 30 to 29.
  buch->schritte.insert(buch->schritte.begin() + 1, [&] { nach_druck = knopf(26, 46, 9); });
  for (int i = 0; i < 40; ++i) pruefe([] {});
  pruefe([&] { nach_einer_sekunde = WBEEPDAUER_G; });
  // Dragged onto the other slider's arrow: that line is not the current one.
  halten(47, 11, 600);
  // The 600 ms spent on this arrow are longer than the repeat delay, so a repeat taking up the new
  // position would have raised the frequency by now.
  pruefe([&] { gezogen = WBEEPFREQ_G; });
  loslassen(47, 11);
  taste(ENTER);
  // These still take effect before the script, which runs inside DLGWARNTON. 500 leaves room to
  // rise, where 1000 is the end of the slider and would hide a wrong step; with the tone off, the
  // steps refused at 50 stay silent.
  WBEEPFREQ_G = 500;
  BOBEEPEN_G = false;
  DLGWARNTON();
  EXPECT_EQ(nach_druck, 29);
  // From 150 down to 50 within the second, then refused at the end.
  EXPECT_EQ(nach_einer_sekunde, 50);
  EXPECT_EQ(WBEEPDAUER_G, 50);
  EXPECT_EQ(gezogen, 500);
  EXPECT_EQ(WBEEPFREQ_G, 500);
}

// The arrows clicked and held as a terminal reports it, at the reports' own
// times: the program sleeps between them, and each step still counts the
// time the button was really down.
TEST_F(SaaEinst, SliderArrowsStepByTheTimeTheButtonWasDown) {
  // Mouse reports in the SGR form: button 0, column 26, row 11, with a final M for pressed and m
  // for released. The cell is the left arrow of the frequency slider.
  const std::string ab = "\x1b[<0;26;11M", auf = "\x1b[<0;26;11m";
  struct Druck {
    uint64_t ms;
    std::string bytes;
  };
  std::vector<Druck> langsam;
  // Each click lasts 60 ms, far below the repeat delay, with well over a second of quiet before
  // the next. Six steps of 50 bring 1000 down to 700, and the tolerance of 0 demands exactly that:
  // idle time counted as holding would add steps.
  for (uint64_t k = 1; k <= 6; ++k) {
    langsam.push_back({k * 1500, ab});
    langsam.push_back({k * 1500 + 60, auf});
  }
  langsam.push_back({10'000, "\r"});
  struct Fall {
    const char* was;
    std::vector<Druck> eingabe;
    int frequenz, abweichung;
  } faelle[] = {
      {"six slow clicks, one step each", langsam, 700, 0},
      // One step at once, the next after 6 ticks, then one a tick: a second
      // held is 18 ticks, 13 steps.
      {"held for a second after a quiet spell", {{2000, ab}, {3000, auf}, {4000, "\r"}}, 1000 - 13 * 50, 50},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    SetUp();
    WBEEPFREQ_G = 1000;
    // Read just before the dialog opens, so that the table's milliseconds count from there;
    // type_at takes them times 1000.
    const uint64_t t = jetzt();
    for (const Druck& d : f.eingabe) buch->type_at(t + d.ms * 1000, d.bytes);
    DLGWARNTON();
    EXPECT_NEAR(WBEEPFREQ_G, f.frequenz, f.abweichung);
    TearDown();
  }
}

// ---- help, failures ----

class SaaEinstHilfe : public SaaEinst, public HilfeQuelle {
 protected:
  // Builds a help source with a different text for each dialog's topic, so that opening the wrong
  // topic cannot pass unnoticed.
  void SetUp() override {
    SaaEinst::SetUp();
    anlegen();
    uebersetzen(
        "[FARBPALETTE] Farben\nHilfe zu den Farben\n[MAUSTEMPO] Maus\nHilfe zur Maus\n"
        "[WARNTON] Ton\nHilfe zum Ton\n[H.NOTFOUND] Fehlt\nNicht da.\n");
  }
  // Undoes SetUp in reverse: the help source goes before the machine.
  void TearDown() override {
    abbauen();
    SaaEinst::TearDown();
  }
};

TEST_F(SaaEinstHilfe, F1ShowsEachDialogsOwnTopicAndTheDialogGoesOn) {
  struct Fall {
    std::function<void()> dialog;
    const char* text;
  } const faelle[] = {
      {[] { DLGFARBPALETTE(); }, "Hilfe zu den Farben"},
      {[] { DLGMAUSTEMPO(); }, "Hilfe zur Maus"},
      {[] { DLGWARNTON(); }, "Hilfe zum Ton"},
  };
  // The dialogs run one after another on the same machine, without a new SetUp, so each also has
  // to leave the screen fit for the next.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    const Bild vorher = bildschirm();
    Bild dialog{};
    pruefe([&] { dialog = bildschirm(); });
    taste(F1);
    pruefe([&] { EXPECT_EQ(text(8, 5, int(std::string(f.text).size())), f.text); });
    // This ESC closes only the help window. The dialog underneath must reappear exactly as it was
    // and still wait for its own ENTER.
    taste(ESC);
    pruefe([&] { EXPECT_EQ(bildschirm(), dialog); });
    taste(ENTER);
    f.dialog();
    EXPECT_EQ(bildschirm(), vorher);
  }
}

TEST_F(SaaEinst, AWindowThatCannotBeHadChangesNothing) {
  struct Fall {
    const char* name;
    std::function<void()> dialog;
  } const faelle[] = {
      {"colour set", [] { EXPECT_EQ(DLGFARBPALETTE(), PAL_KOBALT); }},
      {"mouse speed", [] { DLGMAUSTEMPO(); }},
      {"warning tone", [] { DLGWARNTON(); }},
  };
  // Values other than the ones a fresh machine starts with, so that a reset to those would show.
  // 230 also lies between two steps, so even a mere rounding to 200 would be caught.
  WCSIND_G = PAL_KOBALT;
  WMAUSSPEED_G = 65;
  WBEEPDAUER_G = 230;
  const Bild vorher = bildschirm();
  // No room for the control block, then none for the save buffer: the
  // message about it cannot be shown either, so only its tone is heard.
  for (std::size_t mehr : {std::size_t(0), sizeof(WKB)}) {
    for (const Fall& f : faelle) {
      SCOPED_TRACE(f.name);
      SCOPED_TRACE(mehr);
      buch->sleep_us(100'000);  // a pause, so that the tones stay apart
      const int vorher_toene = toene();
      plat::heap_set_limit(plat::heap_in_use() + mehr);
      const std::size_t heap = plat::heap_in_use();
      f.dialog();
      EXPECT_EQ(plat::heap_in_use(), heap);
      // Lifted before the remaining checks, so that they and the next round run without the limit.
      plat::heap_set_limit(plat::kNoHeapLimit);
      EXPECT_EQ(bildschirm(), vorher);
      EXPECT_EQ(toene(), vorher_toene + 1);
      EXPECT_EQ(WCSIND_G, PAL_KOBALT);
      EXPECT_EQ(WMAUSSPEED_G, 65);
      EXPECT_EQ(WBEEPDAUER_G, 230);
    }
  }
}

}  // namespace
