/*
 * Builds the common parts of the dialogs: a coloured, titled window with a hint row, one editable
 * input line, and message boxes that wait for an answer. The hint layout is computed in one place,
 * so a click on a hint turns into the same key code as the key itself. The input line lives in one
 * shared buffer: DLG_EINGABE_START binds a field and loads its text, DLG_EINGABE_EVENT edits the
 * cells, and DLG_EINGABE_UEBERNEHMEN copies them back to STREINGABE. Error numbers become text and
 * go through the same message box.
 */
#include "ui/saadlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saavio.h"

using namespace plat::literals;

namespace {

struct Farben {
  uint16_t innen, hinweis;
};

Farben farben(uint16_t art) {
  const COLORSET& cs = ACS_G[WCSIND_G];
  switch (art) {
    case DLG_WARNUNG: return {cs.WCS_WDLG, cs.WCS_WDLG_SF};
    case DLG_KRITISCH: return {cs.WCS_FDLG, cs.WCS_WDLG_SF};
    default: return {cs.WCS_DLG, cs.WCS_DLG_SF};
  }
}

struct Hinweis {
  uint16_t x;
  std::string_view text;
  uint16_t taste;
};

// The hints of a mask as they stand on the hint row; drawing and clicking
// both read this layout.
std::vector<Hinweis> hinweise_von(uint16_t maske) {
  // 128 is compared as a whole value and has a fixed layout; the other masks are tested bit by bit
  // and laid out from left to right. Mask 7 puts Enter at column 3, Esc at 17 and F1 at 31.
  if (maske == 128)
    return {{3, STRNEXT_G, T_PGDN}, {19, STRVORIGE_G, T_PGUP}, {37, STRRETURN_G, T_RETURN},
            {51, STRF1_G, T_F1}};
  std::vector<Hinweis> h;
  uint16_t x = 3;
  if (maske & 1) {
    h.push_back({x, STRRETURN_G, T_RETURN});
    x += 14;
  }
  if (maske & 2) {
    h.push_back({x, STRESC_G, T_ESC});
    x += 14;
  }
  // Retry yields T_RETURN just as Enter does, so bit 32 counts only while bits 1 and 2 are both
  // clear.
  if (!(maske & 3) && (maske & 32)) {
    h.push_back({x, STRRETRY_G, T_RETURN});
    x += 18;
    h.push_back({x, STRESC_G, T_ESC});
  }
  if (maske & 4) h.push_back({x, STRF1_G, T_F1});
  return h;
}

// ---- the input line ----

constexpr int MAX_ZELLEN = 128;

// Each cell holds the attribute in its high byte and the character in its low byte; index 0 is
// unused. position is the cell under the cursor and may lie beyond laenge. The leftmost visible
// cell is position - (WECURSOR - WESPALTE), so the two must move together unless the field is
// redrawn. feld is only borrowed and must outlive the editing.
struct Eingabezeile {
  DLGEINGABE* feld = nullptr;
  uint16_t zellen[MAX_ZELLEN + 1]{};  // 1..128
  int laenge = 0;
  int position = 1;
} ez;

uint16_t leer() { return uint16_t(ez.feld->WEATTR << 8 | ' '); }

// Blanks outside 1..128 let a scrolled field show the place behind a full line, where position is
// 129.
uint16_t zelle(int k) { return k >= 1 && k <= MAX_ZELLEN ? ez.zellen[k] : leer(); }

// The buffer holds 128 cells whatever limit the caller gives.
int grenze(const DLGEINGABE& f) { return std::min<int>(f.WEMAXLAENGE, MAX_ZELLEN); }

int letzte_spalte(const DLGEINGABE& f) {
  return f.WEBREITE >= MAX_ZELLEN ? f.WESPALTE + MAX_ZELLEN - 1 : f.WESPALTE + f.WEBREITE - 1;
}

// Copies cells k, k + 1 ... onto the field from screen column c to its end.
void zeigen(int c, int k) {
  const DLGEINGABE& f = *ez.feld;
  int ende = letzte_spalte(f);
  int n = std::min(ende - c + 1, MAX_ZELLEN);
  if (n <= 0) return;
  uint16_t zeile[MAX_ZELLEN];
  for (int j = 0; j < n; ++j) zeile[j] = zelle(k + j);
  // The mouse pointer is switched off only if it stands on the cells about to be written, and on
  // again only if it was on before.
  uint16_t mspalte = 0, mzeile = 0;
  MSMZEIGERORT(mspalte, mzeile);
  uint16_t war = MSM_WAR_AUS;
  if (mzeile == f.WEZEILE && mspalte >= c && mspalte <= ende) war = MSMCURSOROFF();
  VIOSB2W(uint16_t(c), f.WEZEILE, uint16_t(n), 1, zeile);
  if (war == MSM_WAR_AN) MSMCURSORON();
}

void cursor_setzen() { VIOSETCURSORPOS(ez.feld->WECURSOR, ez.feld->WEZEILE); }

// Neither draws nor moves the screen cursor; callers follow it with zeigen and then anfang or
// ende.
void laden() {
  const DLGEINGABE& f = *ez.feld;
  ez.laenge = int(f.STREINGABE.size());
  for (int k = 1; k <= MAX_ZELLEN; ++k)
    ez.zellen[k] = k <= ez.laenge ? uint16_t(f.WEATTR << 8 | f.STREINGABE[k]) : leer();
  ez.position = 1;
}

// The cursor walks to the field's last column, after that the text scrolls under it. With width
// 38, going right from position 38 shows cells 2 to 39. Moving past the end of the text is
// allowed.
void rechts() {
  DLGEINGABE& f = *ez.feld;
  if (f.WECURSOR < f.WESPALTE + f.WEBREITE - 1) {
    ++ez.position;
    ++f.WECURSOR;
  } else if (ez.position < grenze(f)) {
    ++ez.position;
    zeigen(f.WESPALTE, ez.position - f.WEBREITE + 1);
  }
  cursor_setzen();
}

void links() {
  DLGEINGABE& f = *ez.feld;
  if (f.WECURSOR > f.WESPALTE) {
    --ez.position;
    --f.WECURSOR;
  } else if (ez.position > 1) {
    --ez.position;
    zeigen(f.WESPALTE, ez.position);
  }
  cursor_setzen();
}

void anfang() {
  DLGEINGABE& f = *ez.feld;
  ez.position = 1;
  f.WECURSOR = f.WESPALTE;
  zeigen(f.WESPALTE, 1);
  cursor_setzen();
}

// Goes one cell behind the text. With width 38 and 50 characters, position becomes 51 and cells 14
// to 51 are shown.
void ende() {
  DLGEINGABE& f = *ez.feld;
  ez.position = ez.laenge + 1;
  if (ez.position > f.WEBREITE) {
    f.WECURSOR = uint16_t(f.WESPALTE + f.WEBREITE - 1);
    zeigen(f.WESPALTE, ez.position - f.WEBREITE + 1);
  } else {
    f.WECURSOR = uint16_t(f.WESPALTE + ez.position - 1);
    zeigen(f.WESPALTE, 1);
  }
  cursor_setzen();
}

void loeschen() {
  if (ez.position > ez.laenge) return;
  for (int k = ez.position; k < ez.laenge; ++k) ez.zellen[k] = ez.zellen[k + 1];
  // Cells behind laenge must stay blank, because tippen may later take them into the text.
  ez.zellen[ez.laenge] = leer();
  --ez.laenge;
}

void tippen(uint8_t ch) {
  DLGEINGABE& f = *ez.feld;
  uint16_t neu = uint16_t(f.WEATTR << 8 | ch);
  if (f.BOEINFUEGEN) {
    if (ez.laenge >= grenze(f)) {
      I_BEEP();
      return;
    }
    if (ez.position > ez.laenge) {
      // Typing behind the end takes in the blanks between: "AB" with C typed at position 5 becomes
      // "AB  C".
      ez.laenge = ez.position;
    } else {
      // Runs from the end down so that no cell is overwritten before it is moved; laenge is below
      // the limit here, so k + 1 stays within 128.
      for (int k = ez.laenge; k >= ez.position; --k) ez.zellen[k + 1] = ez.zellen[k];
      ++ez.laenge;
    }
  } else if (ez.position > ez.laenge) {
    ez.laenge = ez.position;
  }
  ez.zellen[ez.position] = neu;
  zeigen(f.WECURSOR, ez.position);
  rechts();
}

void taste(DLGEINGABE& f, const EVENT& e) {
  uint16_t t = e.WTASTE;
  if ((t & 0xFF) == 44 && e.WKBFLAGS != 0 && !(e.WKBFLAGS & NUM_LOCK)) t = T_DEL;
  switch (t) {
    case T_DEL:
      if (e.WKBFLAGS & (RIGHT_SHIFT | LEFT_SHIFT)) {
        // laden reads STREINGABE, so it has to be cleared first. This is the one edit that changes
        // the field's text before DLG_EINGABE_UEBERNEHMEN.
        f.STREINGABE.clear();
        laden();
        zeigen(f.WESPALTE, 1);
        anfang();
      } else if (ez.position <= ez.laenge) {
        loeschen();
        zeigen(f.WECURSOR, ez.position);
      } else {
        I_BEEP();
      }
      break;
    case T_BACKSPACE:
      if (ez.position > 1) {
        // Stepping left first makes loeschen remove the character before the cursor; farther
        // behind the text only the cursor moves.
        links();
        loeschen();
        zeigen(f.WECURSOR, ez.position);
      } else {
        I_BEEP();
      }
      break;
    case T_RIGHT: rechts(); break;
    case T_LEFT: links(); break;
    case T_HOME: anfang(); break;
    case T_END: ende(); break;
    case T_INS: {
      f.BOEINFUEGEN = !f.BOEINFUEGEN;
      bool mono = WVIOMODE_G == MONOCHROM;
      if (f.BOEINFUEGEN)
        VIOSETCURSORTYP(mono ? 11 : 6, mono ? 12 : 7);
      else
        VIOSETCURSORTYP(0, mono ? 12 : 7);
      break;
    }
    // These keys are left to the dialog and pass without a beep.
    case T_RETURN:
    case T_TAB:
    case T_SHIFT_TAB:
    case T_ESC: break;
    default:
      // position can exceed the limit, for instance after End on a full line, so it is checked
      // before anything is stored.
      if (t >= 32 && t <= 255 && ez.position <= grenze(f))
        tippen(uint8_t(t));
      else
        I_BEEP();
  }
}

// ---- the message box ----

// Lines wider than the box are broken at their last blank within the width
// (the blank is dropped), or hard at the width when there is none.
std::vector<std::string_view> zeilen_von(std::string_view text, std::size_t breite) {
  // The views point into text, which must outlive them. Two '\r' in a row give an empty line.
  std::vector<std::string_view> z;
  std::size_t anfang = 0;
  for (;;) {
    std::size_t cr = text.find('\r', anfang);
    std::string_view zeile = text.substr(anfang, cr == std::string_view::npos ? cr : cr - anfang);
    while (zeile.size() > breite) {
      // Looks one character past the width, so a blank right behind a full line still counts: at
      // width 10, "0123456789 abc" splits into "0123456789" and "abc".
      std::size_t blank = zeile.substr(0, breite + 1).rfind(' ');
      if (blank == std::string_view::npos || blank == 0) {
        z.push_back(zeile.substr(0, breite));
        zeile.remove_prefix(breite);
      } else {
        z.push_back(zeile.substr(0, blank));
        zeile.remove_prefix(blank + 1);
      }
    }
    z.push_back(zeile);
    if (cr == std::string_view::npos) return z;
    anfang = cr + 1;
  }
}

}  // namespace

// On false the window still exists and the caller must remove it.
bool I_DLGAKTIVIEREN(std::string_view titel, PWKB fenster, uint16_t hinweise, uint16_t art) {
  Farben f = farben(art);
  WINSETATTRI(fenster, 0, f.innen, f.innen);
  WINSCHATTENEIN(fenster);
  if (!WINAKTIVIEREN(fenster)) return false;
  int w = fenster->WBREITE, h = fenster->WHOEHE;
  const COLORSET& cs = ACS_G[WCSIND_G];
  if (!titel.empty()) {
    WINSWZA(1, 1, uint16_t(w - 2), 1, ' ', cs.WCS_DLG_TZ);
    std::string t(titel);
    if (int(t.size()) < w - 5) t = " " + t + " ";
    // Centred within the frame: at width 56, "Datei laden" grows to 13 characters with its blanks
    // and starts at column 21.
    WINSSA(uint16_t((w - 2 - int(t.size())) / 2 + 1), 1, t, cs.WCS_DLG_TT);
    WINSWZ(1, 2, uint16_t(w - 2), 1, 0xC4);
  }
  WINSWZ(1, uint16_t(h - 3), uint16_t(w - 2), 1, 0xC4);
  for (const Hinweis& hw : hinweise_von(hinweise)) WINSSA(hw.x, uint16_t(h - 2), hw.text, f.hinweis);
  return true;
}

// Needs the same mask as I_DLGAKTIVIEREN, since it recomputes that layout in screen coordinates; 0
// means no hint was hit. In a window at row 6 with height 19 the hint row is screen row 23.
uint16_t I_DLGHINWEISTASTE(PWKB fenster, uint16_t hinweise, const EVENT& e) {
  if (e.WART != EVENT_L_PRESS || e.WZEILE != fenster->WZEILE + fenster->WHOEHE - 2) return 0;
  for (const Hinweis& hw : hinweise_von(hinweise)) {
    int von = fenster->WSPALTE + hw.x;
    if (e.WSPALTE >= von && e.WSPALTE < von + int(hw.text.size())) return hw.taste;
  }
  return 0;
}

void I_DLGFENSTERFEHLER() { DLGINFO("Fenster kann nicht eingerichtet werden."_cp, DLG_WARNUNG); }

void I_DLGEINGABE(DLGEINGABE& feld, EVENT& e, uint16_t operation) {
  switch (operation) {
    case DLG_EINGABE_START:
      ez.feld = &feld;
      laden();
      zeigen(feld.WESPALTE, 1);
      ende();
      break;
    case DLG_EINGABE_UEBERNEHMEN: {
      // Only the field started last owns the buffer; calls for another one are ignored until it is
      // started again.
      if (ez.feld != &feld) return;
      std::string s;
      for (int k = 1; k <= ez.laenge; ++k) s += char(ez.zellen[k] & 0xFF);
      feld.STREINGABE.assign(s);
      break;
    }
    case DLG_EINGABE_EVENT:
      if (ez.feld != &feld) return;
      if (e.WART == EVENT_TASTE) {
        taste(feld, e);
      } else if (e.WART == EVENT_L_PRESS && e.WZEILE == feld.WEZEILE && e.WSPALTE >= feld.WESPALTE &&
                 e.WSPALTE <= feld.WESPALTE + feld.WEBREITE - 1) {
        // Moves position by the distance from the old cursor column, so this must come before
        // WECURSOR changes. With the cursor in column 40 at position 13, a click in column 35
        // gives position 8.
        ez.position = std::max(1, ez.position + int(e.WSPALTE) - int(feld.WECURSOR));
        feld.WECURSOR = e.WSPALTE;
        cursor_setzen();
      }
      break;
  }
}

void DLGINFO(std::string_view text, uint16_t art) {
  if (text.empty()) return;
  std::vector<std::string_view> zeilen = zeilen_von(text, WB_G - 10);
  int m = 0;
  for (auto z : zeilen) m = std::max(m, int(z.size()));
  int n = int(zeilen.size());
  if (m <= 10)
    m = 11;
  else if (WB_G < m + 10)
    m = WB_G - 10;
  // On a low screen, lines beyond WH_G - 8 are not drawn.
  if (WH_G < n + 8) n = WH_G - 8;

  PWKB p = WINEINRICHTEN(uint16_t((WB_G - m - 4) / 2), uint16_t((WH_G - n - 4) / 2), uint16_t(m + 6),
                         uint16_t(n + 6));
  if (p == nullptr) {
    UTLSOUND(WBEEPFREQ_G, WBEEPDAUER_G);
    return;
  }
  // Failure only sounds here, because I_DLGFENSTERFEHLER would call DLGINFO again.
  if (!I_DLGAKTIVIEREN({}, p, 1, art)) {
    WINENTFERNEN(p);
    UTLSOUND(WBEEPFREQ_G, WBEEPDAUER_G);
    return;
  }
  {
    MSMVERSTECKEN maus;
    for (int i = 0; i < n; ++i)
      for (std::size_t j = 0; j < zeilen[i].size(); ++j)
        VIOSZ(uint16_t(p->WSPALTE + 3 + j), uint16_t(p->WZEILE + 2 + i), uint8_t(zeilen[i][j]));
  }
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    uint16_t t = e.WART == EVENT_TASTE ? e.WTASTE : I_DLGHINWEISTASTE(p, 1, e);
    if (t == T_RETURN || t == T_ESC) break;
  }
  WINENTFERNEN(p);
}

void I_DLGFEHLERNUMMER(uint16_t nummer) {
  if (nummer == 0) return;
  // The number is stored before I_SAAERRORTEXT runs, and the two text globals are read only after
  // it.
  WERRNR_G = nummer;
  I_SAAERRORTEXT();
  std::string s(STRERRTYP_G.view());
  s += "\r\r";
  s += "Fehlernummer    : "_cp;
  s += std::to_string(nummer);
  s += '\r';
  s += "Art des Fehlers : "_cp;
  s += STRERRTXT_G.view();
  plat::PStr<255> meldung(s);
  DLGINFO(meldung.view(), nummer >= 150 ? DLG_KRITISCH : DLG_WARNUNG);
}
