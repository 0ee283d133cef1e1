/*
 * DOSCALL_INIT finds the environment block through the program prefix and keeps its place in
 * ENVSEG, ENVLEN and ENVPTR. GETENV and GETPROGRAMNAME read through these, so it must run before
 * them. The other functions ask DOS through interrupt 21h.
 */
#include "app/doscall.h"

#include "app/strings.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"

uint16_t ENVSEG = 0;
uint16_t ENVLEN = 0;
TENVPTR ENVPTR;

void DOSCALL_INIT() {
  ENVSEG = plat::peekw(plat::lin(plat::PREFIXSEG, 0x2C));
  // The memory control block sits one paragraph below the environment; its word at offset 3 counts
  // paragraphs, so 10 gives 160 bytes.
  ENVLEN = uint16_t(plat::peekw(plat::lin(uint16_t(ENVSEG - 1), 3)) * 16);
  ENVPTR = TENVPTR{ENVSEG, 0};
}

bool EXISTS(plat::PStr<255> PATH) {
  // The name goes to DOS with a NUL after it, through DS:DX.
  uint16_t seg = plat::transfer_segment();
  uint32_t at = plat::lin(seg, plat::kTransferOffset);
  for (std::size_t k = 1; k <= PATH.length(); ++k) plat::pokeb(at + uint32_t(k - 1), PATH[k]);
  plat::pokeb(at + uint32_t(PATH.length()), 0);
  plat::Regs r;
  // Function 4300h reads the attributes without opening anything, so a directory counts as
  // existing too.
  r.ax = 0x4300;
  r.ds = seg;
  r.dx = plat::kTransferOffset;
  plat::intr(0x21, r);
  plat::DOSERROR = r.carry() ? int16_t(r.ax) : 0;
  return plat::DOSERROR == 0;
}

uint16_t DOSVERSION() {
  plat::Regs r;
  r.ax = 0x3000;
  plat::intr(0x21, r);
  // DOS 3.20 returns AL 3 and AH 20, which gives 320.
  return uint16_t(r.al() * 100 + r.ah());
}

plat::PStr<255> GETENV(const plat::PStr<255>& NAME) {
  plat::PStr<255> key = UPSTRING(NAME);
  key += '=';
  std::size_t n = key.length();
  for (uint32_t i = 0; i <= ENVLEN; ++i) {
    if (ENVPTR[i] != key[1]) continue;
    bool same = true;
    for (std::size_t k = 0; k < n && same; ++k) same = ENVPTR[i + uint32_t(k)] == key[k + 1];
    // A match counts only at the start of a variable, so a search for PATH= does not stop inside
    // XPATH=.
    if (!same || (i != 0 && ENVPTR[i - 1] != 0)) continue;
    plat::PStr<255> value;
    value.set_length(255);
    for (std::size_t k = 1; k <= 255; ++k) value[k] = ENVPTR[i + uint32_t(n) + uint32_t(k - 1)];
    return ASCIIZSTR(value);
  }
  return {};
}

plat::PStr<255> GETPROGRAMNAME() {
  plat::PStr<255> buf;
  buf.set_length(255);
  for (std::size_t k = 1; k <= 255; ++k) buf[k] = 0;
  if (DOSVERSION() >= 300) {
    // The double NUL that ends the variables; a block without one has no name.
    for (uint32_t i = 0; i < 32768; ++i) {
      if (ENVPTR[i] != 0 || ENVPTR[i + 1] != 0) continue;
      // Two NULs and a count word come before the path, hence i + 4.
      for (std::size_t k = 1; k <= 255; ++k) buf[k] = ENVPTR[i + 4 + uint32_t(k - 1)];
      break;
    }
  }
  return ASCIIZSTR(buf);
}

// A result of 0 also covers a DOS before 3.20 and a failed call, not just a drive with a single
// letter.
uint8_t LOGDRIVE(uint8_t DRIVE) {
  uint8_t result = 0;
  if (DOSVERSION() >= 320) {
    plat::Regs r;
    r.ax = 0x440E;
    r.set_bl(DRIVE);
    plat::intr(0x21, r);
    if (!r.carry()) result = r.al();
  }
  return result;
}
