// Feeds arbitrary bytes to the launcher as its table "hdob.cnf": reading the
// record, drawing the panel with whatever names it holds, and the panel's
// keys must stay inside the table and the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/oberfl.h"
#include "app/varunit.h"
#include "platform/term/headless.h"
#include "ui/saautl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::install_headless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zentrix::OBSATZ(data, size)) {
    // Too short for a record: three bytes an entry give its flag and the
    // lengths of its two names, the names themselves are letters.
    std::vector<uint8_t> satz(sizeof(OBDAT), 'x');
    for (size_t i = 0; i < 21 && 3 * i + 2 < size; ++i) {
      uint8_t* e = satz.data() + i * sizeof(OBREC);
      e[sizeof(OBREC) - 1] = data[3 * i];
      e[0] = data[3 * i + 1];
      e[256] = data[3 * i + 2];
    }
    if (!zentrix::OBSATZ(satz.data(), satz.size())) return 0;
  }
  NR = size > 0 ? int16_t(data[0] % 24) - 2 : 1;
  OBD = OBP = FIL1 = false;
  REKLAME[2] = 0;
  zentrix::OBSEHEN();
  for (uint16_t key : {T_DOWN, T_PGDN, T_UP, T_PGUP, T_DOWN, T_F2, T_DOWN, T_F2, T_F1}) {
    if (key == T_F2) OBP = true;
    if (key == T_F1) OBD = true;
    EVENTINP = EVENT{};
    EVENTINP.WTASTE = key;
    zentrix::OB();
  }
  return 0;
}
