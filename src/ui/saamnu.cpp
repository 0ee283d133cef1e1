/*
 * Keeps up to ten menu bars, shows one of them in row 1 and turns keys and mouse actions into a
 * menu choice. MNUEINRICHTEN links a title and its items into a bar's circular chain,
 * MNUAKTIVIEREN puts the bar on the screen, and MNUEINGABE reads an event and, once the menu is
 * entered, loops through menu_ereignis until an item is chosen or the menu is left. The flags
 * BOTITEL, BOFENSTER and BOBALKEN in MSTAT say what is highlighted or open for the title PMKBAKT.
 * Drawing and flags must change together, because the next event is judged by the flags alone.
 */
#include "ui/saamnu.h"

#include <algorithm>

#include "platform/pc/keyboard.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saavio.h"

using namespace plat::literals;

namespace {

constexpr uint16_t KEIN_MENU = 1000;  // number of the active bar while none is
constexpr uint16_t ANZ_MENUS = 10;
constexpr uint8_t HAKEN = 0xFB;       // check mark
constexpr uint16_t ABSTAND = 2;       // gap between titles
constexpr uint8_t BLANK = ' ';

MENU AMENU[ANZ_MENUS];
uint16_t AWBUFALLOC[ANZ_MENUS];  // cells of the two pull-down buffers as requested
uint16_t WAKTMENU = KEIN_MENU;
PWORD PWZEILE1 = nullptr;        // what row 1 held before the bar
PWORD PWHILFEZEILE = nullptr;    // what the help line held before the menu mode
bool BOAUTOHILFE = false;
MENUSTATUS MSTAT{};

// State of the input loop that outlives one call.
PMKB PMKBAKT = nullptr;          // the current title
// Set by an Alt press outside the menu. The release then enters the menu, unless a key came in
// between and cleared this.
bool BOALTPENDING = false;
// Set when a key opens a pull-down. The Alt release that follows Alt+letter uses it up instead of
// closing the pull-down again.
bool BOSKIPALT = false;
bool BOHGSCHATTEN = false;       // the open pull-down's background includes the shadow
// A key ended the tracking of a held button whose release may never come (a
// terminal can lose it): the button counts as up until the mouse says so.
bool BOKNOPFAUFGEGEBEN = false;
uint16_t WCURX = 1, WCURY = 1, WCURSTART = 0, WCURSTOP = 0;

// One screen cell: attribute in the high byte, character in the low byte, so 'A' with attribute
// 0x1F gives 0x1F41.
constexpr uint16_t zelle(uint8_t z, uint16_t attr) { return uint16_t((attr << 8) | z); }

void abfragen(EVENT& e) {
  UTLEVENT(e);
  if ((e.WBUTTON & MSM_L_DOWN) == 0) BOKNOPFAUFGEGEBEN = false;
}

// Visible length of a menu text: the "#" in front of the hotkey is not shown.
uint16_t sichtbar(const MENUSTRING& s) {
  // Only one "#" is taken off, as the drawing loops skip just the first: "#Datei" has 6 characters
  // and 5 visible ones.
  return uint16_t(s.size() - (s.pos("#") != 0 ? 1 : 0));
}

const COLORSET& farben(const MENU& m) { return ACS_G[m.MKBSTATUS.WPALETTE]; }
// Valid only while a bar is active; KEIN_MENU would index far outside AMENU.
MENU& aktmenu() { return AMENU[WAKTMENU]; }

void pruefe(PMKB k, const char* op, const char* datei) {
  if (k == nullptr || k->WMKBSIGN != MKB_SIGN) I_FEHLER(I_FEHLER_SIGN, op, datei);
}

// Walks the chain once around, starting with the smallest identifier. The successor is read before
// f runs, so f may change the links of its own block.
template <class F>
void jeder_titel(const MENU& m, F f) {
  PMKB k = m.PMKBSTART;
  if (k == nullptr) return;
  do {
    PMKB n = k->PNAECHSTER;
    f(k);
    k = n;
  } while (k != m.PMKBSTART && k != nullptr);
}

PMKB letzter_titel(const MENU& m) { return m.PMKBSTART ? m.PMKBSTART->PVORIGER : nullptr; }

bool trenner(const MKB& k, uint16_t item) { return k.ITEM[item].WOPTION == MNU_TRENNER; }

// Number of non-separator items before item k: the hotkey entry of item k.
uint16_t hk_index(const MKB& k, uint16_t item) {
  // PHK has no entries for separators. With items 1, separator 2 and item 3, item 3 uses PHK[1].
  uint16_t n = 0;
  for (uint16_t i = 1; i < item; ++i)
    if (!trenner(k, i)) ++n;
  return n;
}

// The old contents are lost, so no pull-down may be open here: PWHGBUFFER holds the screen under
// it. At least one cell is requested, because a bar of titles without items has a WMAXBUFGROESSE
// of 0.
void neu_anfordern(MENU& m, uint16_t b, const char* op) {
  I_FREEM(m.PWMFBUFFER);
  I_FREEM(m.PWHGBUFFER);
  uint16_t zellen = std::max<uint16_t>(m.WMAXBUFGROESSE, 1);
  I_GETM(m.PWMFBUFFER, uint16_t(zellen * 2));
  I_GETM(m.PWHGBUFFER, uint16_t(zellen * 2));
  if (m.PWMFBUFFER == nullptr || m.PWHGBUFFER == nullptr) I_FEHLER(I_FEHLER_MEM, op, "SaaMnu1");
  AWBUFALLOC[b] = zellen;
}

// ---------------------------------------------------------------- chain ----

// Frees the bar image and every title of the bar; the definitions stay.
void titel_freigeben(MENU& m) {
  I_FREEM(m.PWMZBUFFER);
  PMKB k = m.PMKBSTART;
  if (k == nullptr) return;
  do {
    pruefe(k, "MnuEntfernen", "SaaMnu1");
    // The successor must be read before the block is freed. From the second round on m.PMKBSTART
    // is only an address to compare with, since its block is already gone.
    PMKB n = k->PNAECHSTER;
    if (k == PMKBAKT) PMKBAKT = nullptr;
    I_FREEM(k->PHK);
    // Clearing the signature first lets pruefe reject a block that has been given back.
    k->WMKBSIGN = 0;
    I_FREEM(k);
    k = n;
  } while (k != m.PMKBSTART);
  m.PMKBSTART = nullptr;
}

// The block that could not be linked is given back before the program ends.
[[noreturn]] void unverkettet(PMKB neu, uint16_t nr, const char* op) {
  I_FREEM(neu);
  I_FEHLER(nr, op, "SaaMnu1");
}

// Both neighbours must still point at each other before any link changes; otherwise the chain is
// damaged and the program stops.
void i_MnuSetzeZeiger(PMKB neu, PMKB vor, PMKB nach) {
  if (vor->PNAECHSTER != nach || nach->PVORIGER != vor)
    unverkettet(neu, I_FEHLER_KETTE_PUTT, "i_MnuSetzeZeiger");
  neu->PVORIGER = vor;
  neu->PNAECHSTER = nach;
  vor->PNAECHSTER = neu;
  nach->PVORIGER = neu;
}

// Puts the block into the bar's circular chain, ordered by identifier.
void i_MnuInsList(MENU& m, PMKB neu) {
  if (m.PMKBSTART == nullptr) {
    neu->PVORIGER = neu->PNAECHSTER = neu;
    m.PMKBSTART = neu;
    return;
  }
  PMKB k = m.PMKBSTART;
  PMKB nach = nullptr;
  // The loop goes all the way round even after the place is found, because a duplicate identifier
  // may come later.
  do {
    if (k->WFENSTERID == neu->WFENSTERID) unverkettet(neu, I_FEHLER_DOPPEL_ID, "i_MnuInsList");
    if (nach == nullptr && k->WFENSTERID > neu->WFENSTERID) nach = k;
    k = k->PNAECHSTER;
  } while (k != m.PMKBSTART && k != nullptr);
  // With 10 and 30 in the chain, 20 goes before 30. For 40 the successor is the start, which
  // places it between 30 and 10 while the start stays; 5 goes to the same gap, but the start then
  // moves to it.
  if (nach == nullptr) nach = m.PMKBSTART;  // the largest identifier goes last
  i_MnuSetzeZeiger(neu, nach->PVORIGER, nach);
  if (neu->WFENSTERID < m.PMKBSTART->WFENSTERID) m.PMKBSTART = neu;
}

// ------------------------------------------------------------ bar image ----

void i_MnuGenMenuZeile(MENU& m, bool hotkeys) {
  if (m.PWMZBUFFER == nullptr) {
    I_GETM(m.PWMZBUFFER, uint16_t(WB_G * 2));
    if (m.PWMZBUFFER == nullptr) I_FEHLER(I_FEHLER_MEM, "i_MnuGenMenuZeile", "SaaMnu0");
  }
  // Besides the image, the code below sets each title's column, pull-down column and hotkey. The
  // key and mouse lookups read these, so the image has to be generated before they can find a
  // title.
  if (m.PMKBSTART == nullptr) return;
  const COLORSET& cs = farben(m);
  for (uint16_t c = 1; c <= WLS_G; ++c) m.PWMZBUFFER[c - 1] = zelle(BLANK, cs.WCS_MZ);
  uint16_t col = 3;
  jeder_titel(m, [&](PMKB k) {
    pruefe(k, "i_MnuGenMenuZeile", "SaaMnu0");
    k->WTITELBREITE = sichtbar(k->ITEM[0].STRTEXT);
    bool rechts = k->WFENSTERID == MNU_RECHTSBUENDIG;
    // On 80 columns a right-aligned title of 5 visible characters starts in column 73 and ends in
    // 77.
    if (rechts) col = uint16_t(WB_G - 2 - k->WTITELBREITE);
    k->WTITELSPALTE = col;
    // A pull-down starts two columns left of its title. If it would come too near the right edge
    // it is moved left, leaving two columns for the shadow: with WB_G 80 and width 20 it starts in
    // column 58.
    k->WSPALTE = col + k->WBREITE + 2 < WB_G ? uint16_t(col - 2) : uint16_t(WB_G - 2 - k->WBREITE);
    // One column further right, the frame's right edge falls on the column just after the title:
    // 59 + 20 - 1 = 78 for a title in 73 to 77. verbindungen joins the two there.
    if (rechts) ++k->WSPALTE;
    const MENUSTRING& t = k->ITEM[0].STRTEXT;
    bool marke = false, gefunden = false;
    for (std::size_t i = 1; i <= t.size() && col <= WLS_G; ++i) {
      uint8_t z = t[i];
      if (z == '#' && !gefunden) {
        marke = gefunden = true;
        continue;
      }
      uint16_t attr = cs.WCS_MZ;
      if (marke) {
        if (hotkeys) attr = cs.WCS_MZ_HK;
        k->WMZHOTKEY = UTLUPCASE(z);
        marke = false;
      }
      m.PWMZBUFFER[col - 1] = zelle(z, attr);
      ++col;
    }
    // A title of 5 characters from column 3 ends in 7, so the next one starts in column 10.
    col = uint16_t(col + ABSTAND);
  });
}

void zeige_menuzeile(const MENU& m) {
  MSMVERSTECKEN mv;
  VIOSB2W(1, 1, WB_G, 1, m.PWMZBUFFER);
}

void male_menuzeile(MENU& m, bool hotkeys) {
  i_MnuGenMenuZeile(m, hotkeys);
  zeige_menuzeile(m);
}

// ------------------------------------------------------- pull-down image ----

uint8_t rahmen(const MENU& m, uint16_t idx) {
  return ACRAHMENZEICHEN_G[m.MKBSTATUS.BORDOPPELT ? RT_DDDD : RT_EEEE][idx];
}

// Builds the pull-down row by row in PWMFBUFFER, WBREITE cells to a row; nothing reaches the
// screen here. It also fills CLETTER and WKEY, so the item hotkeys are known only after the
// pull-down has been generated once.
void i_MnuGenFenster(const MENU& m, MKB& k) {
  const COLORSET& cs = farben(m);
  const uint16_t w = k.WBREITE;
  PWORD buf = m.PWMFBUFFER;
  auto zeile = [&](uint16_t r, uint8_t links, uint8_t mitte, uint8_t rechts) {
    PWORD p = buf + r * w;
    p[0] = zelle(links, cs.WCS_MF);
    for (uint16_t c = 1; c + 1 < w; ++c) p[c] = zelle(mitte, cs.WCS_MF);
    p[w - 1] = zelle(rechts, cs.WCS_MF);
  };
  const bool dop = m.MKBSTATUS.BORDOPPELT;
  zeile(0, rahmen(m, RT_OL), rahmen(m, RT_WAAGEO), rahmen(m, RT_OR));
  uint16_t h = 0;
  for (uint16_t i = 1; i <= k.WITEMANZAHL; ++i) {
    if (trenner(k, i)) {
      zeile(i, dop ? 0xC7 : 0xC3, 0xC4, dop ? 0xB6 : 0xB4);
      continue;
    }
    // h advances only for items that are not separators, the same count as in hk_index.
    HOTKEYS& hk = k.PHK[h++];
    zeile(i, rahmen(m, RT_SENKL), BLANK, rahmen(m, RT_SENKR));
    PWORD p = buf + i * w;
    if (hk.BOMARKER) p[1] = zelle(HAKEN, cs.WCS_MF);
    const uint16_t text = hk.BOAKTIV ? cs.WCS_MF : cs.WCS_MF_TI;
    const MENUSTRING& t = k.ITEM[i].STRTEXT;
    // Column 0 is the frame, 1 the check mark, 2 a blank; the text starts in 3. One blank and the
    // right frame follow, which makes up the 5 columns added to the widest text.
    uint16_t c = 3;
    bool marke = false, gefunden = false;
    for (std::size_t j = 1; j <= t.size() && c + 1 < w; ++j) {
      uint8_t z = t[j];
      if (z == '#' && !gefunden) {
        marke = gefunden = true;
        continue;
      }
      uint16_t attr = text;
      if (marke) {
        attr = hk.BOAKTIV ? cs.WCS_MF_HK : cs.WCS_MF_TI;
        hk.CLETTER = char(UTLUPCASE(z));
        // An umlaut is stored as its own upper case code, any other letter as its Alt code;
        // item_zur_taste converts the pressed key the same way before comparing.
        hk.WKEY = UTLISUMLAUT(uint8_t(hk.CLETTER)) ? uint8_t(hk.CLETTER) : UTLALTCODE(uint8_t(hk.CLETTER));
        marke = false;
      }
      p[c++] = zelle(z, attr);
    }
  }
  zeile(k.WHOEHE - 1, rahmen(m, RT_UL), rahmen(m, RT_WAAGEU), rahmen(m, RT_UR));
}

// Draws the lines that join the title in row 1 to the pull-down's top edge in row 2. Row 1 loses
// them whenever the bar image is shown again, so titel_normal calls this once more while a
// pull-down is open.
void verbindungen(const MENU& m, const MKB& k) {
  if (k.WITEMANZAHL == 0) return;
  const COLORSET& cs = farben(m);
  const bool dop = m.MKBSTATUS.BORDOPPELT;
  const uint16_t links = k.WTITELSPALTE - 1, rechts = k.WTITELSPALTE + k.WTITELBREITE;
  const uint8_t senk = dop ? 0xBA : 0xB3, t_oben = dop ? 0xCA : 0xC1, t_rechts = dop ? 0xB9 : 0xB4;
  MSMVERSTECKEN mv;
  if (links <= WB_G) {
    VIOSZA(links, 1, senk, cs.WCS_MZ);
    VIOSZA(links, 2, t_oben, cs.WCS_MF);
  }
  if (rechts <= WB_G) {
    VIOSZA(rechts, 1, senk, cs.WCS_MZ);
    // The right joint is drawn only if it lies left of the frame's corner. For a pull-down two
    // columns left of its title that means WTITELBREITE + 3 < WBREITE.
    if (k.WFENSTERID == MNU_RECHTSBUENDIG) VIOSZA(rechts, 2, t_rechts, cs.WCS_MF);
    else if (k.WTITELBREITE + 3 < k.WBREITE) VIOSZA(rechts, 2, t_oben, cs.WCS_MF);
  }
}

void i_MnuOeffnen(MENU& m, MKB& k) {
  if (k.WITEMANZAHL == 0) return;  // a title without pull-down
  MSMVERSTECKEN mv;
  // Remembered for i_MnuSchliessen: MNUSETSCHATTEN may change the option later, but the area put
  // back must be the one saved here.
  BOHGSCHATTEN = m.MKBSTATUS.BOSCHATTEN;
  const uint16_t b = BOHGSCHATTEN ? k.WBREITE + 2 : k.WBREITE;
  const uint16_t h = BOHGSCHATTEN ? k.WHOEHE + 1 : k.WHOEHE;
  // The background must be saved before anything is drawn. The shadow adds two columns and one row
  // to the area.
  VIOSW2B(k.WSPALTE, 2, b, h, m.PWHGBUFFER);
  i_MnuGenFenster(m, k);
  VIOSB2W(k.WSPALTE, 2, k.WBREITE, k.WHOEHE, m.PWMFBUFFER);
  verbindungen(m, k);
  if (BOHGSCHATTEN) UTLZEIGESCHATTEN(k.WSPALTE, 2, k.WBREITE, k.WHOEHE);
}

void i_MnuSchliessen(MENU& m, const MKB& k) {
  if (k.WITEMANZAHL == 0) return;
  MSMVERSTECKEN mv;
  const uint16_t b = BOHGSCHATTEN ? k.WBREITE + 2 : k.WBREITE;
  const uint16_t h = BOHGSCHATTEN ? k.WHOEHE + 1 : k.WHOEHE;
  VIOSB2W(k.WSPALTE, 2, b, h, m.PWHGBUFFER);
}

// ------------------------------------------------- highlights, help line ----

void hilfezeile_loeschen(const MENU& m) {
  if (!m.MKBSTATUS.BOHZEILE) return;
  MSMVERSTECKEN mv;
  VIOSWZA(1, WLZ_G, WB_G, 1, BLANK, farben(m).WCS_HZ);
}

void hilfe_zeigen(const MENU& m, const HILFESTRING& s) {
  if (!m.MKBSTATUS.BOHZEILE) return;
  MSMVERSTECKEN mv;
  VIOSWZA(1, WLZ_G, WB_G, 1, BLANK, farben(m).WCS_HZ);
  if (!s.empty()) VIOSSA(1, WLZ_G, s, farben(m).WCS_HZ);
}

void titel_hervorheben(MENU& m, const MKB& k) {
  {
    MSMVERSTECKEN mv;
    if (k.WTITELSPALTE <= WB_G)
      VIOSWA(k.WTITELSPALTE, 1, std::min<uint16_t>(k.WTITELBREITE, WB_G - k.WTITELSPALTE + 1), 1,
             farben(m).WCS_MZ_C);
  }
  hilfe_zeigen(m, k.ITEM[0].STRHILFE);
  MSTAT.BOTITEL = true;
}

// Showing the whole bar image takes the highlight off without knowing which title had it.
void titel_normal(MENU& m) {
  zeige_menuzeile(m);
  if (MSTAT.BOFENSTER) verbindungen(m, *PMKBAKT);
  hilfezeile_loeschen(m);
  MSTAT.BOTITEL = false;
}

void balken_setzen(MENU& m, MKB& k, uint16_t item) {
  // The caller passes a real item, not a separator, since hk_index would otherwise give the entry
  // of a different item. Item 1 is in row 3, below the bar and the frame, hence item + 2.
  k.WBALINDEX = hk_index(k, item);
  const bool aktiv = k.PHK[k.WBALINDEX].BOAKTIV;
  {
    MSMVERSTECKEN mv;
    VIOSWA(k.WSPALTE + 1, item + 2, k.WBREITE - 2, 1, aktiv ? farben(m).WCS_MF_CA : farben(m).WCS_MF_CI);
  }
  k.WBALPOS = item;
  hilfe_zeigen(m, k.ITEM[item].STRHILFE);
  MSTAT.BOBALKEN = true;
}

// Restores the row by rewriting attributes only; the characters stay on the screen. The colours
// must match those of i_MnuGenFenster, or a row would look different after the bar has passed.
void balken_weg(MENU& m, MKB& k) {
  if (!MSTAT.BOBALKEN) return;
  hilfezeile_loeschen(m);
  const COLORSET& cs = farben(m);
  const bool aktiv = k.PHK[k.WBALINDEX].BOAKTIV;
  const uint16_t r = k.WBALPOS + 2;
  MSMVERSTECKEN mv;
  VIOSA(k.WSPALTE + 1, r, cs.WCS_MF);
  VIOSA(k.WSPALTE + 2, r, cs.WCS_MF);
  for (uint16_t c = k.WSPALTE + 3; c + 1 < k.WSPALTE + k.WBREITE; ++c)
    VIOSA(c, r, VIOLZ(c, r) == BLANK ? cs.WCS_MF : aktiv ? cs.WCS_MF : cs.WCS_MF_TI);
  // p is the 1-based place of "#", and the letter behind it moves up into that place. In "Ab#c" p
  // is 3 and the letter is in column WSPALTE + 5. A "#" at the end marks nothing.
  if (std::size_t p = k.ITEM[k.WBALPOS].STRTEXT.pos("#"); p != 0 && p < k.ITEM[k.WBALPOS].STRTEXT.size() && k.WSPALTE + 2 + p + 1 < k.WSPALTE + k.WBREITE)
    VIOSA(uint16_t(k.WSPALTE + 2 + p), r, aktiv ? cs.WCS_MF_HK : cs.WCS_MF_TI);
  MSTAT.BOBALKEN = false;
}

// Wraps at both ends and skips separators: with 5 items and a separator at 3, down goes from 2 to
// 4 and from 5 to 1. The step limit ends the search even if no other item is found.
void balken_bewegen(MENU& m, MKB& k, int n) {
  if (!MSTAT.BOBALKEN) return;
  balken_weg(m, k);
  int i = k.WBALPOS;
  for (int schritte = 0; schritte < k.WITEMANZAHL; ++schritte) {
    i += n;
    if (i > k.WITEMANZAHL) i = 1;
    if (i < 1) i = k.WITEMANZAHL;
    if (!trenner(k, uint16_t(i))) break;
  }
  balken_setzen(m, k, uint16_t(i));
}

// Takes an int so that a row above the items, such as 0 - 2, arrives as a negative number and is
// refused.
bool ist_item(const MKB& k, int item) {
  return item >= 1 && item <= k.WITEMANZAHL && !trenner(k, uint16_t(item));
}

// A row without an item leaves an existing bar where it is.
void balken_auf_zeile(MENU& m, MKB& k, int r) {
  if (!ist_item(k, r - 2)) return;
  balken_weg(m, k);
  balken_setzen(m, k, uint16_t(r - 2));
}

// If the first element is a separator, or the title has no items, no bar appears.
void balken_erstes(MENU& m, MKB& k) { balken_auf_zeile(m, k, 3); }
void balken_letztes(MENU& m, MKB& k) { balken_auf_zeile(m, k, k.WITEMANZAHL + 2); }

// Opens the pull-down of title t, which becomes the current one, without the
// selection bar; an open pull-down is closed first.
void fenster_auf(MENU& m, PMKB t) {
  if (MSTAT.BOFENSTER) {
    balken_weg(m, *PMKBAKT);
    i_MnuSchliessen(m, *PMKBAKT);
    MSTAT.BOFENSTER = false;
  }
  PMKBAKT = t;
  // BOFENSTER is still false here, so row 1 is repainted without the old joints before
  // i_MnuOeffnen draws the new ones. BOFENSTER is set afterwards even for a title without items,
  // which draws no pull-down.
  titel_normal(m);
  i_MnuOeffnen(m, *PMKBAKT);
  MSTAT.BOFENSTER = true;
}

void fenster_zu(MENU& m) {
  // Cleared first so that titel_normal does not redraw the joints. balken_weg has to come before
  // i_MnuSchliessen, because it would otherwise recolour the restored background.
  MSTAT.BOFENSTER = false;
  titel_normal(m);
  balken_weg(m, *PMKBAKT);
  i_MnuSchliessen(m, *PMKBAKT);
}

// ----------------------------------------------------------- hotkeys ----

PMKB titel_zur_taste(const MENU& m, const EVENT& e) {
  if (e.WTASTE == 0) return nullptr;
  const bool alt = (e.WKBFLAGS & ALT) != 0;
  PMKB treffer = nullptr;
  jeder_titel(m, [&](PMKB k) {
    if (treffer != nullptr) return;
    // With Alt the key must be the Alt code of the hotkey. The bare letter counts only inside the
    // menu, so ordinary typing does not open it.
    if (alt ? e.WTASTE == UTLALTCODE(k->WMZHOTKEY) : MSTAT.BOAKTIV && UTLUPCASE(e.WTASTE) == k->WMZHOTKEY)
      treffer = k;
  });
  return treffer;
}

// The item (1-based element) whose hotkey is the key; 0 if none counts.
uint16_t item_zur_taste(const MKB& k, uint16_t taste) {
  // The check for 256 comes first because a larger key code cut to a byte could look like an
  // umlaut.
  const uint16_t w = taste < 256 && UTLISUMLAUT(uint8_t(taste)) ? UTLUPCASE(taste) : UTLALTCODE(taste);
  if (w == 0) return 0;
  uint16_t h = 0;
  for (uint16_t i = 1; i <= k.WITEMANZAHL; ++i) {
    if (trenner(k, i)) continue;
    const HOTKEYS& hk = k.PHK[h++];
    // The first match decides: an inactive item returns 0 even if a later one has the same hotkey.
    if (hk.WKEY == w) return hk.BOAKTIV ? i : 0;
  }
  return 0;
}

// Titles whose characters (not the blanks between them) lie under the column.
PMKB titel_an(const MENU& m, uint16_t spalte, uint16_t zeile, bool nur_zeichen) {
  if (zeile != 1 || spalte < 1 || spalte > WB_G) return nullptr;
  // The image holds the characters as displayed, so a blank inside a title is refused too.
  if (nur_zeichen && uint8_t(m.PWMZBUFFER[spalte - 1]) == BLANK) return nullptr;
  PMKB treffer = nullptr;
  jeder_titel(m, [&](PMKB k) {
    if (treffer == nullptr && spalte >= k->WTITELSPALTE && spalte < k->WTITELSPALTE + k->WTITELBREITE)
      treffer = k;
  });
  return treffer;
}

// ------------------------------------------------------------- choices ----

void menu_aus(EVENT& e, uint16_t art) {
  MSTAT.BOAKTIV = false;
  BOSKIPALT = false;
  e.WTASTE = 0;
  e.WART = art;
}

// The item under the bar, or the one given, is chosen if it is active.
void waehlen(MENU& m, EVENT& e, uint16_t item) {
  MKB& k = *PMKBAKT;
  // An inactive item beeps and leaves the menu as it was. The test for 0 comes first, so no hotkey
  // entry is read for it.
  if (item == 0 || !k.PHK[hk_index(k, item)].BOAKTIV) {
    I_BEEP();
    return;
  }
  // The pull-down is gone before the choice is reported, so the caller finds the screen under it
  // restored.
  fenster_zu(m);
  menu_aus(e, EVENT_WAHL);
  e.WOPTION = k.ITEM[item].WOPTION;
}


// Help for the current title, or for the item under the bar: "m." and the
// hotkey letters.
void hilfe_f1() {
  // For the title "#Datei" and the item "#Speichern" the topic is "m.D.S"; without a selection bar
  // it is "m.D".
  STRING8 thema("m."_cp);
  thema += char(PMKBAKT->WMZHOTKEY);
  if (MSTAT.BOFENSTER && MSTAT.BOBALKEN) {
    thema += '.';
    thema += PMKBAKT->PHK[PMKBAKT->WBALINDEX].CLETTER;
  }
  DLGHILFEZEIGEN(thema);
}

// ------------------------------------------------------ mouse tracking ----

bool im_innern(const MKB& k, int c, int r) {
  // Row 2 is the top edge and row WHOEHE + 1 the bottom edge, so the items fill rows 3 to WHOEHE.
  return c >= k.WSPALTE + 1 && c <= k.WSPALTE + k.WBREITE - 2 && r >= 3 && r <= k.WHOEHE;
}
bool auf_rahmen(const MKB& k, int c, int r) {
  if (k.WITEMANZAHL == 0) return false;
  bool drin = c >= k.WSPALTE && c <= k.WSPALTE + k.WBREITE - 1 && r >= 2 && r <= k.WHOEHE + 1;
  return drin && !im_innern(k, c, r);
}
bool auf_trenner(const MKB& k, int c, int r) {
  return im_innern(k, c, r) && trenner(k, uint16_t(r - 2));
}

void wechseln(MENU& m, PMKB t) {
  fenster_zu(m);
  fenster_auf(m, t);
  titel_hervorheben(m, *PMKBAKT);
}

// Moves the menu by one step for the mouse at c, r, with the flags as the state. Some moves need
// two calls: from an item to a title the bar goes first and the next call highlights the title.
// maus_verfolgen calls it repeatedly while the button is held, which completes such moves.
void maus_schritt(MENU& m, uint16_t c, uint16_t r) {
  PMKB t = titel_an(m, c, r, true);
  MKB& k = *PMKBAKT;
  if (!MSTAT.BOFENSTER && !MSTAT.BOTITEL) {
    if (t != nullptr) {
      fenster_auf(m, t);
      titel_hervorheben(m, *PMKBAKT);
    }
  } else if (!MSTAT.BOFENSTER) {
    titel_normal(m);
  } else if (MSTAT.BOBALKEN) {
    const bool auf_balken = r == k.WBALPOS + 2 && c >= k.WSPALTE + 1 && c <= k.WSPALTE + k.WBREITE - 2;
    if (auf_balken) return;
    if (im_innern(k, c, r) && ist_item(k, r - 2)) balken_auf_zeile(m, k, r);
    else balken_weg(m, k);
  } else if (!MSTAT.BOTITEL) {
    if (t == PMKBAKT) titel_hervorheben(m, k);
    else if (t != nullptr) wechseln(m, t);
    else if (im_innern(k, c, r) && ist_item(k, r - 2)) balken_auf_zeile(m, k, r);
  } else {
    // On its own title, the frame or a separator the pull-down stays as it is; leaving all of
    // these for the free screen closes it.
    if (t == PMKBAKT) return;
    if (t != nullptr) wechseln(m, t);
    else if (auf_rahmen(k, c, r) || auf_trenner(k, c, r)) return;
    else if (im_innern(k, c, r) && ist_item(k, r - 2)) {
      titel_normal(m);
      balken_auf_zeile(m, k, r);
    } else {
      titel_normal(m);
      fenster_zu(m);
    }
  }
}

// Follows the held button, then decides by the flags: a bar means a choice, a highlighted title
// with its pull-down keeps that open, and nothing open leaves the menu.
void maus_verfolgen(MENU& m, EVENT& e) {
  uint16_t b = e.WBUTTON, c = e.WSPALTE, r = e.WZEILE;
  // A terminal may lose a release.  A key while the button is held ends the
  // tracking as a release outside the menu would; the key stays to be read.
  bool taste = false;
  while ((b & MSM_L_DOWN) != 0) {
    maus_schritt(m, c, r);
    if ((taste = plat::key_waiting())) break;
    MSMGETPOSITION(b, c, r);
    b &= 3;
  }
  // Skipped after a key, which has to stay unread for the next call of abfragen.
  if (!taste) abfragen(e);
  e.WSPALTE = c;
  e.WZEILE = r;
  e.WBUTTON = b;
  if (taste) {
    BOKNOPFAUFGEGEBEN = true;
    // One step is enough here: if it only removes the bar, the branches below still close the
    // pull-down, as 0, 0 is not on the frame.
    c = r = 0;  // outside every title and pull-down
    maus_schritt(m, c, r);
  }
  MKB& k = *PMKBAKT;
  if (!MSTAT.BOFENSTER && !MSTAT.BOTITEL) {
    MSTAT.BOAKTIV = false;
    e.WART = EVENT_NULL;
  } else if (MSTAT.BOFENSTER && MSTAT.BOBALKEN) {
    // Set before waehlen, which overwrites it with EVENT_WAHL on success; after an inactive item
    // the menu stays open with no event.
    e.WART = EVENT_NULL;
    waehlen(m, e, k.WBALPOS);
  } else if (MSTAT.BOFENSTER && !MSTAT.BOTITEL) {
    if (auf_rahmen(k, c, r) || auf_trenner(k, c, r)) {
      balken_erstes(m, k);
    } else {
      fenster_zu(m);
      MSTAT.BOAKTIV = false;
    }
    e.WART = EVENT_NULL;
  } else if (MSTAT.BOFENSTER) {
    titel_normal(m);
    balken_erstes(m, k);
    e.WART = EVENT_NULL;
  }
}

// ---------------------------------------------------- one event in menu ----

void menu_ereignis(MENU& m, EVENT& e, PMKB ziel, bool erstes) {
  if (erstes) PMKBAKT = ziel;
  // A key with the button held gives the button up: the key counts.
  if (e.WART == EVENT_TASTE && (e.WBUTTON & MSM_L_DOWN) != 0) BOKNOPFAUFGEGEBEN = true;
  if (e.WBUTTON == MSM_L_DOWN && BOMAUSDA_G && !BOKNOPFAUFGEGEBEN) {
    maus_verfolgen(m, e);
    return;
  }
  const bool taste = e.WART == EVENT_TASTE;
  const bool altlos = e.WART == EVENT_ALT_RELEASE;
  // The first event is left out because F1 may be the key that entered the menu through its
  // right-aligned title.
  if (BOAUTOHILFE && taste && e.WTASTE == T_F1 && !erstes) {
    hilfe_f1();
    e.WART = EVENT_NULL;
    return;
  }
  MKB& k = *PMKBAKT;
  const uint16_t t = taste ? e.WTASTE : 0;

  // Reached by the event that entered the menu, when nothing is highlighted yet. F10 or a released
  // Alt highlights the title; other events open its pull-down at once.
  if (!MSTAT.BOFENSTER && !MSTAT.BOTITEL) {
    if (t == T_F10 || altlos) {
      if (BOSKIPALT) BOSKIPALT = false;
      else titel_hervorheben(m, k);
    } else {
      fenster_auf(m, PMKBAKT);
      balken_erstes(m, *PMKBAKT);
      BOSKIPALT = true;
    }
    return;
  }

  // Title highlighted, no pull-down: the arrows left and right change the title, while Return,
  // Down, Up or a hotkey open a pull-down.
  if (!MSTAT.BOFENSTER) {
    if (altlos) {
      titel_normal(m);
      MSTAT.BOAKTIV = false;
      e.WART = EVENT_NULL;
    } else if (t == T_RETURN || t == T_DOWN) {
      fenster_auf(m, PMKBAKT);
      balken_erstes(m, k);
    } else if (t == T_ESC || t == T_F10) {
      titel_normal(m);
      menu_aus(e, EVENT_NULL);
    } else if (t == T_UP) {
      fenster_auf(m, PMKBAKT);
      balken_letztes(m, k);
    } else if (t == T_LEFT || t == T_RIGHT) {
      titel_normal(m);
      PMKBAKT = t == T_LEFT ? k.PVORIGER : k.PNAECHSTER;
      titel_hervorheben(m, *PMKBAKT);
    } else if (PMKB z = titel_zur_taste(m, e); z != nullptr) {
      titel_normal(m);
      fenster_auf(m, z);
      balken_erstes(m, *PMKBAKT);
      BOSKIPALT = true;
    }
    return;
  }

  // Pull-down open: a released Alt goes back to the title, unless it belongs to the key that
  // opened the pull-down.
  if (altlos) {
    if (BOSKIPALT) {
      BOSKIPALT = false;
    } else {
      fenster_zu(m);
      titel_hervorheben(m, k);
    }
    return;
  }
  switch (t) {
    // Events that are not keys arrive as 0 and must not reach the beep below.
    case 0:
      break;
    case T_RETURN:
      if (MSTAT.BOBALKEN) waehlen(m, e, k.WBALPOS);
      else I_BEEP();
      break;
    case T_ESC:
      fenster_zu(m);
      menu_aus(e, EVENT_NULL);
      break;
    case T_F10:
      fenster_zu(m);
      titel_hervorheben(m, k);
      break;
    case T_UP:
    case T_DOWN:
      balken_bewegen(m, k, t == T_UP ? -1 : 1);
      break;
    case T_HOME:
    case T_PGUP:
      balken_erstes(m, k);
      break;
    case T_END:
    case T_PGDN:
      balken_letztes(m, k);
      break;
    case T_LEFT:
    case T_RIGHT:
      fenster_auf(m, t == T_LEFT ? k.PVORIGER : k.PNAECHSTER);
      balken_erstes(m, *PMKBAKT);
      break;
    default:
      if (uint16_t i = item_zur_taste(k, t); i != 0) waehlen(m, e, i);
      else I_BEEP();
  }
}

}  // namespace

// ----------------------------------------------------------- interface ----

void MNUEINRICHTEN(uint16_t b, const ITEM* def, std::size_t count) {
  if (b >= ANZ_MENUS) {
    WFEHLER_G = MNU_LIMIT;
    return;
  }
  MENU& m = AMENU[b];
  PMKB k = nullptr;
  I_GETM(k, sizeof(MKB));
  if (k == nullptr) I_FEHLER(I_FEHLER_MEM, "MnuEinrichten", "SaaMnu1");
  k->WMKBSIGN = MKB_SIGN;
  k->WFENSTERID = def[0].WOPTION;
  // Only the pointer is kept, so the caller's array must live as long as the title is registered.
  k->ITEM = def;
  k->WBALPOS = 0;
  k->WBALINDEX = 0;
  k->WTITELBREITE = sichtbar(def[0].STRTEXT);
  // A bar uses the help line when any of its titles or items has a help text.
  bool hzeile = !def[0].STRHILFE.empty();
  // The flag is taken over only while the bar has titles; after MNUENTFERNEN it starts afresh from
  // the new one.
  if (m.PMKBSTART != nullptr) hzeile = hzeile || m.MKBSTATUS.BOHZEILE;
  uint16_t breitester = 0;
  std::size_t i = 1;
  for (; i < count && i < WH_G && def[i].WOPTION != MNU_ENDE; ++i) {
    ++k->WITEMANZAHL;
    hzeile = hzeile || !def[i].STRHILFE.empty();
    if (def[i].WOPTION != MNU_TRENNER) breitester = std::max(breitester, sichtbar(def[i].STRTEXT));
  }
  // No end mark among the elements 1 .. 24 (or before the array ends).
  if (i >= WH_G || i >= count) {
    I_FREEM(k);
    I_FEHLER(I_FEHLER_TOO_MANY_ITEMS, "MnuEinrichten", "SaaMnu1");
  }
  m.MKBSTATUS.BOHZEILE = hzeile;
  i_MnuInsList(m, k);
  if (k->WITEMANZAHL == 0) {
    k->WHOEHE = 0;
    k->WBREITE = 0;
  } else {
    k->WHOEHE = uint16_t(k->WITEMANZAHL + 2);
    k->WBREITE = uint16_t(breitester + 5);
    I_GETM(k->PHK, uint16_t(k->WITEMANZAHL * sizeof(HOTKEYS)));
    if (k->PHK == nullptr) I_FEHLER(I_FEHLER_MEM, "MnuEinrichten", "SaaMnu1");
    uint16_t h = 0;
    for (uint16_t j = 1; j <= k->WITEMANZAHL; ++j) {
      if (def[j].WOPTION == MNU_TRENNER) continue;
      // No check mark and active; the two hotkey fields stay 0 until i_MnuGenFenster fills them.
      k->PHK[h++] = HOTKEYS{0, 0, false, true, def[j].WOPTION};
    }
    // Always counted with the shadow, so switching it on later needs no new buffers. Four items
    // with a widest text of 10 give width 15 and height 6, hence 17 * 7 = 119 cells.
    m.WMAXBUFGROESSE = std::max<uint16_t>(m.WMAXBUFGROESSE, uint16_t((k->WBREITE + 2) * (k->WHOEHE + 1)));
  }
  // A title added to the bar on the screen must still fit the buffers.
  if (b == WAKTMENU) {
    if (m.WMAXBUFGROESSE > AWBUFALLOC[b]) neu_anfordern(m, b, "MnuEinrichten");
    if (hzeile && PWHILFEZEILE == nullptr) {
      I_GETM(PWHILFEZEILE, uint16_t(WB_G * 2));
      if (PWHILFEZEILE == nullptr) I_FEHLER(I_FEHLER_MEM, "MnuEinrichten", "SaaMnu1");
    }
  }
}

void MNUENTFERNEN(uint16_t b) {
  if (b >= ANZ_MENUS) {
    WFEHLER_G = MNU_LIMIT;
    return;
  }
  MENU& m = AMENU[b];
  if (m.PMKBSTART == nullptr) {
    WFEHLER_G = MNU_NICHT_REG;
    return;
  }
  // Must come before the titles are freed: it puts row 1 back and ends the use of this bar.
  if (b == WAKTMENU) MNUDEAKTIVIEREN();
  titel_freigeben(m);
}

bool MNUAKTIVIEREN(uint16_t b) {
  // The palette goes to all bars, even if b turns out to be invalid below.
  if (BOAKTPAL_G)
    for (MENU& m : AMENU) m.MKBSTATUS.WPALETTE = WCSIND_G;
  if (b >= ANZ_MENUS) {
    WFEHLER_G = MNU_LIMIT;
    return false;
  }
  MENU& m = AMENU[b];
  if (m.PMKBSTART == nullptr) {
    WFEHLER_G = MNU_NICHT_REG;
    return false;
  }
  if (b == WAKTMENU) return true;
  // The old bar must leave row 1 first, or PWZEILE1 would save that bar instead of the row beneath
  // it.
  MNUDEAKTIVIEREN();
  if (PWZEILE1 == nullptr) {
    I_GETM(PWZEILE1, uint16_t(WB_G * 2));
    if (PWZEILE1 == nullptr) I_FEHLER(I_FEHLER_MEM, "MnuAktivieren", "SaaMnu1");
  }
  if (PWHILFEZEILE == nullptr && m.MKBSTATUS.BOHZEILE) {
    I_GETM(PWHILFEZEILE, uint16_t(WB_G * 2));
    if (PWHILFEZEILE == nullptr) I_FEHLER(I_FEHLER_MEM, "MnuAktivieren", "SaaMnu1");
  }
  neu_anfordern(m, b, "MnuAktivieren");
  WAKTMENU = b;
  i_MnuGenMenuZeile(m, false);
  MSMVERSTECKEN mv;
  VIOSW2B(1, 1, WB_G, 1, PWZEILE1);
  VIOSB2W(1, 1, WB_G, 1, m.PWMZBUFFER);
  return true;
}

// Restores row 1 and frees the pull-down buffers. The bar image and the titles stay, so the bar
// can be activated again.
void MNUDEAKTIVIEREN() {
  if (WAKTMENU == KEIN_MENU) return;
  MENU& m = aktmenu();
  if (PWZEILE1 != nullptr) {
    MSMVERSTECKEN mv;
    VIOSB2W(1, 1, WB_G, 1, PWZEILE1);
    I_FREEM(m.PWMFBUFFER);
    I_FREEM(m.PWHGBUFFER);
    AWBUFALLOC[WAKTMENU] = 0;
  }
  WAKTMENU = KEIN_MENU;
}

void MNUSETPALETTE(uint16_t p) {
  if (p >= 5) {
    WFEHLER_G = MNU_FALSCHE_OPT;
    return;
  }
  WCSIND_G = p;
  for (MENU& m : AMENU) m.MKBSTATUS.WPALETTE = p;
  if (p <= 3 && WVIOMODE_G == MONOCHROM) {
    WFEHLER_G = MNU_FALSCHE_OPT;
    return;
  }
  if (WAKTMENU != KEIN_MENU && aktmenu().PMKBSTART != nullptr) male_menuzeile(aktmenu(), false);
}

void MNUSETSCHATTEN(uint16_t b, uint16_t s) {
  if (b >= ANZ_MENUS) {
    WFEHLER_G = MNU_LIMIT;
    return;
  }
  if (s != EIN && s != AUS) {
    WFEHLER_G = MNU_FALSCHE_OPT;
    return;
  }
  // Takes effect when the next pull-down opens; an open one keeps the size it was saved with.
  AMENU[b].MKBSTATUS.BOSCHATTEN = s == EIN;
}

void MNUAUTOHILFE(bool on) { BOAUTOHILFE = on; }

// Reads at least one event. Outside the menu, an event that does not enter it goes back to the
// caller; inside, events are handled here until the menu is left, and e then holds the choice or
// EVENT_NULL.
void MNUEINGABE(EVENT& e) {
  bool erstes = true, war_an = false;
  PMKB ziel = nullptr;
  abfragen(e);
  if (WAKTMENU == KEIN_MENU) return;  // no bar: the event goes back as it came
  MENU& m = aktmenu();
  if (!MSTAT.BOAKTIV) {
    if (e.WART == EVENT_ALT_PRESS) {
      BOALTPENDING = true;
      male_menuzeile(m, true);
      abfragen(e);
    }
    if (e.WART == EVENT_ALT_RELEASE && BOALTPENDING) {
      MSTAT.BOAKTIV = true;
      BOALTPENDING = false;
    } else if (e.WART == EVENT_TASTE) {
      male_menuzeile(m, false);
      BOALTPENDING = false;
      ziel = titel_zur_taste(m, e);
      // Codes above 255 are no plain characters, so a title's hotkey enters the menu only together
      // with Alt.
      if (e.WTASTE == T_F10 || (e.WTASTE > 255 && ziel != nullptr)) {
        MSTAT.BOAKTIV = true;
      } else if (e.WTASTE == T_F1 && m.MKBSTATUS.BOF1AKTIV &&
                 letzter_titel(m)->WFENSTERID == MNU_RECHTSBUENDIG) {
        ziel = letzter_titel(m);
        MSTAT.BOAKTIV = true;
      }
      if (MSTAT.BOAKTIV) male_menuzeile(m, true);
    } else if (e.WART == EVENT_L_PRESS && e.WZEILE == 1) {
      ziel = titel_an(m, e.WSPALTE, e.WZEILE, false);
      if (ziel != nullptr) {
        MSTAT.BOAKTIV = true;
        male_menuzeile(m, true);
      }
    }
  }
  while (MSTAT.BOAKTIV) {
    // Saves the help line and the cursor before the first drawing step can change them; both are
    // put back after the loop.
    if (erstes) {
      war_an = true;
      if (m.MKBSTATUS.BOHZEILE && PWHILFEZEILE != nullptr) {
        MSMVERSTECKEN mv;
        VIOSW2B(1, WLZ_G, WB_G, 1, PWHILFEZEILE);
      }
      VIOGETCURSOR(WCURX, WCURY, WCURSTART, WCURSTOP);
      VIOSETCURSORTYP(32, 0);
      MSTAT.BOTITEL = MSTAT.BOFENSTER = MSTAT.BOBALKEN = false;
    }
    if (ziel == nullptr) ziel = m.PMKBSTART;
    // The event that entered the menu is handled first, so Alt+letter opens its pull-down without
    // a second key.
    menu_ereignis(m, e, ziel, erstes);
    erstes = false;
    // Read only while the menu goes on; another event would overwrite the choice in e.
    if (MSTAT.BOAKTIV) abfragen(e);
  }
  if (e.WART == EVENT_ALT_RELEASE) e.WART = EVENT_NULL;
  if (war_an) {
    if (m.MKBSTATUS.BOHZEILE && PWHILFEZEILE != nullptr) {
      MSMVERSTECKEN mv;
      VIOSB2W(1, WLZ_G, WB_G, 1, PWHILFEZEILE);
    }
    VIOSETCURSORPOS(WCURX, WCURY);
    VIOSETCURSORTYP(WCURSTART, WCURSTOP);
    male_menuzeile(m, false);
    BOALTPENDING = false;
    // However the menu was left, the next entry starts afresh.
    BOSKIPALT = false;
  }
}

void SAAMNU_INIT() {
  // What an earlier start held goes back to the heap; at the program's start
  // there is nothing.
  for (uint16_t b = 0; b < ANZ_MENUS; ++b) {
    // Has to run before AMENU is cleared below, as the chain and the buffers can be reached only
    // through it.
    titel_freigeben(AMENU[b]);
    I_FREEM(AMENU[b].PWMFBUFFER);
    I_FREEM(AMENU[b].PWHGBUFFER);
  }
  I_FREEM(PWZEILE1);
  I_FREEM(PWHILFEZEILE);
  for (uint16_t b = 0; b < ANZ_MENUS; ++b) {
    AMENU[b] = MENU{};
    AMENU[b].MKBSTATUS.WPALETTE = WCSIND_G;
    AWBUFALLOC[b] = 0;
  }
  WAKTMENU = KEIN_MENU;
  PWZEILE1 = nullptr;
  PWHILFEZEILE = nullptr;
  BOAUTOHILFE = false;
  MSTAT = MENUSTATUS{};
  PMKBAKT = nullptr;
  BOALTPENDING = BOSKIPALT = BOHGSCHATTEN = BOKNOPFAUFGEGEBEN = false;
  WCURX = WCURY = 1;
  WCURSTART = WCURSTOP = 0;
}

// b is not checked and must be below ANZ_MENUS.
const MENU& I_MNUMENU(uint16_t b) { return AMENU[b]; }
MENUSTATUS& I_MNUSTATUS() { return MSTAT; }
uint16_t I_MNUAKTIV() { return WAKTMENU; }
// Null until the menu is first entered and after the title is freed; otherwise the last current
// title, even once the menu is left.
PMKB I_MNUAKTTITEL() { return PMKBAKT; }
