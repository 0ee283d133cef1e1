#include "ui/saashell.h"

#include <string>

#include "platform/pc/dosenv.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/params.h"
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

// What is put back when the interpreter has ended.
struct Gesichert {
  uint16_t spalte = 1, zeile = 1, start = 6, stop = 7;
  uint16_t zeiger = MSM_WAR_AUS;
} gesichert;

uint8_t dos_hauptversion() {
  plat::Regs r;
  r.ax = 0x3000;
  plat::intr(0x21, r);
  return r.al();
}

// The end of the line "Geben Sie EXIT ein, um zu": the program's own file
// name where DOS gives it.
std::string rueckweg() {
  // Written directly behind "um zu": the "m" completes "zum", while the other ending starts with a
  // blank and the file name.
  if (dos_hauptversion() <= 2) return std::string("m Programm zurückzukehren."_cp.view());
  plat::PStr<67> verzeichnis;
  plat::PStr<8> name;
  plat::PStr<4> erweiterung;
  plat::FSPLIT(plat::PARAMSTR(0).view(), verzeichnis, name, erweiterung);
  return " " + name.str() + erweiterung.str() + std::string(" zurückzukehren"_cp.view());
}

// True to start, false to cancel.
bool entscheiden(PWKB p) {
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    uint16_t t;
    if (e.WART == EVENT_TASTE) {
      t = e.WTASTE;
    } else if (e.WART == EVENT_L_PRESS) {
      // A click becomes a key code and is handled like that key; 0 is passed over without the beep
      // a wrong key gets.
      t = I_DLGHINWEISTASTE(p, HINWEISE, e);
      if (t == 0) continue;
    } else {
      continue;
    }
    switch (t) {
      case T_RETURN: return true;
      case T_ESC: return false;
      case T_F1: DLGHILFEZEIGEN("DOSSHELL"); break;
      default: I_BEEP();
    }
  }
}

void bildschirm_sichern(uint16_t attribut) {
  VIOGETCURSOR(gesichert.spalte, gesichert.zeile, gesichert.start, gesichert.stop);
  if (BOMAUSDA_G) {
    // Hidden before the driver state is saved and the screen copied, so the restore starts from a
    // hidden pointer and shows it only if it was visible here.
    gesichert.zeiger = MSMCURSOROFF();
    MSMTREIBERSICHERN();
  }
  VIOSW2B(1, 1, WB_G, WH_G, PWCOPYBUFFER_G);
  if (attribut == 0)
    VIOSPZA(' ', NORMAL);
  else
    UTLCLEARRANDOM(attribut);
  VIOSETCURSORPOS(1, 1);
  if (WVIOMODE_G == MONOCHROM)
    VIOSETCURSORTYP(11, 12);
  else
    VIOSETCURSORTYP(6, 7);
}

void bildschirm_zurueck() {
  VIOSB2W(1, 1, WB_G, WH_G, PWCOPYBUFFER_G);
  if (BOMAUSDA_G) {
    MSMTREIBERRESTORE();
    if (gesichert.zeiger == MSM_WAR_AN) MSMCURSORON();
  }
  VIOSETCURSORTYP(gesichert.start, gesichert.stop);
  VIOSETCURSORPOS(gesichert.spalte, gesichert.zeile);
}

}  // namespace

void DLGSHELL(uint16_t attribut) {
  PWKB p = WINEINRICHTEN(10, 6, 60, 8);
  if (p == nullptr) return I_DLGFENSTERFEHLER();
  if (!I_DLGAKTIVIEREN("DOS-Shell", p, HINWEISE, DLG_INFO)) {
    WINENTFERNEN(p);
    return I_DLGFENSTERFEHLER();
  }
  WINSS(3, 3, "Es wird das Betriebssystem aufgerufen");
  WINSS(3, 4, "Geben Sie EXIT ein, um zu");
  WINSS(28, 4, rueckweg());
  const bool starten = entscheiden(p);
  WINENTFERNEN(p);
  if (!starten) return;
  plat::exec_announce();  // what is typed from here on is the interpreter's
  // The program's memory stays as it is: a host process needs no room made
  // for the interpreter.
  bildschirm_sichern(attribut);
  plat::SWAPVECTORS();
  plat::EXEC(plat::GETENV("COMSPEC").view(), "");
  plat::SWAPVECTORS();
  bildschirm_zurueck();
  I_DLGFEHLERNUMMER(uint16_t(plat::DOSERROR));
}
