// The help of the program for the end-to-end tests, run in a directory that
// holds rired.hlp and rired.idx: "hilfe TOPIC" opens the viewer on a topic,
// "hilfe" alone the index.  When it is closed, "Geschlossen" stands on the
// last row and the program ends with exit code 0 at the next key.
#include <string>

#include "platform/cp437.h"
#include "platform/runtime.h"
#include "platform/term/program.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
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
  VIOSPZA(0xB1, 0x03);
  DLGHILFEDATEI("rired");
  if (argc > 1)
    DLGHILFEZEIGEN(std::string(argv[1]));
  else
    DLGHILFEINDEX();
  VIOSSA(1, 25, "Geschlossen"_cp, 0x07);
  EVENT e{};
  do UTLEVENT(e);
  while (e.WART != EVENT_TASTE);
  plat::halt(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
