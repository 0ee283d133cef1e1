// A message box on a patterned screen for the end-to-end tests: the box
// waits for its confirmation, then "Geschlossen" stands on the last row and
// the program ends with exit code 0 at the next key.
#include "platform/cp437.h"
#include "platform/runtime.h"
#include "platform/term/program.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace {

void body(int, char**) {
  SAASTART();
  MSMINIT();
  MSMCURSORON();
  VIOSETCURSORTYP(32, 0);
  VIOSPZA(0xB1, 0x17);
  VIOSSA(1, 1, "Hintergrund"_cp, 0x1E);
  DLGINFO("Das ist ein Info Test\rMit 2 Zeilen"_cp, DLG_INFO);
  VIOSSA(1, 25, "Geschlossen"_cp, 0x07);
  EVENT e{};
  do UTLEVENT(e);
  while (e.WART != EVENT_TASTE);
  plat::halt(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
