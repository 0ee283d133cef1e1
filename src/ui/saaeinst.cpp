#include "ui/saaeinst.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace {

constexpr uint16_t HINWEISE = 7;
constexpr uint8_t PFEIL_LINKS = 0x1B, PFEIL_RECHTS = 0x1A, SPUR = 0xB0, KNOPF = 0xB2, MARKE = 0x07;
constexpr uint16_t SPURATTR = NORMAL;
constexpr uint16_t KNOPFATTR = VIOVH(BLAU, SCHWARZ);

bool farbbildschirm() { return WVIOMODE_G != MONOCHROM; }

// A dialog window at its place, dressed; nullptr (the message shown) when it
// cannot be had.
PWKB dialogfenster(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe,
                   std::string_view titel) {
  PWKB p = WINEINRICHTEN(spalte, zeile, breite, hoehe);
  if (p == nullptr) {
    I_DLGFENSTERFEHLER();
    return nullptr;
  }
  if (!I_DLGAKTIVIEREN(titel, p, HINWEISE, DLG_INFO)) {
    WINENTFERNEN(p);
    I_DLGFENSTERFEHLER();
    return nullptr;
  }
  return p;
}

// A value as five characters, right-aligned.
std::string zahl5(uint16_t wert) {
  std::string s = std::to_string(wert);
  return std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s;
}

// ---- sliders ----

uint16_t pfeilattr() { return WCSIND_G == PAL_MONO ? INVERS : VIOVH(BLAU, KOBALT); }

// Arrows, track and knob.  The arrows are drawn each time, so that a knob
// that stood on the left arrow (a stored 0) leaves no trace when it moves.
void regler_zeichnen(const REGLER& r) {
  WINSZA(r.WSPALTE, r.WZEILE, PFEIL_LINKS, pfeilattr());
  WINSZA(uint16_t(r.WSPALTE + r.WSTUFEN + 1), r.WZEILE, PFEIL_RECHTS, pfeilattr());
  WINSWZA(uint16_t(r.WSPALTE + 1), r.WZEILE, r.WSTUFEN, 1, SPUR, SPURATTR);
  WINSZA(uint16_t(r.WSPALTE + r.WPOSITION), r.WZEILE, KNOPF, KNOPFATTR);
}

// The knob for a value.  A value beyond the range (a stored one) would put
// the knob past the track: it goes to the last step.
uint16_t position_von(const REGLER& r, uint16_t wert) {
  int32_t p = (int32_t(r.WSTUFEN - 1) * wert + r.WMAX - int32_t(r.WMIN) * r.WSTUFEN) /
              (int32_t(r.WMAX) - r.WMIN);
  return uint16_t(std::clamp<int32_t>(p, 0, r.WSTUFEN));
}

// The value a knob stands for; position 0 stands for 0.
uint16_t wert_von(const REGLER& r) {
  return uint16_t((r.WMAX - r.WMIN) / (r.WSTUFEN - 1) * (int32_t(r.WPOSITION) - 1) + r.WMIN);
}

// One step down (-1) or up (+1); false at the end of the track.
bool schritt(REGLER& r, int richtung) {
  if (richtung < 0 ? r.WPOSITION <= 1 : r.WPOSITION >= r.WSTUFEN) return false;
  r.WPOSITION = uint16_t(r.WPOSITION + richtung);
  return true;
}

int32_t ticks_seit(int32_t ticks, int32_t seit) {
  return ticks >= seit ? ticks - seit : ticks + TICKS_PRO_TAG - seit;
}

// A held arrow repeats: first after 6 ticks, then every tick.
struct Wiederholung {
  int32_t gemerkt = -TICKS_PRO_TAG;
  int32_t verzoegerung = 6;
  void gedrueckt(const EVENT& e) {
    gemerkt = e.SLTICKS;
    verzoegerung = 6;
  }
  bool faellig(const EVENT& e) {
    if (ticks_seit(e.SLTICKS, gemerkt) < verzoegerung) return false;
    gemerkt = e.SLTICKS;
    verzoegerung = 1;
    return true;
  }
};

// The left button held, in an event that is not a press.
bool gehalten(const EVENT& e) { return e.WART != EVENT_L_PRESS && e.WBUTTON == MSM_L_DOWN; }

// The next key for a dialog's loop.  Every other event goes to the dialog's
// mouse handling, which either does what it means and gives 0, or gives the
// key that a click on a hint stands for.
template <class Maus>
uint16_t naechste_taste(Maus&& maus) {
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    if (e.WART == EVENT_TASTE) return e.WTASTE;
    if (uint16_t t = maus(e)) return t;
  }
}

// The key of a click on a hint; the error beep for a click beside them.
uint16_t hinweis_oder_beep(PWKB p, const EVENT& e) {
  uint16_t t = I_DLGHINWEISTASTE(p, HINWEISE, e);
  if (t == 0) I_BEEP();
  return t;
}

// ---- colour set ----

constexpr std::string_view PALETTEN[5] = {"( )   blaue Palette    ", "( )   weisse Palette   ",
                                          "( )   kobalt Palette   ", "( )   schwarze Palette ",
                                          "( )   monochrom Palette"};
constexpr auto TITEL_FARBEN = "Farbpalette wählen"_cp;
constexpr uint16_t PAL_SPALTE = 10, PAL_HOTKEY = 16, PAL_MARKE = 11, PAL_ZEILE = 3;

void hotkeys_faerben() {
  for (uint16_t i = 0; i < 5; ++i) WINSA(PAL_HOTKEY, uint16_t(PAL_ZEILE + i), ACS_G[WCSIND_G].WCS_DLG_HI);
}

// Selecting a set dresses the window in its colours at once.
void palette_waehlen(PWKB p, uint16_t neu) {
  if (neu == WCSIND_G) return;
  WINSZ(PAL_MARKE, uint16_t(PAL_ZEILE + WCSIND_G), ' ');
  WCSIND_G = neu;
  I_DLGAKTIVIEREN(TITEL_FARBEN.view(), p, HINWEISE, DLG_INFO);
  hotkeys_faerben();
  WINSZ(PAL_MARKE, uint16_t(PAL_ZEILE + neu), MARKE);
}

// The set a letter key chooses, or 5 for none.
uint16_t palette_der_taste(uint16_t t) {
  switch (t) {
    case 'B': case 'b': case T_A_B: return PAL_BLAU;
    case 'W': case 'w': case T_A_W: return PAL_WEISS;
    case 'K': case 'k': case T_A_K: return PAL_KOBALT;
    case 'S': case 's': case T_A_S: return PAL_SCHWARZ;
    case 'M': case 'm': case T_A_M: return PAL_MONO;
    default: return 5;
  }
}

// ---- mouse speed ----

constexpr auto TITEL_MAUS = "Mausgeschwindigkeit"_cp;
constexpr uint16_t MAUS_ZEILE = 11, MAUS_LINKS = 36, MAUS_RECHTS = 57, MAUS_HINWEISZEILE = 15;

// The knob for the stored speed; a speed above 100 goes to the last step.
uint16_t mausposition() { return uint16_t(std::min<uint32_t>(uint32_t(WMAUSSPEED_G) * 19 / 95, 20)); }

// Track, value and the driver's speed, which changes at once.
void tempo_zeigen(const REGLER& r) {
  regler_zeichnen(r);
  WINSS(34, 3, zahl5(uint16_t(r.WPOSITION * 95 / 19)));
  uint16_t verh = uint16_t((299 - 14 * r.WPOSITION) / 19);
  MSMSETRATIO(verh, uint16_t(2 * verh));
}

void tempo_schritt(REGLER& r, int richtung) {
  if (schritt(r, richtung))
    tempo_zeigen(r);
  else
    I_BEEP();
}

// ---- warning tone ----

constexpr auto TITEL_TON = "Warnton einstellen"_cp;
constexpr auto TON_AUSEIN = "( ) Aus     ( ) Ein"_cp;
constexpr uint16_t TON_SPALTE = 16, TON_ZEILE = 7, TON_AUS = 17, TON_EIN = 29;
constexpr uint16_t TON_HINWEISZEILE = 15;

struct Tonzeile {
  std::string_view name;
  std::string_view einheit;
  uint16_t* wert;
};

// The screen row of line i.
uint16_t bildzeile(uint16_t i) { return uint16_t(9 + 2 * i); }

struct Warnton {
  REGLER regler[2] = {{16, 3, 20, 0, 50, 1000}, {16, 5, 20, 0, 50, 1000}};
  Tonzeile zeilen[3] = {{"Dauer:", "ms", &WBEEPDAUER_G},
                        {"Frequenz:", "Hertz", &WBEEPFREQ_G},
                        {"Warnton:", "", nullptr}};
  uint16_t aktuell = 0;

  // A slider line shows its value, and the setting is that value from now on.
  void regler_zeigen(uint16_t i) {
    REGLER& r = regler[i];
    regler_zeichnen(r);
    uint16_t w = wert_von(r);
    WINSS(uint16_t(r.WSPALTE + r.WSTUFEN + 4), r.WZEILE, zahl5(w));
    *zeilen[i].wert = w;
  }
  void schalter_zeigen() {
    WINSS(TON_SPALTE, TON_ZEILE, TON_AUSEIN.view());
    WINSZ(BOBEEPEN_G ? TON_EIN : TON_AUS, TON_ZEILE, MARKE);
  }
  void schalten(bool an) {
    BOBEEPEN_G = an;
    schalter_zeigen();
  }
  void waehlen(uint16_t i) {
    aktuell = i;
    WINSETCURSORPOS(3, uint16_t(3 + 2 * i));
  }
  void setzen(uint16_t position) {
    regler[aktuell].WPOSITION = position;
    regler_zeigen(aktuell);
  }
  void stufe(int richtung) {
    if (schritt(regler[aktuell], richtung))
      regler_zeigen(aktuell);
    else
      I_BEEP();
  }
  void links() {
    if (aktuell < 2)
      stufe(-1);
    else if (BOBEEPEN_G)
      schalten(false);
  }
  void rechts() {
    if (aktuell < 2)
      stufe(+1);
    else if (!BOBEEPEN_G)
      schalten(true);
    else
      I_BEEP();
  }
  void aufbauen() {
    const COLORSET& cs = ACS_G[WCSIND_G];
    WINSSA(42, 9, "F4=Test", cs.WCS_DLG_SF);
    for (uint16_t i = 0; i < 3; ++i) {
      uint16_t y = uint16_t(3 + 2 * i);
      WINSS(3, y, zeilen[i].name);
      WINSA(3, y, cs.WCS_DLG_HI);
      if (i == 2) break;
      REGLER& r = regler[i];
      WINSS(uint16_t(r.WSPALTE + r.WSTUFEN + 10), y, zeilen[i].einheit);
      r.WPOSITION = position_von(r, *zeilen[i].wert);
      regler_zeigen(i);
    }
    schalter_zeigen();
  }
};

// The line a letter key chooses, or 3 for none.
uint16_t tonzeile_der_taste(uint16_t t) {
  switch (t) {
    case 'D': case 'd': case T_A_D: return 0;
    case 'F': case 'f': case T_A_F: return 1;
    case 'W': case 'w': case T_A_W: return 2;
    default: return 3;
  }
}

}  // namespace

uint16_t DLGFARBPALETTE() {
  const uint16_t vorher = WCSIND_G;
  PWKB p = dialogfenster(18, 4, 45, 11, TITEL_FARBEN.view());
  if (p == nullptr) return WCSIND_G;
  for (uint16_t i = 0; i < 5; ++i) WINSS(PAL_SPALTE, uint16_t(PAL_ZEILE + i), PALETTEN[i]);
  hotkeys_faerben();
  WINSZ(PAL_MARKE, uint16_t(PAL_ZEILE + WCSIND_G), MARKE);
  auto maus = [p](const EVENT& e) -> uint16_t {
    if (e.WART != EVENT_L_PRESS) return 0;
    if (e.WZEILE == 13) return hinweis_oder_beep(p, e);
    if (farbbildschirm() && e.WZEILE >= 7 && e.WZEILE <= 11 && e.WSPALTE >= 28 && e.WSPALTE <= 50)
      palette_waehlen(p, uint16_t(e.WZEILE - 7));
    else
      I_BEEP();
    return 0;
  };
  for (;;) {
    const uint16_t t = naechste_taste(maus);
    switch (t) {
      case T_TAB:
      case T_DOWN:
        if (farbbildschirm() && WCSIND_G < PAL_MONO)
          palette_waehlen(p, uint16_t(WCSIND_G + 1));
        else
          I_BEEP();
        break;
      case T_SHIFT_TAB:
      case T_UP:
        if (farbbildschirm() && WCSIND_G > PAL_BLAU)
          palette_waehlen(p, uint16_t(WCSIND_G - 1));
        else
          I_BEEP();
        break;
      case T_F1: DLGHILFEZEIGEN("FARBPALETTE"); break;
      case T_RETURN: WINENTFERNEN(p); return WCSIND_G;
      case T_ESC:
        WCSIND_G = vorher;
        WINENTFERNEN(p);
        return WCSIND_G;
      default: {
        uint16_t neu = palette_der_taste(t);
        if (neu == PAL_MONO || (neu < PAL_MONO && farbbildschirm()))
          palette_waehlen(p, neu);
        else
          I_BEEP();
      }
    }
  }
}

void DLGMAUSTEMPO() {
  PWKB p = dialogfenster(19, 5, 45, 12, TITEL_MAUS.view());
  if (p == nullptr) return;
  REGLER r{17, 6, 20, mausposition(), 5, 100};
  {
    MSMVERSTECKEN maus;
    UTLZEIGERAHMEN(22, 8, 9, 6, RT_EEEE, ACS_G[WCSIND_G].WCS_DLG);
  }
  WINSS(5, 4, "  ║  "_cp.view());
  WINSS(5, 5, "█▀█▀█"_cp.view());
  WINSS(5, 6, "█████"_cp.view());
  WINSS(5, 7, "█████"_cp.view());
  WINSS(18, 3, "aktuelles Tempo:");
  WINSS(18, 5, "langsam");
  WINSS(31, 5, "schnell");
  tempo_zeigen(r);
  Wiederholung wdh;
  auto pfeil = [](const EVENT& e) { return e.WSPALTE == MAUS_LINKS || e.WSPALTE == MAUS_RECHTS; };
  auto richtung = [](const EVENT& e) { return e.WSPALTE == MAUS_RECHTS ? +1 : -1; };
  auto maus = [&](const EVENT& e) -> uint16_t {
    if (e.WART != EVENT_L_PRESS) {
      if (gehalten(e) && e.WZEILE == MAUS_ZEILE && pfeil(e) && wdh.faellig(e)) tempo_schritt(r, richtung(e));
      return 0;
    }
    if (e.WZEILE == MAUS_HINWEISZEILE) return hinweis_oder_beep(p, e);
    if (e.WZEILE != MAUS_ZEILE) {
      I_BEEP();
    } else if (pfeil(e)) {
      wdh.gedrueckt(e);
      tempo_schritt(r, richtung(e));
    } else if (e.WSPALTE > MAUS_LINKS && e.WSPALTE < MAUS_RECHTS) {
      r.WPOSITION = uint16_t(e.WSPALTE - MAUS_LINKS);
      tempo_zeigen(r);
    } else {
      I_BEEP();
    }
    return 0;
  };
  for (;;) {
    switch (naechste_taste(maus)) {
      case T_LEFT: tempo_schritt(r, -1); break;
      case T_RIGHT: tempo_schritt(r, +1); break;
      case T_F1: DLGHILFEZEIGEN("MAUSTEMPO"); break;
      case T_RETURN:
        WMAUSSPEED_G = uint16_t(r.WPOSITION * 95 / 19);
        WINENTFERNEN(p);
        return;
      case T_ESC:
        // The driver gets its old speed back.
        r.WPOSITION = mausposition();
        tempo_zeigen(r);
        WINENTFERNEN(p);
        return;
      default: I_BEEP();
    }
  }
}

void DLGWARNTON() {
  // Cancelling leaves the settings as they were before the dialog, also a
  // stored value that the sliders cannot show (drawing a slider sets its
  // value).
  const bool an = BOBEEPEN_G;
  const uint16_t frequenz = WBEEPFREQ_G, dauer = WBEEPDAUER_G;
  PWKB p = dialogfenster(10, 6, 55, 11, TITEL_TON.view());
  if (p == nullptr) return;
  Warnton w;
  w.aufbauen();
  WINCURSOR(true);
  w.waehlen(0);
  Wiederholung wdh;
  auto auf_regler = [&w](const EVENT& e) { return w.aktuell < 2 && e.WZEILE == bildzeile(w.aktuell); };
  auto maus = [&](const EVENT& e) -> uint16_t {
    const uint16_t c = e.WSPALTE;
    if (e.WART != EVENT_L_PRESS) {
      if (gehalten(e) && auf_regler(e) && (c == 26 || c == 47) && wdh.faellig(e)) w.stufe(c == 47 ? +1 : -1);
      return 0;
    }
    wdh.gedrueckt(e);
    if (c >= 11 && c <= 63)
      for (uint16_t i = 0; i < 3; ++i)
        if (e.WZEILE == bildzeile(i)) w.waehlen(i);
    if (e.WZEILE == bildzeile(2)) {
      if (c >= 26 && c <= 32) w.schalten(false);
      else if (c >= 38 && c <= 44) w.schalten(true);
    } else if (auf_regler(e)) {
      if (c == 26) w.stufe(-1);
      else if (c >= 27 && c <= 46) w.setzen(uint16_t(c - 26));
      else if (c == 47) w.stufe(+1);
    } else if (e.WZEILE == TON_HINWEISZEILE) {
      if (uint16_t t = I_DLGHINWEISTASTE(p, HINWEISE, e)) return t;
      if (c >= 52 && c <= 58) I_BEEP();  // "F4=Test"
    }
    return 0;
  };
  for (;;) {
    const uint16_t t = naechste_taste(maus);
    switch (t) {
      case T_TAB: w.waehlen(uint16_t((w.aktuell + 1) % 3)); break;
      case T_SHIFT_TAB: w.waehlen(uint16_t((w.aktuell + 2) % 3)); break;
      case T_LEFT: w.links(); break;
      case T_RIGHT: w.rechts(); break;
      case T_F1: DLGHILFEZEIGEN("WARNTON"); break;
      case T_RETURN: WINENTFERNEN(p); return;
      case T_ESC:
        BOBEEPEN_G = an;
        WBEEPFREQ_G = frequenz;
        WBEEPDAUER_G = dauer;
        WINENTFERNEN(p);
        return;
      default:
        // The refused key sounds the tone as it is set now: F4 is offered for it.
        if (uint16_t i = tonzeile_der_taste(t); i < 3)
          w.waehlen(i);
        else
          I_BEEP();
    }
  }
}
