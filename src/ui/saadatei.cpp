#include "ui/saadatei.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace {

// A start name with one of these is replaced by the mask; typed, they are refused.
constexpr std::string_view NAMENSPERRE = "\"'+,/;<=>[]{|}";
// The letter jump refuses these: no file name begins with them.
constexpr std::string_view KEIN_ANFANG = " \"*+,./:;<=>?[]{|}";

constexpr uint16_t LISTE_MAX = 512;
constexpr uint16_t SICHTZEILEN = 7;
constexpr uint8_t STRICH = 0xC4, PFEIL_HOCH = 0x18, PFEIL_RUNTER = 0x19;

// Layout of "Datei laden": the window, and on the screen the list's interior,
// its arrows on the top edge, the input line and the hint row.
constexpr uint16_t LD_SPALTE = 12, LD_ZEILE = 6, LD_BREITE = 56, LD_HOEHE = 19;
constexpr uint16_t LISTE_LINKS = 28, LISTE_RECHTS = 44, LISTE_OBEN = 14, LISTE_UNTEN = 20;
constexpr uint16_t PFEILZEILE = 13, PFEIL_AUF = 41, PFEIL_AB = 43;
constexpr uint16_t EINGABE_ZEILE = 10, EINGABE_LINKS = 28, EINGABE_RECHTS = 65;

// Layout of "Speichern unter".
constexpr uint16_t SP_SPALTE = 10, SP_ZEILE = 6, SP_BREITE = 57, SP_HOEHE = 12;

constexpr uint16_t HINWEISE = 7;  // Enter, Esc, F1

// The mask of "Datei laden", kept from call to call.
plat::PStr<13> maske{std::string_view("*.*")};

using Eintrag = plat::PStr<15>;

bool hat_joker(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string ohne_blanks(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ') t += c;
  return t;
}

Eintrag aufgefuellt(std::string_view s) {
  std::string t(s);
  t.resize(15, ' ');
  return Eintrag(t);
}

// Ticks from seit to jetzt, across midnight.
int32_t vergangen(int32_t jetzt, int32_t seit) {
  return jetzt >= seit ? jetzt - seit : jetzt + TICKS_PRO_TAG - seit;
}

uint16_t farbe_dlg() { return ACS_G[WCSIND_G].WCS_DLG; }

// The current directory on a row of the window from column spalte: a long
// one as its drive, "..." and its last part.
void verzeichnis_zeigen(uint16_t spalte, uint16_t zeile, std::size_t kuerzen_ab) {
  std::string p = plat::FEXPAND("").str();
  if (p.size() > 3) p.pop_back();
  if (p.size() >= kuerzen_ab) {
    WINSS(spalte, zeile, p.substr(0, 3));
    WINSS(uint16_t(spalte + 3), zeile, "...");
    WINSS(uint16_t(spalte + 6), zeile, p.substr(p.rfind('\\')));
  } else {
    WINSS(spalte, zeile, p);
  }
}

// CHDIR with its I/O result.
int wechseln(std::string_view pfad) {
  plat::CheckedIo geprueft;
  plat::CHDIR(pfad);
  return plat::IORESULT();
}

STRING aktuelles_verzeichnis() {
  plat::CheckedIo geprueft;
  STRING d;
  plat::GETDIR(0, d);
  (void)plat::IORESULT();
  return d;
}

class DateiLaden {
 public:
  DateiLaden(PWKB fenster, Eintrag* liste) : fenster_(fenster), liste_(liste) {
    const bool mono = WVIOMODE_G == MONOCHROM;
    feld_ = {{}, farbe_dlg(), EINGABE_LINKS, EINGABE_ZEILE, 38, EINGABE_LINKS, 128, true};
    {
      MSMVERSTECKEN maus;
      UTLZEIGERAHMEN(27, 9, 40, 3, 0, farbe_dlg());
      UTLZEIGERAHMEN(27, 13, 19, 9, 0, farbe_dlg());
    }
    WINSS(2, 4, "Dateiname:");
    WINSS(2, 6, "Dateien in:");
    verzeichnis_zeigen(16, 6, 40);
    WINSETCURSORTYP(mono ? 11 : 6, mono ? 12 : 7);
    WINSETCURSORPOS(16, 4);
    WINCURSOR(true);
  }

  // Steps of the dialog until a file is chosen (true, name holds its path)
  // or the user cancels.
  bool ausfuehren(STRING& name) {
    for (char c : name.view())
      if (NAMENSPERRE.find(c) != std::string_view::npos) {
        name.assign(maske.view());
        break;
      }
    feld_.STREINGABE.assign(name.view());
    I_DLGEINGABE(feld_, e_, DLG_EINGABE_START);
    for (;;) {
      const std::string t = feld_.STREINGABE.str();
      if (listenfokus_ ? aus_der_liste(t, name) : getippt(t, name)) return true;
      if (!ereignisse()) return false;
    }
  }

 private:
  // The input line confirmed with a list entry in it: a file, or a directory
  // and the mask.
  bool aus_der_liste(const std::string& t, STRING& name) {
    if (!hat_joker(t)) return annehmen(t, name);
    plat::PStr<67> d;
    plat::PStr<8> n;
    plat::PStr<4> e;
    plat::FSPLIT(t, d, n, e);
    std::string dir = d.str();
    if (!dir.empty()) dir.pop_back();
    const STRING zurueck = aktuelles_verzeichnis();
    if (int f = dir.empty() ? 0 : wechseln(dir)) {
      I_DLGFEHLERNUMMER(uint16_t(f));
      return false;
    }
    maske.assign(n + e.view());
    auflisten(zurueck);
    bewegen(0);
    return false;
  }

  // The input line confirmed with typed text: a directory or drive to go
  // to, then a mask to list or a name to take.
  bool getippt(std::string t, STRING& name) {
    t.erase(0, t.find_first_not_of(' '));
    t = t.substr(0, t.find(' '));
    if (t == "." || t == "..") t += '\\';
    plat::PStr<67> d;
    plat::PStr<8> n;
    plat::PStr<4> e;
    plat::FSPLIT(t, d, n, e);
    // A part longer than DOS allows would come back cut into another name.
    if (d.size() + n.size() + e.size() != t.size()) {
      const std::size_t teil = t.find_last_of("\\:");
      I_DLGFEHLERNUMMER(teil != std::string::npos && teil + 1 > d.size() ? DOS_PATH_NOT_FOUND
                                                                         : DOS_FILE_NOT_FOUND);
      return false;
    }
    std::string dir = d.str();
    const bool laufwerk = dir.size() >= 2 && dir.size() <= 3 && dir[1] == ':';
    if (!laufwerk && !dir.empty()) dir.pop_back();
    const STRING zurueck = aktuelles_verzeichnis();
    if (int f = dir.empty() ? 0 : wechseln(dir)) {
      I_DLGFEHLERNUMMER(uint16_t(f));
      wechseln(zurueck);
      return false;
    }
    std::string ext = e.str();
    while (ext.rfind("..", 0) == 0) ext.erase(0, 1);
    std::string m = n.str() + ext;
    if (m.empty())
      m = "*.*";
    else if (m[0] == '.')
      m = "*" + m;
    if (!hat_joker(m)) return annehmen(m, name);
    maske.assign(m);
    auflisten(zurueck);
    return false;
  }

  // The file a, in the directory that is current now.
  bool annehmen(std::string_view a, STRING& name) {
    plat::PStr<79> voll = plat::FEXPAND(a);
    // FEXPAND gives nothing for a full path longer than DOS allows.
    if (voll.empty()) {
      I_DLGFEHLERNUMMER(DOS_PATH_NOT_FOUND);
      return false;
    }
    name.assign(voll.view());
    return true;
  }

  // Lists the current directory with the mask.  A directory that cannot be
  // searched is reported, and the list shows the one before it again.
  void auflisten(const STRING& zurueck) {
    fuellen();
    if (plat::DOSERROR == 0) return;
    I_DLGFEHLERNUMMER(uint16_t(plat::DOSERROR));
    wechseln(zurueck);
    fuellen();
  }

  // Directories first, then the files of the mask, each part sorted.
  void fuellen() {
    auswahl_ = 1;
    zeile_ = 1;
    anzahl_ = 0;
    uint16_t verzeichnisse = 0;
    if (suchen("*.*", plat::DIRECTORY, [&](const plat::SearchRec& s) {
          if (s.Name == "." || s.Attr != plat::DIRECTORY) return;
          liste_[anzahl_++] = aufgefuellt(s.Name.view());
          ++verzeichnisse;
        }) &&
        suchen(maske.view(), 0, [&](const plat::SearchRec& s) {
          liste_[anzahl_++] = aufgefuellt(UTLSTRLWR(STRING(s.Name.view())).view());
        })) {
      auto nach_code = [](const Eintrag& a, const Eintrag& b) { return a.view() < b.view(); };
      std::sort(liste_, liste_ + verzeichnisse, nach_code);
      for (uint16_t i = 0; i < verzeichnisse; ++i) {
        std::string v = liste_[i].str().erase(12, 2);
        v.insert(v.find(' '), "]");
        liste_[i].assign("[" + v);
      }
      std::sort(liste_ + verzeichnisse, liste_ + anzahl_, nach_code);
    } else {
      anzahl_ = 0;
    }
    WINSWZA(16, 8, 17, SICHTZEILEN, ' ', farbe_dlg());
    liste_zeichnen();
    in_die_eingabe();
    WINSWZ(16, 6, 41, 1, ' ');
    verzeichnis_zeigen(16, 6, 40);
  }

  // One directory search while the list has room; false on a DOS error
  // other than "no more files", which stays in DOSERROR.
  template <class Nehmen>
  bool suchen(std::string_view muster, uint8_t attr, Nehmen nehmen) {
    plat::SearchRec s;
    plat::FINDFIRST(muster, attr, s);
    while (plat::DOSERROR == 0 && anzahl_ < LISTE_MAX) {
      nehmen(s);
      plat::FINDNEXT(s);
    }
    if (plat::DOSERROR == DOS_NO_MORE_FILES) plat::DOSERROR = 0;
    return plat::DOSERROR == 0;
  }

  void liste_zeichnen() {
    if (anzahl_ == 0) return;
    uint16_t r = 1;
    for (; r <= SICHTZEILEN && auswahl_ - zeile_ + r <= anzahl_; ++r)
      WINSS(17, uint16_t(r + 7), liste_[auswahl_ - zeile_ + r - 1].view());
    for (; r <= SICHTZEILEN; ++r) WINSWZA(16, uint16_t(r + 7), 17, 1, ' ', farbe_dlg());
  }

  void markieren(bool an) {
    WINSWA(17, uint16_t(zeile_ + 7), 15, 1, an ? ACS_G[WCSIND_G].WCS_MF_CA : farbe_dlg());
  }

  void pfeile() {
    const uint16_t sp = ACS_G[WCSIND_G].WCS_DLG_SP;
    const bool hoch = listenfokus_ && auswahl_ != 1, runter = listenfokus_ && auswahl_ != anzahl_;
    WINSZA(29, 7, hoch ? PFEIL_HOCH : STRICH, hoch ? sp : farbe_dlg());
    WINSZA(31, 7, runter ? PFEIL_RUNTER : STRICH, runter ? sp : farbe_dlg());
  }

  // The selected entry as text of the input line: a directory with the mask
  // behind it, or a file name.
  void in_die_eingabe() {
    if (anzahl_ == 0) return;
    const std::string eintrag = liste_[auswahl_ - 1].str();
    std::string t = ohne_blanks(eintrag);
    if (eintrag[0] == '[') {
      t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '[' || c == ']'; }), t.end());
      t += '\\' + maske.str();
    }
    feld_.STREINGABE.assign(t);
    I_DLGEINGABE(feld_, e_, DLG_EINGABE_START);
    I_DLGEINGABE(feld_, e_, DLG_EINGABE_UEBERNEHMEN);
  }

  // Moves the selection by d entries; false when it cannot move.
  bool bewegen(int d) {
    if (d == 0) {
      markieren(true);
      liste_zeichnen();
    } else if (d < 0) {
      if (auswahl_ == 1) return false;
      const int ziel = std::max(auswahl_ + d, 1);
      auswahl_ = uint16_t(ziel);
      if (-d >= zeile_) {
        if (ziel < zeile_) {
          markieren(false);
          zeile_ = uint16_t(ziel);
          markieren(true);
        }
        liste_zeichnen();
      } else {
        markieren(false);
        zeile_ = uint16_t(zeile_ + d);
        markieren(true);
      }
    } else {
      if (auswahl_ == anzahl_) return false;
      auswahl_ = uint16_t(std::min(auswahl_ + d, int(anzahl_)));
      if (zeile_ + d <= SICHTZEILEN) {
        markieren(false);
        zeile_ = uint16_t(zeile_ + d);
        markieren(true);
      } else {
        liste_zeichnen();
      }
    }
    pfeile();
    in_die_eingabe();
    return true;
  }

  void fokus_wechseln() {
    if (listenfokus_ || anzahl_ == 0) {
      markieren(false);
      listenfokus_ = false;
      pfeile();
      WINCURSOR(true);
    } else {
      WINCURSOR(false);
      listenfokus_ = true;
      bewegen(0);
    }
  }

  // The first file whose name begins with the letter becomes the top row.
  bool buchstabe(uint16_t zeichen) {
    if (KEIN_ANFANG.find(char(zeichen)) != std::string_view::npos) return false;
    const uint8_t klein = uint8_t(UTLLOWCASE(zeichen));
    const Eintrag* treffer =
        std::find_if(liste_, liste_ + anzahl_, [klein](const Eintrag& a) { return a[1] == klein; });
    if (treffer == liste_ + anzahl_) return false;
    markieren(false);
    zeile_ = 1;
    auswahl_ = uint16_t(treffer - liste_ + 1);
    return bewegen(0);
  }

  // Keys of the list: moves and the letter jump.
  bool listentaste(uint16_t t) {
    switch (t) {
      case T_HOME: return bewegen(-LISTE_MAX);
      case T_UP: return bewegen(-1);
      case T_PGUP: return bewegen(-SICHTZEILEN);
      case T_END: return bewegen(LISTE_MAX);
      case T_DOWN: return bewegen(1);
      case T_PGDN: return bewegen(SICHTZEILEN);
      default: return t >= 21 && t <= 255 && buchstabe(t);
    }
  }

  // Events until the user confirms (true) or cancels (false).
  bool ereignisse() {
    for (;;) {
      UTLEVENT(e_);
      if (uint16_t taste = I_DLGHINWEISTASTE(fenster_, HINWEISE, e_)) {
        e_.WART = EVENT_TASTE;
        e_.WTASTE = taste;
      }
      if (e_.WART == EVENT_TASTE) {
        switch (e_.WTASTE) {
          case T_TAB:
          case T_SHIFT_TAB: fokus_wechseln(); break;
          case T_F1: DLGHILFEZEIGEN("LADEN"); break;
          case T_ESC: return false;
          case T_RETURN: I_DLGEINGABE(feld_, e_, DLG_EINGABE_UEBERNEHMEN); return true;
          default:
            if (listenfokus_) {
              if (!listentaste(e_.WTASTE)) I_BEEP();
            } else if (NAMENSPERRE.find(char(e_.WTASTE & 0xFF)) != std::string_view::npos) {
              I_BEEP();
            } else {
              I_DLGEINGABE(feld_, e_, DLG_EINGABE_EVENT);
            }
        }
      } else if (e_.WART == EVENT_L_PRESS) {
        if (maus(e_)) return true;
      } else if (e_.WBUTTON == MSM_L_DOWN && listenfokus_ && e_.WZEILE == PFEILZEILE &&
                 vergangen(e_.SLTICKS, ticks_) >= verzoegerung_) {
        pfeil(e_, 1);
      }
    }
  }

  // A press on an arrow of the list box: one step, and the repeat delay.
  void pfeil(const EVENT& e, int32_t verzoegerung) {
    if (e.WSPALTE != PFEIL_AUF && e.WSPALTE != PFEIL_AB) return;
    ticks_ = e.SLTICKS;
    verzoegerung_ = verzoegerung;
    if (!bewegen(e.WSPALTE == PFEIL_AB ? 1 : -1)) I_BEEP();
  }

  // A left press; true for a double click on the selection.
  bool maus(const EVENT& e) {
    if (e.WZEILE == PFEILZEILE && listenfokus_) {
      pfeil(e, 6);
    } else if (e.WZEILE >= LISTE_OBEN && e.WZEILE <= LISTE_UNTEN && e.WSPALTE >= LISTE_LINKS &&
               e.WSPALTE <= LISTE_RECHTS) {
      const int zeile = e.WZEILE - (LISTE_OBEN - 1);
      if (zeile == zeile_ && vergangen(e.SLTICKS, ticks_) < 6) {
        I_DLGEINGABE(feld_, e_, DLG_EINGABE_UEBERNEHMEN);
        return true;
      }
      if (auswahl_ - zeile_ + zeile <= anzahl_) {
        ticks_ = e.SLTICKS;
        if (!listenfokus_) fokus_wechseln();
        bewegen(zeile - zeile_);
      }
    } else if (e.WZEILE == EINGABE_ZEILE && e.WSPALTE >= EINGABE_LINKS && e.WSPALTE <= EINGABE_RECHTS) {
      if (listenfokus_) fokus_wechseln();
      I_DLGEINGABE(feld_, e_, DLG_EINGABE_EVENT);
    }
    return false;
  }

  PWKB fenster_;
  Eintrag* liste_;
  DLGEINGABE feld_{};
  EVENT e_{};
  uint16_t anzahl_ = 0, auswahl_ = 1, zeile_ = 1;
  bool listenfokus_ = false;
  int32_t ticks_ = -TICKS_PRO_TAG;  // no click yet
  int32_t verzoegerung_ = 6;
};

}  // namespace

uint16_t DLGLADEN(STRING& name) {
  plat::DOSERROR = 0;
  PWKB fenster = WINEINRICHTEN(LD_SPALTE, LD_ZEILE, LD_BREITE, LD_HOEHE);
  if (fenster == nullptr) return DLG_FEHLER;
  Eintrag* liste = nullptr;
  I_GETM(liste, LISTE_MAX * sizeof(Eintrag));
  if (liste == nullptr) {
    WINENTFERNEN(fenster);
    return DLG_FEHLER;
  }
  const STRING start = aktuelles_verzeichnis();
  if (int f = wechseln(start)) {
    I_DLGFEHLERNUMMER(uint16_t(f));
    I_FREEM(liste);
    WINENTFERNEN(fenster);
    return DLG_FEHLER;
  }
  if (!I_DLGAKTIVIEREN("Datei laden", fenster, HINWEISE, DLG_INFO)) {
    I_FREEM(liste);
    WINENTFERNEN(fenster);
    I_DLGFENSTERFEHLER();
    return DLG_FEHLER;
  }
  const bool gewaehlt = DateiLaden(fenster, liste).ausfuehren(name);
  if (int f = wechseln(start)) I_DLGFEHLERNUMMER(uint16_t(f));
  I_FREEM(liste);
  WINENTFERNEN(fenster);
  return gewaehlt ? DLG_RETURN : DLG_ESC;
}

uint16_t DLGSPEICHERNUNTER(STRING& name, uint16_t maxlaenge) {
  if (name.size() > 128) return DLG_FEHLER;
  PWKB fenster = WINEINRICHTEN(SP_SPALTE, SP_ZEILE, SP_BREITE, SP_HOEHE);
  if (fenster == nullptr) return DLG_FEHLER;
  if (!I_DLGAKTIVIEREN("Speichern unter", fenster, HINWEISE, DLG_INFO)) {
    WINENTFERNEN(fenster);
    I_DLGFENSTERFEHLER();
    return DLG_FEHLER;
  }
  WINSS(3, 3, "Verzeichnis:");
  WINSS(3, 6, "Dateiname:");
  verzeichnis_zeigen(17, 3, 38);
  {
    MSMVERSTECKEN maus;
    UTLZEIGERAHMEN(26, 11, 38, 3, 0, farbe_dlg());
  }
  DLGEINGABE feld{plat::PStr<128>(name.view()), farbe_dlg(), 27, 12, 36, 27,
                  std::min<uint16_t>(maxlaenge, 128), true};
  EVENT e{};
  I_DLGEINGABE(feld, e, DLG_EINGABE_START);
  WINCURSOR(true);
  for (;;) {
    UTLEVENT(e);
    uint16_t taste = e.WART == EVENT_TASTE ? e.WTASTE : I_DLGHINWEISTASTE(fenster, HINWEISE, e);
    switch (taste) {
      case T_F1: DLGHILFEZEIGEN("SPEICHERN"); break;
      case T_ESC: WINENTFERNEN(fenster); return DLG_ESC;
      case T_RETURN: {
        I_DLGEINGABE(feld, e, DLG_EINGABE_UEBERNEHMEN);
        STRING t(feld.STREINGABE.view());
        t.assign(t.view().substr(std::min(t.view().find_first_not_of(' '), t.size())));
        if (UTLDATEINAMEGUELTIG(t) && !hat_joker(t.view())) {
          name.assign(t.view().substr(0, 128));
          WINENTFERNEN(fenster);
          return DLG_RETURN;
        }
        I_DLGEINGABE(feld, e, DLG_EINGABE_START);
        DLGINFO("Der eingegebene Dateiname ist ungültig!"_cp, DLG_WARNUNG);
        break;
      }
      default: I_DLGEINGABE(feld, e, DLG_EINGABE_EVENT);
    }
  }
}
