/*
 * Tests the text screen layer by writing through its VIO calls and reading back both through them
 * and straight from display memory and the BIOS data area. Columns and rows count from 1, and a
 * cell is one word with the attribute in the high byte and the character in the low byte. Output
 * goes to a display page or, once a block is attached and the mode switched, to a virtual page in
 * memory. Failing calls leave a number in WFEHLER_G, which the tests reset themselves before each
 * check.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/term/headless.h"
#include "platform/term/terminal.h"
#include "ui/saaglob.h"
#include "ui/saastart.h"
#include "ui/saavio.h"

namespace {

using namespace plat::literals;

// The backend must be in place before SAASTART runs on it. Tests call this again in mid-course to
// get a blank screen or the other adapter.
void starten(bool mono = false) {
  plat::install_headless(mono);
  SAASTART();
}

// Display memory of page p, cell (c, r), as the adapter holds it.
uint32_t adresse(int c, int r, int p = 0, uint16_t seg = plat::kColourTextSeg) {
  // Pages lie 4096 bytes apart although their cells fill just 4000. Cell (3, 2) is at (80 + 2) * 2
  // = 164, and (1, 26) gives 4000, the first byte behind the visible cells.
  return plat::lin(seg, 0) + uint32_t(p) * 4096 + uint32_t(((r - 1) * 80 + (c - 1)) * 2);
}

class SaaVio : public ::testing::Test {
 protected:
  void SetUp() override { starten(); }
  void TearDown() override {
    // The page is detached before its block is freed, or the layer would go on pointing at
    // released memory.
    I_VIOSETVIRPAGE(nullptr);
    I_FREEM(virt);
  }
  // A page-sized block as the window layer requests it.
  void* seite() {
    // 4000 bytes are 80 * 25 cells of two bytes. Call it once per test: a second call would
    // overwrite the pointer that TearDown frees.
    I_GETM(virt, 4000);
    return virt;
  }
  void* virt = nullptr;
};

TEST_F(SaaVio, CellsLiveInDisplayMemory) {
  VIOSZA(3, 2, 'A', 0x1F);
  // 'A' is 0x41, so the word is 0x1F41; in memory the character byte comes first and the attribute
  // byte after it.
  EXPECT_EQ(VIOLZA(3, 2), 0x1F41);
  EXPECT_EQ(plat::peekb(adresse(3, 2)), 'A');
  EXPECT_EQ(plat::peekb(adresse(3, 2) + 1), 0x1F);

  VIOSA(3, 2, 0x4E);  // attribute only
  EXPECT_EQ(VIOLZ(3, 2), 'A');
  EXPECT_EQ(VIOLA(3, 2), 0x4E);
  VIOSZ(3, 2, 'B');  // character only
  EXPECT_EQ(VIOLZA(3, 2), 0x4E42);

  VIOSZA(80, 25, 'Z', 0x70);
  EXPECT_EQ(plat::peekw(adresse(80, 25)), 0x705A);
}

// The blank cell in the colour segment shows that the write went to one adapter and not to both.
TEST_F(SaaVio, MonochromeAdapterUsesItsOwnSegment) {
  starten(true);
  VIOSZA(1, 1, 'M', 0x07);
  EXPECT_EQ(plat::peekb(adresse(1, 1, 0, plat::kMonoTextSeg)), 'M');
  EXPECT_EQ(plat::peekb(adresse(1, 1)), ' ');
}

// The result is background * 16 + foreground: 14 on 1 gives 0x1E. A background of 12 keeps its top
// bit and gives 0xCF, so a caller who passes 8 or more sets bit 7 of the attribute.
TEST_F(SaaVio, ViovhMasksNothing) {
  struct Case {
    uint16_t vg, hg, attr;
  } cases[] = {{14, 1, 0x1E}, {15, 12, 0xCF}, {8, 0, 0x08}, {0, 7, INVERS}, {8, 7, MATT_INVERS}};
  for (const Case& c : cases) EXPECT_EQ(VIOVH(c.vg, c.hg), c.attr) << c.vg << "," << c.hg;
}

TEST_F(SaaVio, StringsRunOnIntoTheNextRow) {
  VIOSPZA('.', 0x17);
  // Six characters fit into columns 75 to 80, and G to J go on in row 4. VIOSS leaves the
  // attribute 0x17 as it was, while VIOSSA below sets its own.
  VIOSS(75, 3, "ABCDEFGHIJ");
  EXPECT_EQ(VIOLZA(74, 3), 0x172E);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(VIOLZA(75 + i, 3), 0x1700 | ('A' + i)) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(VIOLZA(1 + i, 4), 0x1700 | ('G' + i)) << i;
  EXPECT_EQ(VIOLZ(5, 4), '.');

  VIOSSA(79, 10, "äö"_cp, 0x4F);
  EXPECT_EQ(VIOLZA(79, 10), 0x4F84);
  EXPECT_EQ(VIOLZA(80, 10), 0x4F94);

  // An empty string must not touch even its start cell.
  VIOSS(1, 1, "");
  VIOSSA(1, 1, "", 0x00);
  EXPECT_EQ(VIOLZA(1, 1), 0x172E);
}

TEST_F(SaaVio, NothingIsWrittenPastTheLastCell) {
  // Past row 25 the string ends: neither the next page nor a virtual
  // page's neighbour in memory is touched.
  VIOSSA(75, 25, "ABCDEFGHIJ", 0x1F);
  EXPECT_EQ(VIOLZA(80, 25), 0x1F46);
  EXPECT_EQ(plat::peekw(adresse(1, 26)), 0x0720);

  ASSERT_TRUE(I_VIOSETVIRPAGE(seite()));
  ASSERT_TRUE(I_VIOSETPAGEMODE(VIRTUELL));
  VIOSSA(75, 25, "ABCDEFGHIJ", 0x1F);
  // Of the 5 by 5 cells asked for, just 2 by 2 lie on the page; the rest must be cut off and not
  // written behind the 4000-byte block.
  VIOSWZA(79, 24, 5, 5, 'x', 0x70);
  EXPECT_EQ(VIOLZA(80, 25), 0x7078);
}

TEST_F(SaaVio, WholePageAndRectangles) {
  VIOSPZA('#', 0x12);
  VIOSPA(0x34);
  EXPECT_EQ(VIOLZA(1, 1), 0x3423);
  VIOSPZ('+');
  EXPECT_EQ(VIOLZA(80, 25), 0x342B);

  VIOSWZA(10, 5, 3, 2, 'r', 0x70);
  VIOSWA(11, 5, 1, 2, 0x1F);
  VIOSWZ(12, 6, 1, 1, 'z');
  std::vector<uint16_t> puffer(5 * 4);
  // The rectangle read is one cell larger on each side than the one drawn, so the ring of 0x342B
  // would show any write outside it. Inside, 0x1F72 is an 'r' with its attribute changed, and
  // 0x707A a 'z' that kept the attribute 0x70.
  VIOSW2B(9, 4, 5, 4, puffer.data());
  const std::vector<uint16_t> erwartet = {
      0x342B, 0x342B, 0x342B, 0x342B, 0x342B,  //
      0x342B, 0x7072, 0x1F72, 0x7072, 0x342B,  //
      0x342B, 0x7072, 0x1F72, 0x707A, 0x342B,  //
      0x342B, 0x342B, 0x342B, 0x342B, 0x342B,
  };
  EXPECT_EQ(puffer, erwartet);

  // Back from the buffer at another place: row by row, no gaps.
  VIOSB2W(70, 20, 5, 4, puffer.data());
  std::vector<uint16_t> zurueck(5 * 4);
  VIOSW2B(70, 20, 5, 4, zurueck.data());
  EXPECT_EQ(zurueck, erwartet);
  EXPECT_EQ(VIOLZA(72, 22), 0x1F72);
}

// The page shown and the page written are separate settings: ANZEIGE moves the first, SCHREIB_LESE
// the second, INITIAL both. An unknown mode changes neither and reports 22.
TEST_F(SaaVio, SelectingPages) {
  struct Case {
    uint16_t modus, nummer;
    bool ergebnis;
    uint8_t angezeigt;    // page the BIOS shows afterwards
    int beschrieben;      // page the writes go to afterwards
  } cases[] = {
      {ANZEIGE, 1, true, 1, 0},
      {SCHREIB_LESE, 2, true, 0, 2},
      {INITIAL, 3, true, 3, 3},
      {3, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts over so that the pages chosen by the previous case do not carry into this one.
    starten();
    WFEHLER_G = 0;
    EXPECT_EQ(VIOSEITE(c.modus, c.nummer), c.ergebnis) << c.modus;
    EXPECT_EQ(WFEHLER_G, c.ergebnis ? 0 : 22) << c.modus;
    EXPECT_EQ(plat::peekb(plat::bda::kActivePage), c.angezeigt) << c.modus;
    VIOSZA(2, 1, 'P', 0x07);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(plat::peekb(adresse(2, 1, p)), p == c.beschrieben ? 'P' : ' ') << c.modus << " page " << p;
    // The cursor operations follow the page being written.
    VIOSETCURSORPOS(5, 2);
    // Each page has its own cursor word, with the row in the high byte and the column in the low
    // byte, both from 0: (5, 2) is stored as 0x0104.
    EXPECT_EQ(plat::peekw(plat::bda::kCursorPos + 2 * c.beschrieben), 0x0104) << c.modus;
  }
}

// Position and shape are kept apart, so setting the shape leaves the cursor at (10, 5). The start
// value 32, which hides the cursor, is read back as it was set.
TEST_F(SaaVio, Cursor) {
  VIOSETCURSORPOS(10, 5);
  EXPECT_EQ(plat::peekw(plat::bda::kCursorPos), 0x0409);
  VIOSETCURSORTYP(32, 0);
  uint16_t c = 0, r = 0, start = 0, stop = 0;
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(start, 32);
  EXPECT_EQ(stop, 0);
  VIOSETCURSORTYP(6, 7);
  VIOGETCURSOR(c, r, start, stop);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);
}

TEST_F(SaaVio, PageModeErrors) {
  struct Case {
    const char* was;
    bool (*aufruf)();
    uint16_t fehler;
  } cases[] = {
      {"virtual mode without a page", [] { return I_VIOSETPAGEMODE(VIRTUELL); }, 20},
      {"unknown page mode", [] { return I_VIOSETPAGEMODE(12); }, 22},
      {"copy to a missing page", [] { return I_VIOSP2V(); }, 20},
      {"copy from a missing page", [] { return I_VIOSV2P(); }, 20},
  };
  for (const Case& c : cases) {
    // Reset by hand, because otherwise the number of the previous case could pass for this one's.
    WFEHLER_G = 0;
    EXPECT_FALSE(c.aufruf()) << c.was;
    EXPECT_EQ(WFEHLER_G, c.fehler) << c.was;
  }
  // Nothing changed: writes still reach the screen.
  VIOSZA(1, 1, 'R', 0x07);
  EXPECT_EQ(plat::peekb(adresse(1, 1)), 'R');

  // The mode already set is no error, and success clears nothing.
  EXPECT_TRUE(I_VIOSETPAGEMODE(REELL));
  // The 20 is left over from the last failing call above, so WFEHLER_G is worth reading after a
  // failure but not after a success.
  EXPECT_EQ(WFEHLER_G, 20);

  // A buffer that cannot hold a page.
  void* klein = nullptr;
  I_GETM(klein, 3999);
  // This array has the full 4000 bytes but does not come from I_GETM. It is refused like the block
  // that is one byte short, so the right size alone is not enough.
  std::array<uint16_t, 2000> fremd{};
  for (void* p : {klein, static_cast<void*>(fremd.data())}) {
    WFEHLER_G = 0;
    EXPECT_FALSE(I_VIOSETVIRPAGE(p));
    EXPECT_EQ(WFEHLER_G, 21);
  }
  I_FREEM(klein);
  EXPECT_FALSE(I_VIOSETPAGEMODE(VIRTUELL));
}

// The order for a hidden redraw: attach a page, copy the screen into it, switch the mode, draw,
// copy it back. Until the last step the screen keeps its old cells.
TEST_F(SaaVio, VirtualPageRebuildsWithoutTouchingTheScreen) {
  VIOSPZA('a', 0x07);
  ASSERT_TRUE(I_VIOSETVIRPAGE(seite()));
  ASSERT_TRUE(I_VIOSP2V());
  ASSERT_TRUE(I_VIOSETPAGEMODE(VIRTUELL));
  EXPECT_EQ(VIOLZA(40, 12), 0x0761);  // the copy of the screen
  VIOSSA(40, 12, "neu", 0x1E);
  EXPECT_EQ(plat::peekb(adresse(40, 12)), 'a');
  // The cursor stays with the display page.
  VIOSETCURSORPOS(3, 3);
  EXPECT_EQ(plat::peekw(plat::bda::kCursorPos), 0x0202);

  ASSERT_TRUE(I_VIOSV2P());
  EXPECT_EQ(plat::peekw(adresse(41, 12)), 0x1E65);

  // Clearing the virtual page while it is in use falls back to the screen.
  ASSERT_TRUE(I_VIOSETVIRPAGE(nullptr));
  VIOSZ(1, 1, 'r');
  EXPECT_EQ(plat::peekb(adresse(1, 1)), 'r');
  EXPECT_FALSE(I_VIOSETPAGEMODE(VIRTUELL));
  EXPECT_EQ(WFEHLER_G, 20);
}

TEST_F(SaaVio, SettingTheModeMovesTheDisplayMemory) {
  VIOSZA(1, 1, 'c', 0x1F);
  // Mode 7 is the monochrome text mode, whose memory lies in another segment. Later writes must
  // follow it there, as the last check shows.
  VIOSETMODE(7);
  EXPECT_EQ(VIOGETMODE(), 7);
  EXPECT_EQ(VIOLZA(1, 1), 0x0720);  // a mode set clears the screen
  VIOSZA(1, 1, 'm', 0x07);
  EXPECT_EQ(plat::peekb(adresse(1, 1, 0, plat::kMonoTextSeg)), 'm');
}

TEST_F(SaaVio, FrameOnTheOuterCells) {
  VIOSPZA('.', 0x07);
  // Width and height include the frame itself, so 6 by 4 from (5, 3) ends at (10, 6). The inner
  // cells keep their dots and their attribute.
  UTLZEIGERAHMEN(5, 3, 6, 4, RT_DEEE, 0x1F);
  const char* erwartet[] = {
      "\xD5\xCD\xCD\xCD\xCD\xB8",
      "\xB3....\xB3",
      "\xB3....\xB3",
      "\xC0\xC4\xC4\xC4\xC4\xD9",
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      bool rand = r == 0 || r == 3 || c == 0 || c == 5;
      // The cast matters where char is signed: 0xD5 would otherwise compare as a negative number.
      EXPECT_EQ(VIOLZ(5 + c, 3 + r), uint8_t(erwartet[r][c])) << c << "," << r;
      EXPECT_EQ(VIOLA(5 + c, 3 + r), rand ? 0x1F : 0x07) << c << "," << r;
    }
  EXPECT_EQ(VIOLZA(4, 3), 0x072E);
  EXPECT_EQ(VIOLZA(11, 6), 0x072E);
}

struct Rechteck {
  int x, y, w, h;
};

// Spells rectangles out as single cells, so that a shadow made of two strips can be compared as
// one set. {20, 6, 2, 5} becomes ten cells, and an empty list stands for no shadow.
std::set<std::pair<int, int>> zellen(std::initializer_list<Rechteck> rs) {
  std::set<std::pair<int, int>> s;
  for (const Rechteck& r : rs)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) s.insert({x, y});
  return s;
}

// The first window covers columns 10 to 19 and rows 5 to 9. Its shadow is two columns wide on the
// right, from row 6 to 10, and one row high below, from column 12 on. The other cases cut off
// whatever would fall past column 80 or row 25.
TEST_F(SaaVio, ShadowRightAndBelow) {
  struct Case {
    const char* was;
    Rechteck fenster;
    std::set<std::pair<int, int>> schatten;
  } cases[] = {
      {"inside the screen", {10, 5, 10, 5}, zellen({{20, 6, 2, 5}, {12, 10, 8, 1}})},
      {"right edge at column 79", {70, 5, 10, 5}, zellen({{80, 6, 1, 5}, {72, 10, 8, 1}})},
      {"right edge at column 80", {71, 5, 10, 5}, zellen({{73, 10, 8, 1}})},
      {"bottom row 25", {10, 21, 10, 5}, zellen({{20, 22, 2, 4}})},
      {"bottom right corner", {71, 21, 10, 5}, zellen({})},
  };
  for (bool mono : {false, true}) {
    for (const Case& c : cases) {
      starten(mono);
      VIOSPZA('x', 0x1F);
      UTLZEIGESCHATTEN(uint16_t(c.fenster.x), uint16_t(c.fenster.y), uint16_t(c.fenster.w),
                       uint16_t(c.fenster.h));
      std::set<std::pair<int, int>> geaendert;
      for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
          uint16_t z = VIOLZA(uint16_t(x), uint16_t(y));
          // 0x1F78 is the filler 'x' with its first attribute, so any other word counts as a
          // changed cell.
          if (z == 0x1F78) continue;
          geaendert.insert({x, y});
          // Colour: only the attribute turns dark grey; mono: a shade in normal.
          EXPECT_EQ(z, mono ? 0x07B0 : 0x0878) << c.was << " at " << x << "," << y;
        }
      EXPECT_EQ(geaendert, c.schatten) << c.was << (mono ? " (mono)" : "");
    }
  }
}

TEST_F(SaaVio, ShadowAsksForTheModeWhenNobodyDid) {
  starten(true);
  // Puts back the state before anyone asked for the mode. The shadow must then find it out itself,
  // since the mode decides between the colour and the monochrome shadow.
  WVIOMODE_G = NICHT_INIT;
  UTLZEIGESCHATTEN(1, 1, 10, 5);
  EXPECT_EQ(WVIOMODE_G, 7);
  EXPECT_EQ(VIOLZA(3, 6), 0x07B0);
}

// Records the screen and the virtual time at every wait.
class Aufzeichnung : public plat::HeadlessBackend {
 public:
  void sleep_us(uint64_t us) override {
    // The base call goes first so that the virtual time has moved on before the picture is taken.
    // Each picture holds 2000 characters, row by row and without attributes.
    plat::HeadlessBackend::sleep_us(us);
    pausen.push_back(us);
    std::string zeichen;
    for (uint16_t r = 1; r <= 25; ++r)
      for (uint16_t c = 1; c <= 80; ++c) zeichen += char(VIOLZ(c, r));
    bilder.push_back(zeichen);
  }
  std::vector<uint64_t> pausen;
  std::vector<std::string> bilder;
};

TEST_F(SaaVio, ClearRandomDissolvesInSixteenPasses) {
  // The fixture has already started on a plain backend, so SAASTART runs again on this one.
  Aufzeichnung& rec = plat::install_headless(std::make_unique<Aufzeichnung>());
  SAASTART();

  struct Case {
    uint16_t attr;
  } cases[] = {{0}, {0x4E}};
  std::vector<std::string> erste_durchgaenge;
  for (const Case& c : cases) {
    rec.pausen.clear();
    rec.bilder.clear();
    // The attribute differs from cell to cell, which lets the end of the test see whether each
    // cell kept its own when 0 is passed.
    for (uint16_t r = 1; r <= 25; ++r)
      for (uint16_t s = 1; s <= 80; ++s) VIOSZA(s, r, 'X', uint16_t((r * 80 + s) & 0xFF));
    uint64_t vorher = rec.monotonic_us();
    UTLCLEARRANDOM(c.attr);

    EXPECT_EQ(rec.pausen, std::vector<uint64_t>(16, 50000)) << c.attr;
    EXPECT_EQ(rec.monotonic_us() - vorher, 800000u) << c.attr;
    // Each pass clears more; only the first cell is left for the very end.
    ASSERT_EQ(rec.bilder.size(), 16u);
    size_t vorige = 0;
    for (const std::string& bild : rec.bilder) {
      size_t leer = std::count(bild.begin(), bild.end(), ' ');
      EXPECT_GT(leer, vorige);
      vorige = leer;
    }
    // The first cell still shows X at the sixteenth wait and is cleared after it, so it appears in
    // no picture but is blank in the check of all cells below.
    EXPECT_EQ(rec.bilder.back(), "X" + std::string(1999, ' '));
    for (uint16_t r = 1; r <= 25; ++r)
      for (uint16_t s = 1; s <= 80; ++s) {
        uint16_t alt = uint16_t((r * 80 + s) & 0xFF);
        // An attribute of 0 means that each cell keeps the one it had; any other value replaces
        // it.
        EXPECT_EQ(VIOLZA(s, r), uint16_t((c.attr ? c.attr : alt) << 8 | ' ')) << s << "," << r;
      }
    erste_durchgaenge.push_back(rec.bilder.front());
  }
  // The first steps from the start state 0123h reach cells 1169 and 1608.
  EXPECT_EQ(erste_durchgaenge[0][1169], ' ');
  // The indexes count from 0: 1169 is 14 * 80 + 49, which is column 50 of row 15, and 1608 is
  // column 9 of row 21.
  EXPECT_EQ(erste_durchgaenge[0][1608], ' ');
  // The generator runs on: the second call dissolves in another order.
  EXPECT_NE(erste_durchgaenge[0], erste_durchgaenge[1]);
}

}  // namespace
