#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <algorithm>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"
#include "screen_fixture.h"
#include "toene.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// A screen that is not blank, so that every lost cell shows.
void muster() {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      VIOSZA(uint16_t(c), uint16_t(r), uint8_t('a' + (c + r) % 26), uint16_t((c * 7 + r) & 0x7F));
}

class SaaWin : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &plat::install_headless(mono());
    SAASTART();
  }
  void TearDown() override {
    plat::heap_set_limit(plat::kNoHeapLimit);
    for (PWKB p : fenster) WINENTFERNEN(p);
  }
  virtual bool mono() const { return false; }

  // A window the fixture removes at the end.
  PWKB neu(int x, int y, int w, int h) {
    PWKB p = WINEINRICHTEN(uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h));
    if (p) fenster.push_back(p);
    return p;
  }
  void weg(PWKB p) {
    ASSERT_TRUE(WINENTFERNEN(p));
    std::erase(fenster, p);
  }

  plat::HeadlessBackend* backend = nullptr;
  std::vector<PWKB> fenster;
};

struct Groesse {
  int x, y, w, h;
  bool passt;
};

TEST_F(SaaWin, WindowMustFitOnTheScreen) {
  const Groesse faelle[] = {
      {71, 1, 10, 5, true},   // x + w = 81 = last column + 1
      {72, 1, 10, 5, false},  //
      {1, 21, 10, 5, true},   // y + h = 26
      {1, 22, 10, 5, false},  //
      {1, 1, 80, 25, true},   // the whole screen
      {0, 1, 10, 5, false},   // left of column 1
      {1, 0, 10, 5, false},   // above row 1
      {5, 5, 2, 5, false},    // narrower than its frame
      {5, 5, 5, 2, false},    // lower than its frame
  };
  for (const auto& f : faelle) {
    WFEHLER_G = 0;
    PWKB p = neu(f.x, f.y, f.w, f.h);
    EXPECT_EQ(p != nullptr, f.passt) << f.x << "," << f.y << " " << f.w << "x" << f.h;
    if (!f.passt) {
      EXPECT_EQ(WFEHLER_G, WIN_ZU_GROSS);
    }
  }
}

TEST_F(SaaWin, NewBlockOnAColourAdapter) {
  PWKB p = neu(10, 5, 30, 8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->WWKBSIGN, 0x4B52);
  EXPECT_EQ(p->WTITELATTR, 0x71);
  EXPECT_EQ(p->WRAHMENATTR, 0x71);
  EXPECT_EQ(p->WINNENATTR, 0x70);
  EXPECT_EQ(p->WCURSORSTART, 6);
  EXPECT_EQ(p->WCURSORSTOP, 7);
  EXPECT_EQ(p->WCURSORSPALTE, 1);
  EXPECT_EQ(p->WCURSORZEILE, 1);
  EXPECT_EQ(p->WINFLAGS.BTITELPOS, WIN_TITEL_OZ);
  EXPECT_FALSE(p->WINFLAGS.BOCURSORAN);
  EXPECT_FALSE(p->WINFLAGS.BOSICHTBAR);
  EXPECT_EQ(p->WINFLAGS.BRAHMENTYP, 0);
  EXPECT_EQ(p->WSCHNITTE, 0);
  EXPECT_EQ(p->PSTRTITEL, nullptr);
  EXPECT_EQ(p->PWBUFFER, nullptr);
}

class SaaWinMono : public SaaWin {
  bool mono() const override { return true; }
};

TEST_F(SaaWinMono, NewBlockOnAMonochromeAdapter) {
  PWKB p = neu(10, 5, 30, 8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->WTITELATTR, 7);
  EXPECT_EQ(p->WRAHMENATTR, 7);
  EXPECT_EQ(p->WINNENATTR, 7);
  EXPECT_EQ(p->WCURSORSTART, 11);
  EXPECT_EQ(p->WCURSORSTOP, 12);
}

TEST_F(SaaWin, BadHandlesAreRefused) {
  PWKB p = neu(10, 5, 30, 8);
  WKB kopie = *p;  // a block with a signature that the layer never made
  WFEHLER_G = 0;
  EXPECT_FALSE(WINAKTIVIEREN(&kopie));
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_PWKB);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETTITEL(nullptr, "x", 0));
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_PWKB);
  weg(p);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINENTFERNEN(p));  // already removed
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_PWKB);
  EXPECT_FALSE(WINVERSTECKEN(p));
  EXPECT_FALSE(WINSETATTRI(p, 1, 1, 1));
  EXPECT_FALSE(WINSCHATTENEIN(p));
}

TEST_F(SaaWin, Shadow) {
  PWKB rand79 = neu(70, 5, 10, 5);  // right edge 79
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSCHATTENEIN(rand79));
  EXPECT_EQ(WFEHLER_G, WIN_AUSSERHALB);
  PWKB unten = neu(10, 20, 10, 6);  // bottom row 25
  EXPECT_FALSE(WINSCHATTENEIN(unten));
  EXPECT_EQ(WFEHLER_G, WIN_AUSSERHALB);

  PWKB p = neu(69, 5, 10, 5);  // right edge 78: the shadow fits exactly
  EXPECT_TRUE(WINSCHATTENEIN(p));
  ASSERT_TRUE(WINAKTIVIEREN(p));
  // Colour adapter: the shadow changes attributes only, two columns right, one row below.
  for (int r = 6; r <= 10; ++r) {
    EXPECT_EQ(VIOLA(79, uint16_t(r)), 0x08);
    EXPECT_EQ(VIOLA(80, uint16_t(r)), 0x08);
  }
  for (int c = 71; c <= 78; ++c) EXPECT_EQ(VIOLA(uint16_t(c), 10), 0x08);
  EXPECT_NE(VIOLA(79, 5), 0x08);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSCHATTENEIN(p));
  EXPECT_EQ(WFEHLER_G, WIN_FALSCHE_OPT);
  EXPECT_TRUE(WINVERSTECKEN(p));
  EXPECT_FALSE(WINSCHATTENEIN(p));  // hidden counts as activated
  EXPECT_EQ(WFEHLER_G, WIN_FALSCHE_OPT);
}

TEST_F(SaaWin, FirstShowDrawsFrameAndClearsTheInside) {
  muster();
  PWKB p = neu(10, 5, 12, 5);
  ASSERT_TRUE(WINAKTIVIEREN(p));
  EXPECT_TRUE(WINISAKTIV(p));
  EXPECT_EQ(VIOLZA(10, 5), 0x71DA);
  EXPECT_EQ(VIOLZA(21, 5), 0x71BF);
  EXPECT_EQ(VIOLZA(10, 9), 0x71C0);
  EXPECT_EQ(VIOLZA(21, 9), 0x71D9);
  EXPECT_EQ(VIOLZA(15, 5), 0x71C4);
  EXPECT_EQ(VIOLZA(10, 7), 0x71B3);
  for (int r = 6; r <= 8; ++r)
    for (int c = 11; c <= 20; ++c) EXPECT_EQ(VIOLZA(uint16_t(c), uint16_t(r)), 0x7020);
  // The hardware cursor is hidden and stands on inner (1, 1).
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(start, 32);
  EXPECT_TRUE(p->WINFLAGS.BOSICHTBAR);
  EXPECT_EQ(p->WSCHNITTE, 1);
}

struct TitelFall {
  uint16_t position;
  int spalte, zeile;
};

TEST_F(SaaWin, TitlePositions) {
  // Window at column 5, row 3, 40 x 10; "Datei laden" has 11 characters.
  const TitelFall faelle[] = {
      {WIN_TITEL_OL, 7, 3},  {WIN_TITEL_OZ, 19, 3},  {WIN_TITEL_OR, 32, 3},
      {WIN_TITEL_UL, 7, 12}, {WIN_TITEL_UZ, 19, 12}, {WIN_TITEL_UR, 32, 12},
  };
  PWKB p = neu(5, 3, 40, 10);
  ASSERT_TRUE(WINAKTIVIEREN(p));
  for (const auto& f : faelle) {
    ASSERT_TRUE(WINSETTITEL(p, "Datei laden", f.position));
    EXPECT_EQ(text(f.spalte, f.zeile, 11), "Datei laden") << f.position;
    EXPECT_EQ(VIOLA(uint16_t(f.spalte), uint16_t(f.zeile)), p->WTITELATTR);
    // No blanks around it: the frame goes on right before and after.
    EXPECT_EQ(VIOLZ(uint16_t(f.spalte - 1), uint16_t(f.zeile)), 0xC4);
    EXPECT_EQ(VIOLZ(uint16_t(f.spalte + 11), uint16_t(f.zeile)), 0xC4);
    // The new frame has wiped the previous title.
    const int andere = f.zeile == 3 ? 12 : 3;
    EXPECT_EQ(text(6, andere, 38), std::string(38, char(0xC4)));
  }
}

TEST_F(SaaWin, TitleErrors) {
  PWKB p = neu(5, 3, 20, 5);
  ASSERT_TRUE(WINSETTITEL(p, "Alt", WIN_TITEL_OL));
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETTITEL(p, std::string(17, 'x'), WIN_TITEL_OL));  // w - 3 characters
  EXPECT_EQ(WFEHLER_G, WIN_TITEL_LAENGE);
  ASSERT_TRUE(WINAKTIVIEREN(p));  // a refused title keeps the old one
  EXPECT_EQ(text(6, 3, 6), "\xC4" "Alt\xC4\xC4");
  EXPECT_TRUE(WINSETTITEL(p, std::string(16, 'y'), WIN_TITEL_OL));   // w - 4 fits
  EXPECT_FALSE(WINSETTITEL(p, "Neu", 6));
  EXPECT_EQ(WFEHLER_G, WIN_FALSCHE_OPT);
  EXPECT_EQ(text(7, 3, 16), std::string(16, 'y'));
  EXPECT_EQ(p->WINFLAGS.BTITELPOS, WIN_TITEL_OL);
}

TEST_F(SaaWin, AttributesOnTopAtOnceBelowAtTheNextActivation) {
  PWKB a = neu(5, 3, 20, 6);
  PWKB b = neu(40, 3, 20, 6);
  ASSERT_TRUE(WINAKTIVIEREN(a));
  WINSSA(1, 1, "Text", 0x70);
  ASSERT_TRUE(WINSETATTRI(a, 0, 0x4F, 0x1E));
  EXPECT_EQ(VIOLA(5, 3), 0x4F);        // frame
  EXPECT_EQ(VIOLA(6, 4), 0x1E);        // inner cells take the attribute
  EXPECT_EQ(text(6, 4, 4), "Text");    // and keep their characters
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETATTRI(a, 256, 0, 0));
  EXPECT_EQ(WFEHLER_G, WIN_FALSCHE_OPT);

  ASSERT_TRUE(WINAKTIVIEREN(b));
  ASSERT_TRUE(WINSETATTRI(a, 0, 0x2F, 0x3E));  // a is not on top
  EXPECT_EQ(VIOLA(5, 3), 0x4F);
  EXPECT_TRUE(a->WINFLAGS.BOTRAENDERN);
  EXPECT_TRUE(a->WINFLAGS.BODAAENDERN);
  ASSERT_TRUE(WINAKTIVIEREN(a));
  EXPECT_EQ(VIOLA(5, 3), 0x2F);
  EXPECT_EQ(VIOLA(6, 4), 0x3E);
  EXPECT_FALSE(a->WINFLAGS.BOTRAENDERN);
  EXPECT_FALSE(a->WINFLAGS.BODAAENDERN);
  WINCLS();  // the viewport took the new inner attribute
  EXPECT_EQ(VIOLA(10, 5), 0x3E);
}

TEST_F(SaaWin, OverlappingWindowsRestoreTheScreenExactly) {
  muster();
  const Bild vorher = bildschirm();
  const std::size_t heap = plat::heap_in_use();

  PWKB a = neu(5, 5, 30, 10);
  PWKB b = neu(20, 8, 30, 10);
  ASSERT_TRUE(WINSCHATTENEIN(a));
  ASSERT_TRUE(WINSCHATTENEIN(b));
  ASSERT_TRUE(WINAKTIVIEREN(a));
  WINSS(1, 1, "Fenster A");
  ASSERT_TRUE(WINAKTIVIEREN(b));
  WINSS(1, 1, "Fenster B");
  EXPECT_EQ(b->WSCHNITTE, 0b11);
  const Bild mit_b_oben = bildschirm();

  ASSERT_TRUE(WINAKTIVIEREN(a));  // A comes to the top
  EXPECT_TRUE(WINISAKTIV(a));
  EXPECT_EQ(text(6, 6, 9), "Fenster A");
  EXPECT_EQ(VIOLZA(34, 9), 0x71B3);  // A's right frame lies over B
  EXPECT_EQ(VIOLA(35, 9), 0x08);     // and its shadow
  EXPECT_EQ(VIOLZA(49, 8), 0x71BF);  // B's part beside A is still there
  EXPECT_EQ(VIOLZA(50, 12), mit_b_oben[11 * 80 + 49]);  // B outside A is untouched
  EXPECT_EQ(a->WSCHNITTE, 0b11);

  ASSERT_TRUE(WINAKTIVIEREN(b));  // and back
  EXPECT_EQ(bildschirm(), mit_b_oben);

  ASSERT_TRUE(WINAKTIVIEREN(a));
  weg(a);
  weg(b);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(plat::heap_in_use(), heap);
}

// Any sequence of showing, restacking and hiding leaves on the screen what the
// stack paints from the bottom up, and removing everything gives the screen back.
TEST_F(SaaWin, EveryRestackShowsTheStackAsPaintedFromTheBottom) {
  struct Fenster {
    PWKB p;
    int x, y, w, h;
    bool schatten;
    uint8_t fuellung;
  };
  // The screen as the stack would paint it, window by window with its shadow.
  auto gemalt = [](Bild b, const std::vector<Fenster>& stapel) {
    auto zelle = [&b](int c, int r) -> uint16_t& { return b[std::size_t((r - 1) * 80 + c - 1)]; };
    for (const Fenster& f : stapel) {
      const int x2 = f.x + f.w - 1, y2 = f.y + f.h - 1;
      for (int r = f.y; r <= y2; ++r)
        for (int c = f.x; c <= x2; ++c) {
          uint8_t z = f.fuellung;
          if (r == f.y || r == y2) z = c == f.x ? (r == f.y ? 0xDA : 0xC0) : c == x2 ? (r == f.y ? 0xBF : 0xD9) : 0xC4;
          else if (c == f.x || c == x2) z = 0xB3;
          zelle(c, r) = uint16_t((z == f.fuellung ? 0x70 : 0x71) << 8 | z);
        }
      if (!f.schatten) continue;
      for (int r = f.y + 1; r <= y2 + 1; ++r)
        for (int c = x2 + 1; c <= x2 + 2; ++c) zelle(c, r) = uint16_t(0x0800 | (zelle(c, r) & 0xFF));
      for (int c = f.x + 2; c <= x2; ++c) zelle(c, y2 + 1) = uint16_t(0x0800 | (zelle(c, y2 + 1) & 0xFF));
    }
    return b;
  };
  for (unsigned lauf = 0; lauf < 50; ++lauf) {
    SCOPED_TRACE(lauf);
    muster();
    const Bild vorher = bildschirm();
    std::mt19937 zufall(lauf);
    std::vector<Fenster> alle;
    for (int i = 0; i < 6; ++i) {
      const int w = 3 + int(zufall() % 30), h = 3 + int(zufall() % 10);
      const int x = 1 + int(zufall() % unsigned(79 - w)), y = 1 + int(zufall() % unsigned(25 - h));
      PWKB p = neu(x, y, w, h);
      ASSERT_NE(p, nullptr);
      alle.push_back({p, x, y, w, h, WINSCHATTENEIN(p), uint8_t('0' + i)});
    }
    std::vector<Fenster> stapel;
    auto auf_dem_stapel = [&stapel](PWKB p) {
      return std::find_if(stapel.begin(), stapel.end(), [p](const Fenster& f) { return f.p == p; });
    };
    for (int schritt = 0; schritt < 40; ++schritt) {
      SCOPED_TRACE(schritt);
      const Fenster& f = alle[zufall() % alle.size()];
      auto pos = auf_dem_stapel(f.p);
      if (zufall() % 3 != 0) {
        const bool erstmals = !f.p->WINFLAGS.BOSICHTBAR && !f.p->WINFLAGS.BOVERSTECKT;
        ASSERT_TRUE(WINAKTIVIEREN(f.p));
        if (erstmals) WINSWZ(1, 1, uint16_t(f.w - 2), uint16_t(f.h - 2), f.fuellung);
        if (pos != stapel.end()) stapel.erase(pos);
        stapel.push_back(f);
      } else {
        ASSERT_EQ(WINVERSTECKEN(f.p), pos != stapel.end());
        if (pos != stapel.end()) stapel.erase(pos);
      }
      ASSERT_EQ(bildschirm(), gemalt(vorher, stapel));
    }
    for (const Fenster& f : alle) weg(f.p);
    ASSERT_EQ(bildschirm(), vorher);
  }
}

TEST_F(SaaWin, ARestackReachesTheTerminalAsOneUpdate) {
  muster();
  PWKB a = neu(5, 5, 30, 10);
  PWKB b = neu(20, 8, 30, 10);
  ASSERT_TRUE(WINAKTIVIEREN(a));
  ASSERT_TRUE(WINAKTIVIEREN(b));
  plat::poll();
  const long vorher = backend->writes();
  const std::string gesendet = backend->output();
  ASSERT_TRUE(WINAKTIVIEREN(a));
  EXPECT_EQ(backend->writes(), vorher);  // nothing goes out while the stack is rebuilt
  plat::poll();
  EXPECT_EQ(backend->writes(), vorher + 1);
  EXPECT_GT(backend->output().size(), gesendet.size());
}

TEST_F(SaaWin, RemovingTheLowerWindowFirstKeepsTheUpperOne) {
  muster();
  const Bild vorher = bildschirm();
  PWKB a = neu(5, 5, 30, 10);
  PWKB b = neu(20, 8, 30, 10);
  PWKB c = neu(60, 2, 10, 5);  // apart from both
  ASSERT_TRUE(WINAKTIVIEREN(a));
  ASSERT_TRUE(WINAKTIVIEREN(b));
  ASSERT_TRUE(WINAKTIVIEREN(c));
  EXPECT_EQ(c->WSCHNITTE, 1);
  WINSS(1, 1, "C");
  const Bild mit_allen = bildschirm();
  weg(a);
  EXPECT_TRUE(WINISAKTIV(c));
  // B's position moved down and its overlap set with it: only the screen is left below.
  EXPECT_EQ(b->WSCHNITTE, 1);
  EXPECT_EQ(VIOLZA(20, 8), 0x71DA);
  EXPECT_EQ(VIOLZA(61, 3), mit_allen[2 * 80 + 60]);
  EXPECT_EQ(VIOLZA(6, 6), vorher[5 * 80 + 5]);  // A's place shows the screen again
  weg(c);
  weg(b);
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(SaaWin, HiddenWindowComesBackWithItsContentsAndTheCurrentTitle) {
  muster();
  const Bild vorher = bildschirm();
  PWKB p = neu(10, 5, 30, 8);
  ASSERT_TRUE(WINSETTITEL(p, "Eins", WIN_TITEL_OL));
  ASSERT_TRUE(WINAKTIVIEREN(p));
  WINSS(2, 3, "Inhalt");
  ASSERT_TRUE(WINVERSTECKEN(p));
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_TRUE(p->WINFLAGS.BOVERSTECKT);
  EXPECT_FALSE(p->WINFLAGS.BOSICHTBAR);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINVERSTECKEN(p));
  EXPECT_EQ(WFEHLER_G, WIN_NICHT_SICHTBAR);

  ASSERT_TRUE(WINSETTITEL(p, "Zwei", WIN_TITEL_OL));
  EXPECT_EQ(bildschirm(), vorher);  // not shown: nothing drawn
  ASSERT_TRUE(WINAKTIVIEREN(p));
  EXPECT_TRUE(WINISAKTIV(p));
  EXPECT_EQ(text(12, 8, 6), "Inhalt");
  EXPECT_EQ(text(12, 5, 4), "Zwei");
  weg(p);
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(SaaWin, RemovingAWindowThatWasNeverShownTouchesNothing) {
  muster();
  const Bild vorher = bildschirm();
  const std::size_t heap = plat::heap_in_use();
  PWKB p = WINEINRICHTEN(10, 5, 30, 8);
  ASSERT_TRUE(WINSETTITEL(p, "Titel", WIN_TITEL_OZ));
  EXPECT_TRUE(WINENTFERNEN(p));
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(plat::heap_in_use(), heap);
}

TEST_F(SaaWin, TheSixteenthWindowIsRefused) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(WINAKTIVIEREN(neu(1 + i * 4, 1 + i, 10, 5))) << i;
  PWKB p = neu(30, 10, 20, 5);
  const Bild vorher = bildschirm();
  WFEHLER_G = 77;
  EXPECT_FALSE(WINAKTIVIEREN(p));
  EXPECT_EQ(WFEHLER_G, 77);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_FALSE(p->WINFLAGS.BOSICHTBAR);
  // Restacking still works at the limit.
  EXPECT_TRUE(WINAKTIVIEREN(fenster[0]));
  EXPECT_TRUE(WINISAKTIV(fenster[0]));
}

TEST_F(SaaWin, AHiddenWindowIsNotShownAgainWhileFifteenAreUp) {
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(WINAKTIVIEREN(neu(1 + i * 4, 1 + i, 10, 5))) << i;
  PWKB versteckt = neu(40, 12, 20, 6);
  ASSERT_TRUE(WINAKTIVIEREN(versteckt));
  WINSS(1, 1, "Inhalt");
  ASSERT_TRUE(WINVERSTECKEN(versteckt));
  PWKB fuenfzehnter = neu(5, 18, 20, 5);
  ASSERT_TRUE(WINAKTIVIEREN(fuenfzehnter));
  const Bild vorher = bildschirm();
  WFEHLER_G = 77;
  EXPECT_FALSE(WINAKTIVIEREN(versteckt));
  EXPECT_EQ(WFEHLER_G, 77);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_TRUE(versteckt->WINFLAGS.BOVERSTECKT);
  EXPECT_FALSE(versteckt->WINFLAGS.BOSICHTBAR);
  EXPECT_TRUE(WINISAKTIV(fuenfzehnter));
  // Once there is room it comes back with its contents.
  weg(fuenfzehnter);
  ASSERT_TRUE(WINAKTIVIEREN(versteckt));
  EXPECT_EQ(text(41, 13, 6), "Inhalt");
}

TEST_F(SaaWin, RestackingRestoresTheCursorOfTheWindowOnTop) {
  PWKB a = neu(5, 3, 30, 10);
  ASSERT_TRUE(WINAKTIVIEREN(a));
  WINCURSOR(true);
  ASSERT_TRUE(WINSETCURSORPOS(4, 2));
  PWKB b = neu(20, 8, 30, 10);  // lies on a; its cursor stays off
  ASSERT_TRUE(WINAKTIVIEREN(b));
  ASSERT_TRUE(WINSETCURSORPOS(7, 5));
  struct Fall {
    PWKB oben;
    uint16_t spalte, zeile, start;
  } const faelle[] = {
      {a, 9, 5, 6},    // a's cursor, shown in its shape
      {b, 27, 13, 32}, // b's cursor stays hidden at its place
      {a, 9, 5, 6},
  };
  for (const Fall& f : faelle) {
    ASSERT_TRUE(WINAKTIVIEREN(f.oben));
    uint16_t c, r, start, stop;
    VIOGETCURSOR(c, r, start, stop);
    EXPECT_EQ(c, f.spalte);
    EXPECT_EQ(r, f.zeile);
    EXPECT_EQ(start, f.start);
  }
  // A window whose cursor was switched off keeps it off when it returns.
  WINCURSOR(false);
  ASSERT_TRUE(WINAKTIVIEREN(b));
  ASSERT_TRUE(WINAKTIVIEREN(a));
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(start, 32);
}

TEST_F(SaaWin, TheDesktopCursorComesBackWithTheLastWindow) {
  VIOSETCURSORPOS(33, 17);
  VIOSETCURSORTYP(6, 7);
  PWKB p = neu(10, 5, 30, 8);
  ASSERT_TRUE(WINAKTIVIEREN(p));
  WINCURSOR(true);
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);  // inner (1, 1)
  EXPECT_EQ(r, 6);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);
  ASSERT_TRUE(WINSETCURSORPOS(4, 2));
  PWKB q = neu(50, 10, 20, 8);
  ASSERT_TRUE(WINAKTIVIEREN(q));
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 32);  // a new window starts with the cursor hidden
  weg(q);
  VIOGETCURSOR(c, r, start, stop);  // p's cursor returns where it was, shown
  EXPECT_EQ(c, 14);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(start, 6);
  weg(p);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 33);
  EXPECT_EQ(r, 17);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);
}

TEST_F(SaaWin, WithoutACopyBufferActivationIsFatal) {
  I_FREEM(PWCOPYBUFFER_G);
  PWKB p = neu(10, 5, 30, 8);
  plat::heap_set_limit(plat::heap_in_use());
  // Only the stop itself is looked at here, not the box an exit handler would show.
  const plat::ExitProc vorher = plat::exit_proc();
  plat::exit_proc() = nullptr;
  try {
    WINAKTIVIEREN(p);
    FAIL() << "WINAKTIVIEREN returned without a copy buffer";
  } catch (const plat::ProgramExit& e) {
    EXPECT_EQ(e.code, 1000);
  }
  plat::exit_proc() = vorher;
  EXPECT_EQ(STRERRTYP_G.view(), "SAA-Toolbox-Fehler in WinAktivieren (Datei: SAAWIN3).");
}

TEST_F(SaaWin, MissingMemoryIsReported) {
  PWKB p = neu(10, 5, 30, 8);
  plat::heap_set_limit(plat::heap_in_use());
  WFEHLER_G = 0;
  EXPECT_EQ(WINEINRICHTEN(1, 1, 10, 5), nullptr);
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_SPEICHER);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINAKTIVIEREN(p));  // no save buffer
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_SPEICHER);
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETTITEL(p, "Titel", 0));
  EXPECT_EQ(WFEHLER_G, WIN_KEIN_SPEICHER);
}

TEST_F(SaaWin, RestackWithoutAnOffScreenPageDrawsDirectly) {
  muster();
  const Bild vorher = bildschirm();
  PWKB a = neu(5, 5, 30, 10);
  PWKB b = neu(20, 8, 30, 10);
  ASSERT_TRUE(WINAKTIVIEREN(a));
  ASSERT_TRUE(WINAKTIVIEREN(b));
  const Bild mit_b_oben = bildschirm();
  plat::heap_set_limit(plat::heap_in_use());  // no 4000 bytes for a virtual page
  ASSERT_TRUE(WINAKTIVIEREN(a));
  ASSERT_TRUE(WINAKTIVIEREN(b));
  EXPECT_EQ(bildschirm(), mit_b_oben);
  weg(b);
  weg(a);
  EXPECT_EQ(bildschirm(), vorher);
}

// ---- output into the top window ----

class WinAusgabe : public SaaWin {
 protected:
  void SetUp() override {
    SaaWin::SetUp();
    p = neu(10, 5, 12, 5);  // inner area 10 x 3 at screen column 11, row 6
    ASSERT_TRUE(WINAKTIVIEREN(p));
  }
  PWKB p = nullptr;
};

TEST_F(WinAusgabe, StringsWrapInsideAndStopAtTheLastCell) {
  WINSS(9, 3, "ABCDE");
  EXPECT_EQ(text(19, 8, 2), "AB");
  EXPECT_EQ(VIOLZA(21, 8), 0x71B3);  // the frame stays
  WINSSA(9, 1, "wxyz", 0x1F);
  EXPECT_EQ(text(19, 6, 2), "wx");
  EXPECT_EQ(text(11, 7, 2), "yz");
  EXPECT_EQ(VIOLA(11, 7), 0x1F);
  const Bild vorher = bildschirm();
  WINSS(11, 1, "drops");  // start outside
  WINSS(1, 4, "drops");
  WINSZA(0, 1, 'X', 0x1F);
  WINSA(1, 4, 0x1F);
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(WinAusgabe, RectanglesAreClipped) {
  WINSWZA(5, 2, 20, 20, '#', 0x4E);
  for (int r = 6; r <= 8; ++r)
    for (int c = 11; c <= 20; ++c) {
      bool drin = c >= 15 && r >= 7;
      EXPECT_EQ(VIOLZA(uint16_t(c), uint16_t(r)), drin ? 0x4E23 : 0x7020) << c << "," << r;
    }
  WINSWA(1, 1, 3, 1, 0x1F);
  EXPECT_EQ(VIOLZA(13, 6), 0x1F20);
  WINSWZ(10, 3, 5, 5, '*');
  EXPECT_EQ(VIOLZA(20, 8), 0x4E2A);
  EXPECT_EQ(VIOLZ(21, 8), 0xB3);  // the right frame stays
}

TEST_F(WinAusgabe, Cursor) {
  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETCURSORPOS(11, 1));
  EXPECT_EQ(WFEHLER_G, WIN_AUSSERHALB);
  EXPECT_TRUE(WINSETCURSORPOS(10, 3));
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 20);
  EXPECT_EQ(r, 8);

  WFEHLER_G = 0;
  EXPECT_FALSE(WINSETCURSORTYP(15, 0));
  EXPECT_EQ(WFEHLER_G, WIN_FALSCHE_OPT);
  EXPECT_TRUE(WINSETCURSORTYP(3, 7));  // stored; shown only while the cursor is on
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 32);
  WINCURSOR(true);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(stop, 7);
  WINCURSOR(false);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 32);
  WINCURSOR(false);  // switching off twice stores the hidden shape
  EXPECT_EQ(p->WCURSORSTART, 32);
  EXPECT_EQ(p->WCURSORSTOP, 0);
}

TEST_F(WinAusgabe, ClsUsesTheInnerAttributeAndHomesTheCursor) {
  WINSWZA(1, 1, 10, 3, 'x', 0x1F);
  WINSETCURSORPOS(5, 3);
  WINCLS();
  for (int c = 11; c <= 20; ++c) EXPECT_EQ(VIOLZA(uint16_t(c), 7), 0x7020);
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 6);
}

TEST_F(WinAusgabe, RunningText) {
  WINCPUTS("0123456789");  // exactly the inner width
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 7);
  WINCPUTS("ab\bX\r\n");  // backspace steps back, nothing erased; LF is ignored
  EXPECT_EQ(text(11, 7, 3), "aX ");
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 8);
  WINCPUTS("\b");  // at column 1 nothing happens
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  WINCPUTS("last\r");  // a line end on the last row scrolls the inner area
  EXPECT_EQ(text(11, 6, 3), "aX ");
  EXPECT_EQ(text(11, 7, 4), "last");
  EXPECT_EQ(text(11, 8, 10), std::string(10, ' '));
  EXPECT_EQ(VIOLA(11, 8), 0x70);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 11);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(VIOLZA(10, 6), 0x71B3);  // the frame does not scroll
  EXPECT_EQ(VIOLZA(21, 8), 0x71B3);
}

TEST_F(WinAusgabe, BellIsItsOwnToneWhateverTheWarningToneSettings) {
  Tonband band;
  BOBEEPEN_G = false;
  WINCPUTS("\a");
  BOBEEPEN_G = true;
  WBEEPFREQ_G = 2000;
  WBEEPDAUER_G = 50;
  I_BEEP();  // the warning tone as set, between the two
  WINCPUTS("x\a");
  const auto t = band.toene();
  ASSERT_EQ(t.size(), 3u);
  for (const Tone& ton : {t[0], t[2]}) {
    EXPECT_NEAR(ton.hz, 400, 5);
    EXPECT_NEAR(ton.ms, 200, 1);
  }
  EXPECT_NEAR(t[1].hz, 2000, 20);
  EXPECT_EQ(text(11, 6, 2), "x ") << "the bell writes nothing and moves no cursor";
}

TEST_F(WinAusgabe, RunningTextKeepsTheCellAttributes) {
  WINSWA(1, 1, 10, 1, 0x1E);
  WINCPUTS("Hi");
  EXPECT_EQ(VIOLZA(11, 6), 0x1E48);
}

TEST_F(WinAusgabe, RunningTextOutsideTheWindowIsDropped) {
  VIOSETCURSORPOS(1, 1);
  const Bild vorher = bildschirm();
  WINCPUTS("nichts");
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(WinAusgabe, ChannelWritesRunningTextWithLineEndsAndWidths) {
  AKTWIN << "Nr" << std::setw(4) << 42 << '\n' << "x:" << std::setw(6) << std::fixed
         << std::setprecision(2) << 3.14159;
  EXPECT_EQ(text(11, 6, 6), "Nr  42");
  EXPECT_EQ(text(11, 7, 8), "x:  3.14");
  AKTWIN << std::endl << "ÄÖÜ"_cp;
  EXPECT_EQ(text(11, 8, 3), "\x8E\x99\x9A");
}

TEST_F(WinAusgabe, StoredTextShowsEveryByteAsItsCharacter) {
  Tonband band;
  // Before and after it the channel's own text still acts.
  AKTWIN << "a\r" << std::setw(4) << GESPEICHERT{"\a\b"} << GESPEICHERT{"\r\n\x01"} << "\bZ";
  EXPECT_EQ(text(11, 6, 1), "a");
  EXPECT_EQ(text(11, 7, 10), "  \a\b\r\nZ   ");
  EXPECT_TRUE(band.toene().empty());
  // A row full wraps as running text does.
  WINCPUTSZEICHEN(std::string(12, '\a'));
  EXPECT_EQ(text(11, 8, 2), "\a\a");
  EXPECT_TRUE(band.toene().empty());
}

TEST_F(WinAusgabe, ChannelTakesLongTextInParts) {
  WINSETCURSORPOS(1, 1);
  // 300 characters: more than the channel buffer holds; the window shows the tail.
  std::string lang;
  for (int i = 0; i < 30; ++i) lang += char('A' + i % 26) + std::string(9, '.');
  AKTWIN << lang;
  // Each block fills a row; after the last one the window has scrolled once more.
  EXPECT_EQ(text(11, 6, 10), "C.........");
  EXPECT_EQ(text(11, 7, 10), "D.........");
  EXPECT_EQ(text(11, 8, 10), std::string(10, ' '));
}

TEST_F(SaaWin, DesktopOutputCoversTheWholeScreen) {
  WINSZA(80, 25, 'Z', 0x1F);
  EXPECT_EQ(VIOLZA(80, 25), 0x1F5A);
  WINCLS();
  EXPECT_EQ(VIOLZA(80, 25), 0x0720);  // inner attribute 7 at start
  PWKB p = neu(10, 5, 12, 5);
  ASSERT_TRUE(WINAKTIVIEREN(p));
  weg(p);
  WINCLS();  // the desktop block's own attribute, 0, once it is the top again
  EXPECT_EQ(VIOLZA(40, 12), 0x0020);
}

}  // namespace
