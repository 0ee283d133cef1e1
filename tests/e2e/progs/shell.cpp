// The DOS shell dialog on a patterned screen for the end-to-end tests: the
// first argument is the clearing attribute.  When the interpreter has ended,
// "Zurück" stands on the last row and the program ends at the next key.
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/runtime.h"
#include "platform/term/program.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saashell.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace {

void body(int argc, char** argv) {
  SAASTART();
  MSMINIT();
  MSMCURSORON();
  VIOSETCURSORTYP(32, 0);
  VIOSPZA(0xB1, 0x17);
  VIOSSA(1, 1, "Hintergrund"_cp, 0x1E);
  DLGSHELL(uint16_t(argc > 1 ? std::atoi(argv[1]) : 1));
  VIOSSA(1, 25, "Zurück"_cp, 0x07);
  EVENT e{};
  do UTLEVENT(e);
  while (e.WART != EVENT_TASTE);
  plat::halt(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
