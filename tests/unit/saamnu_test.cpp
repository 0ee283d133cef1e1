/*
 * Drives the pull-down menus with scripted input and checks state, screen and returned events. A
 * test registers definitions with MNUEINRICHTEN, activates a bar and queues steps with spiel;
 * spielen then calls MNUEINGABE until the script is used up. A step either feeds a key, a change
 * of Alt or a mouse report, or checks what the steps before it have left behind, so the order in
 * the list is the order in time. lage packs the menu state into a short string and compares it
 * with the screen as it goes. Many tests also compare a full screen image from before and after,
 * since a closed menu must leave no trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "hilfe_dateien.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "screen_fixture.h"
#include "ui/saaintrn.h"
#include "ui/saamnu.h"

namespace {

using namespace plat::literals;

// Entry 0 is the title and the entries after it are the items; # stands before the hotkey letter.
// Bar positions count separators too: 106 is item 6, the separator is 7, and 107 and 108 are items
// 8 and 9. Item n appears on row n + 2.
const ITEM MFDATEI[] = {
    {100, "#File"_cp, " Du befindest dich im Filemenu."_cp},
    {101, "#New"_cp, " Du kannst eine neue Festplatte auswuchten."_cp},
    {102, "#Load..."_cp, " Lädt und startet COM,EXE und BAT Files."_cp},
    {103, "#Save"_cp, " Speichert die aktuellen Unwuchten."_cp},
    {104, "#Edit"_cp, " File Editier Funktionen."_cp},
    {105, "#Frame"_cp, " Benutzeroberfläche."_cp},
    {106, "#About..."_cp, " Informationen über dieses Programm."_cp},
    {MNU_TRENNER, {}, {}},
    {107, "#Dos Shell"_cp, " Das Betriebssystem wird aufgerufen"_cp},
    {108, "#Quit"_cp, " Beendet das Programm."_cp},
    {MNU_ENDE, {}, {}},
};
// Tree, item 6, has no help text on purpose: HelpLineFollowsTitlesAndItems needs an item that
// leaves the help line empty.
const ITEM MFTEST[] = {
    {200, "#Test"_cp, " Testfunktionen."_cp},
    {201, "#Test"_cp, " Unwucht messen."_cp},
    {202, "#Filter"_cp, " Feinstaubfilter testen"_cp},
    {MNU_TRENNER, {}, {}},
    {203, "#Dir"_cp, " Zeigt das aktuelle Directory."_cp},
    {204, "#Path"_cp, " Zeigt den aktuellen Pfad an."_cp},
    {205, "#Tree"_cp, {}},
    {206, "#MD"_cp, " Legt ein neues Subdirectory an."_cp},
    {207, "#System"_cp, " Informationen über das verwendete Sytem."_cp},
    {MNU_ENDE, {}, {}},
};
const ITEM MFOPTIONEN[] = {
    {300, "#Optionen"_cp, " Verändert die Programmumgebung."_cp},
    {301, "#Maussteuerung..."_cp, " Verändert die Mausparameter."_cp},
    {302, "#Warnton..."_cp, " Verändert Dauer und Frequenz des Warntons."_cp},
    {303, "#Farbpalette..."_cp, " Festlegen der Bildschirmfarben."_cp},
    {304, "#KUBAX"_cp, " Das SUPER-Spiel KUBAX !!!!"_cp},
    {MNU_ENDE, {}, {}},
};
// This title is set against the right edge, and its hotkey is not the first letter: the # makes it
// H.
const ITEM MFHELP[] = {
    {32000, "F1 = #Help"_cp, " Hilfssystem."_cp},
    {32001, "Information Kurz#tasten"_cp, " Hilfe für die wichtigsten Editiertasten."_cp},
    {32002, "Hilfe#index"_cp, " Auswahlliste für die Hilfeunetstützung."_cp},
    {MNU_ENDE, {}, {}},
};
// A pull-down that starts with a separator, and umlaut hotkeys.
const ITEM MFSONDER[] = {
    {500, "#Sonder"_cp, {}},
    {MNU_TRENNER, {}, {}},
    {501, "#Übel"_cp, {}},
    {502, "#ändern"_cp, {}},
    {MNU_ENDE, {}, {}},
};
// Titles at 3, 44 and 60; the last has a 30-wide pull-down.
const ITEM MFLANG[] = {{10, "#AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_cp, {}}, {MNU_ENDE, {}, {}}};
// A title without items has no pull-down, so its width and height stay 0.
const ITEM MFMITTE[] = {{20, "#BBBBBBBBBBBBBB"_cp, {}}, {MNU_ENDE, {}, {}}};
const ITEM MFBREIT[] = {
    {30, "#Cxx"_cp, {}},
    {31, "#DDDDDDDDDDDDDDDDDDDDDDDDD"_cp, {}},
    {MNU_ENDE, {}, {}},
};

using Schritt = std::function<void()>;

// The BIOS word of a key code: character, or scan code in the high byte.
uint16_t bios(uint16_t t) { return t >= ERW_CODE ? uint16_t((t - ERW_CODE) << 8) : t; }

// The word is built when the step runs. F1 comes back from the menu as 315, which is 256 plus its
// scan code 59, and goes in as 59 << 8 = 0x3B00.
Schritt tippe(uint16_t t) {
  return [t] { plat::stage_key(bios(t)); };
}
// The first argument selects the Alt bit and the second gives its new state, so other shift flags
// are not touched.
Schritt alt(bool unten) {
  return [unten] { plat::stage_flags(plat::kbflag::kAlt, unten ? plat::kbflag::kAlt : 0); };
}
// Column, row and the buttons held. Button 1 and then 0 at the same place make a click; several
// reports with 1 make a drag.
Schritt maus(int c, int r, uint16_t b) {
  return [=] { plat::mouse_report(c, r, b); };
}
// Alt held around a key, as a terminal reports Alt+letter.
std::vector<Schritt> mit_alt(uint16_t t) { return {alt(true), tippe(t), alt(false)}; }

// A pull-down row of File (14 wide): frame, mark column, blank, text.
std::string item_zeile(char marke, const std::string& text) {
  // The text may have at most 10 characters. The padding length is unsigned, so a longer text
  // would wrap it to a huge number. "New" gives 1 + 1 + 1 + 3 + 7 + 1 = 14 cells.
  return "\xB3" + std::string(1, marke) + " " + text + std::string(10 - text.size(), ' ') + "\xB3";
}

// The index is read at each call, so a check after a palette change sees the new colours.
const COLORSET& cs() { return ACS_G[WCSIND_G]; }

// The chain is a ring, so the search ends when it is back at the start. The bar must have at least
// one title, because the start pointer is used without a test. For an unknown identifier the test
// fails and the first title is returned.
const MKB& titel(uint16_t b, uint16_t id) {
  PMKB k = I_MNUMENU(b).PMKBSTART;
  do {
    if (k->WFENSTERID == id) return *k;
    k = k->PNAECHSTER;
  } while (k != I_MNUMENU(b).PMKBSTART);
  ADD_FAILURE() << "no title " << id;
  return *k;
}

class SaaMnu : public DialogTest {
 protected:
  void SetUp() override { starten(false); }
  void TearDown() override {
    SAAMNU_INIT();
    DialogTest::TearDown();
  }

  // Table tests call this for each case, so that neither the menu state nor the tones of one case
  // reach the next.
  void starten(bool mono) {
    DialogTest::starten(mono);
    MSMCURSORON();
  }
  // Warning tones so far: the terminal bell.
  long toene() const {
    // Counts over all the output of the present host, so a second spielen in the same test adds to
    // the number.
    const std::string& o = buch->output();
    return long(std::count(o.begin(), o.end(), '\a'));
  }

  // The main bar of the program, registered out of order.
  void hauptleiste() {
    // The identifiers come in as 32000, 200, 100, 300, so the tests also cover the sorting. A
    // failed ASSERT leaves only this function and not the calling test.
    MNUEINRICHTEN(0, MFHELP);
    MNUEINRICHTEN(0, MFTEST);
    MNUEINRICHTEN(0, MFDATEI);
    MNUEINRICHTEN(0, MFOPTIONEN);
    MNUSETSCHATTEN(0, EIN);
    ASSERT_TRUE(MNUAKTIVIEREN(0));
  }

  void spiel(const std::vector<Schritt>& s) {
    // Steps are appended and nothing runs yet. A box that waits for input plays them too, not just
    // spielen.
    for (const Schritt& x : s) buch->schritte.push_back(x);
  }

  // Calls MNUEINGABE as the command loop does until the script is played;
  // the events that came back, NULL and mouse moves left out.
  std::vector<std::string> spielen() {
    std::vector<std::string> r;
    // The script is done when no step, no staged event and no key is left. The upper limit keeps a
    // menu that stops reading input from hanging the test.
    for (int n = 0; n < 100000 && (!buch->schritte.empty() || plat::staged_count() || plat::key_waiting()); ++n) {
      MNUEINGABE(ev);
      // A choice gives "wahl 102", a key the menu did not use gives "taste 315", and other events,
      // such as button presses, give "art 2".
      if (ev.WART == EVENT_WAHL) r.push_back("wahl " + std::to_string(ev.WOPTION));
      else if (ev.WART == EVENT_TASTE) r.push_back("taste " + std::to_string(ev.WTASTE));
      else if (ev.WART != EVENT_NULL && ev.WART != EVENT_MOUSE_MOVE) r.push_back("art " + std::to_string(ev.WART));
    }
    return r;
  }

  // The menu mode's state, checked against the screen: "aus", or T (title
  // highlighted) and F (pull-down open), the current title, B and the item
  // under the selection bar.
  static std::string lage() {
    // Examples: "T100" is a lit title with nothing open, "TF200" a pull-down under a lit title,
    // "F100B2" the bar on item 2, and "100" an active menu with neither title nor pull-down.
    const MENUSTATUS& s = I_MNUSTATUS();
    if (!s.BOAKTIV) return "aus";
    const MKB& k = *I_MNUAKTTITEL();
    std::string r;
    if (s.BOTITEL) {
      r += "T";
      EXPECT_EQ(VIOLA(k.WTITELSPALTE, 1), cs().WCS_MZ_C);
    }
    if (s.BOFENSTER) {
      r += "F";
      // Titles without items have no frame that could be looked for.
      if (k.WITEMANZAHL > 0) {
        EXPECT_EQ(VIOLZ(k.WSPALTE, 2), 0xDA);
      }
    }
    r += std::to_string(k.WFENSTERID);
    if (s.BOBALKEN) {
      r += "B" + std::to_string(k.WBALPOS);
      // The mark column is always covered by the bar, and the + 2 skips the menu bar and the upper
      // frame. Active and inactive items have different bar colours, so either one is accepted.
      uint16_t a = VIOLA(k.WSPALTE + 1, k.WBALPOS + 2);
      EXPECT_TRUE(a == cs().WCS_MF_CA || a == cs().WCS_MF_CI);
    }
    return r;
  }
  static Schritt ist(std::string soll) {
    // The string is captured by value because the step runs long after the call. The state is
    // taken when the step runs, not when it is queued.
    return [soll] { EXPECT_EQ(lage(), soll); };
  }

  EVENT ev{};
};

// ------------------------------------------------------------- layout ----

TEST_F(SaaMnu, TitlesAndPullDownsAreLaidOutOnTheBar) {
  hauptleiste();
  MNUEINRICHTEN(1, MFLANG);
  MNUEINRICHTEN(1, MFBREIT);
  MNUEINRICHTEN(1, MFMITTE);
  ASSERT_TRUE(MNUAKTIVIEREN(1));
  ASSERT_TRUE(MNUAKTIVIEREN(0));  // bar 1 was laid out when it was built
  // Titles start at column 3 with two blanks between them: 3 + 4 + 2 = 9, then 9 + 4 + 2 = 15. A
  // pull-down begins two columns left of its title, and its width is the longest item text plus 5,
  // its height the item count plus 2. "Dos Shell" has 9 letters, so File is 14 wide. Pull-downs
  // that would run off the right side are moved left, as 32000 and 30 show.
  struct Fall {
    uint16_t bar, id, titelspalte, titelbreite, spalte, breite, hoehe;
  } faelle[] = {
      {0, 100, 3, 4, 1, 14, 11},      {0, 200, 9, 4, 7, 11, 10},  {0, 300, 15, 8, 13, 21, 6},
      {0, 32000, 69, 9, 52, 27, 4},   {1, 10, 3, 39, 1, 0, 0},    {1, 20, 44, 14, 42, 0, 0},
      {1, 30, 60, 3, 48, 30, 3},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.id);
    const MKB& k = titel(f.bar, f.id);
    EXPECT_EQ(k.WTITELSPALTE, f.titelspalte);
    EXPECT_EQ(k.WTITELBREITE, f.titelbreite);
    EXPECT_EQ(k.WSPALTE, f.spalte);
    EXPECT_EQ(k.WBREITE, f.breite);
    EXPECT_EQ(k.WHOEHE, f.hoehe);
  }
  // The right-aligned title ends at column 77.
  EXPECT_EQ(text(1, 1, 80), "  File  Test  Optionen" + std::string(46, ' ') + "F1 = Help   ");
  for (uint16_t c = 1; c <= 80; ++c) EXPECT_EQ(VIOLA(c, 1), cs().WCS_MZ) << c;
  // The chain runs by identifier and is circular both ways.
  const MENU& m = I_MNUMENU(0);
  // Sorted by identifier, whatever the order of registration; the predecessor of the first title
  // is the last one.
  EXPECT_EQ(m.PMKBSTART->WFENSTERID, 100);
  EXPECT_EQ(m.PMKBSTART->PVORIGER->WFENSTERID, 32000);
  EXPECT_EQ(m.PMKBSTART->PNAECHSTER->PNAECHSTER->WFENSTERID, 300);
  // The save buffer must hold the largest pull-down with its shadow, two columns and one row more.
  // File needs 16 * 12 = 192 cells, Optionen only 23 * 7 = 161.
  EXPECT_EQ(m.WMAXBUFGROESSE, (14 + 2) * (11 + 1));
  EXPECT_TRUE(m.MKBSTATUS.BOHZEILE);
  EXPECT_EQ(titel(0, 100).WMZHOTKEY, 'F');
  EXPECT_EQ(titel(0, 32000).WMZHOTKEY, 'H');
}

TEST_F(SaaMnu, PullDownImageWithFrameSeparatorJunctionsAndHotkeys) {
  hauptleiste();
  // What only the application could change: a check mark and an inactive item.
  PHOTKEYS hk = titel(0, 100).PHK;
  // PHK has no entries for separators and starts at 0, so it does not run parallel to the bar
  // positions: index 2 is item 3 here, but Dos Shell, item 8, is at index 6.
  hk[0].BOMARKER = true;
  hk[2].BOAKTIV = false;  // Save
  // F10 lights the first title and Enter opens it with the bar on item 1. The checks run inside
  // the script, because the pull-down is gone once Esc has been played.
  spiel({tippe(T_F10), tippe(T_RETURN), [&] {
           // The title File covers columns 3 to 6, so the frame is joined to it at columns 2 and
           // 7, on the bar as well as on the upper frame line.
           EXPECT_EQ(text(1, 2, 14), "\xDA\xC1\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
           EXPECT_EQ(text(1, 3, 14), item_zeile('\xFB', "New"));
           EXPECT_EQ(text(1, 4, 14), item_zeile(' ', "Load..."));
           // The separator is item 7 and so lies on row 9; its ends join the side frames.
           EXPECT_EQ(text(1, 9, 14), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
           EXPECT_EQ(text(1, 10, 14), item_zeile(' ', "Dos Shell"));
           // Eleven rows from row 2 on put the bottom line on row 12.
           EXPECT_EQ(text(1, 12, 14), "\xC0" + std::string(12, '\xC4') + "\xD9");
           // Junctions on the bar.
           EXPECT_EQ(VIOLZ(2, 1), 0xB3);
           EXPECT_EQ(VIOLZ(7, 1), 0xB3);
           EXPECT_EQ(VIOLA(2, 1), cs().WCS_MZ);
           EXPECT_EQ(VIOLA(2, 2), cs().WCS_MF);
           // The bar on New; Load with its hotkey colour; Save inactive.
           for (uint16_t c = 2; c <= 13; ++c) EXPECT_EQ(VIOLA(c, 3), cs().WCS_MF_CA) << c;
           // Item texts start at column 4, behind frame, mark and blank, and the hotkey of Load is
           // its first letter.
           EXPECT_EQ(VIOLA(4, 4), cs().WCS_MF_HK);
           EXPECT_EQ(VIOLA(5, 4), cs().WCS_MF);
           // On an inactive item the hotkey letter gets no colour of its own.
           EXPECT_EQ(VIOLA(4, 5), cs().WCS_MF_TI);
           EXPECT_EQ(VIOLA(5, 5), cs().WCS_MF_TI);
           // Shadow: two columns right, one row below.
           EXPECT_EQ(VIOLA(15, 3), 0x08);
           EXPECT_EQ(VIOLA(16, 12), 0x08);
           EXPECT_NE(VIOLA(17, 3), 0x08);
           // The shadow starts one row down and two columns to the right of the frame, so it shows
           // on columns 15 and 16 beside the box and on row 13 below it.
           EXPECT_EQ(VIOLA(3, 13), 0x08);
           // The bar's hotkeys are coloured while the menu is entered.
           EXPECT_EQ(VIOLA(9, 1), cs().WCS_MZ_HK);
           // The help line shows the item's text.
           EXPECT_EQ(text(1, 25, 12), " Du kannst e");
           EXPECT_EQ(VIOLA(1, 25), cs().WCS_HZ);
         },
         tippe(T_DOWN), [&] {
           // Leaving New gives it back its colours: mark, text, hotkey.
           EXPECT_EQ(VIOLA(2, 3), cs().WCS_MF);
           // The hotkey colour has to be set again on its own, since the bar had covered the whole
           // row with one attribute.
           EXPECT_EQ(VIOLA(4, 3), cs().WCS_MF_HK);
           EXPECT_EQ(VIOLA(5, 3), cs().WCS_MF);
         },
         tippe(T_DOWN), [&] { EXPECT_EQ(VIOLA(3, 5), cs().WCS_MF_CI); },
         tippe(T_ESC)});
  spielen();
}

TEST_F(SaaMnu, WidePullDownNearTheRightEdgeMovesLeft) {
  MNUEINRICHTEN(0, MFLANG);
  MNUEINRICHTEN(0, MFMITTE);
  MNUEINRICHTEN(0, MFBREIT);
  MNUSETSCHATTEN(0, EIN);
  ASSERT_TRUE(MNUAKTIVIEREN(0));
  // Left from the first title wraps to the last one, Cxx at column 60. Its pull-down would begin
  // at 58 and end at 87; it is moved to columns 48 to 77, and the shadow takes 78 and 79.
  spiel({tippe(T_F10), tippe(T_LEFT), tippe(T_RETURN), [] {
           EXPECT_EQ(VIOLZ(48, 2), 0xDA);
           EXPECT_EQ(VIOLZ(77, 2), 0xBF);
           // The pull-down is three rows high, rows 2 to 4, and its shadow lies one row lower, on
           // 3 to 5.
           for (uint16_t r = 3; r <= 5; ++r) {
             EXPECT_EQ(VIOLA(78, r), 0x08);
             EXPECT_EQ(VIOLA(79, r), 0x08);
             EXPECT_NE(VIOLA(80, r), 0x08);
           }
           // Junctions around "Cxx" at 60..62.
           EXPECT_EQ(VIOLZ(59, 2), 0xC1);
           EXPECT_EQ(VIOLZ(63, 2), 0xC1);
         },
         tippe(T_ESC)});
  spielen();
  EXPECT_EQ(titel(0, 30).WSPALTE, 48);
}

TEST_F(SaaMnu, RightAlignedPullDownJoinsItsTitleOnTheRightFrame) {
  hauptleiste();
  spiel({tippe(T_F10), tippe(T_LEFT), tippe(T_RETURN), [] {
           EXPECT_EQ(VIOLZ(52, 2), 0xDA);
           EXPECT_EQ(VIOLZ(68, 2), 0xC1);
           // The title ends at column 77, so its right junction falls on the corner of the frame
           // at 78. The corner character must give way to one that also joins upwards.
           EXPECT_EQ(VIOLZ(78, 2), 0xB4);
           EXPECT_EQ(VIOLZ(78, 1), 0xB3);
           EXPECT_EQ(VIOLA(79, 3), 0x08);
           EXPECT_EQ(VIOLA(80, 3), 0x08);
         },
         tippe(T_ESC)});
  spielen();
}

// -------------------------------------------------------- set-up calls ----

TEST_F(SaaMnu, DefinitionOf23ItemsIsAccepted) {
  // One title, 23 items and the end mark fill the 25 entries.
  ITEM def[25];
  def[0] = {1, "#X"_cp, {}};
  for (int i = 1; i <= 23; ++i) def[i] = {uint16_t(i + 1), "#Y"_cp, {}};
  def[24] = {MNU_ENDE, {}, {}};
  MNUEINRICHTEN(0, def);
  EXPECT_EQ(I_MNUMENU(0).PMKBSTART->WITEMANZAHL, 23);
  // Frame included, this is as tall as the whole screen although it begins on row 2, so its bottom
  // line has no row left. The next test opens such a pull-down.
  EXPECT_EQ(I_MNUMENU(0).PMKBSTART->WHOEHE, 25);
}

TEST_F(SaaMnu, TallestPullDownEndsAtTheLastRowAndLeavesNoTrace) {
  ITEM def[25];
  def[0] = {1, "#X"_cp, {}};
  for (int i = 1; i <= 23; ++i) def[i] = {uint16_t(i + 1), "#Y"_cp, {}};
  def[24] = {MNU_ENDE, {}, {}};
  MNUEINRICHTEN(0, def);
  MNUSETSCHATTEN(0, EIN);
  ASSERT_TRUE(MNUAKTIVIEREN(0));
  // Display memory past the page (the bottom frame and shadow would land there).
  const uint32_t hinter = plat::text_page_address(0) + 4000;
  std::vector<uint8_t> danach(96);
  // The bytes behind the page are recorded and not assumed to be zero. Row 26 would begin exactly
  // at offset 4000, and 96 bytes cover its first 48 cells, more than the small frame and its
  // shadow need.
  for (uint32_t i = 0; i < danach.size(); ++i) danach[i] = plat::peekb(hinter + i);
  const Bild vorher = bildschirm();
  // Up on the title opens with the bar on the last item: 23 + 2 = 25, the bottom row of the
  // screen.
  spiel({tippe(T_F10), tippe(T_UP), ist("F1B23"), [&] {
           EXPECT_EQ(text(1, 25, 4), "\xB3  Y");
           EXPECT_EQ(VIOLA(2, 25), cs().WCS_MF_CA);
           EXPECT_EQ(VIOLA(8, 25), 0x08);  // the shadow's right part, one row shorter
           for (uint32_t i = 0; i < danach.size(); ++i) EXPECT_EQ(plat::peekb(hinter + i), danach[i]) << i;
         },
         tippe(T_ESC)});
  spielen();
  // Closing must give back the cut-off pull-down and its shadow too, without reading rows that do
  // not exist.
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(SaaMnu, ActivationTwiceDoesNotRepaintAndBadNumbersAreRefused) {
  hauptleiste();
  // A marker in an empty part of the bar. A repaint would wipe it out, so it tells whether the
  // second activation painted anything.
  VIOSZ(40, 1, 'x');
  EXPECT_TRUE(MNUAKTIVIEREN(0));
  EXPECT_EQ(VIOLZ(40, 1), 'x');
  WFEHLER_G = 0;
  // Bars are numbered 0 to 9. Number 10 is out of range, while 3 is a valid number with no title
  // registered, and the two get different error codes.
  EXPECT_FALSE(MNUAKTIVIEREN(10));
  EXPECT_EQ(WFEHLER_G, MNU_LIMIT);
  EXPECT_FALSE(MNUAKTIVIEREN(3));
  EXPECT_EQ(WFEHLER_G, MNU_NICHT_REG);
  MNUENTFERNEN(4);
  EXPECT_EQ(WFEHLER_G, MNU_NICHT_REG);
  MNUEINRICHTEN(10, MFDATEI);
  EXPECT_EQ(WFEHLER_G, MNU_LIMIT);
  MNUSETSCHATTEN(10, EIN);
  EXPECT_EQ(WFEHLER_G, MNU_LIMIT);
  WFEHLER_G = 0;
  MNUSETSCHATTEN(0, 2);
  EXPECT_EQ(WFEHLER_G, MNU_FALSCHE_OPT);
  // The refused option must not change the setting that hauptleiste made, and the failed calls
  // must leave bar 0 active.
  EXPECT_TRUE(I_MNUMENU(0).MKBSTATUS.BOSCHATTEN);
  EXPECT_EQ(I_MNUAKTIV(), 0);
}

TEST_F(SaaMnu, DeactivationAndRemovalGiveRowOneBackAndFreeEverything) {
  VIOSSA(1, 1, "Zeile eins vorher"_cp, 0x1E);
  // Taken before the first registration, so that the comparison at the end covers titles, hotkey
  // tables and pull-down buffers.
  std::size_t vorher = plat::heap_in_use();
  hauptleiste();
  MNUEINRICHTEN(1, MFSONDER);
  ASSERT_TRUE(MNUAKTIVIEREN(1));  // deactivates bar 0 on the way
  EXPECT_EQ(text(1, 1, 9), "  Sonder ");
  MNUDEAKTIVIEREN();
  EXPECT_EQ(text(1, 1, 17), "Zeile eins vorher");
  EXPECT_EQ(VIOLA(1, 1), 0x1E);
  // 1000 stands for "no bar active"; it cannot be mistaken for a bar number.
  EXPECT_EQ(I_MNUAKTIV(), 1000);
  ASSERT_TRUE(MNUAKTIVIEREN(0));
  // The bar is removed while it is active, so the call has to give back row 1 before it frees the
  // titles.
  MNUENTFERNEN(0);
  EXPECT_EQ(text(1, 1, 17), "Zeile eins vorher");
  EXPECT_EQ(I_MNUMENU(0).PMKBSTART, nullptr);
  MNUENTFERNEN(1);
  // The two save buffers of the layer are kept for the next bar.
  EXPECT_EQ(plat::heap_in_use(), vorher + 2u * 80 * 2);
}

TEST_F(SaaMnu, TitleAddedToTheActiveBarGetsRoomForItsPullDownAndHelpLine) {
  MNUEINRICHTEN(1, MFSONDER);
  ASSERT_TRUE(MNUAKTIVIEREN(1));
  // The bar was activated with a small pull-down and no help texts. Optionen is larger and has
  // them, so buffers sized at that activation would be too small.
  MNUEINRICHTEN(1, MFOPTIONEN);
  MNUSETPALETTE(PAL_BLAU);  // builds the bar anew
  VIOSSA(1, 25, "Hinweis"_cp, 0x1E);
  // Recorded after the new title and the hint on row 25 are in place; the hint must come back when
  // the help line goes away.
  const Bild vorher = bildschirm();
  // 300 sorts before 500, so F10 lands on the title that was added later.
  spiel({tippe(T_F10), tippe(T_RETURN), ist("F300B1"),
         [] { EXPECT_EQ(text(1, 25, 11), " Ver\x84ndert "); }, tippe(T_ESC)});
  spielen();
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(SaaMnu, PaletteSwitchesAllBarsAndRepaintsTheActiveOne) {
  hauptleiste();
  MNUEINRICHTEN(2, MFSONDER);
  MNUSETPALETTE(PAL_KOBALT);
  EXPECT_EQ(WCSIND_G, PAL_KOBALT);
  EXPECT_EQ(VIOLA(40, 1), 0x30);
  // The marker must vanish with the next palette, which proves that the active bar is painted
  // again and not just recoloured.
  VIOSZ(40, 1, 'x');
  MNUSETPALETTE(PAL_MONO);
  // Bars without titles get the palette too, so one that is set up later starts with the right
  // colours.
  for (uint16_t b = 0; b < 10; ++b) EXPECT_EQ(I_MNUMENU(b).MKBSTATUS.WPALETTE, PAL_MONO);
  EXPECT_EQ(VIOLZ(40, 1), ' ');
  WFEHLER_G = 0;
  MNUSETPALETTE(5);
  EXPECT_EQ(WFEHLER_G, MNU_FALSCHE_OPT);
  // A refused palette number leaves the one in use as it was.
  EXPECT_EQ(WCSIND_G, PAL_MONO);
}

TEST_F(SaaMnu, MonochromeAdapterKeepsAColourSetButDoesNotRepaint) {
  starten(true);
  hauptleiste();
  EXPECT_EQ(I_MNUMENU(0).MKBSTATUS.WPALETTE, PAL_MONO);
  VIOSZ(40, 1, 'x');
  MNUSETPALETTE(PAL_WEISS);
  // The call reports an error, yet the index and the palette of the bars are stored. Only the
  // repaint is left out, so the marker stays until the mono palette is set.
  EXPECT_EQ(WFEHLER_G, MNU_FALSCHE_OPT);
  EXPECT_EQ(WCSIND_G, PAL_WEISS);
  EXPECT_EQ(I_MNUMENU(0).MKBSTATUS.WPALETTE, PAL_WEISS);
  EXPECT_EQ(VIOLZ(40, 1), 'x');
  MNUSETPALETTE(PAL_MONO);
  EXPECT_EQ(VIOLZ(40, 1), ' ');
}

TEST_F(SaaMnu, SavedColourSetReachesEveryBarAtActivation) {
  MNUEINRICHTEN(3, MFSONDER);
  // Sets the two globals directly, without MNUSETPALETTE. The flag makes the next activation hand
  // the index on to all ten bars, not just to the one being activated.
  WCSIND_G = PAL_SCHWARZ;
  BOAKTPAL_G = true;
  ASSERT_TRUE(MNUAKTIVIEREN(3));
  for (uint16_t b = 0; b < 10; ++b) EXPECT_EQ(I_MNUMENU(b).MKBSTATUS.WPALETTE, PAL_SCHWARZ);
}

// -------------------------------------------------------------- fatal ----

struct Fatal {
  const char* name;
  std::function<void()> tun;
  // The number given to I_FEHLER is also the exit code of the program.
  int code;
  std::string art;
};

TEST_F(SaaMnu, BrokenDefinitionsAndStructuresStopWithTheFatalBox) {
  // Title, 24 items and end mark: one item more than DefinitionOf23ItemsIsAccepted allows. The
  // array is static so that the lambdas in the table can use it without a capture.
  static ITEM zuviel[26];
  zuviel[0] = {1, "#X"_cp, {}};
  for (int i = 1; i <= 24; ++i) zuviel[i] = {uint16_t(i + 1), "#Y"_cp, {}};
  zuviel[25] = {MNU_ENDE, {}, {}};
  static const ITEM ohne_ende[] = {{1, "#X"_cp, {}}, {2, "#Y"_cp, {}}};
  const Fatal faelle[] = {
      {"same identifier twice", [] { MNUEINRICHTEN(0, MFDATEI); MNUEINRICHTEN(0, MFDATEI); }, 1009,
       "SAA-Toolbox-Fehler in i_MnuInsList (Datei: SaaMnu1)."},
      {"24 items", [] { MNUEINRICHTEN(0, zuviel); }, 1020,
       "SAA-Toolbox-Fehler in MnuEinrichten (Datei: SaaMnu1)."},
      {"no end mark", [] { MNUEINRICHTEN(0, ohne_ende); }, 1020,
       "SAA-Toolbox-Fehler in MnuEinrichten (Datei: SaaMnu1)."},
      {"bad signature", [] {
         MNUEINRICHTEN(0, MFDATEI);
         MNUEINRICHTEN(0, MFTEST);
         I_MNUMENU(0).PMKBSTART->WMKBSIGN = 0;
         MNUENTFERNEN(0);
       }, 1001, "SAA-Toolbox-Fehler in MnuEntfernen (Datei: SaaMnu1)."},
      {"broken chain", [] {
         MNUEINRICHTEN(0, MFDATEI);
         MNUEINRICHTEN(0, MFOPTIONEN);
         // The back pointer of Optionen now names itself and not File. Inserting 200 between 100
         // and 300 has to pass this spot and must notice that the neighbours disagree.
         PMKB optionen = I_MNUMENU(0).PMKBSTART->PNAECHSTER;
         optionen->PVORIGER = optionen;
         MNUEINRICHTEN(0, MFTEST);
       }, 1008, "SAA-Toolbox-Fehler in i_MnuSetzeZeiger (Datei: SaaMnu1)."},
      {"no memory for a title", [] {
         // With the limit at the present use, the very next allocation fails. In the next case the
         // limit is set only after the title has been registered, so there it hits the activation.
         plat::heap_set_limit(plat::heap_in_use());
         MNUEINRICHTEN(0, MFDATEI);
       }, 1000, "SAA-Toolbox-Fehler in MnuEinrichten (Datei: SaaMnu1)."},
      {"no memory for the pull-down buffers", [] {
         MNUEINRICHTEN(0, MFDATEI);
         plat::heap_set_limit(plat::heap_in_use());
         MNUAKTIVIEREN(0);
       }, 1000, "SAA-Toolbox-Fehler in MnuAktivieren (Datei: SaaMnu1)."},
  };
  for (const Fatal& f : faelle) {
    SCOPED_TRACE(f.name);
    // The case before ended the program and may have left a broken chain, so each one gets a new
    // start.
    starten(false);
    std::string kind;
    // The box waits for Enter; read its kind line while it is up.
    const uint16_t x = uint16_t((80 - (f.art.size() + 6)) / 2 + 1);
    // The first step reads the kind line from the standing box, the second closes it. x follows
    // from the width: a kind of 53 characters gives 59 and column 21 / 2 + 1 = 11.
    spiel({[&] { kind = text(x + 3, 8, uint16_t(f.art.size())); }, tippe(T_RETURN)});
    int code = -1;
    try {
      f.tun();
    } catch (const plat::ProgramExit& e) {
      code = e.code;
    }
    // Lifted before anything else allocates, or the next start would run into the limit as well.
    plat::heap_set_limit(plat::kNoHeapLimit);
    // Mend what the case broke, so that the bar can be freed.
    if (PMKB k = I_MNUMENU(0).PMKBSTART) {
      k->WMKBSIGN = MKB_SIGN;
      // With a single title the ring points to itself, so this line is harmless for the cases that
      // did not break the chain.
      k->PNAECHSTER->PVORIGER = k;
    }
    EXPECT_EQ(code, f.code);
    EXPECT_EQ(STRERRTYP_G.str(), f.art);
    EXPECT_EQ(kind, f.art);
  }
}

// ------------------------------------------------------------- keys ----

struct Fall {
  const char* name;
  std::vector<Schritt> schritte;
  std::vector<std::string> ergebnis;
  // Cases that expect no warning tone leave this out.
  int toene = 0;
};

// The first list is taken by value, so it can be a temporary such as the result of mit_alt and be
// extended in place.
std::vector<Schritt> und(std::vector<Schritt> a, const std::vector<Schritt>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case starts on a fresh main bar and has to lead out of the menu again, because the checks
// after the loop body's script expect "aus" and the untouched screen.
TEST_F(SaaMnu, KeySequencesDriveTheMenu) {
  using I = SaaMnu;
  // Releasing Alt goes back one level, from the pull-down to its title and from the title out of
  // the menu. The release that belongs to Alt+F does not count, or the pull-down would close at
  // once. After a plain title letter the first Alt tap has no effect; the second goes to T300 and
  // the third leaves. Up from item 8 goes to 6, because 7 is the separator, and from item 1 to 9.
  const Fall faelle[] = {
      {"Alt alone highlights the first title, Alt again leaves",
       {alt(true), alt(false), I::ist("T100"), alt(true), alt(false), I::ist("aus")},
       {}},
      {"an Alt tapped in one burst is still seen going down and up",
       {[] {
          // Both changes are staged in one step, so the menu gets no chance to look at the
          // keyboard between them and must work from the staged events.
          plat::stage_flags(plat::kbflag::kAlt, plat::kbflag::kAlt);
          plat::stage_flags(plat::kbflag::kAlt, 0);
        },
        I::ist("T100"), tippe(T_ESC)},
       {}},
      {"Alt+F opens File and the release of Alt keeps it open",
       und(mit_alt(T_A_F), {I::ist("F100B1"), alt(true), alt(false), I::ist("T100"), tippe(T_ESC)}),
       {}},
      {"F10, Down opens, Esc leaves the whole menu",
       {tippe(T_F10), I::ist("T100"), tippe(T_DOWN), I::ist("F100B1"), tippe(T_ESC), I::ist("aus")},
       {}},
      {"F10, Enter, Enter chooses the first item",
       {tippe(T_F10), tippe(T_RETURN), tippe(T_RETURN), I::ist("aus")},
       {"wahl 101"}},
      {"F10 on the title leaves",
       {tippe(T_F10), tippe(T_F10), I::ist("aus")},
       {}},
      {"Left wraps to the right-aligned title, Right back",
       {tippe(T_F10), tippe(T_LEFT), I::ist("T32000"), tippe(T_RIGHT), I::ist("T100"), tippe(T_RIGHT),
        I::ist("T200"), tippe(T_ESC)},
       {}},
      {"Up on the title opens with the bar on the last item",
       {tippe(T_F10), tippe(T_UP), I::ist("F100B9"), tippe(T_RETURN)},
       {"wahl 108"}},
      {"Up and Down skip the separator and wrap",
       {tippe(T_F10), tippe(T_RETURN), tippe(T_UP), I::ist("F100B9"), tippe(T_UP), tippe(T_UP),
        I::ist("F100B6"), tippe(T_DOWN), I::ist("F100B8"), tippe(T_DOWN), tippe(T_DOWN), I::ist("F100B1"),
        tippe(T_END), I::ist("F100B9"), tippe(T_PGUP), I::ist("F100B1"), tippe(T_PGDN), I::ist("F100B9"),
        tippe(T_HOME), I::ist("F100B1"), tippe(T_ESC)},
       {}},
      {"Left and Right in a pull-down open the neighbours",
       {tippe(T_F10), tippe(T_RETURN), tippe(T_DOWN), tippe(T_RIGHT), I::ist("F200B1"), tippe(T_LEFT),
        tippe(T_LEFT), I::ist("F32000B1"), tippe(T_RIGHT), I::ist("F100B1"), tippe(T_ESC)},
       {}},
      {"F10 in a pull-down goes back to its title",
       {tippe(T_F10), tippe(T_RETURN), tippe(T_F10), I::ist("T100"), tippe(T_ESC)},
       {}},
      {"plain letters choose in a pull-down, upper or lower case",
       {tippe(T_F10), tippe(T_RETURN), tippe('l'), tippe(T_F10), tippe(T_RETURN), tippe('Q')},
       {"wahl 102", "wahl 108"}},
      {"Alt plus an item letter is refused with the tone",
       {tippe(T_F10), tippe(T_RETURN), alt(true), tippe(T_A_L), I::ist("F100B1"), alt(false), I::ist("T100"),
        tippe(T_ESC)},
       {},
       1},
      {"a letter without item sounds the tone",
       {tippe(T_F10), tippe(T_RETURN), tippe('z'), tippe(T_F1), I::ist("F100B1"), tippe(T_ESC)},
       {},
       2},
      {"a plain title letter on the highlighted bar opens that pull-down",
       {tippe(T_F10), tippe('o'), I::ist("F300B1"), alt(true), alt(false), I::ist("F300B1"), alt(true),
        alt(false), I::ist("T300"), alt(true), alt(false), I::ist("aus")},
       {}},
      {"letters without title on the highlighted bar do nothing",
       {tippe(T_F10), tippe('x'), I::ist("T100"), tippe(T_ESC)},
       {}},
      {"Alt release in a pull-down opened by keys goes back to the title",
       {tippe(T_F10), tippe(T_RETURN), alt(true), alt(false), I::ist("T100"), tippe(T_ESC)},
       {}},
      {"Alt+O enters the menu at Optionen",
       und(mit_alt(T_A_O), {I::ist("F300B1"), tippe(T_DOWN), tippe(T_RETURN)}),
       {"wahl 302"}},
      {"Alt with a key of no title passes the key on",
       und(mit_alt(T_A_Z), {I::ist("aus"), tippe('x')}),
       {"taste 300", "taste 120"}},
      {"keys outside the menu pass unchanged",
       {tippe(T_F1), tippe(T_RETURN), tippe(T_A_F)},
       {"taste 315", "taste 13", "taste 289"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    starten(false);
    hauptleiste();
    // A text on row 25 and a visible cursor at a known place are what the menu covers or hides;
    // both are compared after the script.
    VIOSSA(1, 25, " F10 oder ALT : Menu  "_cp, 0x1E);
    VIOSETCURSORPOS(7, 12);
    VIOSETCURSORTYP(6, 7);
    const Bild vorher = bildschirm();
    spiel(f.schritte);
    // Keys used by the menu must not show up here; the list holds just the choices and the keys
    // that were passed on.
    EXPECT_EQ(spielen(), f.ergebnis);
    EXPECT_EQ(toene(), f.toene);
    // Afterwards the help line and the cursor are as before, and the bar
    // shows no hotkey colours.
    EXPECT_EQ(lage(), "aus");
    EXPECT_EQ(bildschirm(), vorher);
    uint16_t x, y, a, b;
    VIOGETCURSOR(x, y, a, b);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 7);
  }
}

TEST_F(SaaMnu, SeparatorFirstAndUmlautHotkeys) {
  MNUEINRICHTEN(0, MFSONDER);
  ASSERT_TRUE(MNUAKTIVIEREN(0));
  // Opening cannot put the bar on a separator; Home leaves it where it is.
  spiel({tippe(T_F10), tippe(T_RETURN), ist("F500"), tippe(T_DOWN), ist("F500"), tippe(T_END),
         ist("F500B3"), tippe(T_HOME), ist("F500B3"), tippe(0x84)});
  EXPECT_EQ(spielen(), std::vector<std::string>{"wahl 502"});
  // Lower-case umlauts are stored as capitals: 0x81 becomes 0x9A and 0x84 becomes 0x8E. Index 0 is
  // the first real item, since the separator before it has no entry.
  EXPECT_EQ(titel(0, 500).PHK[0].WKEY, 0x9A);
  EXPECT_EQ(titel(0, 500).PHK[1].CLETTER, '\x8E');
  // In an open pull-down a title letter is no item: the tone.
  spiel({tippe(T_F10), tippe(T_RETURN), tippe('s'), ist("F500"), tippe(0x81)});
  EXPECT_EQ(spielen(), std::vector<std::string>{"wahl 501"});
  // The one tone comes from the s; the umlaut keys of both scripts were accepted.
  EXPECT_EQ(toene(), 1);
}

TEST_F(SaaMnu, InactiveItemsRefuseTheChoice) {
  hauptleiste();
  // The bar may still rest on an inactive item, but Enter and the hotkey are both refused with a
  // tone, and the menu stays open so that another item can be chosen.
  titel(0, 100).PHK[1].BOAKTIV = false;  // Load
  spiel({tippe(T_F10), tippe(T_RETURN), tippe(T_DOWN), tippe(T_RETURN), ist("F100B2"), tippe('l'),
         ist("F100B2"), tippe('s')});
  EXPECT_EQ(spielen(), std::vector<std::string>{"wahl 103"});
  EXPECT_EQ(toene(), 2);
}

TEST_F(SaaMnu, HelpLineFollowsTitlesAndItems) {
  hauptleiste();
  // Four times Down from item 1 of Test passes 2, 4, 5 and ends on 6, Tree, because the separator
  // at 3 is skipped.
  spiel({tippe(T_F10), [] { EXPECT_EQ(text(1, 25, 31), " Du befindest dich im Filemenu."); },
         tippe(T_RIGHT), tippe(T_RETURN), tippe(T_DOWN), tippe(T_DOWN), tippe(T_DOWN), tippe(T_DOWN),
         [] {
           // Tree has no help text: the line stays empty.
           EXPECT_EQ(text(1, 25, 80), std::string(80, ' '));
           // The empty line is still painted in the help colours up to the last column.
           EXPECT_EQ(VIOLA(80, 25), cs().WCS_HZ);
         },
         tippe(T_ESC)});
  spielen();
}

// ------------------------------------------------------------- mouse ----

TEST_F(SaaMnu, MouseSequencesDriveTheMenu) {
  using I = SaaMnu;
  // File covers columns 3 to 6 and Test 9 to 12; the pull-down of File spans columns 1 to 14, with
  // item n on row n + 2 and the separator on row 9. The title stays lit until the pointer reaches
  // an item: (1, 5) is on the frame and keeps "TF100", (5, 3) gives "F100B1". A release on an item
  // chooses it, one on a title or separator puts the bar on item 1, and one outside closes the
  // menu. A key during a drag ends the menu and is passed on, as with "taste 336" for Down.
  const Fall faelle[] = {
      {"a click on a title opens it with the bar on item 1",
       {maus(10, 1, 1), I::ist("TF200"), maus(10, 1, 0), I::ist("F200B1"), tippe(T_ESC)},
       {}},
      {"press on a title, drag onto an item, release chooses it",
       {maus(4, 1, 1), maus(5, 3, 1), I::ist("F100B1"), maus(5, 4, 1), I::ist("F100B2"), maus(5, 4, 0)},
       {"wahl 102"}},
      {"dragging along the bar switches the pull-down",
       {maus(3, 1, 1), maus(10, 1, 1), I::ist("TF200"), maus(16, 1, 1), I::ist("TF300"), maus(16, 1, 0),
        I::ist("F300B1"), tippe(T_ESC)},
       {}},
      {"the blank between words of a title is no title",
       {maus(70, 1, 1), I::ist("TF32000"), maus(71, 1, 1), I::ist("32000"), maus(71, 1, 0)},
       {}},
      {"release on a separator puts the bar on item 1",
       {maus(3, 1, 1), maus(5, 9, 1), I::ist("TF100"), maus(5, 4, 1), maus(5, 9, 1), I::ist("F100"),
        maus(5, 9, 0), I::ist("F100B1"), tippe(T_ESC)},
       {}},
      {"release outside after leaving the items closes the menu",
       {maus(3, 1, 1), maus(5, 5, 1), maus(40, 15, 1), I::ist("F100"), maus(40, 15, 0)},
       {}},
      {"out of the pull-down past its frame closes it while the title is lit",
       {maus(3, 1, 1), maus(1, 5, 1), I::ist("TF100"), maus(40, 15, 1), I::ist("100"), maus(40, 15, 0)},
       {}},
      {"a click outside an open pull-down leaves the menu",
       {tippe(T_F10), tippe(T_RETURN), maus(40, 15, 1), maus(40, 15, 0)},
       {}},
      {"a click on another title while one is lit opens that one",
       {tippe(T_F10), maus(10, 1, 1), maus(10, 1, 0), I::ist("F200B1"), tippe(T_RETURN)},
       {"wahl 201"}},
      {"a click next to the titles is passed on",
       {maus(40, 1, 1), maus(40, 1, 0)},
       {"art 2", "art 5"}},
      {"after a title letter, a click outside leaves nothing behind for the next F10",
       {tippe(T_F10), tippe('f'), I::ist("F100B1"), maus(40, 15, 1), maus(40, 15, 0), I::ist("aus"),
        tippe(T_F10), I::ist("T100"), tippe(T_ESC)},
       {}},
      {"a key while the button is held ends the tracking and is a key",
       {maus(3, 1, 1), I::ist("TF100"), tippe(T_DOWN), I::ist("aus"), tippe(T_F10), I::ist("T100"),
        tippe(T_DOWN), I::ist("F100B1"), maus(5, 4, 1), I::ist("F100B1"), tippe(T_ESC), maus(5, 4, 0)},
       {"taste 336", "art 5"}},
      {"keys count while a button pressed outside the menu is still held",
       {maus(40, 15, 1), tippe(T_F10), I::ist("T100"), tippe(T_RETURN), I::ist("F100B1"), tippe(T_ESC),
        maus(40, 15, 0)},
       {"art 2", "art 5"}},
      {"the same while dragging in a pull-down",
       {maus(3, 1, 1), maus(5, 4, 1), I::ist("F100B2"), tippe(T_RETURN), I::ist("aus")},
       {"taste 13"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    starten(false);
    hauptleiste();
    // Taken with the bar shown but the menu not entered, so leftover hotkey colours, shadows or
    // help text would show as a difference.
    const Bild vorher = bildschirm();
    spiel(f.schritte);
    EXPECT_EQ(spielen(), f.ergebnis);
    EXPECT_EQ(toene(), f.toene);
    EXPECT_EQ(lage(), "aus");
    EXPECT_EQ(bildschirm(), vorher);
  }
}

TEST_F(SaaMnu, ReleaseOnAnInactiveItemSoundsTheToneAndKeepsTheMenu) {
  hauptleiste();
  titel(0, 100).PHK[1].BOAKTIV = false;
  // Row 4 is item 2, Load. The refused release leaves the pull-down open with the bar on it, so
  // Esc is needed to get out.
  spiel({maus(3, 1, 1), maus(6, 4, 1), maus(6, 4, 0), ist("F100B2"), tippe(T_ESC)});
  EXPECT_TRUE(spielen().empty());
  EXPECT_EQ(toene(), 1);
}

}  // namespace

namespace {

// Adds compiled help topics to the menu fixture. The help files are created after the host is up
// and removed before it goes down, the reverse of the set-up order.
class SaaMnuHilfe : public SaaMnu, public HilfeQuelle {
 protected:
  void SetUp() override {
    SaaMnu::SetUp();
    anlegen();
  }
  void TearDown() override {
    abbauen();
    SaaMnu::TearDown();
  }
  // Searches row by row, so a text that is wrapped onto a second row is not found; the topics used
  // here are short enough for one.
  static bool sichtbar(const std::string& s) {
    for (int r = 1; r <= 25; ++r)
      if (text(1, r, 80).find(s) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SaaMnuHilfe, F1ShowsTheTopicOfTheTitleOrOfTheItemAndTheMenuStays) {
  uebersetzen("[M.F] Datei\nDas Filemenu.\n[M.F.N] Neu\nNeue Festplatte auswuchten.\n"
              "[M.T.F] Filter\nDer Feinstaubfilter.\n[H.NOTFOUND] Fehlt\nNicht da.\n");
  hauptleiste();
  // Without this call F1 is an ordinary key for the menu, as the next test shows.
  MNUAUTOHILFE(true);
  const Bild vorher = bildschirm();
  // A lit title changes the help line and the hotkey colours, so the screen behind the first help
  // window needs an image of its own, taken within the script.
  Bild mit_titel{};
  // Esc closes just the help window: the menu is at T100, F100B1 and F200B2 afterwards, exactly
  // where F1 was pressed. The last Esc is the one that leaves the menu.
  spiel({tippe(T_F10), [&] { mit_titel = bildschirm(); }, tippe(T_F1),
         [] { EXPECT_TRUE(sichtbar("Das Filemenu.")); }, tippe(T_ESC), ist("T100"),
         [&] { EXPECT_EQ(bildschirm(), mit_titel); }, tippe(T_RETURN), tippe(T_F1),
         [] { EXPECT_TRUE(sichtbar("Neue Festplatte auswuchten.")); }, tippe(T_ESC), ist("F100B1"),
         tippe(T_RIGHT), tippe(T_DOWN), tippe(T_F1), [] { EXPECT_TRUE(sichtbar("Der Feinstaubfilter.")); },
         tippe(T_ESC), ist("F200B2"), tippe(T_ESC)});
  // F1 is used up by the menu and does not come back as a key event.
  EXPECT_TRUE(spielen().empty());
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(toene(), 0);
}

TEST_F(SaaMnuHilfe, WithoutAutoHelpF1IsAKeyWithoutItem) {
  // The topic exists, so what keeps the help away is the missing MNUAUTOHILFE call and not a
  // missing text.
  uebersetzen("[M.F.N] Neu\nNeue Festplatte auswuchten.\n");
  hauptleiste();
  spiel({tippe(T_F10), tippe(T_RETURN), tippe(T_F1), [] { EXPECT_FALSE(sichtbar("Neue Festplatte")); },
         tippe(T_ESC)});
  spielen();
  EXPECT_EQ(toene(), 1);
}

}  // namespace
