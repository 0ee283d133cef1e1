// What the machine answers: software interrupts with registers, the BIOS ROM
// bytes, the equipment and memory words, the disks, the processor.  The
// answers come from one Machine description that the start fills from the
// host (with fallbacks) or that tests replace, for example by a PS/2 model 50
// with DOS 3.30, two 1.44 MB floppy drives and one hard disk.
//
// The files of pc/, each including and calling only those before it (the
// include check of the tests holds the order):
//   country      the upper-case map of the German country setting
//   ioresult     the run-time's I/O result
//   keyboard     the BIOS keyboard buffer and its staged keys
//   speaker      the speaker's tones
//   video        the video BIOS: modes, pages, cursor, scrolling
//   console      the run-time's console unit on those
//   mousedrv     the mouse driver
//   dosfs        the DOS view of the host's files, declared (its own top
//                names the files that make it, doserror to doscalls)
//   replacement  what makes a write atomic: a file replaced whole at close
//   hostfile     a host file opened through the DOS view, written so
//   dosfile      the run-time's untyped, typed and text files
//   machine      this description of the machine, and the interrupt table
//   params       the command line as the run-time hands it out
//   dosenv       the program segment prefix, environment, memory blocks
//   random       the run-time's random numbers
//   interrupts   what the interrupts answer (made by apply_machine)
//   dosexec      program starts and the run-time's vectors
//   dosstart     the start of it all (start_dos, declared in dosenv.h)
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

inline constexpr uint16_t kCarryFlag = 0x0001;

// The registers of a software interrupt or a far call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0, flags = 0;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void set_cl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void set_ch(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  bool carry() const { return flags & kCarryFlag; }
  void set_carry(bool c) { flags = uint16_t(c ? flags | kCarryFlag : flags & ~kCarryFlag); }
};

// A software interrupt.  Interrupts nobody answers leave the registers alone.
void intr(uint8_t n, Regs& r);
using InterruptHandler = std::function<void(Regs&)>;
void set_interrupt_handler(uint8_t n, InterruptHandler h);
// A far call of a routine in the memory image (the country's case map).
void far_call(uint16_t seg, uint16_t ofs, Regs& r);
void set_far_routine(uint16_t seg, uint16_t ofs, InterruptHandler h);

// What a flags value reads back as after it was loaded into the flags
// register: the processor class decides which of bits 12..15 stay.
uint16_t cpu_flags_roundtrip(uint16_t value);

struct DiskDrive {
  uint16_t cylinders = 80;  // as the BIOS reports them (at most 1024)
  uint8_t heads = 2;
  uint8_t sectors = 18;
  uint8_t floppy_type = 4;  // BL of function 08h: 4 = 1.44 MB
  bool change_line = true;  // floppy drives: disk-change detection
  uint32_t total_sectors = 0;  // hard disks: the size function 15h reports
};

struct Machine {
  uint8_t model = 0xFC;       // F000:FFFE
  uint8_t submodel = 0;
  bool config_table = true;   // interrupt 15h function C0h answers
  std::string bios_date = "01/01/92";  // 8 characters at F000:FFF5
  std::string bios_maker;     // up to 80 characters at F000:E2D0 (code page 437)
  bool fpu = true;
  int cpu_class = 2;          // 0: 8086/8088, 1: 80286, 2: 80386 or later
  uint16_t conventional_kb = 640;
  uint16_t extended_kb = 0;
  uint16_t ems_pages = 0;     // 16 KB pages; 0: no expanded-memory manager
  std::vector<DiskDrive> floppies;
  std::vector<DiskDrive> hard_disks;  // at most 6 (80h..85h)
  uint8_t dos_major = 5, dos_minor = 0;
  // Function 44h/0Eh: drives whose device has several letters -> the letter
  // now assigned (1 = A:); all other drives answer 0.
  std::map<int, int> logical_drive_map;
};

// The machine the interrupts and the ROM answer for.
Machine& machine();
// Makes the memory image say what machine() says (ROM, BIOS data area,
// interrupt vectors) and installs the interrupt handlers (interrupts.cpp).
void apply_machine();

// The host's answers: processor, memory, block devices, firmware tables,
// ZENTRIX_MODEL and ZENTRIX_DOSVER; floppies for mapped A: and B:.
Machine host_machine();
// The fixed machine of the headless start: an AT with a coprocessor, 640 KB
// and 3 MB extended memory, one hard disk, DOS 5.0.
Machine headless_machine();

// A drive's geometry as a BIOS reports it for a disk of this many sectors.
DiskDrive geometry_for_sectors(uint64_t sectors);

}  // namespace plat
