#include "app/verzeich.h"

#include <string>

#include "app/doscall.h"
#include "app/rest.h"
#include "app/varunit.h"
#include "platform/pc/console.h"
#include "platform/pc/ioresult.h"
#include "ui/saadlg.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace zentrix {

namespace {

constexpr int16_t ZEILEN = 16;                     // list rows in the window
constexpr int16_t ERSTERMAX = DIRMAX - ZEILEN + 1;  // 185: row 15 shows entry 200
constexpr std::size_t ZEILENBREITE = 65;
constexpr std::string_view ALLE = "*.*";
constexpr std::string_view WURZEL = "\\*.*";

plat::SearchRec LEER() {
  plat::SearchRec e;
  e.Attr = plat::ANYFILE;
  e.Time = 0;
  e.Size = 0;
  e.Name.assign("            ");
  return e;
}

// A number right-aligned in a field; a wider number takes the room it needs.
std::string FELD(long long wert, std::size_t breite) {
  std::string s = std::to_string(wert);
  if (s.size() < breite) s.insert(0, breite - s.size(), ' ');
  return s;
}

// The text of an attribute byte: only the exact values have a name.
struct ATTRIBUT {
  uint8_t WERT;
  plat::PStr<9> TEXT;
};
constexpr ATTRIBUT ATTRIBUTE[] = {
    {0x01, "ReadOnly"_cp}, {0x02, "Hidden"_cp},    {0x04, "SysFile"_cp}, {0x08, "VolumeID"_cp},
    {0x10, "Directory"_cp}, {0x20, "Archive"_cp}, {0x3F, "AnyFile"_cp},
};
constexpr auto ATTRIBUTUNBEKANNT = "Weißnicht"_cp;

std::string_view ATTRIBUTTEXT(uint8_t attr) {
  for (const ATTRIBUT& a : ATTRIBUTE)
    if (a.WERT == attr) return a.TEXT.view();
  return ATTRIBUTUNBEKANNT.view();
}

// The full form of a search path.  One longer than DOS allows has none; it
// is kept whole, so that the search refuses it instead of listing another
// directory under a cut name.
std::string VOLLPFAD(const std::string& pfad) {
  const plat::PStr<plat::kMaxPath> voll = plat::FEXPAND(pfad);
  return voll.empty() ? pfad : voll.str();
}

// The state of one listing.
class LISTE {
 public:
  void ausfuehren();

 private:
  void listenfenster();
  void laufwerkfrage();
  void laufwerkwechseln(uint8_t buchstabe);
  void lesen();
  void zeigen();
  void eintreten();

  std::string suchpfad;
  plat::PStr<40> titel;
  DIRTABELLE tabelle;
  int16_t erster = 0;  // entry on the first list row
  int16_t zeile = 0;   // cursor row
  bool ende = false, geladen = false, gezeigt = false;
};

void LISTE::listenfenster() {
  titel.assign("Directory "_cp.view());
  titel += suchpfad;
  INFOFENSTER(titel.view(), false);
}

// Waits for a drive letter or Enter; an extended key's leading zero is
// ignored and its scan code taken as a character.
void LISTE::laufwerkfrage() {
  PWKBINFO[2] = WINEINRICHTEN(24, 7, 50, 10);
  BORESULT = WINSETTITEL(PWKBINFO[2], "Directory Laufwerk wählen"_cp, WIN_TITEL_OL);
  if (PWKBINFO[2] != nullptr) {
    BORESULT = WINAKTIVIEREN(PWKBINFO[2]);
    WINCLS();
  }
  WINCLS();
  MNUEINGABE(EVENTINP);
  AKTWIN << '\n'
         << " Welches Laufwerk möchtest Du sehn? (A,B,C...)"_cp << '\n'
         << '\n'
         << '\n'
         << " Drück RRTURN um abzubrechen."_cp << '\n'
         << " Drück ESC, um hierher zurückzukommen."_cp << std::flush;
  uint8_t ch;
  do {
    ch = plat::crt::READKEY();
  } while (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == 13));
  ende = ch == 13;
  FENSTERWEG(2);
  if (!ende) laufwerkwechseln(ch);
}

void LISTE::laufwerkwechseln(uint8_t buchstabe) {
  plat::CheckedIo geprueft;
  plat::PStr<255> vorher;
  plat::GETDIR(0, vorher);
  (void)plat::IORESULT();
  plat::CHDIR(std::string{char(buchstabe), ':', '\\'});
  if (plat::IORESULT() != 0) {
    // Where that fails too, the listing stays in the directory it is in.
    plat::CHDIR(vorher.view());
    (void)plat::IORESULT();
  }
  suchpfad = plat::FEXPAND(ALLE).str();
  FENSTERWEG(1);
  listenfenster();
  geladen = false;
}

void LISTE::lesen() {
  erster = 0;
  gezeigt = false;
  geladen = true;
  DIRTABELLELESEN(suchpfad, tabelle);
  if (tabelle.SUCHERGEBNIS == 2) DLGINFO("Directory nicht gefunden."_cp, DLG_WARNUNG);
  if (tabelle.SUCHERGEBNIS == 18) DLGINFO("Keine weiteren Einträge."_cp, DLG_INFO);
  if (tabelle.MEHR) {
    DLGINFO("Das Directory hat mehr als 200 Einträge.\r"
            "Wenn Du alle sehen willst, solltest Du\r"
            "die X-PAKET kaufen."_cp,
            DLG_INFO);
    DLGINFO("X-PAKET gibt`s vermutlich ab Herbst 1992"_cp, DLG_INFO);
  }
}

void LISTE::zeigen() {
  WINCLS();
  AKTWIN << " Filename       Länge  Datum        Zeit       Fileattribut"_cp << '\n' << std::flush;
  for (int16_t r = 0; r < ZEILEN; ++r) {
    const plat::SearchRec& e = tabelle.EINTRAG[erster + r];
    plat::DateTime dt;
    plat::UNPACKTIME(e.Time, dt);
    uint16_t attr = r == zeile ? 0x70 : 0x07;
    std::string text = "  " + FELD(e.Size, 7) + "  " + FELD(dt.Day, 2) + "." + FELD(dt.Month, 2) + "." +
                       FELD(dt.Year, 4) + " : " + FELD(dt.Hour, 2) + ":" + FELD(dt.Min, 2) + ":" +
                       FELD(dt.Sec, 2) + "   " + std::string(ATTRIBUTTEXT(e.Attr)) + " ";
    if (text.size() > ZEILENBREITE) text.resize(ZEILENBREITE);
    WINSSA(1, uint16_t(r + 2), e.Name.str() + std::string(15, ' '), attr);
    WINSSA(13, uint16_t(r + 2), text, attr);
  }
  gezeigt = true;
}

// Enter on the selected entry.  A subdirectory only extends the search path;
// the current directory stays the drive's root, so "\*.*" leads back there.
void LISTE::eintreten() {
  const plat::SearchRec& e = tabelle.EINTRAG[erster + zeile];
  if (e.Attr == plat::DIRECTORY) {
    if (e.Name == "." || e.Name == "..") {
      plat::CheckedIo geprueft;
      plat::CHDIR(".");
      if (plat::IORESULT() != 0) DLGINFO("Ich kann das Directory nicht setzen."_cp, DLG_WARNUNG);
      suchpfad = WURZEL;
    } else {
      std::string tiefer = suchpfad.substr(0, suchpfad.size() - 3) + e.Name.str() + "\\" + std::string(ALLE);
      // A search path longer than DOS allows names no directory: the
      // listing stays where it is.
      if (tiefer.size() > plat::kMaxPath) {
        DLGINFO("Ich kann das Directory nicht setzen."_cp, DLG_WARNUNG);
        return;
      }
      suchpfad = tiefer;
    }
    geladen = false;
    zeile = 0;
  } else {
    DLGINFO("Wenn Du RETURN drückst, versuche ich, das Directory\r"
            "zu wechseln.\r"
            "Du hast aber leider kein Directory ausgewählt..."_cp,
            DLG_WARNUNG);
    suchpfad = WURZEL;
    geladen = false;
  }
  suchpfad = VOLLPFAD(suchpfad);
  FENSTERWEG(1);
  listenfenster();
}

void LISTE::ausfuehren() {
  ende = false;
  WDUMMY = MSMCURSOROFF();
  suchpfad = plat::FEXPAND(ALLE).str();
  listenfenster();
  suchpfad = ALLE;
  geladen = false;
  zeile = 0;
  for (;;) {
    laufwerkfrage();
    if (ende) break;
    do {
      if (!geladen) lesen();
      MNUEINGABE(EVENTINP);
      switch (EVENTINP.WTASTE) {
        case T_RETURN: eintreten(); break;
        case T_UP: --zeile; gezeigt = false; break;
        case T_DOWN: ++zeile; gezeigt = false; break;
        case T_PGUP: erster = int16_t(erster - ZEILEN); gezeigt = false; break;
        case T_PGDN: erster = int16_t(erster + ZEILEN); gezeigt = false; break;
      }
      if (zeile < 0) {
        zeile = 0;
        --erster;
      }
      if (zeile > ZEILEN - 1) {
        zeile = ZEILEN - 1;
        ++erster;
      }
      if (erster > ERSTERMAX) erster = ERSTERMAX;
      if (erster < 0) erster = 0;
      if (!gezeigt) zeigen();
    } while (EVENTINP.WTASTE != T_ESC);
  }
  FENSTERWEG(1);
}

}  // namespace

void DIRTABELLELESEN(std::string_view suchpfad, DIRTABELLE& t) {
  for (plat::SearchRec& e : t.EINTRAG) e = LEER();
  t.MEHR = false;
  plat::FINDFIRST(suchpfad, plat::ANYFILE, t.SUCHE);
  t.SUCHERGEBNIS = plat::DOSERROR;
  if (t.SUCHERGEBNIS != 0) return;
  int16_t i = 0;
  t.EINTRAG[0] = t.SUCHE;
  do {
    plat::FINDNEXT(t.SUCHE);
    t.EINTRAG[++i] = t.SUCHE;
  } while (plat::DOSERROR == 0 && i < DIRMAX);
  // The last one stored is the copy of a failed search or a 201st entry.
  t.MEHR = plat::DOSERROR == 0;
  t.EINTRAG[i] = LEER();
}

void DIRLESEN() {
  LISTE liste;
  liste.ausfuehren();
}

void PROGRAMMVERZEICHNIS() {
  // The directory part of the program's path, whole: a cut one could name
  // another directory.
  std::string pfad = GETPROGRAMNAME().str();
  std::size_t ende = pfad.find_last_of("\\:");
  if (ende == std::string::npos) return;
  // C:\RIRED\ZEN-TRIX.EXE gives C:\RIRED; a root keeps its backslash.
  pfad.erase(pfad[ende] == ':' || (ende == 2 && pfad[1] == ':') ? ende + 1 : ende);
  plat::CheckedIo geprueft;
  plat::CHDIR(pfad);
  (void)plat::IORESULT();
}

}  // namespace zentrix
