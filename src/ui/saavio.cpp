/*
 * Draws characters and attributes into a text page of 80 by 25 cells, and manages pages, cursor
 * and video mode. Drawing goes through seite() to the current page, either the real one in display
 * memory or a virtual one supplied by the caller; the copy functions move a whole page between
 * them. Coordinates are 1-based and turned into byte offsets by zelle, which gives -1 outside the
 * page so that the access is dropped. Failures of the page functions leave a number in WFEHLER_G.
 */
#include "ui/saavio.h"

#include <bit>
#include <cstring>

#include "platform/heap.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/video.h"

// Pages hold cells as the adapter does: character byte, then attribute byte,
// so a buffer of words (attribute * 256 + character) is a page as it stands.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kSpalten = 80;
constexpr int kZellen = 2000;
constexpr std::size_t kSeitenBytes = kZellen * 2;

struct Seiten {
  bool begonnen = false;      // VIOSEITE has run once
  uint16_t startmodus = 3;    // mode read at start: decides the display memory
  uint8_t* reell = nullptr;   // real page
  uint8_t* virtuell = nullptr;
  uint16_t modus = REELL;
  // Equals virtuell while modus is VIRTUELL, otherwise reell; code that changes one of the three
  // must keep this up. Null until the first VIOSEITE.
  uint8_t* aktuell = nullptr;  // where every read and write goes
  uint16_t anzeigeseite = 0;   // page whose cursor the cursor operations move
};
Seiten g;

// Generator of UTLCLEARRANDOM; runs on from one call to the next.
uint16_t g_zufall = 0x0123;

// The mask wraps the number to pages 0 to 7, so 9 means page 1.
uint8_t* reelle_seite(uint16_t seite) {
  uint16_t seg = g.startmodus == MONOCHROM ? plat::kMonoTextSeg : plat::kColourTextSeg;
  return plat::mem() + plat::lin(seg, 0) + uint32_t(seite & 7) * plat::kTextPageBytes;
}

// Sets up page 0 on first use, so drawing works even before SAAVIO_INIT.
uint8_t* seite() {
  if (!g.aktuell) VIOSEITE(INITIAL, 0);
  return g.aktuell;
}

// Byte offset of a cell in the page, or -1 off the page: coordinates are the
// caller's business, but nothing is written outside the 2000 cells.
long zelle(long spalte, long zeile) {
  // Column 80, row 25 gives cell 1999, offset 3998. Only the page is a limit, not the row: column
  // 81 of row 1 is cell 80, the first of row 2. The signed type lets column 0 of row 1 fall below
  // 0 instead of wrapping.
  long i = (zeile - 1) * kSpalten + (spalte - 1);
  return i >= 0 && i < kZellen ? i * 2 : -1;
}
long zelle(long nummer) { return nummer >= 0 && nummer < kZellen ? nummer * 2 : -1; }

void setze_zeichen(long o, uint8_t z) {
  if (o >= 0) seite()[o] = z;
}
void setze_attr(long o, uint16_t a) {
  if (o >= 0) seite()[o + 1] = uint8_t(a);
}
void setze_beides(long o, uint8_t z, uint16_t a) {
  setze_zeichen(o, z);
  setze_attr(o, a);
}

// Hands f the offset of each cell and its row-by-row index in a buffer of breite * hoehe words.
// Cells off the page are passed too, with offset -1, so the index stays in step with the buffer.
template <class F>
void rechteck(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, F f) {
  for (long r = 0; r < hoehe; ++r)
    for (long c = 0; c < breite; ++c) f(zelle(long(spalte) + c, long(zeile) + r), r * breite + c);
}

// Cells of a string from (spalte, zeile) on, run on across rows.
template <class F>
void zeichenkette(uint16_t spalte, uint16_t zeile, std::string_view str, F f) {
  long start = (long(zeile) - 1) * kSpalten + (long(spalte) - 1);
  // Cut to the 255 characters a STRING can hold.
  str = str.substr(0, 255);
  for (std::size_t i = 0; i < str.size(); ++i) f(zelle(start + long(i)), uint8_t(str[i]));
}

// Copies the whole page between the real and the virtual page.
bool seitenkopie(bool nach_virtuell) {
  if (!g.virtuell) {
    WFEHLER_G = 20;
    return false;
  }
  // Called for its effect only: it makes sure g.reell is set before the copy.
  seite();
  if (nach_virtuell)
    std::memcpy(g.virtuell, g.reell, kSeitenBytes);
  else
    std::memcpy(g.reell, g.virtuell, kSeitenBytes);
  return true;
}

}  // namespace

void VIOSA(uint16_t spalte, uint16_t zeile, uint16_t attr) { setze_attr(zelle(spalte, zeile), attr); }

uint16_t VIOLA(uint16_t spalte, uint16_t zeile) {
  long o = zelle(spalte, zeile);
  return o < 0 ? 0 : seite()[o + 1];
}

void VIOSZ(uint16_t spalte, uint16_t zeile, uint8_t zeichen) { setze_zeichen(zelle(spalte, zeile), zeichen); }

uint8_t VIOLZ(uint16_t spalte, uint16_t zeile) {
  long o = zelle(spalte, zeile);
  return o < 0 ? 0 : seite()[o];
}

void VIOSZA(uint16_t spalte, uint16_t zeile, uint8_t zeichen, uint16_t attr) {
  setze_beides(zelle(spalte, zeile), zeichen, attr);
}

uint16_t VIOLZA(uint16_t spalte, uint16_t zeile) {
  long o = zelle(spalte, zeile);
  // Attribute in the high byte, character in the low: 'A' in attribute 7 reads as 0x0741.
  return o < 0 ? 0 : uint16_t(seite()[o + 1] << 8 | seite()[o]);
}

void VIOSS(uint16_t spalte, uint16_t zeile, std::string_view str) {
  zeichenkette(spalte, zeile, str, setze_zeichen);
}

void VIOSSA(uint16_t spalte, uint16_t zeile, std::string_view str, uint16_t attr) {
  zeichenkette(spalte, zeile, str, [attr](long o, uint8_t z) { setze_beides(o, z, attr); });
}

void VIOSPA(uint16_t attr) {
  for (long i = 0; i < kZellen; ++i) setze_attr(i * 2, attr);
}
void VIOSPZ(uint8_t zeichen) {
  for (long i = 0; i < kZellen; ++i) setze_zeichen(i * 2, zeichen);
}
void VIOSPZA(uint8_t zeichen, uint16_t attr) {
  for (long i = 0; i < kZellen; ++i) setze_beides(i * 2, zeichen, attr);
}

void VIOSWA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t attr) {
  rechteck(spalte, zeile, breite, hoehe, [&](long o, long) { setze_attr(o, attr); });
}
void VIOSWZ(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen) {
  rechteck(spalte, zeile, breite, hoehe, [&](long o, long) { setze_zeichen(o, zeichen); });
}
void VIOSWZA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen,
             uint16_t attr) {
  rechteck(spalte, zeile, breite, hoehe, [&](long o, long) { setze_beides(o, zeichen, attr); });
}
void VIOSB2W(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, const uint16_t* puffer) {
  // Takes the buffer layout VIOSW2B fills; words for cells off the page are skipped.
  rechteck(spalte, zeile, breite, hoehe,
           [&](long o, long k) { setze_beides(o, uint8_t(puffer[k]), uint16_t(puffer[k] >> 8)); });
}
void VIOSW2B(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t* puffer) {
  // A cell off the page reads as 0, as the unused display memory would.
  rechteck(spalte, zeile, breite, hoehe, [&](long o, long k) {
    puffer[k] = o < 0 ? 0 : uint16_t(seite()[o + 1] << 8 | seite()[o]);
  });
}

uint16_t VIOGETMODE() { return plat::video_get_mode().mode; }

void VIOSETMODE(uint16_t modus) {
  plat::video_set_mode(uint8_t(modus));
  // Stored with begonnen set, so VIOSEITE takes the display memory from this mode instead of
  // asking for it.
  g.startmodus = modus;
  g.begonnen = true;
  VIOSEITE(INITIAL, 0);
}

// SCHREIB_LESE moves only the page that is written, ANZEIGE only the one that is shown, INITIAL
// both. A larger value is refused with error 22.
bool VIOSEITE(uint16_t modus, uint16_t seite) {
  if (!g.begonnen) {
    g.begonnen = true;
    g.startmodus = VIOGETMODE();
    g.modus = REELL;
    g.reell = g.aktuell = reelle_seite(0);
  }
  if (modus > INITIAL) {
    WFEHLER_G = 22;
    return false;
  }
  if (modus != SCHREIB_LESE) plat::video_select_page(uint8_t(seite));
  if (modus != ANZEIGE) {
    // The cursor operations follow the page being written, not the one on display.
    g.anzeigeseite = seite;
    g.reell = reelle_seite(seite);
    // While the virtual page is in use, drawing stays there; the new real page counts once the
    // mode returns to REELL.
    if (g.modus == REELL) g.aktuell = g.reell;
  }
  return true;
}

void VIOSETCURSORTYP(uint16_t start, uint16_t stop) {
  plat::video_set_cursor_shape(uint8_t(start), uint8_t(stop));
}

void VIOSETCURSORPOS(uint16_t spalte, uint16_t zeile) {
  // The interface counts cells from 1, the platform call from 0.
  plat::video_set_cursor(uint8_t(g.anzeigeseite), uint8_t(zeile - 1), uint8_t(spalte - 1));
}

void VIOGETCURSOR(uint16_t& spalte, uint16_t& zeile, uint16_t& start, uint16_t& stop) {
  plat::CursorInfo c = plat::video_get_cursor(uint8_t(g.anzeigeseite));
  spalte = uint16_t(c.col + 1);
  zeile = uint16_t(c.row + 1);
  start = c.start;
  stop = c.stop;
}

// Switches drawing between the pages without copying; I_VIOSP2V and I_VIOSV2P do that. Refused
// with error 20 while no virtual page is set, and with 22 for an unknown mode.
bool I_VIOSETPAGEMODE(uint16_t modus) {
  if (modus == g.modus) return true;
  if (modus == VIRTUELL && !g.virtuell) {
    WFEHLER_G = 20;
    return false;
  }
  if (modus != VIRTUELL && modus != REELL) {
    WFEHLER_G = 22;
    return false;
  }
  seite();  // the real page exists before it can be switched to
  g.modus = modus;
  g.aktuell = modus == VIRTUELL ? g.virtuell : g.reell;
  return true;
}

// Takes a heap block of at least 4000 bytes, or null to detach. Only the pointer is kept and
// nothing is freed here, so the block must stay valid until it is replaced or detached. Detaching
// while it is in use sends drawing back to the real page.
bool I_VIOSETVIRPAGE(void* p) {
  if (p && plat::heap_block_size(p) < kSeitenBytes) {
    WFEHLER_G = 21;
    return false;
  }
  seite();
  g.virtuell = static_cast<uint8_t*>(p);
  if (g.modus == VIRTUELL) {
    if (g.virtuell) {
      g.aktuell = g.virtuell;
    } else {
      g.modus = REELL;
      g.aktuell = g.reell;
    }
  }
  return true;
}

bool I_VIOSP2V() { return seitenkopie(true); }

bool I_VIOSV2P() { return seitenkopie(false); }

// Draws corners first, then the edges between them; the inside is untouched. The mask limits
// rahmenart to 16 styles. At a width of 2 there is no horizontal edge, only corners and sides.
void UTLZEIGERAHMEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe,
                    uint16_t rahmenart, uint16_t attr) {
  const uint8_t* rz = ACRAHMENZEICHEN_G[rahmenart & 15];
  long x = spalte, y = zeile, x2 = x + breite - 1, y2 = y + hoehe - 1;
  setze_beides(zelle(x, y), rz[RT_OL], attr);
  setze_beides(zelle(x2, y), rz[RT_OR], attr);
  setze_beides(zelle(x, y2), rz[RT_UL], attr);
  setze_beides(zelle(x2, y2), rz[RT_UR], attr);
  for (long c = x + 1; c <= x2 - 1; ++c) {
    setze_beides(zelle(c, y), rz[RT_WAAGEO], attr);
    setze_beides(zelle(c, y2), rz[RT_WAAGEU], attr);
  }
  for (long r = y + 1; r <= y2 - 1; ++r) {
    setze_beides(zelle(x, r), rz[RT_SENKL], attr);
    setze_beides(zelle(x2, r), rz[RT_SENKR], attr);
  }
}

// Shades two columns to the right and one row below, set off from the top left corner. On an 80 by
// 25 screen a window at 10, 6 of 60 by 8 shades columns 70 and 71 in rows 7 to 14, and columns 12
// to 69 in row 14.
void UTLZEIGESCHATTEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe) {
  if (WVIOMODE_G == NICHT_INIT) WVIOMODE_G = VIOGETMODE();
  bool mono = WVIOMODE_G == MONOCHROM;
  auto schatten = [mono](long c, long r) {
    long o = zelle(c, r);
    // Monochrome overwrites the text with a shade character; in colour only the attribute changes
    // and the text stays readable.
    if (mono)
      setze_beides(o, 0xB0, NORMAL);
    else
      setze_attr(o, VIOVH(GRAU, SCHWARZ));
  };
  long x = spalte, y = zeile, w = breite, h = hoehe;
  if (x + w <= WB_G) {
    // One column if only one is left beside the window. If the window reaches the last row, the
    // strip ends with it.
    long sb = x + w == WB_G ? 1 : 2;
    long sh = y + h > WH_G ? h - 1 : h;
    for (long r = y + 1; r < y + 1 + sh; ++r)
      for (long c = x + w; c < x + w + sb; ++c) schatten(c, r);
  }
  if (y + h <= WH_G)
    for (long c = x + 2; c <= x + w - 1; ++c) schatten(c, y + h);
}

// Blanks the page in scattered order, in 16 passes with a 50 ms pause each. An 11-bit shift
// register supplies the cell numbers: its 2048 steps cover 1 to 2047, and those from 2000 on are
// skipped. Attribute 0 leaves the colours as they are.
void UTLCLEARRANDOM(uint16_t attr) {
  auto leeren = [attr](long o) {
    if (attr != 0)
      setze_beides(o, ' ', attr);
    else
      setze_zeichen(o, ' ');
  };
  for (int durchgang = 0; durchgang < 16; ++durchgang) {
    for (int schritt = 0; schritt < 128; ++schritt) {
      uint16_t b = g_zufall & 5;
      g_zufall >>= 1;
      // Bit 10 is set when exactly one of bits 0 and 2 was set. From 0x0123 the first step gives
      // 0x0491, cell 1169, which is column 50 of row 15.
      if (b == 1 || b == 4) g_zufall |= 0x400;
      if (g_zufall < kZellen) leeren(zelle(g_zufall));
    }
    plat::delay_ms(50);
  }
  // The register never reaches 0, so the first cell is cleared separately.
  leeren(zelle(0));
}

// The reset comes first so that VIOSEITE reads the mode afresh. A virtual page is forgotten, not
// freed.
void SAAVIO_INIT() {
  g = Seiten{};
  g_zufall = 0x0123;
  VIOSEITE(INITIAL, 0);
  WVIOMODE_G = VIOGETMODE();
  WCSIND_G = WVIOMODE_G == MONOCHROM ? PAL_MONO : PAL_BLAU;
}
