#include "app/oberfl.h"

#include <cstring>
#include <string>

#include "app/bioscall.h"
#include "app/doscall.h"
#include "app/varunit.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "ui/saadlg.h"
#include "ui/saamnu.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace zentrix {

namespace {

constexpr auto OBDATEINAME = "hdob.cnf"_cp;
constexpr int SICHTBAR = 18;  // entries the panel shows
constexpr std::size_t BREITE = 22;  // its columns
constexpr uint16_t MARKIERT = 112, NORMAL = 7;

// Where the table lives: beside the program file.  It is read from the same
// place it is written, so that a start from another directory cannot
// overwrite the table with an empty one.
std::string OBPFAD() {
  plat::PStr<79> name(GETPROGRAMNAME().view());
  if (name.empty()) return std::string(OBDATEINAME.view());
  std::string pfad = name.str();
  // The cut comes after the last backslash or colon: "C:\ZX\PROG.EXE" gives "C:\ZX\hdob.cnf",
  // "C:PROG.EXE" gives "C:hdob.cnf", and a bare name leaves just the file name.
  std::size_t ende = pfad.find_last_of("\\:");
  pfad.erase(ende == std::string::npos ? 0 : ende + 1);
  return pfad + std::string(OBDATEINAME.view());
}

// What the file held at the start.  The table goes back only when it changed
// since, so that leaving a bar does not write over a file it could not read;
// a changed table keeps such a file beside it as HDOB.BAK first.
enum class DATEISTAND { FEHLT, GELESEN, UNLESBAR };
DATEISTAND STAND = DATEISTAND::FEHLT;
OBDAT GELADEN;

// Only a missing file means an empty table; one that is there but does not
// even give its attributes (a device) fails to open, and is kept.
bool FEHLT(const std::string& pfad) {
  return !EXISTS(plat::PStr<255>(pfad)) && (plat::DOSERROR == 2 || plat::DOSERROR == 3);
}

void GELADENMERKEN(DATEISTAND stand) {
  STAND = stand;
  std::memcpy(&GELADEN, &OBDATE, sizeof(OBDAT));
}

// The unreadable file as HDOB.BAK beside it; an older copy gives way, but
// only to what can be moved (a device cannot).
bool SICHERN(const std::string& pfad) {
  if (!EXISTS(plat::PStr<255>(pfad))) return false;
  std::string kopie = pfad.substr(0, pfad.size() - OBDATEINAME.size()) + "HDOB.BAK";
  plat::File alt;
  alt.assign(kopie);
  alt.erase();
  (void)plat::IORESULT();
  plat::File f;
  f.assign(pfad);
  f.rename(kopie);
  return plat::IORESULT() == 0;
}

void LEEREN() {
  for (OBREC& e : OBDATE) {
    e.FILENAME.assign("                        ");
    e.OBEINTRAG.assign("                        ");
    e.DATA = false;
  }
}

}  // namespace

bool OBSATZ(const uint8_t* bytes, std::size_t n) {
  // Tested before the first copy, so too short an input leaves the table as it was.
  if (n < sizeof(OBDAT)) return false;
  // Read as bytes: a flag byte other than 0 or 1 must not become a bool.
  for (std::size_t i = 0; i < 21; ++i) {
    const uint8_t* p = bytes + i * sizeof(OBREC);
    std::memcpy(&OBDATE[i].FILENAME, p, sizeof(OBREC::FILENAME));
    std::memcpy(&OBDATE[i].OBEINTRAG, p + sizeof(OBREC::FILENAME), sizeof(OBREC::OBEINTRAG));
    OBDATE[i].DATA = p[sizeof(OBREC) - 1] != 0;
  }
  return true;
}

void OBLESEN() {
  LEEREN();
  OBEIN = false;
  GELADENMERKEN(DATEISTAND::FEHLT);
  std::string pfad = OBPFAD();
  if (FEHLT(pfad)) return;
  GELADENMERKEN(DATEISTAND::UNLESBAR);
  plat::CheckedIo checked;
  plat::File f;
  f.assign(pfad);
  uint8_t mode = plat::FileMode;
  plat::FileMode = 0;
  f.reset(sizeof(OBDAT));
  plat::FileMode = mode;
  if (plat::IORESULT() != 0) {
    DLGINFO("Ich kann das Konfigurationsfile für\rdie Benutzeroberfläche nicht öffnen."_cp,
            DLG_KRITISCH);
    return;
  }
  static uint8_t satz[sizeof(OBDAT)];
  f.read(satz);
  if (plat::IORESULT() != 0 || !OBSATZ(satz, sizeof satz)) {
    DLGINFO("Ich kann die Konfigurationsdaten nicht lesen."_cp, DLG_KRITISCH);
    return;
  }
  f.close();
  (void)plat::IORESULT();
  GELADENMERKEN(DATEISTAND::GELESEN);
}

void OBFILEANLEGEN() {
  std::string pfad = OBPFAD();
  if (STAND != DATEISTAND::FEHLT && std::memcmp(&OBDATE, &GELADEN, sizeof(OBDAT)) == 0 && !FEHLT(pfad)) return;
  plat::CheckedIo checked;
  if (STAND == DATEISTAND::UNLESBAR) {
    if (!SICHERN(pfad)) {
      DLGINFO("Ich kann die Konfigurationsdaten nicht speichern."_cp, DLG_KRITISCH);
      return;
    }
    STAND = DATEISTAND::FEHLT;  // kept: from now on the table is written as it is
  }
  plat::File f;
  f.assign(pfad);
  f.rewrite(sizeof(OBDAT));
  if (plat::IORESULT() != 0) {
    DLGINFO("Ich kann das Konfigurationsfile\rder Benutzeroberfläche nicht anlegen."_cp,
            DLG_KRITISCH);
    return;
  }
  f.write(&OBDATE);
  // A failed write is dropped with the file object: the old table stays.
  if (plat::IORESULT() == 0) {
    f.close();
    if (plat::IORESULT() == 0) return GELADENMERKEN(DATEISTAND::GELESEN);
  }
  DLGINFO("Ich kann die Konfigurationsdaten nicht speichern."_cp, DLG_KRITISCH);
}

void OBSEHEN() {
  int16_t n = 0;
  while (n < 20 && OBDATE[n + 1].DATA) ++n;
  if (n > SICHTBAR) n = SICHTBAR;
  if (n < NR) NR = n;
  // With entries but none highlighted, the first is: F1 and F2 would
  // otherwise act on the panel switch in entry 0.
  if (NR == 0 && n > 0) NR = 1;
  // Without a highlighted entry Enter has nothing to start.
  if (NR == 0) ELNAME.clear();
  for (int16_t i = 1; i <= n; ++i) {
    uint16_t attr = i == NR ? MARKIERT : NORMAL;
    VIOSSA(1, uint16_t(i + 2), std::string(BREITE, ' '), attr);
    // A name from a damaged file may be longer than any typed one: the
    // panel shows what fits it, nothing spills onto the desktop.
    VIOSSA(1, uint16_t(i + 2), (" " + OBDATE[i].OBEINTRAG.str()).substr(0, BREITE), attr);
    // A path longer than ELNAME holds names no program DOS could start;
    // cut, it could name another one.
    if (i == NR)
      ELNAME.assign(OBDATE[i].FILENAME.size() <= ELNAME.capacity() ? OBDATE[i].FILENAME.view() : std::string_view());
  }
  for (int16_t i = int16_t(n + 1); i <= 20; ++i) VIOSSA(1, uint16_t(i + 2), std::string(BREITE, '\xB1'), NORMAL);
}

// Holds NR within 1 to 18, then OBSEHEN lowers it to the last entry. With 5 entries, page down
// from 3 gives 21, then 18, then 5; in an empty table NR ends as 0.
void NRKORR() {
  if (NR <= 0) NR = 1;
  if (NR > SICHTBAR) NR = SICHTBAR;
  OBSEHEN();
}

void OB() {
  static OBREC kopie;
  switch (EVENTINP.WTASTE) {
    case T_UP: NR = int16_t(NR - 1); NRKORR(); break;
    case T_DOWN: NR = int16_t(NR + 1); NRKORR(); break;
    case T_PGUP: NR = int16_t(NR - SICHTBAR); NRKORR(); break;
    case T_PGDN: NR = int16_t(NR + SICHTBAR); NRKORR(); break;
    case T_F2:
      // The first F2 marks, the second swaps: one press must not do both.
      if (!OBP || NR < 1) break;
      if (!FIL1) {
        kopie = OBDATE[NR];
        F1 = NR;
        FIL1 = true;
      } else {
        OBDATE[F1] = OBDATE[NR];
        OBDATE[NR] = kopie;
        OBP = false;
      }
      break;
    case T_F1:
      if (!OBD || NR < 1) break;
      for (int i = NR; i <= 19; ++i) OBDATE[i] = OBDATE[i + 1];
      OBDATE[20].DATA = false;
      REKLAME[2] = int16_t(REKLAME[2] + 1);
      if (REKLAME[2] == 5) RKOM();
      OBD = false;
      OBSEHEN();
      break;
    case T_RETURN:
      if (OBD || OBP || ELNAME.empty()) break;
      plat::exec_announce();
      MNUDEAKTIVIEREN();
      VIOSPZA(32, 7);
      plat::SWAPVECTORS();
      plat::EXEC(ELNAME.view(), "");
      plat::SWAPVECTORS();
      VIOSPZA(177, 3);
      OBSEHEN();
      break;
    default: break;
  }
}

void OBSCHALTEN() {
  if (OBEIN) {
    OBEIN = false;
    DLGINFO("Benutzeroberfläche ist jetzt ausgeschaltet."_cp, DLG_INFO);
  } else {
    OBEIN = true;
    DLGINFO("Benutzeroberfläche ist jetzt eingeschaltet."_cp, DLG_WARNUNG);
  }
  // Entry 0 takes the switch along, so that the next OBFILEANLEGEN saves it with the table.
  OBDATE[0].DATA = OBEIN;
}

void OBNEU() {
  int a = 1;
  while (a <= 20 && OBDATE[a].DATA) ++a;
  if (LFILENAME.empty()) {
    DLGINFO("Wähle zuerst mit File/Laden ein Programm aus."_cp, DLG_WARNUNG);
  } else if (a > 20) {
    DLGINFO("Die Benutzeroberfläche ist voll: 20 Programme sind drin.\r"
            "Lösch zuerst einen Eintrag, dann ist wieder Platz."_cp,
            DLG_WARNUNG);
  } else {
    CURSORON();
    FENSTERWEG(1);
    PWKBINFO[1] = WINEINRICHTEN(10, 6, 50, 10);
    if (PWKBINFO[1] != nullptr) {
      BORESULT = WINAKTIVIEREN(PWKBINFO[1]);
      WINCLS();
    }
    AKTWIN << '\n'
           << "Du hast "_cp << LFILENAME << " ausgesucht."_cp << '\n'
           << '\n'
           << "Wie soll der Eintrag für dieses Programm"_cp << '\n'
           << "auf der Benutzeroberfläche heißen?"_cp << '\n'
           << "(max 20 Zeichen) : "_cp << std::flush;
    std::string name = WINZEILELESEN();
    OBDATE[a].OBEINTRAG.assign(name.substr(0, 20));
    OBDATE[a].FILENAME = LFILENAME;
    OBDATE[a].DATA = true;
    FENSTERWEG(1);
  }
  CURSOROFF();
  OBSEHEN();
  OBFILEANLEGEN();
}

void OBDEL() {
  MNUAUTOHILFE(false);
  DLGINFO("Wähle mit dem Cursor einen Eintrag aus.\rF1 : Eintrag löschen       ESC : Abbrechen"_cp, DLG_INFO);
  OBD = true;
  OBSEHEN();
  do {
    MNUEINGABE(EVENTINP);
    OB();
  } while (EVENTINP.WTASTE != T_ESC && OBD);
  OBD = false;
  MNUAUTOHILFE(true);
  OBSEHEN();
}

void OBPOS() {
  DLGINFO("Du kannst hier zwei Einträge vertauschen. Geh mit dem Cursor\r"
          "zum ersten File, drück F2, geh zum zweiten File und drück\r"
          "nochmal F2. Dann werden beide Einträge getauscht.\r"
          "ESC : Abbruch"_cp,
          DLG_INFO);
  OBP = true;
  OBSEHEN();
  // Drops a mark left by an earlier swap ended with Esc; otherwise the first F2 would swap at once
  // with an old copy.
  FIL1 = false;
  do {
    MNUEINGABE(EVENTINP);
    OB();
  } while (EVENTINP.WTASTE != T_ESC && OBP);
  OBP = false;
  OBSEHEN();
}

void RKOM() {
  DLGINFO("Hm...zuerst schreibst Du`s rein, dann löscht Du`s wieder."_cp, DLG_WARNUNG);
  DLGINFO("Löschen ist hier ziemlich umständlich, stimmts?"_cp, DLG_WARNUNG);
  DLGINFO("Dauernd in der Menüzeile herumsuchen und so..."_cp, DLG_WARNUNG);
  DLGINFO("Währe praktisch, wenn Du nur auf eine Funktionstaste drücken müßtest."_cp, DLG_WARNUNG);
  DLGINFO("Vieleicht solltest Du doch die X-PAKET kaufen."_cp, DLG_WARNUNG);
}

}  // namespace zentrix
