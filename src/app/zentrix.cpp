/*
 * Carries the program from its title screen to its exit. HAUPTPROGRAMM loads the saved state,
 * builds the four menu bars and shows the welcome text, then leaves control to BEFEHLSSCHLEIFE
 * until the quit entry is chosen. Each pass of that loop puts the next event into EVENTINP and
 * hands a menu choice to BEFEHL0, which may enter UNTERSCHLEIFE, a loop of the same form for one
 * of the other bars with its own BEFEHL function. Window slot 1, EXTEN and the message counters
 * are shared through varunit.h. Commands that spoil the screen must rebuild it before they return
 * to the loop.
 */
#include "app/zentrix.h"

#include <cstring>
#include <string>

#include "app/bioscall.h"
#include "app/doscall.h"
#include "app/edimnu.h"
#include "app/kubax.h"
#include "app/laden.h"
#include "app/laufwerk.h"
#include "app/oberfl.h"
#include "app/rest.h"
#include "app/strings.h"
#include "app/unwucht.h"
#include "app/varunit.h"
#include "app/verzeich.h"
#include "app/vor.h"
#include "platform/gfx/graph.h"
#include "platform/pc/console.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/params.h"
#include "platform/runtime.h"
#include "ui/saadlg.h"
#include "ui/saaeinst.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saadatei.h"
#include "ui/saaintrn.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saaopt.h"
#include "ui/saashell.h"
#include "ui/saastart.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;
namespace crt = plat::crt;

namespace zentrix {

namespace {

constexpr auto HILFEDATEI = "rired"_cp;
constexpr uint16_t HINTERGRUND = 177;
constexpr uint16_t HINTERGRUNDATTR = 3;

// A menu bar: the screen background, its pull-downs, shadows on, active,
// the mouse pointer.
template <std::size_t... N>
void LEISTE(uint16_t bar, const ITEM (&... pulldowns)[N]) {
  // The fill comes first because it would cover a bar drawn before it. The fold below runs left to
  // right, so the argument order is the order in which the pull-downs are set up.
  VIOSPZA(HINTERGRUND, HINTERGRUNDATTR);
  (MNUEINRICHTEN(bar, pulldowns), ...);
  MNUSETSCHATTEN(bar, EIN);
  BORESULT = MNUAKTIVIEREN(bar);
  MAUS();
}

}  // namespace

// HAUPTPROGRAMM does not call this itself.
void MODULSTART() {
  SAASTART();
  BIOSCALL_INIT();
  STRINGS_INIT();
  DOSCALL_INIT();
}

// Looks at the first parameter only and knows just two spellings: "APRIL" and "april" match,
// "April" does not.
bool APRILSCHERZ() {
  if (plat::PARAMCOUNT() < 1) return false;
  plat::PStr<255> a = plat::PARAMSTR(1);
  return a == "APRIL" || a == "april";
}

void GRAPHIK() {
  using plat::BgiDriverImage;
  for (BgiDriverImage t : {BgiDriverImage::cga, BgiDriverImage::egavga, BgiDriverImage::herc,
                           BgiDriverImage::att, BgiDriverImage::pc3270, BgiDriverImage::ibm8514}) {
    // A negative result is an error code. One driver that cannot be registered ends the program,
    // with exit code 0 all the same.
    if (plat::REGISTERBGIDRIVER(t) < 0) {
      AKTWIN << "Fehler im Graphiktreiber."_cp << '\n' << "System wurde gestopt."_cp << '\n';
      plat::halt(0);
    }
  }
  crt::WRITE("Graphiktreiber installiert."_cp.view());
  crt::DELAY(300);
}

// Replaces whatever slot 1 holds with a new, empty information window. Text for it may be written
// only after this call, as TITEL1 does. BOFENSTERDA is set only when the window was really
// created.
void FENSTER() {
  FENSTERWEG(1);  // the welcome window, hidden after its text
  PWKBINFO[1] = WINEINRICHTEN(3, 3, 76, 21);
  BORESULT = WINSCHATTENEIN(PWKBINFO[1]);
  BORESULT = WINSETTITEL(PWKBINFO[1], "Das ist ein Infotext"_cp, WIN_TITEL_OL);
  if (PWKBINFO[1] != nullptr) {
    BORESULT = WINAKTIVIEREN(PWKBINFO[1]);
    WINCLS();
    WINCURSOR(true);
    BOFENSTERDA = true;
  }
}

void TITEL1() {
  FENSTER();
  AKTWIN << '\n'
         << '\n'
         << "    Wir gratulieren zum Erwerb dieses komplexen"_cp << '\n'
         << "    und extrem mächtigen Tools."_cp << '\n'
         << "    Zentrix dient zum dynamischen Auswuchten"_cp << '\n'
         << "    von Festplatten um die Lebensdauer der"_cp << '\n'
         << "    Datenbestände zu erhöhen."_cp << '\n'
         << "    Das Programm besitzt ein kontextabhängiges"_cp << '\n'
         << "    HELP-System, das Sie mit der F1 Taste aufrufen können."_cp << '\n'
         << '\n'
         << "    Wir wünschen viel Erfolg beim"_cp << '\n'
         << "    Auswuchten der Harddisk."_cp << '\n'
         << '\n'
         << "                Die Autoren."_cp << '\n'
         << '\n'
         << '\n'
         << "      Drück auf RETURN."_cp << std::flush;
}

// Runs at the end of every LEISTE call, so each rebuilt bar sets up the mouse again. Without a
// driver the pointer calls are skipped and the keyboard remains.
void MAUS() {
  WDUMMY = MSMINIT();
  if (WDUMMY != MSM_NO_DRIVER) {
    MSMCURSORON();
    MSMSETSOFTCURSOR(0x4000, 0xFF02);
  }
}

void HIENWEIS() {
  // Within a DLGINFO text, \r starts a new line of the box.
  DLGINFO("Geh zuerst zum Menüpunkt Test und überprüfe,\r"
          "ob Deine Platte überhaupt gewuchtet werden muß."_cp,
          DLG_WARNUNG);
  DLGINFO("Wenn Du deine Festplatte auswuchtest, werden keine\r"
          "Daten beschädigt oder verändert. Der Vorgang\r"
          "verläuft völlig gefahrlos."_cp,
          DLG_WARNUNG);
}

void INITIAL() {
  DLGHILFEDATEI(HILFEDATEI.view());
  LEISTE(HAUPTMENU, MFDATEI, MFTEST, MFOPTIONEN, MFWUCHT, MFHELP);
  // The background fill in LEISTE has wiped the launcher panel, so it is drawn again, but only if
  // entry 0 says that the panel is switched on.
  if (OBDATE[0].DATA) OBSEHEN();
}
void INITIAL1() { LEISTE(SYSMENU, MFHAUPTMNU, MFHARDWARE, MFSOFTWARE, MFHELP); }
void INITIAL2() { LEISTE(EDIMENU, MFHAUPTM, MFFILE1, MFED, MFANZFORMAT, MFSPEICHER); }
void INITIAL3() { LEISTE(FRAMENU, MFHAUPTMN, MFFILE2, MFOBERFLAECHE); }

[[noreturn]] void HAUPTPROGRAMM() {
  // Tested before any file is read or menu built, so this exit has nothing to clean up.
  if (APRILSCHERZ()) {
    crt::CLRSCR();
    crt::WRITELN();
    crt::WRITELN(" Stimmt. ZENTRIX ist ein APRILSCHERZ!"_cp.view());
    plat::halt(0);
  }
  CURSOROFF();
  VORSPANN();
  OBD = false;
  OBP = false;
  NR = 1;
  LFILENAME.clear();
  OBLESEN();
  for (int16_t& r : REKLAME) r = 0;
  IZ = 1.0;
  UNWUCHT();
  crt::CLRSCR();
  DLGGETOPTIONEN();
  GRAPHIK();
  NERV = 0;
  DLGHILFEDATEI(HILFEDATEI.view());
  // LEISTE activates the bar it builds. The main bar therefore comes last: it is the one left
  // active and visible when the welcome text appears.
  INITIAL3();
  INITIAL2();
  INITIAL1();
  INITIAL();
  TITEL1();
  MNUAUTOHILFE(true);
  MAUS();
  // Only Enter goes on; the two codes of an extended key are read and dropped.
  while (crt::READKEY() != 13) {
  }
  BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  HIENWEIS();
  crt::GOTOXY(1, 25);
  crt::WRITE(" F10 oder ALT : Menu  "_cp.view());
  crt::GOTOXY(1, 2);
  // Swaps the welcome window for an empty one and hides it at once, so slot 1 no longer holds the
  // greeting.
  FENSTER();
  BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  BEFEHLSSCHLEIFE();
  PROGRAMMENDE();
}

void BEFEHLSSCHLEIFE() {
  for (;;) {
    MNUEINGABE(EVENTINP);
    // Called for every event, before the test for a menu choice, so that events which are no
    // choice reach it too.
    OB();
    BORESULT = MNUAKTIVIEREN(HAUPTMENU);
    if (EVENTINP.WART != EVENT_WAHL) continue;
    // The quit entry is caught here and has no case in BEFEHL0. Returning leads HAUPTPROGRAMM on
    // to PROGRAMMENDE.
    if (EVENTINP.WOPTION == ID_QUIT) return;
    BEFEHL0(EVENTINP.WOPTION);
  }
}

void UNTERSCHLEIFE(uint16_t bar) {
  MNUDEAKTIVIEREN();
  BORESULT = MNUAKTIVIEREN(bar);
  if (bar == FRAMENU) EXTEN.clear();
  for (;;) {
    MNUEINGABE(EVENTINP);
    OB();
    BORESULT = MNUAKTIVIEREN(bar);
    if (EVENTINP.WART != EVENT_WAHL) continue;
    // The only way out of a lower bar. Quitting therefore always goes through the main bar.
    if (EVENTINP.WOPTION == ID_HAUPTMENU) break;
    switch (bar) {
      case SYSMENU: BEFEHL1(EVENTINP.WOPTION); break;
      case FRAMENU: BEFEHL2(EVENTINP.WOPTION); break;
      case EDIMENU: BEFEHL3(EVENTINP.WOPTION); break;
    }
  }
  if (bar == FRAMENU || bar == EDIMENU) OBFILEANLEGEN();
  HAUPTMENUZURUECK();
}

void HAUPTMENUZURUECK() {
  CURSORON();
  BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  // INITIAL sets up the main bar anew, so the old one is removed first.
  MNUENTFERNEN(HAUPTMENU);
  MSMCURSOROFF();
  VIOSPZA(32, 7);
  BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  VIOSPZA(HINTERGRUND, HINTERGRUNDATTR);
  INITIAL();
  MSMCURSORON();
}

// Commands whose module is not part of the program yet only close the menu.
void BEFEHL0(uint16_t id) {
  switch (id) {
    case ID_SYS: UNTERSCHLEIFE(SYSMENU); break;
    case ID_EDIT: UNTERSCHLEIFE(EDIMENU); break;
    case ID_FRAME: UNTERSCHLEIFE(FRAMENU); break;
    case ID_MAUS: DLGMAUSTEMPO(); break;
    case ID_SHELL: DLGSHELL(1); break;
    case ID_NEW: NEU(); break;
    case ID_LOAD:
      // Loading from the main bar starts with an empty EXTEN, whatever the launcher menu left in
      // it.
      EXTEN.clear();
      LLADEN(EXTEN);
      MNUDEAKTIVIEREN();
      BORESULT = MNUAKTIVIEREN(HAUPTMENU);
      break;
    case ID_SAVE: {
      STRING name("*.*");
      W1 = DLGSPEICHERNUNTER(name, 25);
      break;
    }
    case ID_TASTEN:
      DLGHILFEZEIGEN("kurztasten");
      DLGINFO("Das ist ein Info Test\rMit 2 Zeilen"_cp, DLG_KRITISCH);
      break;
    case ID_HELP: DLGHILFEINDEX(); break;
    case ID_TEST:
      // BALKEN switches to graphics mode and back, which loses the text screen. Background, bar,
      // launcher panel and mouse pointer are restored before EINTEXT opens the result box on top.
      BALKEN(RR);
      VIOSPZA(HINTERGRUND, HINTERGRUNDATTR);
      MNUDEAKTIVIEREN();
      BORESULT = MNUAKTIVIEREN(HAUPTMENU);
      OBSEHEN();
      MSMCURSORON();
      EINTEXT();
      break;
    case ID_FILTER: FFILTER(); break;
    case ID_RIRED: WUCHTEN(); break;
    case ID_SIGNAL: DLGWARNTON(); break;
    case ID_PALETTE: MNUSETPALETTE(DLGFARBPALETTE()); break;
    case ID_KUBAX:
      MSMCURSOROFF();
      kubax::FENSTER2();
      CURSOROFF();
      kubax::KUGAME();
      // The game has used the whole screen, so the main menu is rebuilt from scratch; this also
      // brings back both cursors.
      HAUPTMENUZURUECK();
      break;
    case ID_ABOUT: UEBER(); break;
    case ID_PATH: PPFAD(); break;
    case ID_DIR:
      MSMCURSOROFF();
      CURSOROFF();
      DIRLESEN();
      CURSORON();
      MSMCURSORON();
      // DIRLESEN leaves the current drive and directory where the user went, say D:\. Without the
      // way back, files named without a path would be looked for there.
      PROGRAMMVERZEICHNIS();
      break;
  }
}

void BEFEHL1(uint16_t id) {
  switch (id) {
    case ID_IO: PIO(); break;
    case ID_DRIVES: PDRIVES(); break;
    case ID_PROZ: PPROZ(); break;
    case ID_MATH: PMATH(); break;
    case ID_RAM: PRAM(); break;
    case ID_BIOS: PBIOS(); break;
    case ID_SPEED: PSPEED(); break;
    case ID_VERSION: PVERSION(); break;
    case ID_ENV: PENV(); break;
    case ID_HDVER: PHDVER(); break;
    case ID_PFAD: PPFAD(); break;
  }
}

void BEFEHL2(uint16_t id) {
  switch (id) {
    case ID_LADEN2:
      // Uses EXTEN as it stands and clears it after the load, so a value serves one load only.
      // UNTERSCHLEIFE also clears it on entering this bar.
      LLADEN(EXTEN);
      OBSEHEN();
      EXTEN.clear();
      MNUDEAKTIVIEREN();
      BORESULT = MNUAKTIVIEREN(FRAMENU);
      break;
    case ID_EXTENTION: PEXTEN(); break;
    case ID_SCHALTEN: OBSCHALTEN(); break;
    case ID_FNEU: OBNEU(); break;
    case ID_FDEL: OBDEL(); break;
    case ID_POSITION: OBPOS(); break;
    case ID_SEHEN: OBSEHEN(); break;
  }
}

void BEFEHL3(uint16_t id) {
  switch (id) {
    case ID_LADEN1: LLADEN1(); break;
    case ID_SPEICHERN: HDT3(); break;
    case ID_ANSEHEN: PANSEHEN(); break;
    case ID_EDIT1: EDTEXT(); break;
    case ID_ASCII: PASCII(); break;
    case ID_HEX: PHEX(); break;
    case ID_DEZIMAL: PDEZ(); break;
    case ID_TEXT: PTEXT(); break;
    case ID_SPSEHEN: SPSE(); break;
  }
}

// Undoes the set-up of HAUPTPROGRAMM: the text cursor returns, the options go back through
// DLGPUTOPTIONEN, then windows and bars are removed before the screen is cleared.
[[noreturn]] void PROGRAMMENDE() {
  CURSORON();
  DLGPUTOPTIONEN();
  for (int slot : {1, 2}) FENSTERWEG(slot);
  for (uint16_t bar : {HAUPTMENU, SYSMENU, FRAMENU, EDIMENU}) MNUENTFERNEN(bar);
  MSMCURSOROFF();
  crt::CLRSCR();
  plat::halt(0);
}

// NERV counts the earlier calls, so the first one sees 0. The tests are separate and a later match
// overwrites an earlier one: at 10 the text for "more than 3" is set first and then replaced. The
// lines for 10 and 367 must stay below that test.
void NEU() {
  if (NERV == 0) S4.assign("Du brauchst diese Taste nicht zu drücken."_cp);
  if (NERV == 1) S4.assign("Ich hab` doch gesagt, daß Du diese Taste nicht drücken mußt."_cp);
  if (NERV == 2)
    S4.assign("Jetzt sag ich`s zum dritten mal:\rEs gibt keinen Grund, diese Taste zu drücken."_cp);
  if (NERV == 3) S4.assign("Laß diese &$!#*@&&!! Taste zufrieden!"_cp);
  if (NERV > 3) S4.assign("Nehmt endlich den Affen von der Tastatur!"_cp);
  if (NERV == 10) S4.assign("Wird es Dir nicht zu blöd, dauernd auf NEW zu drücken?"_cp);
  if (NERV == 367) S4.assign("APRIL APRIL"_cp);
  DLGINFO(S4.view(), DLG_WARNUNG);
  NERV = int16_t(NERV + 1);
}

void EDTEXT() {
  // Counted before the choice, unlike in NEU: the first call sees 1, and from the fifth on the
  // default text appears. HAUPTPROGRAMM sets the counter to zero at start.
  REKLAME[1] = int16_t(REKLAME[1] + 1);
  switch (REKLAME[1]) {
    case 1: S4.assign("Editiermodus ist bei Zentrix nicht eingebaut."_cp); break;
    case 2: S4.assign("Wenn Du unbedingt etwas editieren willst,\rsolltest Du X-PAKET benutzen."_cp); break;
    case 3: S4.assign("X-PAKET gibt`s ab Herbst 1992.\rDa ist ein Editor eingebaut..."_cp); break;
    case 4: S4.assign("Hab noch etwas Geduld bis Herbst 1992."_cp); break;
    default: S4.assign("Zentrix hat keinen Editor."_cp); break;
  }
  DLGINFO(S4.view(), DLG_WARNUNG);
}

void HDT3() {
  DLGINFO("Das geht leider noch nicht."_cp, DLG_INFO);
  DLGINFO("Vieleicht in der nächsten Version von Zentrix..."_cp, DLG_INFO);
}

}  // namespace zentrix
