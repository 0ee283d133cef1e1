/*
 * Answers hardware questions mainly by loading registers, raising a BIOS or EMS interrupt and
 * reading the registers back. PCTYPE needs GETCONFIG to tell the 0xFC models apart, and
 * EXTENDEDMEMORYSIZE needs PCTYPE to decide whether to ask at all. DISKSTATUS is the one state
 * kept between calls.
 */
#include "app/bioscall.h"

#include "platform/memory.h"
#include "platform/pc/machine.h"

uint8_t DISKSTATUS = 0;

void BIOSCALL_INIT() { DISKSTATUS = 0; }

uint8_t GETCONFIG() {
  plat::Regs r;
  r.ax = 0xC000;
  r.es = 0;
  r.bx = 0;
  plat::intr(0x15, r);
  // ES:BX went in as 0:0, so any other pointer means the BIOS supplied its configuration table;
  // offset 3 holds the submodel.
  if (r.es != 0 || r.bx != 0) return plat::peekb(plat::lin(r.es, uint16_t(r.bx + 3)));
  return 0;
}

TPC PCTYPE() {
  switch (plat::peekb(plat::lin(0xF000, 0xFFFE))) {
    case 0xFF: return PC;
    case 0xFE: return PCXT;
    case 0xFD: return PCJR;
    case 0xFC:
      switch (GETCONFIG()) {
        case 1: return PCAT8;
        case 2: return PCXT286;
        case 4: return PS50;
        case 5: return PS60;
        default: return PCAT;
      }
    case 0xFB: return PCXT2;
    case 0xFA: return PS30;
    case 0xF9: return PCAP;
    case 0xF8: return PS80;
    default: return PC_UNBEKANNT;
  }
}

uint16_t EQUIPMENT() {
  plat::Regs r;
  plat::intr(0x11, r);
  return r.ax;
}

uint16_t MEMORYSIZE() {
  plat::Regs r;
  plat::intr(0x12, r);
  return r.ax;
}

uint16_t EXTENDEDMEMORYSIZE() {
  switch (PCTYPE()) {
    case PCAT: case PCAT8: case PCXT286: case PS30: case PS50: case PS60: case PS80: {
      plat::Regs r;
      r.ax = 0x8800;
      plat::intr(0x15, r);
      return r.ax;
    }
    default:
      return 0;
  }
}

uint16_t EXPANDEDMEMORYSIZE() {
  uint16_t seg = plat::peekw(0x67 * 4 + 2);
  // The driver's device name lies at offset 0Ah of the segment in vector 67h; without a match the
  // interrupt must not be raised.
  for (uint16_t i = 0; i < 8; ++i)
    if (plat::peekb(plat::lin(seg, uint16_t(0x000A + i))) != uint8_t(EMM[i])) return 0;
  plat::Regs r;
  r.ax = 0x4200;
  plat::intr(0x67, r);
  return uint16_t(r.dx * 16);
}

int16_t CHECKDISK(uint8_t DRIVE) {
  plat::Regs r;
  r.ax = 0x1500;
  r.dx = DRIVE;
  plat::intr(0x13, r);
  return r.ah();
}

void GETDISKPARM(uint8_t DRIVE, DISKPARM& DISKP) {
  // Cleared first, so a failed request leaves zeros here and its error code in DISKSTATUS.
  DISKP = DISKPARM{};
  plat::Regs r;
  r.ax = 0x0800;
  r.set_dl(DRIVE);
  plat::intr(0x13, r);
  if (r.carry()) {
    DISKSTATUS = r.ah();
    return;
  }
  DISKSTATUS = 0;
  DISKP.DRIVE = DRIVE;
  DISKP.MAXDRIVE = r.dl();
  DISKP.MAXHEAD = r.dh();
  // CL carries cylinder bits 8 and 9 at its top: CL 51h and CH 31h give 100h + 31h = 305, and
  // sector 17.
  DISKP.MAXCYL = uint16_t((r.cl() & 0xC0) * 4 + r.ch());
  DISKP.MAXSECT = r.cl() & 0x3F;
}

void SETCURSOR(uint8_t STARTLINE, uint8_t ENDLINE) {
  plat::Regs r;
  r.ax = 0x0100;
  r.set_ch(STARTLINE);
  r.set_cl(ENDLINE);
  plat::intr(0x10, r);
}

void CURSORON() { SETCURSOR(12, 13); }
void CURSOROFF() { SETCURSOR(15, 15); }

int16_t CPUTYPE() {
  // The flags register as the processor keeps it; bits 12..15 tell the class.
  uint16_t saved = plat::cpu_flags_roundtrip(0x0202);
  int16_t result;
  // Bits that stay set after writing zeros mean 0. This test comes first, because such a processor
  // would pass the next one too.
  if ((plat::cpu_flags_roundtrip(0x0000) & 0xF000) == 0xF000) result = 0;
  else if (plat::cpu_flags_roundtrip(0xF000) & 0xF000) result = 2;
  else result = 1;
  plat::cpu_flags_roundtrip(saved);
  return result;
}
