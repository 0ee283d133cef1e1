#include "app/strings.h"

#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/machine.h"

FARPTR CASEMAPPTR;

void STRINGS_INIT() {
  // The 34-byte country block lies in the program's transfer buffer, where DOS can write it.
  uint16_t seg = plat::transfer_segment();
  uint32_t at = plat::lin(seg, plat::kTransferOffset);
  for (uint32_t i = 0; i < 34; ++i) plat::pokeb(at + i, 0);
  plat::Regs r;
  r.ax = 0x3800;
  r.ds = seg;
  r.dx = plat::kTransferOffset;
  plat::intr(0x21, r);
  CASEMAPPTR = FARPTR{plat::peekw(at + 18), plat::peekw(at + 20)};
}

uint8_t UPCASE(uint8_t CH) {
  if (CH >= 0x80) {
    // DOS 2 names no case map: such characters stay as they are.
    if (CASEMAPPTR.SEG == 0 && CASEMAPPTR.OFS == 0) return CH;
    plat::Regs r;
    r.set_al(CH);
    plat::far_call(CASEMAPPTR.SEG, CASEMAPPTR.OFS, r);
    return r.al();
  }
  if (CH >= 'a' && CH <= 'z') return uint8_t(CH & ~0x20);
  return CH;
}

plat::PStr<255> UPSTRING(const plat::PStr<255>& S) {
  plat::PStr<255> result = S;
  for (std::size_t k = 1; k <= S.length(); ++k) result[k] = UPCASE(S[k]);
  return result;
}

plat::PStr<255> ASCIIZSTR(plat::PStr<255>& S) {
  S.set_length(255);
  for (std::size_t k = 1; k <= 255; ++k)
    if (S[k] == 0) {
      S.set_length(k - 1);
      break;
    }
  return S;
}
