// A menu bar of the program's kind for the end-to-end tests: File, Test and
// the right-aligned help title over the program's background.  Every choice
// is written on row 20; Quit ends the program with exit code 0.
#include "platform/cp437.h"
#include "platform/term/program.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"

#include <string>

using namespace plat::literals;

namespace {

const ITEM MFDATEI[] = {
    {100, "#File"_cp, " Du befindest dich im Filemenu."_cp},
    {101, "#New"_cp, " Du kannst eine neue Festplatte auswuchten."_cp},
    {102, "#Load..."_cp, " Lädt und startet COM,EXE und BAT Files."_cp},
    {MNU_TRENNER, {}, {}},
    {108, "#Quit"_cp, " Beendet das Programm."_cp},
    {MNU_ENDE, {}, {}},
};
const ITEM MFTEST[] = {
    {200, "#Test"_cp, " Testfunktionen."_cp},
    {201, "#Test"_cp, " Unwucht messen."_cp},
    {202, "#Filter"_cp, " Feinstaubfilter testen"_cp},
    {MNU_ENDE, {}, {}},
};
const ITEM MFHELP[] = {
    {32000, "F1 = #Help"_cp, " Hilfssystem."_cp},
    {32001, "Information Kurz#tasten"_cp, " Hilfe für die wichtigsten Editiertasten."_cp},
    {32002, "Hilfe#index"_cp, " Auswahlliste für die Hilfeunetstützung."_cp},
    {MNU_ENDE, {}, {}},
};

void body(int, char**) {
  SAASTART();
  VIOSPZA(177, 3);
  MNUEINRICHTEN(0, MFDATEI);
  MNUEINRICHTEN(0, MFTEST);
  MNUEINRICHTEN(0, MFHELP);
  MNUSETSCHATTEN(0, EIN);
  MNUAKTIVIEREN(0);
  MSMINIT();
  MSMCURSORON();
  VIOSSA(1, 25, " F10 oder ALT : Menu  "_cp, 0x1E);
  EVENT e{};
  for (;;) {
    MNUEINGABE(e);
    if (e.WART != EVENT_WAHL) continue;
    if (e.WOPTION == 108) break;
    VIOSSA(30, 20, "Gewählt: "_cp.view().data() + std::to_string(e.WOPTION) + " ", 0x1F);
  }
  MNUENTFERNEN(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
