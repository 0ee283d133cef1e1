/*
 * Exercises the dialog layer against an in-memory screen: message boxes, the dressing of dialog
 * windows, their key hints and the one-line input field. A message box does not return until it is
 * closed, so a test first queues checks, keys and clicks, then calls the box, which works through
 * the queue while it waits. The other tests dress a window or feed events to a field directly and
 * read the screen cells afterwards. Screen columns and rows count from 1, and time is read from
 * the fixture's clock in microseconds, which is also how tones are detected.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "screen_fixture.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

class SaaDlg : public DialogTest {};

// BIOS keys: scan code high, character low.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, TASTE_X = 0x2D78, PFEIL = 0x4D00;

// Outer measurements, frame included and shadow excluded. x and y are screen positions starting at
// 1, so x == 0 can stand for "no box found".
struct Box {
  int x, y, w, h;
};

// The box as it stands while the dialog waits.
Box gefunden() {
  // Scans row by row for the upper left corner 0xDA, so the topmost corner wins, then the
  // leftmost. b.x doubles as the flag that ends the outer loop, since break leaves just the inner
  // one.
  Box b{0, 0, 0, 0};
  for (int r = 1; r <= 25 && !b.x; ++r)
    for (int c = 1; c <= 80; ++c)
      if (VIOLZ(uint16_t(c), uint16_t(r)) == 0xDA) {
        b.x = c;
        b.y = r;
        break;
      }
  // The walks below have no limit of their own and look for 0xBF and 0xC0 along the frame. They
  // may start only once a corner was found, and the frame must be complete on the screen.
  if (!b.x) return b;
  int c = b.x + 1;
  while (VIOLZ(uint16_t(c), uint16_t(b.y)) != 0xBF) ++c;
  // Both corners belong to the box, hence the + 1: corners in columns 32 and 48 give a width of
  // 17.
  b.w = c - b.x + 1;
  int r = b.y + 1;
  while (VIOLZ(uint16_t(b.x), uint16_t(r)) != 0xC0) ++r;
  b.h = r - b.y + 1;
  return b;
}

// One text with the box it must produce. Width is the longest shown row plus 6, but at least 17,
// the 11 cells of the hint plus 6. Height is the number of shown rows plus 6: two frame rows, a
// blank row above and below the text, the rule and the hint. Position is (80 - w) / 2 + 1 and (25
// - h) / 2 + 1, rounded down, so 17 x 7 lands at 32, 10.
struct GeometrieFall {
  std::string text;
  Box box;
  std::vector<std::string> zeilen;  // as they stand from (x + 3, y + 2)
};

TEST_F(SaaDlg, BoxGeometry) {
  const std::string vierzig = "Dies ist ein Text mit genau vierzig Zeic";
  ASSERT_EQ(vierzig.size(), 40u);
  std::string lang;  // one line of 100 characters in words of ten
  for (int i = 0; i < 10; ++i) lang += std::string(9, char('a' + i)) + " ";
  // Dropping the last blank leaves 99 characters. Seven words with their six gaps make 69, an
  // eighth would make 79 and exceed 70, so the first row ends there. The blank at index 69 is
  // swallowed and the second row starts at index 70.
  lang.pop_back();
  std::string viele;  // 20 lines, of which the first 17 are shown
  std::vector<std::string> siebzehn;
  for (int i = 0; i < 20; ++i) {
    std::string z = "Zeile " + std::to_string(i + 1);
    // A carriage return separates lines; none stands before the first, which would otherwise add
    // an empty row.
    viele += (i ? "\r" : "") + z;
    if (i < 17) siebzehn.push_back(z);
  }
  const GeometrieFall faelle[] = {
      {"Hallo", {32, 10, 17, 7}, {"Hallo"}},
      {"Elf Zeichen", {32, 10, 17, 7}, {"Elf Zeichen"}},
      {"Das ist ein Info Test\rMit 2 Zeilen", {27, 9, 27, 8}, {"Das ist ein Info Test", "Mit 2 Zeilen"}},
      {vierzig, {18, 10, 46, 7}, {vierzig}},
      // Wider than 70: wrapped at the last blank that fits.
      {lang, {3, 9, 75, 8}, {lang.substr(0, 69), lang.substr(70)}},
      // An unbroken 75 characters: wrapped hard at 70.
      {std::string(75, 'x'), {3, 9, 76, 8}, {std::string(70, 'x'), std::string(5, 'x')}},
      {viele, {32, 2, 17, 23}, siebzehn},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    Box b{};
    std::vector<std::string> zeilen;  // the text area's rows and the one below them
    // Runs inside DLGINFO, while the box is on the screen. It only collects, and the comparison
    // waits until the box has closed; the captured locals outlive that call because both belong to
    // the same loop pass.
    pruefe([&] {
      b = gefunden();
      // Reads one row more than expected, so that a surplus line of text would show up in the
      // blank row under the text.
      for (std::size_t i = 0; i <= f.zeilen.size(); ++i)
        zeilen.push_back(text(b.x + 3, b.y + 2 + int(i), b.w - 6));
    });
    // Must be queued after the check: the box closes on this key, and a check behind it would find
    // no box.
    taste(ENTER);
    const Bild vorher = bildschirm();
    DLGINFO(f.text, DLG_INFO);
    // Closing has to restore the covered cells, shadow included.
    EXPECT_EQ(bildschirm(), vorher);
    EXPECT_EQ(b.x, f.box.x);
    EXPECT_EQ(b.y, f.box.y);
    EXPECT_EQ(b.w, f.box.w);
    EXPECT_EQ(b.h, f.box.h);
    // Also catches a check that never ran. It is an ASSERT because the loop below indexes zeilen
    // by the expected count.
    ASSERT_EQ(zeilen.size(), f.zeilen.size() + 1);
    for (std::size_t i = 0; i < f.zeilen.size(); ++i) {
      std::string soll = f.zeilen[i];
      // Rows are read at the full text width, w - 6, so the expected line is padded with blanks to
      // match.
      soll.resize(std::size_t(b.w - 6), ' ');
      EXPECT_EQ(zeilen[i], soll);
    }
    EXPECT_EQ(zeilen.back(), std::string(std::size_t(b.w - 6), ' '));
  }
}

TEST_F(SaaDlg, FortyCharacterExampleRows) {
  // Without this flag the test would pass even if the queued check were never carried out.
  bool gesehen = false;
  // The box is 46 x 7 at column 18, row 10. Text therefore starts at 18 + 3 = 21, row 12; the rule
  // fills the 44 cells between the frame sides in row 10 + 7 - 3 = 14; and the shadow's first
  // column is 18 + 46 = 64.
  pruefe([&] {
    gesehen = true;
    EXPECT_EQ(text(21, 12, 4), "Dies");
    EXPECT_EQ(text(19, 14, 44), std::string(44, char(0xC4)));  // the rule, row h - 3
    EXPECT_EQ(text(21, 15, 11), "<\xC4\xD9=Eingabe");          // the hint, row h - 2
    EXPECT_EQ(VIOLA(21, 15), ACS_G[PAL_BLAU].WCS_DLG_SF);
    EXPECT_EQ(VIOLA(64, 11), 0x08);  // the shadow
  });
  taste(ENTER);
  DLGINFO("Dies ist ein Text mit genau vierzig Zeic", DLG_INFO);
  EXPECT_TRUE(gesehen);
}

TEST_F(SaaDlg, MessageBoxClosesOnlyOnEnterEscOrItsHint) {
  // "Hallo": box at column 32, row 10, 17 x 7; the hint spans columns 35..45 of row 15.
  struct Fall {
    const char* name;
    // The lambdas reach taste and klick through a SaaDlg reference from inside a derived test
    // class, which compiles only while both are public in the fixture.
    std::function<void(SaaDlg&)> schliessen;
  };
  const Fall faelle[] = {
      {"Enter", [](SaaDlg& t) { t.taste(ENTER); }},
      {"Esc", [](SaaDlg& t) { t.taste(ESC); }},
      {"hint, first column", [](SaaDlg& t) { t.klick(35, 15); }},
      {"hint, last column", [](SaaDlg& t) { t.klick(45, 15); }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    const Bild vorher = bildschirm();
    int offen = 0;
    // Counts the checks that still find the hint on the screen. Each of the three runs after a
    // group of input that must not close the box, so offen ends at 3; a box closed too early
    // leaves it lower.
    auto noch_offen = [&] {
      if (text(35, 15, 11) == "<\xC4\xD9=Eingabe") ++offen;
    };
    taste(F1);
    pruefe(noch_offen);
    taste(TASTE_X);
    taste(PFEIL);
    pruefe(noch_offen);
    // The near misses sit one cell left and right of the span 35..45 and one row above it, so an
    // off-by-one in the hit test closes the box and lowers the count.
    klick(34, 15);  // beside the hint
    klick(46, 15);
    klick(40, 14);  // on the rule
    klick(35, 15, MSM_R_DOWN);  // the right button
    pruefe(noch_offen);
    f.schliessen(*this);
    DLGINFO("Hallo", DLG_INFO);
    EXPECT_EQ(offen, 3);
    // The box goes at the press; only the release of a closing click is left.
    ASSERT_LE(buch->schritte.size(), 1u);
    // The leftover release is carried out, not just dropped, so the mouse button is up again
    // before the next case starts.
    if (!buch->schritte.empty()) buch->schritte.front()();
    buch->schritte.clear();
    EXPECT_EQ(bildschirm(), vorher);
  }
}

TEST_F(SaaDlg, EmptyTextShowsNothingAndIsSilent) {
  const Bild vorher = bildschirm();
  // No key is queued here, so the call has to return by itself. The clock may advance by less than
  // 0.2 seconds, which is how silence is told from a tone.
  const uint64_t t0 = jetzt();
  DLGINFO("", DLG_KRITISCH);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_LT(jetzt() - t0, 200'000u);
}

TEST_F(SaaDlg, WindowFailureSoundsTheWarningToneEvenWhenSwitchedOff) {
  BOBEEPEN_G = false;
  // The tone length is in milliseconds and the clock in microseconds, so 300 here corresponds to
  // the 300'000 demanded below.
  WBEEPDAUER_G = 300;
  const Bild vorher = bildschirm();
  // No room for the control block, then none for the save buffer.
  for (std::size_t mehr : {std::size_t(0), sizeof(WKB)}) {
    // The limit is relative to what is in use now. With 0 extra bytes the first allocation fails;
    // with sizeof(WKB) the control block fits and the next one fails, which takes the path that
    // must give the block back.
    plat::heap_set_limit(plat::heap_in_use() + mehr);
    const std::size_t heap = plat::heap_in_use();
    const uint64_t t0 = jetzt();
    DLGINFO("Hallo", DLG_INFO);
    EXPECT_GE(jetzt() - t0, 300'000u) << mehr;
    EXPECT_EQ(bildschirm(), vorher);
    // Equal usage before and after shows that the half-built window leaves nothing allocated.
    EXPECT_EQ(plat::heap_in_use(), heap);
    // Lifted in every pass, so that the second limit is set from normal conditions and later tests
    // are not starved.
    plat::heap_set_limit(plat::kNoHeapLimit);
  }
}

// Interior and hint attributes of the five colour sets: WCS_DLG, WCS_DLG_SF,
// WCS_WDLG, WCS_FDLG, WCS_WDLG_SF.
struct Farbsatz {
  // The order matters, as kFarben fills these by position. There is no separate hint colour for
  // the critical kind: it shares wdlg_sf with the warning, so a critical box in set 0 has interior
  // 0x4F and hint 0x1F.
  uint16_t dlg, dlg_sf, wdlg, fdlg, wdlg_sf;
};
constexpr Farbsatz kFarben[5] = {
    {0x17, 0x06, 0x60, 0x4F, 0x1F}, {0x70, 0x17, 0x60, 0x4F, 0x1F}, {0x70, 0x30, 0x60, 0x4F, 0x1F},
    {0x70, 0x0F, 0x60, 0x4F, 0x1F}, {0x07, 0x07, 0x78, 0x70, 0x0F},
};

TEST_F(SaaDlg, KindsTakeTheirColoursFromTheCurrentSet) {
  for (uint16_t satz = 0; satz < 5; ++satz) {
    // Switches the colour set before the window is created; the dressing below must follow this
    // index.
    WCSIND_G = satz;
    const Farbsatz& f = kFarben[satz];
    struct {
      uint16_t art, innen, hinweis;
    } const arten[] = {
        {DLG_INFO, f.dlg, f.dlg_sf},
        {DLG_WARNUNG, f.wdlg, f.wdlg_sf},
        {DLG_KRITISCH, f.fdlg, f.wdlg_sf},
        {9, f.dlg, f.dlg_sf},  // unknown kinds look like DLG_INFO
    };
    for (const auto& a : arten) {
      SCOPED_TRACE(testing::Message() << "set " << satz << " kind " << a.art);
      // With x = 10, y = 5 and h = 9 the hint row is 5 + 9 - 2 = 12. The three hints of mask 7
      // start at 13, 27 and 41, each three cells after the end of the one before.
      PWKB p = WINEINRICHTEN(10, 5, 40, 9);
      ASSERT_TRUE(I_DLGAKTIVIEREN("Titel", p, 7, a.art));
      EXPECT_EQ(VIOLA(10, 5), a.innen);   // frame
      EXPECT_EQ(VIOLA(12, 9), a.innen);   // interior
      EXPECT_EQ(VIOLA(13, 12), a.hinweis);
      EXPECT_EQ(VIOLA(27, 12), a.hinweis);
      EXPECT_EQ(VIOLA(41, 12), a.hinweis);
      EXPECT_EQ(VIOLA(11, 6), 0x70);  // title row WCS_DLG_TZ
      // " Titel " has 7 cells, centred in the 38 inside the frame: 11 + (38 - 7) / 2 = 26. Column
      // 27 is thus the T, which has the text colour, while column 11 shows the plain title row.
      EXPECT_EQ(VIOLA(27, 6), ACS_G[satz].WCS_DLG_TT);
      EXPECT_TRUE(p->WINFLAGS.BOSCHATTEN);
      WINENTFERNEN(p);
    }
  }
}

TEST_F(SaaDlg, DressingRowsTitleAndHints) {
  // A 56-column window at column 12, row 3, height 10: hint row 11, rule rows 5 and 10.
  PWKB p = WINEINRICHTEN(12, 3, 56, 10);
  ASSERT_TRUE(I_DLGAKTIVIEREN("Datei laden", p, 7, DLG_INFO));
  const std::string titel = " Datei laden ";  // shorter than w - 5: blanks around it
  // Centring rounds down: 54 inner cells less 13 for the title leave 41, so 20 blanks precede it
  // and it starts in column 33.
  EXPECT_EQ(text(13 + (54 - 13) / 2, 4, 13), titel);
  EXPECT_EQ(VIOLZA(13, 4), 0x7020);
  EXPECT_EQ(text(13, 5, 54), std::string(54, char(0xC4)));
  EXPECT_EQ(VIOLA(13, 5), ACS_G[0].WCS_DLG);
  EXPECT_EQ(text(13, 10, 54), std::string(54, char(0xC4)));
  EXPECT_EQ(text(15, 11, 11), "<\xC4\xD9=Eingabe");
  EXPECT_EQ(text(29, 11, 11), "Esc=Abbruch");
  EXPECT_EQ(text(43, 11, 8), "F1=Hilfe");
  WINENTFERNEN(p);

  // A title of w - 5 characters gets no blanks; an empty one leaves rows 1 and 2 alone.
  p = WINEINRICHTEN(12, 3, 20, 8);
  ASSERT_TRUE(I_DLGAKTIVIEREN(std::string(15, 'T'), p, 1, DLG_INFO));
  // For width 20 the limit is w - 5 = 15, so this title is shown bare. Of the 18 inner cells 3
  // remain, split into one on the left and two on the right.
  EXPECT_EQ(text(13, 4, 18), " " + std::string(15, 'T') + "  ");
  EXPECT_EQ(VIOLA(13, 4), 0x70);
  WINENTFERNEN(p);
  p = WINEINRICHTEN(12, 3, 20, 8);
  ASSERT_TRUE(I_DLGAKTIVIEREN("", p, 1, DLG_INFO));
  // Without a title there is neither a title bar nor a rule beneath it; both rows keep blanks in
  // the interior colour.
  EXPECT_EQ(VIOLZA(13, 4), uint16_t(ACS_G[0].WCS_DLG << 8 | ' '));
  EXPECT_EQ(VIOLZA(13, 5), uint16_t(ACS_G[0].WCS_DLG << 8 | ' '));
  EXPECT_EQ(text(15, 9, 11), "<\xC4\xD9=Eingabe");
  WINENTFERNEN(p);
}

struct HinweisFall {
  // Bit mask of the wanted hints. Comparing 1, 6 and 7 shows that the bits add up, and that a
  // missing hint leaves no gap: with 6, Esc moves up to column 3.
  uint16_t maske;
  std::vector<std::pair<int, std::string>> erwartet;  // window column, text
};

TEST_F(SaaDlg, HintSets) {
  const std::string ret = "<\xC4\xD9=Eingabe";
  // Each hint starts three cells after the previous one ends: "Wiederholen" with its key sign
  // takes 15 cells, so 3 + 15 + 3 = 21. The literal is split after \x84 because the following c is
  // a hex digit and would be read as part of the escape.
  const HinweisFall faelle[] = {
      {1, {{3, ret}}},
      {7, {{3, ret}, {17, "Esc=Abbruch"}, {31, "F1=Hilfe"}}},
      {6, {{3, "Esc=Abbruch"}, {17, "F1=Hilfe"}}},
      {32, {{3, "<\xC4\xD9=Wiederholen"}, {21, "Esc=Abbruch"}}},
      {128, {{3, "Bild\x19=N\x84" "chste"}, {19, "Bild\x18=Vorherige"}, {37, ret}, {51, "F1=Hilfe"}}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.maske);
    PWKB p = WINEINRICHTEN(5, 3, 64, 8);
    ASSERT_TRUE(I_DLGAKTIVIEREN("", p, f.maske, DLG_WARNUNG));
    std::string zeile = text(5, 9, 64);
    // The whole row is built, frame sides and gaps included, so an additional or shifted hint
    // fails as well as a missing one.
    std::string soll(64, ' ');
    soll[0] = char(0xB3);
    soll[63] = char(0xB3);
    for (const auto& [x, t] : f.erwartet) soll.replace(std::size_t(x), t.size(), t);
    EXPECT_EQ(zeile, soll);
    WINENTFERNEN(p);
  }
}

TEST_F(SaaDlg, HintSpansActAsTheirKeys) {
  PWKB p = WINEINRICHTEN(12, 3, 56, 10);  // hint row 11
  ASSERT_TRUE(I_DLGAKTIVIEREN("", p, 7, DLG_INFO));
  // The spans in row 11 are 15..25, 29..39 and 43..50. The table takes both ends of each and the
  // cells just outside, then a wrong row, the right button and a release; 0 means that the event
  // stands for no key.
  struct {
    uint16_t art, spalte, zeile, taste;
  } const faelle[] = {
      {EVENT_L_PRESS, 15, 11, T_RETURN}, {EVENT_L_PRESS, 25, 11, T_RETURN},
      {EVENT_L_PRESS, 29, 11, T_ESC},    {EVENT_L_PRESS, 39, 11, T_ESC},
      {EVENT_L_PRESS, 43, 11, T_F1},     {EVENT_L_PRESS, 50, 11, T_F1},
      {EVENT_L_PRESS, 14, 11, 0},        {EVENT_L_PRESS, 26, 11, 0},
      {EVENT_L_PRESS, 28, 11, 0},        {EVENT_L_PRESS, 40, 11, 0},
      {EVENT_L_PRESS, 51, 11, 0},        {EVENT_L_PRESS, 20, 10, 0},
      {EVENT_R_PRESS, 20, 11, 0},        {EVENT_L_RELEASE, 20, 11, 0},
  };
  for (const auto& f : faelle) {
    EVENT e{};
    e.WART = f.art;
    e.WSPALTE = f.spalte;
    e.WZEILE = f.zeile;
    EXPECT_EQ(I_DLGHINWEISTASTE(p, 7, e), f.taste) << f.spalte << "," << f.zeile;
  }
  WINENTFERNEN(p);
}

TEST_F(SaaDlg, WindowErrorMessage) {
  bool gesehen = false;
  pruefe([&] {
    Box b = gefunden();
    gesehen = true;
    EXPECT_EQ(text(b.x + 3, b.y + 2, 39), "Fenster kann nicht eingerichtet werden.");
    EXPECT_EQ(VIOLA(uint16_t(b.x + 3), uint16_t(b.y + 2)), ACS_G[0].WCS_WDLG);
  });
  taste(ENTER);
  I_DLGFENSTERFEHLER();
  EXPECT_TRUE(gesehen);
}

TEST_F(SaaDlg, ErrorNumberReport) {
  // The cases sit on both sides of the boundary: up to 149 the report is a warning, from 150 on
  // critical.
  struct {
    uint16_t nummer, art;
  } const faelle[] = {{2, DLG_WARNUNG}, {149, DLG_WARNUNG}, {150, DLG_KRITISCH}, {152, DLG_KRITISCH}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.nummer);
    // The expected wording comes from the same lookup the report relies on, so the test fixes the
    // layout and not the texts. They are copied into strings before the dialog runs, since the
    // globals may be written again.
    WERRNR_G = f.nummer;
    I_SAAERRORTEXT();
    const std::string typ(STRERRTYP_G.view()), txt(STRERRTXT_G.view());
    std::vector<std::string> zeilen;
    uint16_t attr = 0;
    pruefe([&] {
      Box b = gefunden();
      attr = VIOLA(uint16_t(b.x + 3), uint16_t(b.y + 2));
      for (int i = 0; i < 5; ++i) zeilen.push_back(text(b.x + 3, b.y + 2 + i, b.w - 6));
    });
    taste(ESC);
    const Bild vorher = bildschirm();
    I_DLGFEHLERNUMMER(f.nummer);
    EXPECT_EQ(bildschirm(), vorher);
    ASSERT_EQ(zeilen.size(), 5u);
    const uint16_t soll = f.art == DLG_KRITISCH ? ACS_G[0].WCS_FDLG : ACS_G[0].WCS_WDLG;
    EXPECT_EQ(attr, soll);
    EXPECT_EQ(zeilen[0].substr(0, typ.size()), typ);
    EXPECT_EQ(zeilen[1].find_first_not_of(' '), std::string::npos);
    // The labels are padded to 18 characters so that the colons align. Only the prefix is
    // compared, because the row is filled up with blanks to the box width.
    EXPECT_EQ(zeilen[2].substr(0, 18 + std::to_string(f.nummer).size()),
              "Fehlernummer    : " + std::to_string(f.nummer));
    EXPECT_EQ(zeilen[3].substr(0, 18 + txt.size()), "Art des Fehlers : " + txt);
  }
  const Bild vorher = bildschirm();
  // Number 0 means no error: nothing may appear, and as no key is queued the call must not wait.
  I_DLGFEHLERNUMMER(0);
  EXPECT_EQ(bildschirm(), vorher);
}

// ---- the input line ----

EVENT key(uint16_t code, uint16_t flags = 0) {
  EVENT e{};
  e.WART = EVENT_TASTE;
  e.WTASTE = code;
  e.WKBFLAGS = flags;
  return e;
}

EVENT maus(uint16_t spalte, uint16_t zeile) {
  EVENT e{};
  e.WART = EVENT_L_PRESS;
  e.WSPALTE = spalte;
  e.WZEILE = zeile;
  return e;
}

std::vector<EVENT> tippe(const std::string& s) {
  std::vector<EVENT> v;
  // The cast to uint8_t keeps characters above 0x7F intact. Where char is signed, 0x84 would
  // otherwise widen to 0xFF84 and no longer be a typed character.
  for (char c : s) v.push_back(key(uint8_t(c)));
  return v;
}

std::vector<EVENT> mal(int n, EVENT e) { return std::vector<EVENT>(std::size_t(n), e); }

// Joins event lists in the given order, so a case can mix single keys, repeated keys and typed
// text.
std::vector<EVENT> und(std::initializer_list<std::vector<EVENT>> teile) {
  std::vector<EVENT> v;
  for (const auto& t : teile) v.insert(v.end(), t.begin(), t.end());
  return v;
}

// One editing session: the starting text and field settings, the events, and the state expected
// afterwards. breite is the number of visible cells and max the longest text; either may be the
// larger one, and the cases cover both.
struct EingabeFall {
  const char* name;
  std::string start;
  uint16_t breite, max;
  bool einfuegen;
  std::vector<EVENT> events;
  std::string text;   // after take-over
  int cursor;         // WECURSOR - WESPALTE
  int beeps;
  std::string sichtbar;  // the field's cells; empty: not checked
};

std::string abc(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('A' + i % 26);
  return s;
}

TEST_F(SaaDlg, InputLine) {
  // The field scrolls when the text outgrows it. With 40 characters in 38 cells the cursor stands
  // behind the text in cell 37, so the view starts at character 3 and ends in a blank. Moving
  // right past the text adds nothing by itself; the skipped blanks join the text when a character
  // is typed, as in "ab  c". With a limit of 25, typing works at position 24 and beeps at 25.
  const EingabeFall faelle[] = {
      {"start puts the cursor after the text", "Hallo", 20, 25, true, {}, "Hallo", 5, 0,
       "Hallo" + std::string(15, ' ')},
      {"end on a text longer than the field", abc(40), 38, 128, true, {}, abc(40), 37, 0,
       abc(40).substr(3) + " "},
      {"home shows the start", abc(40), 38, 128, true, {key(T_HOME)}, abc(40), 0, 0,
       abc(40).substr(0, 38)},
      {"right moves over blanks within the width", "", 36, 25, true, mal(35, key(T_RIGHT)), "",
       35, 0, ""},
      {"right stops at the field end beyond the limit", "", 36, 25, true, mal(40, key(T_RIGHT)),
       "", 35, 0, ""},
      {"typing beyond the limit beeps", "", 36, 25, true,
       und({mal(25, key(T_RIGHT)), tippe("x")}), "", 25, 1, ""},
      {"typing at the limit works", "", 36, 25, true, und({mal(24, key(T_RIGHT)), tippe("x")}),
       std::string(24, ' ') + "x", 25, 0, ""},
      {"right scrolls the text within the limit", "abcdefg", 5, 10, true,
       und({{key(T_HOME)}, mal(5, key(T_RIGHT))}), "abcdefg", 4, 0, "bcdef"},
      {"left scrolls back", "abcdefg", 5, 10, true, mal(7, key(T_LEFT)), "abcdefg", 0, 0,
       "abcde"},
      {"insert mode with the limit reached beeps", "", 40, 128, true,
       tippe(std::string(128, 'a') + "b"), std::string(128, 'a'), 39, 1,
       std::string(39, 'a') + "a"},
      {"overwrite mode replaces the last character", "", 40, 128, false,
       tippe(std::string(128, 'a') + "b"), std::string(127, 'a') + "b", 39, 0,
       std::string(39, 'a') + "b"},
      {"blanks before a typed character join the text", "ab", 20, 25, true,
       und({mal(2, key(T_RIGHT)), tippe("c")}), "ab  c", 5, 0, "ab  c" + std::string(15, ' ')},
      {"insert in the middle", "Hlo", 10, 25, true, und({{key(T_HOME), key(T_RIGHT)}, tippe("a")}),
       "Halo", 2, 0, "Halo      "},
      {"overwrite in the middle", "Hlo", 10, 25, false,
       und({{key(T_HOME), key(T_RIGHT)}, tippe("a")}), "Hao", 2, 0, "Hao       "},
      {"delete under the cursor", "Hallo", 10, 25, true, {key(T_HOME), key(T_RIGHT), key(T_DEL)},
       "Hllo", 1, 0, "Hllo      "},
      {"delete beyond the text beeps", "Hallo", 10, 25, true, {key(T_DEL)}, "Hallo", 5, 1, ""},
      {"shift delete empties the field", "Hallo", 10, 25, true,
       {key(T_DEL, LEFT_SHIFT)}, "", 0, 0, std::string(10, ' ')},
      {"backspace", "Hallo", 10, 25, true, {key(T_BACKSPACE)}, "Hall", 4, 0, "Hall      "},
      {"backspace at the first cell beeps", "Hallo", 10, 25, true, {key(T_HOME), key(T_BACKSPACE)},
       "Hallo", 0, 1, ""},
      {"comma with a shift flag and no num lock deletes", "Hallo", 10, 25, true,
       {key(T_HOME), key(',', CAPS_LOCK)}, "allo", 0, 0, ""},
      {"comma with num lock types", "Hallo", 10, 25, true, {key(',', NUM_LOCK | CAPS_LOCK)},
       "Hallo,", 6, 0, ""},
      {"comma without flags types", "Hallo", 10, 25, true, {key(',')}, "Hallo,", 6, 0, ""},
      {"dialog keys are left alone", "Hallo", 10, 25, true,
       {key(T_RETURN), key(T_ESC), key(T_TAB), key(T_SHIFT_TAB)}, "Hallo", 5, 0, ""},
      {"keys without a function beep", "Hallo", 10, 25, true, {key(T_F1), key(5), key(T_UP)},
       "Hallo", 5, 3, ""},
      {"umlauts are typed", "", 10, 25, true, tippe("\x84\xE1"), "\x84\xE1", 2, 0, ""},
      {"a click moves the cursor", "Hallo", 10, 25, true, und({{maus(11, 5)}, tippe("X")}),
       "HXallo", 2, 0, ""},
      {"a click outside the field is ignored", "Hallo", 10, 25, true,
       {maus(20, 5), maus(12, 6), maus(9, 5)}, "Hallo", 5, 0, ""},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Fills the row with dots first, so that a cell written beyond the field can be recognised at
    // the end.
    VIOSWZA(1, 5, 80, 1, '.', 0x07);
    DLGEINGABE feld{};
    feld.STREINGABE.assign(f.start);
    feld.WEATTR = 0x1F;
    feld.WESPALTE = 10;
    feld.WEZEILE = 5;
    feld.WEBREITE = f.breite;
    feld.WEMAXLAENGE = f.max;
    feld.BOEINFUEGEN = f.einfuegen;
    EVENT e{};
    // Has to come before the events: it draws the field and puts the cursor behind the text. The
    // event argument is empty here.
    I_DLGEINGABE(feld, e, DLG_EINGABE_START);
    // Beeps are counted by the time they take: ten seconds each.
    WBEEPDAUER_G = 10000;
    const uint64_t t0 = jetzt();
    for (EVENT ev : f.events) I_DLGEINGABE(feld, ev, DLG_EINGABE_EVENT);
    // Integer division drops the small amounts of time that drawing takes, leaving just the number
    // of ten-second tones.
    EXPECT_EQ(int((jetzt() - t0) / 10'000'000), f.beeps);
    // The edited text is compared in STREINGABE after this call, which takes it over into the
    // field record.
    I_DLGEINGABE(feld, e, DLG_EINGABE_UEBERNEHMEN);
    EXPECT_EQ(feld.STREINGABE.str(), f.text);
    EXPECT_EQ(int(feld.WECURSOR) - 10, f.cursor);
    uint16_t c, r, start, stop;
    VIOGETCURSOR(c, r, start, stop);
    // The hardware cursor must agree with the field's own WECURSOR, which is a screen column and
    // not an index into the text.
    EXPECT_EQ(c, feld.WECURSOR);
    EXPECT_EQ(r, 5);
    if (!f.sichtbar.empty()) {
      EXPECT_EQ(text(10, 5, int(f.sichtbar.size())), f.sichtbar);
      EXPECT_EQ(VIOLA(10, 5), 0x1F);
    }
    EXPECT_EQ(VIOLZ(uint16_t(10 + std::min<int>(f.breite, 128)), 5), '.');  // nothing past the field
  }
}

TEST_F(SaaDlg, InsertKeySwitchesModeAndCursorShape) {
  DLGEINGABE feld{};
  feld.WEATTR = 0x1F;
  feld.WESPALTE = 10;
  feld.WEZEILE = 5;
  feld.WEBREITE = 20;
  feld.WEMAXLAENGE = 20;
  feld.BOEINFUEGEN = true;
  EVENT e{};
  I_DLGEINGABE(feld, e, DLG_EINGABE_START);
  EVENT ins = key(T_INS);
  I_DLGEINGABE(feld, ins, DLG_EINGABE_EVENT);
  EXPECT_FALSE(feld.BOEINFUEGEN);
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(stop, 7);
  I_DLGEINGABE(feld, ins, DLG_EINGABE_EVENT);
  EXPECT_TRUE(feld.BOEINFUEGEN);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);
}

// Drawing the input line looks where the pointer is; a click that came in
// meanwhile still reaches the events, press and release.
TEST_F(SaaDlg, DrawingTheInputLineLeavesAWaitingClickToTheEvents) {
  DLGEINGABE feld{};
  feld.STREINGABE.assign("text");
  feld.WEATTR = 0x1F;
  feld.WESPALTE = 10;
  feld.WEZEILE = 5;
  feld.WEBREITE = 15;
  feld.WEMAXLAENGE = 20;
  // Press and release are both reported before the field is drawn, so they are already waiting
  // when the drawing asks for the pointer position.
  plat::mouse_report(12, 5, MSM_L_DOWN);
  plat::mouse_report(12, 5, 0);
  EVENT e{};
  I_DLGEINGABE(feld, e, DLG_EINGABE_START);
  EXPECT_EQ(text(10, 5, 4), "text");
  std::vector<uint16_t> arten;
  // Six calls leave room for empty and movement events in between; these are filtered out, as only
  // the order of press and release counts.
  for (int i = 0; i < 6; ++i) {
    UTLEVENT(e);
    if (e.WART != EVENT_NULL && e.WART != EVENT_MOUSE_MOVE) arten.push_back(e.WART);
  }
  EXPECT_EQ(arten, (std::vector<uint16_t>{EVENT_L_PRESS, EVENT_L_RELEASE}));
}

TEST_F(SaaDlg, RestartingAFieldShowsItsNewText) {
  DLGEINGABE feld{};
  feld.STREINGABE.assign("alt und lang");
  feld.WEATTR = 0x1F;
  feld.WESPALTE = 10;
  feld.WEZEILE = 5;
  feld.WEBREITE = 15;
  feld.WEMAXLAENGE = 20;
  EVENT e{};
  I_DLGEINGABE(feld, e, DLG_EINGABE_START);
  // The new text is 9 characters shorter than the old one. The second start must blank the
  // remaining cells and set the cursor anew, to 10 + 3 = 13, instead of keeping the state of the
  // first.
  feld.STREINGABE.assign("neu");
  I_DLGEINGABE(feld, e, DLG_EINGABE_START);
  EXPECT_EQ(text(10, 5, 15), "neu" + std::string(12, ' '));
  EXPECT_EQ(feld.WECURSOR, 13);
}

}  // namespace
