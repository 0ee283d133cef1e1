/*
 * Keeps overlapping windows as a stack over the desktop and sends all output through one viewport,
 * the inner area of the top window. Showing, hiding or raising a window lifts and relays cells
 * between the screen, each window's save buffer and the shared PWCOPYBUFFER_G, then points the
 * viewport at the new top. A covered window only records frame or colour changes and draws them
 * once it is on top. Stream text is collected in a small buffer and ends in the same running-text
 * routine as WINCPUTS. SAAWIN_INIT must run first, because the code relies on position 0 holding
 * the desktop.
 */
#include "ui/saawin.h"

#include <cstring>
#include <streambuf>

#include "platform/heap.h"
#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"

namespace {

constexpr uint16_t WKB_SIGNATUR = 0x4B52;
// WSCHNITTE has one bit per stack position in 16 bits: bit 0 for the desktop and bits 1 to 15 for
// windows. A larger limit needs a wider mask type everywhere such a set is built or shifted.
constexpr int MAX_FENSTER = 15;

// Position 0 is the screen itself; 1..anzahl are the shown windows.
WKB desktop{};
PWKB stapel[MAX_FENSTER + 1]{};
int anzahl = 0;

// Inner area of the top window; all output of this module goes through it.
struct Viewport {
  // The origin is the cell just before the first inner one, so inner coordinates are simply added
  // to it. A window at column 10 with width 20 gives ox = 10 and iw = 18, that is screen columns
  // 11 to 28. For the whole screen the origin is 0.
  int ox = 0, oy = 0;
  int iw = 80, ih = 25;
  uint16_t attr = 7;
} vp;

PWKB oben() { return stapel[anzahl]; }

// A stale handle is refused without reading freed memory: only live blocks of
// the heap are looked at.
bool gueltig(PWKB p) {
  if (p == nullptr || plat::heap_block_size(p) < sizeof(WKB)) return false;
  return p->WWKBSIGN == WKB_SIGNATUR;
}

bool pruefe(PWKB p) {
  if (gueltig(p)) return true;
  WFEHLER_G = WIN_KEIN_PWKB;
  return false;
}

// The block holds a length byte followed by the characters without a terminator, so the text must
// be read through the returned view.
std::string_view titel(const WKB& w) {
  if (w.PSTRTITEL == nullptr) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(w.PSTRTITEL);
  return {reinterpret_cast<const char*>(b + 1), b[0]};
}

void titel_freigeben(WKB& w) {
  void* t = w.PSTRTITEL;
  I_FREEM(t);
  w.PSTRTITEL = nullptr;
}

// The window's rectangle widened by its shadow.
int ausdehnung_breite(const WKB& w) { return w.WINFLAGS.BOSCHATTEN ? w.WBREITE + 2 : w.WBREITE; }
// A shadow adds two columns on the right and one row below. Save buffers and overlap tests use
// this widened size, while a window's own cells are copied with the plain size.
int ausdehnung_hoehe(const WKB& w) { return w.WINFLAGS.BOSCHATTEN ? w.WHOEHE + 1 : w.WHOEHE; }
int rechter_rand(const WKB& w) { return w.WSPALTE + ausdehnung_breite(w) - 1; }
int unterer_rand(const WKB& w) { return w.WZEILE + ausdehnung_hoehe(w) - 1; }

// The edges are inclusive, so sharing a single column and row already counts as overlap. Shadows
// count too: a shadowed window at column 10 with width 20 reaches column 31, not 29.
bool schneiden(const WKB& a, const WKB& b) {
  return rechter_rand(a) >= b.WSPALTE && rechter_rand(b) >= a.WSPALTE &&
         unterer_rand(a) >= b.WZEILE && unterer_rand(b) >= a.WZEILE;
}

// A frame origin of at least (1, 1) selects a window and removes one cell on each side; origin (0,
// 0) with full size selects the desktop, which has no frame. With other values the old area stays
// and only the attribute changes.
void viewport_setzen(int x, int y, int w, int h, uint16_t attr) {
  if (x >= 1 && y >= 1 && w <= WB_G && h <= WH_G) {
    vp.ox = x;
    vp.oy = y;
    vp.iw = w - 2;
    vp.ih = h - 2;
  } else if (x == 0 && y == 0 && w == WB_G && h == WH_G) {
    vp.ox = 0;
    vp.oy = 0;
    vp.iw = WB_G;
    vp.ih = WH_G;
  }
  vp.attr = attr;
}

void viewport_auf(const WKB& w) { viewport_setzen(w.WSPALTE, w.WZEILE, w.WBREITE, w.WHOEHE, w.WINNENATTR); }

// The frame comes first because it would overwrite a title standing in its top or bottom line.
// Positions 0 to 2 lie in the top line and 3 to 5 in the bottom line; the remainder by 3 gives
// left, centre or right. At column 10, width 20 and title length 6, the title starts at column 12,
// 17 or 22.
void rahmen_und_titel(const WKB& w) {
  UTLZEIGERAHMEN(w.WSPALTE, w.WZEILE, w.WBREITE, w.WHOEHE, w.WINFLAGS.BRAHMENTYP, w.WRAHMENATTR);
  std::string_view t = titel(w);
  if (w.PSTRTITEL == nullptr) return;
  int pos = w.WINFLAGS.BTITELPOS;
  int zeile = pos <= WIN_TITEL_OR ? w.WZEILE : w.WZEILE + w.WHOEHE - 1;
  int len = int(t.size());
  int spalte;
  switch (pos % 3) {
    case 0: spalte = w.WSPALTE + 2; break;
    case 1: spalte = (w.WBREITE - len) / 2 + w.WSPALTE; break;
    default: spalte = w.WSPALTE + w.WBREITE - 2 - len; break;
  }
  VIOSSA(uint16_t(spalte), uint16_t(zeile), t, w.WTITELATTR);
}

void schatten(const WKB& w) {
  if (w.WINFLAGS.BOSCHATTEN) UTLZEIGESCHATTEN(w.WSPALTE, w.WZEILE, w.WBREITE, w.WHOEHE);
}

void innenattribut(const WKB& w) {
  VIOSWA(w.WSPALTE + 1, w.WZEILE + 1, w.WBREITE - 2, w.WHOEHE - 2, w.WINNENATTR);
}

// Frame, title and inner attribute changed while the window was not on top.
void nachholen(WKB& w) {
  if (w.WINFLAGS.BOTRAENDERN) {
    rahmen_und_titel(w);
    w.WINFLAGS.BOTRAENDERN = false;
  }
  // This runs even when nothing was pending: callers rely on it to direct output to the window
  // that has just become the top one.
  viewport_auf(w);
  if (w.WINFLAGS.BODAAENDERN) {
    innenattribut(w);
    w.WINFLAGS.BODAAENDERN = false;
  }
}

void hintergrund_sichern(WKB& w) {
  VIOSW2B(w.WSPALTE, w.WZEILE, uint16_t(ausdehnung_breite(w)), uint16_t(ausdehnung_hoehe(w)),
          w.PWBUFFER);
}

// Records which windows below position k it overlaps, as one bit per position. Bit 0 is set in
// every mask, since every window lies on the desktop. The entry at k must already be in the stack.
uint16_t schnitte(int k) {
  uint16_t s = 1;
  for (int i = 1; i < k; ++i)
    if (schneiden(*stapel[i], *stapel[k])) s |= uint16_t(1u << i);
  return s;
}

// Takes the window off the screen; its save buffer then holds its own cells.
void abheben(WKB& w) {
  // The window must be uncovered here, or cells of the window above would be saved as its own. Its
  // cells wait in PWCOPYBUFFER_G because PWBUFFER still holds the background until that is back on
  // the screen. The shadow is not kept; zuruecklegen draws it anew.
  VIOSW2B(w.WSPALTE, w.WZEILE, w.WBREITE, w.WHOEHE, PWCOPYBUFFER_G);
  VIOSB2W(w.WSPALTE, w.WZEILE, uint16_t(ausdehnung_breite(w)), uint16_t(ausdehnung_hoehe(w)),
          w.PWBUFFER);
  std::memcpy(w.PWBUFFER, PWCOPYBUFFER_G, size_t(w.WBREITE) * w.WHOEHE * 2);
}

void zuruecklegen(WKB& w) {
  // The reverse exchange: the window's own cells must leave PWBUFFER before the background is
  // saved into it. The background is read anew from the screen, so it is right even if the windows
  // beneath have changed since the lifting.
  std::memcpy(PWCOPYBUFFER_G, w.PWBUFFER, size_t(w.WBREITE) * w.WHOEHE * 2);
  hintergrund_sichern(w);
  VIOSB2W(w.WSPALTE, w.WZEILE, w.WBREITE, w.WHOEHE, PWCOPYBUFFER_G);
  schatten(w);
}

// Every window above k that lies on k or on a window already in the set.
uint16_t betroffen(int k) {
  // One upward pass is enough, because each mask refers only to lower positions, which are already
  // decided. If window 3 lies on 2 and window 4 only on 3, then k = 2 gives the set 2, 3, 4,
  // although 4 does not touch 2.
  uint16_t s = uint16_t(1u << k);
  for (int i = k + 1; i <= anzahl; ++i)
    if (stapel[i]->WSCHNITTE & s) s |= uint16_t(1u << i);
  return s;
}

// Lifts the set from the top down to k and puts back all of it above k, so
// that k alone is off the screen.
void freilegen(int k, uint16_t menge) {
  // Lifting runs from top to bottom and relaying from bottom to top. In any other order a save
  // buffer would pick up cells of a neighbour instead of the true background.
  for (int i = anzahl; i >= k; --i)
    if (menge & (1u << i)) abheben(*stapel[i]);
  for (int i = k + 1; i <= anzahl; ++i)
    if (menge & (1u << i)) zuruecklegen(*stapel[i]);
}

// Closes the gap at k and renumbers the masks of the windows above: bits below k stay, bit k is
// dropped and higher bits move down by one. With k = 2, a mask with bits 0, 2 and 3 becomes one
// with bits 0 and 2.
void herausnehmen(int k) {
  for (int i = k; i < anzahl; ++i) {
    PWKB w = stapel[i + 1];
    uint16_t s = w->WSCHNITTE;
    uint16_t unten = uint16_t(s & ((1u << k) - 1));
    uint16_t darueber = uint16_t((s >> (k + 1)) << k);
    w->WSCHNITTE = uint16_t(unten | darueber);
    stapel[i] = w;
  }
  stapel[anzahl] = nullptr;
  --anzahl;
}

int position(PWKB p) {
  for (int i = anzahl; i >= 1; --i)
    if (stapel[i] == p) return i;
  return 0;
}

// Must run while the viewport and the top of the stack still belong to the old window, because the
// position is stored relative to that viewport. It leaves the cursor switched off, so it stays
// hidden during the redraw. The shape is read back only for the desktop; windows keep theirs
// through WINSETCURSORTYP and WINCURSOR.
void cursor_sichern() {
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  WKB& t = *oben();
  t.WCURSORSPALTE = uint16_t(c - vp.ox);
  t.WCURSORZEILE = uint16_t(r - vp.oy);
  if (&t == &desktop) {
    t.WCURSORSTART = start;
    t.WCURSORSTOP = stop;
  }
  VIOSETCURSORTYP(32, 0);
}

void cursor_wiederherstellen() {
  WKB& t = *oben();
  if (WINSETCURSORPOS(t.WCURSORSPALTE, t.WCURSORZEILE) && t.WINFLAGS.BOCURSORAN)
    WINSETCURSORTYP(t.WCURSORSTART, t.WCURSORSTOP);
}

// A restack is drawn on a virtual page and reaches the screen in one copy.
class Unsichtbar {
 public:
  // Without memory for the page seite_ stays null, ende does nothing and the restack is drawn
  // directly on the current page, with the same result.
  Unsichtbar() {
    I_GETM(seite_, 4000);
    if (seite_ == nullptr) return;
    I_VIOSETVIRPAGE(seite_);
    I_VIOSP2V();
    I_VIOSETPAGEMODE(VIRTUELL);
  }
  // Copies the finished page before switching back to the real one. The destructor calls this
  // again after an explicit call, so I_FREEM has to leave seite_ null for the second run to do
  // nothing.
  void ende() {
    if (seite_ == nullptr) return;
    I_VIOSV2P();
    I_VIOSETPAGEMODE(REELL);
    I_VIOSETVIRPAGE(nullptr);
    I_FREEM(seite_);
  }
  ~Unsichtbar() { ende(); }
  Unsichtbar(const Unsichtbar&) = delete;
  Unsichtbar& operator=(const Unsichtbar&) = delete;

 private:
  void* seite_ = nullptr;
};

// WINVERSTECKEN steps 2 to 6, shared with WINENTFERNEN.
void vom_stapel(int k) {
  // Declared before seite, so it is destroyed after it and its scope also covers the copy to the
  // screen.
  MSMVERSTECKEN maus;
  Unsichtbar seite;
  cursor_sichern();
  uint16_t menge = betroffen(k);
  if (menge == (1u << k))
    abheben(*stapel[k]);
  else
    freilegen(k, menge);
  // By now only window k is off the screen. Removing it from the stack makes oben() deliver the
  // new top window, or the desktop when none is left, for the viewport and the cursor.
  herausnehmen(k);
  nachholen(*oben());
  seite.ende();
  cursor_wiederherstellen();
}

bool erstmals_zeigen(WKB& w) {
  // The buffer is sized once, shadow included, and serves for the window's whole life. It is
  // requested before anything is changed, so a failure leaves screen and stack as they were.
  uint16_t zellen = uint16_t(ausdehnung_breite(w) * ausdehnung_hoehe(w));
  I_GETM(w.PWBUFFER, uint16_t(zellen * 2));
  if (w.PWBUFFER == nullptr) {
    WFEHLER_G = WIN_KEIN_SPEICHER;
    return false;
  }
  cursor_sichern();
  stapel[++anzahl] = &w;
  hintergrund_sichern(w);
  rahmen_und_titel(w);
  schatten(w);
  // WINCLS clears through the viewport, so this has to come first. WINCLS also puts the cursor at
  // (1, 1); it stays off, as a new window starts with BOCURSORAN false.
  viewport_auf(w);
  WINCLS();
  w.WINFLAGS.BOSICHTBAR = true;
  w.WINFLAGS.BOVERSTECKT = w.WINFLAGS.BOTRAENDERN = w.WINFLAGS.BODAAENDERN = false;
  w.WSCHNITTE = schnitte(anzahl);
  return true;
}

void wieder_zeigen(WKB& w) {
  cursor_sichern();
  zuruecklegen(w);
  nachholen(w);
  w.WINFLAGS.BOSICHTBAR = true;
  w.WINFLAGS.BOVERSTECKT = false;
  // The window must be on the stack before its mask is computed and before the cursor is restored,
  // since both go by the top position.
  stapel[++anzahl] = &w;
  w.WSCHNITTE = schnitte(anzahl);
  cursor_wiederherstellen();
}

bool nach_oben(WKB& w) {
  int k = position(&w);
  if (k == 0) {
    WFEHLER_G = WIN_NICHT_SICHTBAR;
    return false;
  }
  Unsichtbar seite;
  cursor_sichern();
  uint16_t menge = betroffen(k);
  // If no window above touches this one, its cells are already fully visible, and only its place
  // in the stack changes. Otherwise it is exposed and laid back over all the others.
  if (menge != (1u << k)) {
    freilegen(k, menge);
    zuruecklegen(w);
  }
  nachholen(w);
  herausnehmen(k);
  stapel[++anzahl] = &w;
  w.WSCHNITTE = schnitte(anzahl);
  cursor_wiederherstellen();
  return true;
}

bool innen(int c, int r) { return c >= 1 && c <= vp.iw && r >= 1 && r <= vp.ih; }

// Clips a rectangle to the inner area; false when its top-left cell is outside.
bool beschneiden(int c, int r, int& b, int& h) {
  // A rectangle starting inside is cut at the right and bottom. With iw = 20, column 15 and width
  // 10, 25 exceeds 21, so the width becomes 6 and columns 15 to 20 remain.
  if (!innen(c, r)) return false;
  if (c + b > vp.iw + 1) b = vp.iw - c + 1;
  if (r + h > vp.ih + 1) h = vp.ih - r + 1;
  return true;
}

template <class Schreibe>
void zeichenweise(int c, int r, std::string_view s, Schreibe schreibe) {
  if (s.empty() || !innen(c, r)) return;
  MSMVERSTECKEN maus;
  // Text wraps at the inner right edge into the next row and ends at the last inner cell; the rest
  // is dropped and nothing scrolls. The cursor is neither used nor moved.
  for (char ch : s) {
    schreibe(uint16_t(vp.ox + c), uint16_t(vp.oy + r), uint8_t(ch));
    if (c < vp.iw) {
      ++c;
    } else if (r < vp.ih) {
      c = 1;
      ++r;
    } else {
      return;
    }
  }
}

// The channel's buffer: up to 222 characters, passed to WINCPUTS at the end of
// each write and whenever it is full.
class AktwinPuffer : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    // WINCPUTS starts a new line on CR and ignores LF, so the pair gives one line end. It may be
    // split between two full buffers without harm, because each character acts by itself.
    if (ch == '\n') {
      anhaengen('\r');
      anhaengen('\n');
    } else {
      anhaengen(char(ch));
    }
    return ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
    return n;
  }
  int sync() override {
    leeren();
    return 0;
  }

 private:
  static constexpr std::size_t kGroesse = 222;
  char puffer_[kGroesse];
  std::size_t n_ = 0;

  void anhaengen(char ch) {
    puffer_[n_++] = ch;
    if (n_ == kGroesse) leeren();
  }
  void leeren() {
    if (n_ == 0) return;
    std::size_t n = n_;
    // Reset before the call, so the buffer is already empty should anything write to the channel
    // while the text is being output.
    n_ = 0;
    WINCPUTS(std::string_view(puffer_, n));
  }
};

AktwinPuffer aktwin_puffer;

}  // namespace

std::ostream AKTWIN(&aktwin_puffer);

void SAAWIN_INIT() {
  desktop = WKB{};
  desktop.WWKBSIGN = WKB_SIGNATUR;
  desktop.WBREITE = WB_G;
  desktop.WHOEHE = WH_G;
  desktop.WINFLAGS.BTITELPOS = WIN_TITEL_OZ;
  desktop.WINFLAGS.BOCURSORAN = true;
  uint16_t c, r, start, stop;
  VIOGETCURSOR(c, r, start, stop);
  desktop.WCURSORSPALTE = c;
  desktop.WCURSORZEILE = r;
  desktop.WCURSORSTART = start;
  desktop.WCURSORSTOP = stop;
  for (auto& s : stapel) s = nullptr;
  stapel[0] = &desktop;
  anzahl = 0;
  vp = Viewport{0, 0, WB_G, WH_G, 7};
  AKTWIN.clear();
  // Makes the stream flush after each output operation; sync then hands the collected text to
  // WINCPUTS, so it appears before any direct output that follows.
  AKTWIN.setf(std::ios::unitbuf);
}

PWKB WINEINRICHTEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe) {
  // A window left of column 1, above row 1 or smaller than its frame would be
  // drawn outside the screen; it does not fit either.
  if (int(spalte) + breite > WLS_G + 1 || int(zeile) + hoehe > WLZ_G + 1 || spalte < 1 ||
      zeile < 1 || breite < 3 || hoehe < 3) {
    WFEHLER_G = WIN_ZU_GROSS;
    return nullptr;
  }
  PWKB p = nullptr;
  I_GETM(p, sizeof(WKB));
  if (p == nullptr) {
    WFEHLER_G = WIN_KEIN_SPEICHER;
    return nullptr;
  }
  *p = desktop;
  p->WWKBSIGN = WKB_SIGNATUR;
  p->WSPALTE = spalte;
  p->WZEILE = zeile;
  p->WBREITE = breite;
  p->WHOEHE = hoehe;
  p->WCURSORSPALTE = 1;
  p->WCURSORZEILE = 1;
  p->PSTRTITEL = nullptr;
  p->PWBUFFER = nullptr;
  p->WINFLAGS.BTITELPOS = WIN_TITEL_OZ;
  p->WINFLAGS.BOCURSORAN = false;
  if (VIOGETMODE() == MONOCHROM) {
    p->WCURSORSTART = 11;
    p->WCURSORSTOP = 12;
    p->WTITELATTR = p->WRAHMENATTR = p->WINNENATTR = 7;
  } else {
    p->WCURSORSTART = 6;
    p->WCURSORSTOP = 7;
    p->WTITELATTR = p->WRAHMENATTR = VIOVH(BLAU, WEISS);
    p->WINNENATTR = VIOVH(SCHWARZ, WEISS);
  }
  return p;
}

bool WINSETTITEL(PWKB p, std::string_view t, uint16_t position) {
  if (!pruefe(p)) return false;
  if (position >= 6) {
    WFEHLER_G = WIN_FALSCHE_OPT;
    return false;
  }
  if (t.size() > 255) t = t.substr(0, 255);
  if (int(t.size()) > int(p->WBREITE) - 4) {
    WFEHLER_G = WIN_TITEL_LAENGE;
    return false;
  }
  // The length limit above leaves two cells free on either side, matching the start columns in
  // rahmen_und_titel.
  titel_freigeben(*p);
  void* block = nullptr;
  I_GETM(block, uint16_t(t.size() + 1));
  if (block == nullptr) {
    WFEHLER_G = WIN_KEIN_SPEICHER;
    return false;
  }
  auto* b = static_cast<uint8_t*>(block);
  b[0] = uint8_t(t.size());
  std::memcpy(b + 1, t.data(), t.size());
  p->PSTRTITEL = static_cast<PSTR>(block);
  p->WINFLAGS.BTITELPOS = uint8_t(position);
  if (WINISAKTIV(p)) {
    MSMVERSTECKEN maus;
    rahmen_und_titel(*p);
  } else {
    p->WINFLAGS.BOTRAENDERN = true;
  }
  return true;
}

// An attribute of 0 means leave unchanged, so black on black cannot be set here. Values must fit
// the attribute byte. Only the active window is repainted at once; for others the flags defer it,
// as drawing now could paint over windows lying on top.
bool WINSETATTRI(PWKB p, uint16_t titelattr, uint16_t rahmenattr, uint16_t innenattr) {
  if (!pruefe(p)) return false;
  if (titelattr > 255 || rahmenattr > 255 || innenattr > 255) {
    WFEHLER_G = WIN_FALSCHE_OPT;
    return false;
  }
  bool aktiv = WINISAKTIV(p);
  MSMVERSTECKEN maus;
  if (rahmenattr != 0 || titelattr != 0) {
    if (titelattr != 0) p->WTITELATTR = titelattr;
    if (rahmenattr != 0) p->WRAHMENATTR = rahmenattr;
    if (aktiv)
      rahmen_und_titel(*p);
    else
      p->WINFLAGS.BOTRAENDERN = true;
  }
  if (innenattr != 0) {
    p->WINNENATTR = innenattr;
    if (aktiv)
      innenattribut(*p);
    else
      p->WINFLAGS.BODAAENDERN = true;
  }
  return true;
}

bool WINSCHATTENEIN(PWKB p) {
  if (!pruefe(p)) return false;
  // PWBUFFER is sized with or without the shadow when the window is first shown, so the shadow can
  // no longer be added afterwards.
  if (p->WINFLAGS.BOSICHTBAR || p->WINFLAGS.BOVERSTECKT) {
    WFEHLER_G = WIN_FALSCHE_OPT;
    return false;
  }
  if (p->WSPALTE + p->WBREITE + 1 > WLS_G || p->WZEILE + p->WHOEHE > WLZ_G) {
    WFEHLER_G = WIN_AUSSERHALB;
    return false;
  }
  p->WINFLAGS.BOSCHATTEN = true;
  return true;
}

bool WINAKTIVIEREN(PWKB p) {
  if (!pruefe(p)) return false;
  if (WINISAKTIV(p)) return true;
  // One buffer of page size serves all windows, since only one is exchanged at a time. It is
  // requested on the first activation and then kept.
  if (PWCOPYBUFFER_G == nullptr) {
    I_GETM(PWCOPYBUFFER_G, uint16_t(WB_G * WH_G * 2));
    if (PWCOPYBUFFER_G == nullptr) I_FEHLER(I_FEHLER_MEM, "WinAktivieren", "SAAWIN3");
  }
  MSMVERSTECKEN maus;
  if (p->WINFLAGS.BOSICHTBAR) return nach_oben(*p);
  if (anzahl >= MAX_FENSTER) return false;
  if (p->WINFLAGS.BOVERSTECKT) {
    wieder_zeigen(*p);
    return true;
  }
  return erstmals_zeigen(*p);
}

bool WINVERSTECKEN(PWKB p) {
  if (!pruefe(p)) return false;
  int k = position(p);
  if (k == 0) {
    WFEHLER_G = WIN_NICHT_SICHTBAR;
    return false;
  }
  vom_stapel(k);
  p->WINFLAGS.BOSICHTBAR = false;
  p->WINFLAGS.BOVERSTECKT = true;
  p->WSCHNITTE = 0;
  return true;
}

bool WINENTFERNEN(PWKB p) {
  if (!pruefe(p)) return false;
  if (int k = position(p); k != 0) vom_stapel(k);
  I_FREEM(p->PWBUFFER);
  titel_freigeben(*p);
  // Cleared before the block is released, so that an old handle does not find a valid signature
  // left in that memory.
  p->WWKBSIGN = 0;
  I_FREEM(p);
  return true;
}

bool WINISAKTIV(PWKB p) { return anzahl >= 1 && p != nullptr && oben() == p; }

void WINSA(uint16_t spalte, uint16_t zeile, uint16_t attr) {
  if (!innen(spalte, zeile)) return;
  MSMVERSTECKEN maus;
  VIOSA(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), attr);
}

void WINSZ(uint16_t spalte, uint16_t zeile, uint8_t zeichen) {
  if (!innen(spalte, zeile)) return;
  MSMVERSTECKEN maus;
  VIOSZ(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), zeichen);
}

void WINSZA(uint16_t spalte, uint16_t zeile, uint8_t zeichen, uint16_t attr) {
  if (!innen(spalte, zeile)) return;
  MSMVERSTECKEN maus;
  VIOSZA(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), zeichen, attr);
}

void WINSS(uint16_t spalte, uint16_t zeile, std::string_view str) {
  zeichenweise(spalte, zeile, str, [](uint16_t c, uint16_t r, uint8_t ch) { VIOSZ(c, r, ch); });
}

void WINSSA(uint16_t spalte, uint16_t zeile, std::string_view str, uint16_t attr) {
  zeichenweise(spalte, zeile, str,
               [attr](uint16_t c, uint16_t r, uint8_t ch) { VIOSZA(c, r, ch, attr); });
}

void WINSWA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t attr) {
  int b = breite, h = hoehe;
  if (!beschneiden(spalte, zeile, b, h)) return;
  MSMVERSTECKEN maus;
  VIOSWA(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), uint16_t(b), uint16_t(h), attr);
}

void WINSWZ(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen) {
  int b = breite, h = hoehe;
  if (!beschneiden(spalte, zeile, b, h)) return;
  MSMVERSTECKEN maus;
  VIOSWZ(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), uint16_t(b), uint16_t(h), zeichen);
}

void WINSWZA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen,
             uint16_t attr) {
  int b = breite, h = hoehe;
  if (!beschneiden(spalte, zeile, b, h)) return;
  MSMVERSTECKEN maus;
  VIOSWZA(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile), uint16_t(b), uint16_t(h), zeichen,
          attr);
}

void WINCLS() {
  WINSWZA(1, 1, uint16_t(vp.iw), uint16_t(vp.ih), ' ', vp.attr);
  WINSETCURSORPOS(1, 1);
}

bool WINSETCURSORPOS(uint16_t spalte, uint16_t zeile) {
  if (!innen(spalte, zeile)) {
    WFEHLER_G = WIN_AUSSERHALB;
    return false;
  }
  VIOSETCURSORPOS(uint16_t(vp.ox + spalte), uint16_t(vp.oy + zeile));
  return true;
}

bool WINSETCURSORTYP(uint16_t start, uint16_t stop) {
  if (start > 14 || stop > 14) {
    WFEHLER_G = WIN_FALSCHE_OPT;
    return false;
  }
  WKB& t = *oben();
  t.WCURSORSTART = start;
  t.WCURSORSTOP = stop;
  if (t.WINFLAGS.BOCURSORAN) VIOSETCURSORTYP(start, stop);
  return true;
}

void WINCURSOR(bool an) {
  WKB& t = *oben();
  t.WINFLAGS.BOCURSORAN = an;
  if (an) {
    VIOSETCURSORTYP(t.WCURSORSTART, t.WCURSORSTOP);
  } else {
    uint16_t c, r;
    // Stores the current shape before switching off, so that a later WINCURSOR(true) brings the
    // same one back.
    VIOGETCURSOR(c, r, t.WCURSORSTART, t.WCURSORSTOP);
    VIOSETCURSORTYP(32, 0);
  }
}

void WINSCROLLUP(uint16_t zeilen) {
  if (vp.iw == 0 || vp.ih == 0) return;
  if (vp.ih < 2) zeilen = 0;
  MSMVERSTECKEN maus;
  // These corners count from 0. A window with its frame in row 5 has its first inner row at 6
  // counted from 1, which is 5 counted from 0, so vp.oy fits without adding 1.
  plat::video_scroll_up(uint8_t(zeilen), uint8_t(vp.attr), uint8_t(vp.oy), uint8_t(vp.ox),
                        uint8_t(vp.oy + vp.ih - 1), uint8_t(vp.ox + vp.iw - 1));
}

std::string WINZEILELESEN(std::size_t max) {
  namespace crt = plat::crt;
  const uint16_t von = crt::WINDMIN, bis = crt::WINDMAX;
  const uint8_t farbe = crt::TEXTATTR;
  if (vp.iw > 0 && vp.ih > 0) {
    // Row in the high byte, column in the low byte, both from 0. A window at column 10, row 5, of
    // 20 x 6 cells gives 0x050A here and 0x081B for the lower right corner. The previous limits
    // and colour are put back after the input.
    crt::WINDMIN = uint16_t(vp.oy << 8 | vp.ox);
    crt::WINDMAX = uint16_t((vp.oy + vp.ih - 1) << 8 | (vp.ox + vp.iw - 1));
  }
  crt::TEXTATTR = uint8_t(vp.attr);
  std::string zeile = crt::READLN(max);
  crt::WINDMIN = von;
  crt::WINDMAX = bis;
  crt::TEXTATTR = farbe;
  return zeile;
}

namespace {

void laufender_text(std::string_view str, bool steuern) {
  uint16_t spalte, zeile, start, stop;
  VIOGETCURSOR(spalte, zeile, start, stop);
  // The screen cursor itself is the write position carried between calls; it is read once here and
  // set once at the end. If it stands outside the inner area, the text is dropped.
  int c = spalte - vp.ox, r = zeile - vp.oy;
  if (!innen(c, r)) return;
  MSMVERSTECKEN maus;
  auto neue_zeile = [&] {
    c = 1;
    if (r < vp.ih)
      ++r;
    else
      WINSCROLLUP(1);
  };
  for (char ch : str) {
    // Without steuern every byte goes the way of a printable one.
    switch (steuern ? uint8_t(ch) : uint8_t(' ')) {
      case 7: UTLSOUND(400, 200); break;
      case 13: neue_zeile(); break;
      case 10: break;
      case 8:
        if (c > 1) --c;
        break;
      default:
        VIOSZ(uint16_t(vp.ox + c), uint16_t(vp.oy + r), uint8_t(ch));
        // The line changes as soon as the last column is filled, not at the next character. With
        // 18 inner columns, 18 characters followed by CR therefore move down two lines.
        if (c < vp.iw)
          ++c;
        else
          neue_zeile();
    }
  }
  VIOSETCURSORPOS(uint16_t(vp.ox + c), uint16_t(vp.oy + r));
}

}  // namespace

void WINCPUTS(std::string_view str) { laufender_text(str, true); }
void WINCPUTSZEICHEN(std::string_view str) { laufender_text(str, false); }

std::ostream& operator<<(std::ostream& os, GESPEICHERT g) {
  // Takes the width and resets it to 0, otherwise the stream would pad the blanks or the text a
  // second time.
  std::streamsize breite = os.width(0);
  if (breite > std::streamsize(g.text.size())) os << std::string(std::size_t(breite) - g.text.size(), ' ');
  // Goes by the buffer, not the stream object, so another stream on the same buffer is treated
  // alike. Other targets get the plain bytes; for the window the text bypasses the channel, where
  // bytes such as 7 or 13 would act.
  if (os.rdbuf() != AKTWIN.rdbuf()) return os << g.text;
  os.flush();  // what came before goes first
  WINCPUTSZEICHEN(g.text);
  return os;
}
