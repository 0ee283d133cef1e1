#include "app/kubax.h"

#include <algorithm>
#include <iomanip>
#include <string>
#include <string_view>
#include <utility>

#include "app/varunit.h"
#include "platform/cp437.h"
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/random.h"
#include "ui/saawin.h"

using namespace plat::literals;
namespace crt = plat::crt;

namespace kubax {

bool FELD[SPALTEN + 1][ZEILEN + 1];
int16_t LEVEL = 4;
int32_t PUNKTE = 0;
int16_t LINIEN = 0;
int16_t BALKENZAHL = 0, WINKELZAHL = 0;
bool GAMEOVER = false;
int32_t PERIODENSTART = 0;
bool PERIODELAEUFT = false;
KUEINTRAG SCORETAB[16];

namespace {

constexpr auto DATEINAME = "kubax.dat"_cp;
constexpr uint8_t BLOCK = 219;
constexpr uint8_t MAUER = 177;

// The game window and the inner area the console's line input keeps to.
constexpr int FSPALTE = 3, FZEILE = 3, FBREITE = 76, FHOEHE = 22;

// The last key value of the falling piece.
int16_t K = 5;

// Text of the window channel at a screen position (inside a piece: a field
// position).
std::ostream& BEI(int x, int y) {
  crt::GOTOXY(x, y);
  return AKTWIN;
}

int16_t ziffer(uint8_t taste) { return taste >= '0' && taste <= '9' ? int16_t(taste - '0') : 0; }

// --- The pieces ----------------------------------------------------------

struct Block {
  int16_t dx, dy;
};

// One orientation: its blocks relative to (x, y), its x range 1..xmax and
// lowest row, and the turn into the next one: allowed from row ymin on when
// the new column x + dx lies in neu_min..neu_max and the blocks frei
// (relative to the old x, y) are free.
struct Form {
  Block bloecke[3];
  int16_t xmax, ytief;
  int folge;
  int16_t dx, ymin, neu_min, neu_max;
  Block frei[3];
  int nfrei;
};

constexpr Form FORMEN[FORMENZAHL] = {
    {.bloecke = {{0, 0}, {2, 0}, {4, 0}}, .xmax = 9, .ytief = 19, .folge = F_BALKENS,
     .dx = 2, .ymin = 2, .neu_min = 1, .neu_max = 13, .frei = {{2, -1}, {2, 1}}, .nfrei = 2},
    {.bloecke = {{0, -1}, {0, 0}, {0, 1}}, .xmax = 13, .ytief = 18, .folge = F_BALKENW,
     .dx = -2, .ymin = 1, .neu_min = 3, .neu_max = 9, .frei = {{-2, 0}, {0, 0}, {2, 0}}, .nfrei = 3},
    {.bloecke = {{0, 0}, {2, 0}, {0, 1}}, .xmax = 11, .ytief = 18, .folge = F_WINKEL2,
     .dx = 0, .ymin = 1, .neu_min = 1, .neu_max = 13, .frei = {{2, 1}}, .nfrei = 1},
    {.bloecke = {{0, 0}, {0, 1}, {2, 1}}, .xmax = 11, .ytief = 18, .folge = F_WINKEL3,
     .dx = 0, .ymin = 1, .neu_min = 1, .neu_max = 13, .frei = {{2, 0}}, .nfrei = 1},
    {.bloecke = {{2, 0}, {0, 1}, {2, 1}}, .xmax = 11, .ytief = 18, .folge = F_WINKEL4,
     .dx = 0, .ymin = 1, .neu_min = 1, .neu_max = 13, .frei = {{0, 0}}, .nfrei = 1},
    {.bloecke = {{0, 0}, {2, 0}, {2, 1}}, .xmax = 11, .ytief = 18, .folge = F_WINKEL1,
     .dx = 0, .ymin = 1, .neu_min = 1, .neu_max = 13, .frei = {{0, 1}}, .nfrei = 1},
};

bool frei(int16_t c, int16_t r) { return !KUAUF(c, r); }

bool passt(const Form& f, int16_t x, int16_t y) {
  for (const Block& b : f.bloecke)
    if (!frei(int16_t(x + b.dx), int16_t(y + b.dy))) return false;
  return true;
}

bool liegt_auf(const Form& f, int16_t x, int16_t y) {
  for (const Block& b : f.bloecke)
    if (!frei(int16_t(x + b.dx), int16_t(y + b.dy + 1))) return true;
  return false;
}

bool drehbar(const Form& f, int16_t x, int16_t y) {
  int16_t neu = int16_t(x + f.dx);
  if (y < f.ymin || neu < f.neu_min || neu > f.neu_max) return false;
  for (int i = 0; i < f.nfrei; ++i)
    if (!frei(int16_t(x + f.frei[i].dx), int16_t(y + f.frei[i].dy))) return false;
  return true;
}

// Inside a piece the console window is the field, so these are field cells.
void zeichnen(const Form& f, int16_t x, int16_t y, bool sichtbar) {
  static const std::string voll(2, char(BLOCK)), leer(2, ' ');
  for (const Block& b : f.bloecke) {
    crt::GOTOXY(x + b.dx, y + b.dy);
    crt::WRITE(sichtbar ? voll : leer);
  }
}

void ablegen(const Form& f, int16_t x, int16_t y) {
  for (const Block& b : f.bloecke) {
    FELD[x + b.dx][y + b.dy] = true;
    FELD[x + b.dx + 1][y + b.dy] = true;
  }
}

// The fall steps of one orientation until the piece lands or turns.
void FALLEN(int form, int16_t& x, int16_t& y, bool& gelandet) {
  const Form& f = FORMEN[form];
  gelandet = false;
  do {
    zeichnen(f, x, y, false);
    if (K != 4) {
      int16_t alt = x;
      KULESEN(K, x);
      if (!passt(f, x, y)) x = alt;
      x = std::clamp<int16_t>(x, 1, f.xmax);
      if (K == 8 && drehbar(f, x, y)) {
        x = int16_t(x + f.dx);
        return;
      }
    }
    // A bar turned upright on the floor is at its lowest row already.
    if (y >= f.ytief || liegt_auf(f, x, y)) {
      gelandet = true;
    } else {
      ++y;
      gelandet = y == f.ytief;
    }
    zeichnen(f, x, y, true);
    if (LEVEL > 9) LEVEL = 9;
    if (K != 4) crt::DELAY(unsigned(450 - 50 * LEVEL));
  } while (!gelandet);
  ablegen(f, x, y);
  BEWERTUNG();
  if (y == 1) GAMEOVER = true;
}

using Stueck = void (*)(int16_t&, int16_t&, bool&);
constexpr Stueck STUECKE[] = {BALKENW, BALKENS, WINKEL1, WINKEL2, WINKEL3, WINKEL4};

// The generator is seeded from the clock before every piece; pieces that
// come within one reading of the clock continue its sequence instead of
// starting it again, which would give them all the same kind.
void SAEN() {
  static bool gesaet = false;
  static uint32_t letzte = 0;
  uint32_t laufend = plat::RANDSEED;
  plat::RANDOMIZE();
  if (gesaet && plat::RANDSEED == letzte) {
    plat::RANDSEED = laufend;
  } else {
    letzte = plat::RANDSEED;
    gesaet = true;
  }
}

// --- The score table -------------------------------------------------------

const KUEINTRAG LEER{plat::PStr<15>("..............."_cp), 0, 0};

// The console's line input inside the game window: a long line wraps and
// scrolls there instead of running over the frame and the screen beside it.
std::string EINGABE() {
  constexpr int dx = FSPALTE, dy = FZEILE;
  int x = crt::WHEREX(), y = crt::WHEREY();
  crt::WINDOW(FSPALTE + 1, FZEILE + 1, FSPALTE + FBREITE - 2, FZEILE + FHOEHE - 2);
  crt::GOTOXY(x - dx, y - dy);
  std::string zeile = crt::READLN();
  x = crt::WHEREX() + dx;
  y = crt::WHEREY() + dy;
  crt::WINDOW(1, 1, 80, 25);
  crt::GOTOXY(x, y);
  return zeile;
}

// A line and a wait for Enter.
void MELDUNG(std::string_view text) {
  AKTWIN << text << '\n';
  (void)EINGABE();
}

// Makes the file with 16 empty entries; a failure stops it and no file is
// left.
void ANLEGEN(plat::File& f) {
  f.rewrite(KUSATZ);
  if (plat::IORESULT() != 0) return MELDUNG("Fehler beim Dateianlegen."_cp);
  for (const KUEINTRAG& e : SCORETAB) {
    f.seek(f.file_size());
    if (plat::IORESULT() != 0) return MELDUNG("Fehler beim Positionieren."_cp);
    f.write(&e);
    if (plat::IORESULT() != 0) return MELDUNG("Fehler beim Schreiben."_cp);
    crt::DELAY(20);
  }
  f.close();
  if (plat::IORESULT() != 0) return MELDUNG("Fehler beim Schreiben."_cp);
  AKTWIN << "Habe Datei angelegt"_cp << '\n' << "Drück eine Taste"_cp << '\n';
  (void)crt::READKEY();
}

// The table into the file; false when it could not be written whole (the
// old file then stays).
bool SPEICHERN() {
  plat::File f;
  f.assign(DATEINAME.view());
  f.rewrite(KUSATZ);
  if (plat::IORESULT() != 0) return false;
  for (const KUEINTRAG& e : SCORETAB) {
    f.write(&e);
    if (plat::IORESULT() != 0) return false;
    crt::DELAY(20);
  }
  f.close();
  return plat::IORESULT() == 0;
}

// The place of a new score: it may stop one place too high; the sort after
// it mends that.
int PLATZ(int32_t punkte) {
  int k = 15;
  do {
    if (SCORETAB[k].PUNKTE <= punkte) --k;
  } while (!(SCORETAB[k].PUNKTE >= punkte || k == 1));
  return k;
}

void TABELLE() {
  WINCLS();
  AKTWIN << "          Name         Level     Punkte"_cp << '\n' << '\n';
  for (int i = 1; i <= 15; ++i) {
    const KUEINTRAG& e = SCORETAB[i];
    AKTWIN << " #"_cp << std::setw(2) << i << " :   "_cp << std::setw(15) << GESPEICHERT{e.NAME.view()} << ' '
           << std::setw(2) << e.LEVEL << "     "_cp << std::setw(6) << e.PUNKTE << '\n';
  }
  AKTWIN << '\n';
}

}  // namespace

// --- Window and game ---------------------------------------------------------

void FENSTER2() {
  // The hidden window in the slot would be lost with its memory.
  FENSTERWEG(1);
  PWKBINFO[1] = WINEINRICHTEN(FSPALTE, FZEILE, FBREITE, FHOEHE);
  BORESULT = WINSETTITEL(PWKBINFO[1], "Das ist ein Spielfenster────────────KUBAX"_cp, WIN_TITEL_OL);
  if (PWKBINFO[1] != nullptr) {
    BORESULT = WINAKTIVIEREN(PWKBINFO[1]);
    WINCLS();
    WINCURSOR(true);
    AKTWIN << "Spielfenster"_cp << std::flush;
  }
}

void KUGAME() {
  do {
    GAMEOVER = false;
    PERIODELAEUFT = false;
    PUNKTE = 0;
    LINIEN = BALKENZAHL = WINKELZAHL = 0;
    WINCLS();
    KULADEN();
    PUNKTE = 0;
    LINIEN = BALKENZAHL = WINKELZAHL = 0;
    WINCLS();
    KUTITEL();
    CLRFELD();
    KUWAHL();
    SPIELFELD();
    while (!GAMEOVER) {
      KLOTZ();
      DELTAT();
      BEI(74, 17) << std::setw(2) << LEVEL;
      PUNKTE += 5 * LEVEL + 5;
      BEI(12, 5) << std::setw(5) << PUNKTE;
      BEI(12, 6) << std::setw(5) << LINIEN;
      BEI(71, 8) << std::setw(5) << BALKENZAHL;
      BEI(71, 10) << std::setw(5) << WINKELZAHL;
    }
  } while (KUSCORE());
}

void KUTITEL() {
  static const char* const NAME[7] = {
      "##    ##   ##    ##   #######      ####     ##    ##",
      "##   ##    ##    ##   ##    ##    ##  ##     ##  ##",
      "##  ##     ##    ##   ##    ##   ##    ##     ####",
      "#####      ##    ##   #######    ##    ##      ##",
      "##  ##     ##    ##   ##    ##   ########     ####",
      "##   ##    ##    ##   ##    ##   ##    ##    ##  ##",
      "##    ##    ######    #######    ##    ##   ##    ##",
  };
  for (int i = 0; i < 5; ++i) AKTWIN << '\n';
  for (const char* z : NAME) AKTWIN << std::string(11, ' ') << z << '\n';
  while (!crt::KEYPRESSED()) {
  }
}

void KUWAHL() {
  LEVEL = 4;
  WINCLS();
  BEI(17, 14) << "Wähle einen Schwirigkeitsgrad: {0..9}"_cp;
  BEI(17, 16) << "Voreingestellt ist 4"_cp;
  (void)crt::READKEY();
  for (;;) {
    uint8_t taste = crt::READKEY();
    if (taste == 13) return;
    LEVEL = ziffer(taste);
    if (taste >= '0' && taste <= '9') {
      BEI(17, 18) << "Du hast also Scwierigkeitsgrad "_cp << LEVEL << " gewählt."_cp;
      crt::DELAY(1000);
      return;
    }
  }
}

void SPIELFELD() {
  WINCLS();
  BEI(6, 5) << "Punkte:"_cp;
  BEI(6, 6) << "Linien:"_cp;
  BEI(6, 9) << "Anleitung:"_cp;
  BEI(6, 11) << "7 : Links"_cp;
  BEI(6, 12) << "8 : Drehen"_cp;
  BEI(6, 13) << "9 : Rechts"_cp;
  BEI(6, 14) << "4 : Absetzen"_cp;
  BEI(6, 15) << "6 : Schneller"_cp;
  BEI(65, 17) << "Level: "_cp;
  const std::string mauer(2, char(MAUER));
  for (int r = 4; r <= 22; ++r) {
    crt::GOTOXY(35, r);
    crt::WRITE(mauer);
    crt::GOTOXY(51, r);
    crt::WRITE(mauer);
  }
  crt::GOTOXY(35, 23);
  crt::WRITE(std::string(18, char(MAUER)));
  BEI(65, 4) << "Statistik:"_cp;
  BEI(65, 8) << std::string(6, char(BLOCK));
  BEI(65, 10) << std::string(4, char(BLOCK));
  BEI(65, 11) << std::string(2, char(BLOCK));
}

bool NOCHMAL() {
  AKTWIN << "Weiterspielen? [j,n] "_cp << std::flush;
  for (;;) {
    uint8_t taste = crt::READKEY();
    if (taste == 'j') return true;
    if (taste == 'n') break;
  }
  ABBRUCH();
  return false;
}

void ABBRUCH() {
  WINCLS();
  AKTWIN << "PLAY KUBAX!"_cp << std::flush;
  crt::SOUND(440);
  crt::DELAY(200);
  crt::NOSOUND();
}

// --- The play ------------------------------------------------------------------

void KLOTZ() {
  if (LEVEL > 9) LEVEL = 9;
  SAEN();
  crt::WINDOW(37, 4, 50, 23);
  int form;
  if (plat::RANDOM(20) > 10) {
    ++WINKELZAHL;
    form = F_WINKEL1;
  } else {
    ++BALKENZAHL;
    form = F_BALKENW;
  }
  int16_t x = 5, y = 1;
  FLIEGEN(form, x, y);
  crt::WINDOW(1, 1, 80, 25);
}

void FLIEGEN(int& form, int16_t& x, int16_t& y) {
  K = 5;
  bool gelandet = false;
  // A turn ends the steps of one orientation; the piece goes on in the next.
  for (;;) {
    STUECKE[form](x, y, gelandet);
    if (gelandet) return;
    form = FORMEN[form].folge;
  }
}

void BALKENW(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_BALKENW, x, y, gelandet); }
void BALKENS(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_BALKENS, x, y, gelandet); }
void WINKEL1(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_WINKEL1, x, y, gelandet); }
void WINKEL2(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_WINKEL2, x, y, gelandet); }
void WINKEL3(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_WINKEL3, x, y, gelandet); }
void WINKEL4(int16_t& x, int16_t& y, bool& gelandet) { FALLEN(F_WINKEL4, x, y, gelandet); }

void KULESEN(int16_t& k, int16_t& x) {
  k = 5;
  bool gelesen = false;
  uint8_t taste = 0;
  for (int i = 0; i < 100; ++i) {
    if (crt::KEYPRESSED()) {
      taste = crt::READKEY();
      gelesen = true;
    }
    if (gelesen && k >= 4 && k <= 9) k = ziffer(taste);
  }
  switch (k) {
    case 6: ++LEVEL; break;
    case 7: x = int16_t(std::max(1, x - 2)); break;
    case 9: x = int16_t(std::min(13, x + 2)); break;
    default: break;
  }
}

bool KUAUF(int16_t& c, int16_t& r) {
  if (c > 13) c = 13;
  return FELD[c][r];
}

void BEWERTUNG() {
  for (int r = 1; r <= 19; ++r) {
    bool voll = true;
    for (int c = 1; c <= SPALTEN; ++c) voll = voll && FELD[c][r];
    if (!voll) continue;
    ++LINIEN;
    PUNKTE += 20 * LEVEL + 50;
    crt::SOUND(440);
    crt::DELAY(25);
    crt::NOSOUND();
    crt::DELAY(25);
    for (int z = r; z >= 2; --z)
      for (int c = 1; c <= SPALTEN; ++c) FELD[c][z] = FELD[c][z - 1];
    for (int c = 1; c <= SPALTEN; ++c) FELD[c][1] = false;
  }
  for (int r = 1; r <= 19; ++r) {
    std::string zeile;
    for (int c = 1; c <= SPALTEN; ++c) zeile += FELD[c][r] ? char(BLOCK) : ' ';
    BEI(1, r) << zeile;
  }
}

void CLRFELD() {
  for (auto& spalte : FELD)
    for (bool& zelle : spalte) zelle = false;
}

// Seconds of the day as the clock gives them; a period that began before
// midnight is measured across it.
void DELTAT() {
  constexpr int32_t TAG = 24 * 3600;
  uint16_t h, m, s, hs;
  plat::GETTIME(h, m, s, hs);
  int32_t jetzt = h * 3600 + m * 60 + s;
  if (!PERIODELAEUFT) {
    PERIODENSTART = jetzt;
    PERIODELAEUFT = true;
  }
  if ((jetzt - PERIODENSTART + TAG) % TAG > 120) {
    ++LEVEL;
    PERIODELAEUFT = false;
  }
  if (LEVEL > 9) LEVEL = 9;
}

// --- Score table -------------------------------------------------------------------

void KULADEN() {
  for (KUEINTRAG& e : SCORETAB) e = LEER;
  plat::CheckedIo checked;
  plat::File f;
  f.assign(DATEINAME.view());
  uint8_t modus = plat::FileMode;
  plat::FileMode = 0;
  f.reset(KUSATZ);
  plat::FileMode = modus;
  int fehler = plat::IORESULT();
  // Only a missing file is made; any other failure leaves the file alone.
  if (fehler == 2) return ANLEGEN(f);
  if (fehler != 0) return MELDUNG("Fehler beim Dateianlegen."_cp);
  int32_t n = f.file_size();
  if (plat::IORESULT() != 0) n = 0;
  for (int i = 0; i < std::min<int32_t>(n, 16); ++i) {
    KUEINTRAG e{};
    f.read(&e);
    if (plat::IORESULT() != 0) break;
    // A damaged length byte must not reach past the 15 characters.
    e.NAME.set_length(e.NAME.length());
    SCORETAB[i] = e;
    crt::DELAY(20);
  }
  f.close();
  (void)plat::IORESULT();
}

bool KUSCORE() {
  crt::SOUND(880);
  crt::DELAY(300);
  crt::NOSOUND();
  WINCLS();
  BEI(35, 14) << "GAME OVER !"_cp;
  while (!crt::KEYPRESSED()) {
  }
  while (crt::KEYPRESSED()) (void)crt::READKEY();
  BEI(5, 5) << "Punkte:  "_cp << PUNKTE << "     Min.Punkte: "_cp << SCORETAB[15].PUNKTE << '\n';
  if (PUNKTE <= SCORETAB[15].PUNKTE) {
    WINCLS();
    BEI(5, 5) << "Wahr wohl nix."_cp << '\n';
    crt::DELAY(1000);
    return NOCHMAL();
  }
  int p = PLATZ(PUNKTE);
  for (int i = 14; i >= p; --i) SCORETAB[i + 1] = SCORETAB[i];
  BEI(30, 10) << "Gib Deinen Namen ein (max 15 Zeichen) :"_cp;
  std::string name = EINGABE().substr(0, 15);
  crt::DELAY(20);
  name.resize(15, '.');
  SCORETAB[p] = {plat::PStr<15>(name), PUNKTE, LEVEL};
  for (int i = 1; i <= 14; ++i)
    for (int j = 1; j <= 15 - i; ++j)
      if (SCORETAB[j].PUNKTE < SCORETAB[j + 1].PUNKTE) std::swap(SCORETAB[j], SCORETAB[j + 1]);
  TABELLE();
  bool gespeichert;
  {
    plat::CheckedIo checked;
    gespeichert = SPEICHERN();
  }
  if (!gespeichert) {
    AKTWIN << "Habe Datei nicht gefunden!"_cp << '\n' << "Drück eine Taste"_cp << '\n';
    while (!crt::KEYPRESSED()) {
    }
  }
  return NOCHMAL();
}

}  // namespace kubax
