// The program that bench_idle watches: a loop polling UTLEVENT as every
// input loop of the interface does, with the mouse pointer shown.  'k' shows
// its count, other keys theirs; 'b' runs a burst of 100 polls in a row and
// shows how long it took; 'q' ends.
#include <chrono>
#include <cstdio>

#include "platform/term/program.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"

namespace {

void body(int, char**) {
  SAAGLOB_INIT();
  SAAVIO_INIT();
  SAAMSM_INIT();
  MSMINIT();
  MSMCURSORON();
  VIOSPZA(' ', 0x07);
  VIOSS(1, 1, "bereit");
  unsigned keys = 0, others = 0;
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    if (e.WART != EVENT_TASTE) continue;
    if (e.WTASTE == 'q') return;
    char b[64];
    if (e.WTASTE == 'b') {
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) UTLEVENT(e);
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
      std::snprintf(b, sizeof b, "burst=%lldus;   ", static_cast<long long>(us.count()));
      VIOSS(1, 3, b);
      continue;
    }
    if (e.WTASTE == 'k') {
      std::snprintf(b, sizeof b, "key=%u;   ", ++keys);
      VIOSS(1, 2, b);
    } else {
      std::snprintf(b, sizeof b, "other=%u;   ", ++others);
      VIOSS(1, 4, b);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
