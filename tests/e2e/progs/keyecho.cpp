// A small program for the end-to-end tests of input: shows every event that
// UTLEVENT reports, one line each, newest at the bottom.  'q' ends it with
// exit code 0; '!' makes a fatal stop (number 1009).
#include <cstdio>
#include <string>

#include "platform/term/program.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"

namespace {

void body(int, char**) {
  SAASTART();
  MSMINIT();
  MSMCURSORON();
  MSMSETSOFTCURSOR(0x4000, 0xFF02);
  VIOSPZA(' ', 0x07);
  VIOSS(1, 1, "bereit");
  uint16_t zeile = 2;
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    if (e.WART == EVENT_NULL || e.WART == EVENT_MOUSE_MOVE) continue;
    char b[80];
    std::snprintf(b, sizeof b, "E%u T%u F%u B%u %u,%u", e.WART, e.WTASTE, e.WKBFLAGS & 0x0F,
                  e.WBUTTON, e.WSPALTE, e.WZEILE);
    uint16_t war = MSMCURSOROFF();
    VIOSWZ(1, zeile, 80, 1, ' ');
    VIOSS(1, zeile, b);
    if (war == MSM_WAR_AN) MSMCURSORON();
    zeile = zeile >= 24 ? 2 : uint16_t(zeile + 1);
    if (e.WART == EVENT_TASTE && e.WTASTE == 'q') return;
    if (e.WART == EVENT_TASTE && e.WTASTE == '!') I_FEHLER(I_FEHLER_DOPPEL_ID, "i_MnuInsList", "SaaMnu1");
  }
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
