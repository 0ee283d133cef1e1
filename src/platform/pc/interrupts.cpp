// What the software interrupts answer, from the machine description: the
// video BIOS, the disks, the system services, DOS and the expanded memory
// manager; and the ROM and BIOS data the machine shows in the memory image.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/memory.h"
#include "platform/pc/country.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/video.h"

namespace plat {

namespace {

// Fixed places in the image.
constexpr uint16_t kRomSeg = 0xF000;
constexpr uint16_t kRomMaker = 0xE2D0, kRomConfig = 0xE6F5, kRomDate = 0xFFF5, kRomModel = 0xFFFE;
constexpr uint16_t kCaseMapSeg = 0x0070, kCaseMapOfs = 0x0200;  // in the DOS kernel's area
constexpr uint16_t kEmmSeg = 0x00A0;                             // the manager's device header

void fail(Regs& r, uint16_t code) {
  r.ax = code;
  r.set_carry(true);
}

// --- int 10h: the video BIOS ---------------------------------------------------
void int10(Regs& r) {
  switch (r.ah()) {
    case 0x00: video_set_mode(r.al()); break;
    case 0x01: video_set_cursor_shape(r.ch(), r.cl()); break;
    case 0x02: video_set_cursor(r.bh(), r.dh(), r.dl()); break;
    case 0x03: {
      CursorInfo c = video_get_cursor(r.bh());
      r.set_dh(c.row);
      r.set_dl(c.col);
      r.set_ch(c.start);
      r.set_cl(c.stop);
      break;
    }
    case 0x05: video_select_page(r.al()); break;
    case 0x06: video_scroll_up(r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); break;
    case 0x07: video_scroll_down(r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); break;
    case 0x0F: {
      VideoMode m = video_get_mode();
      r.set_al(m.mode);
      r.set_ah(m.columns);
      r.set_bh(m.page);
      break;
    }
    default: break;
  }
}

// --- int 13h: disks ----------------------------------------------------------
void int13(Regs& r) {
  const Machine& m = machine();
  bool hard = r.dl() >= 0x80;
  const auto& list = hard ? m.hard_disks : m.floppies;
  std::size_t idx = hard ? r.dl() - 0x80u : r.dl();
  bool present = idx < list.size();
  switch (r.ah()) {
    case 0x08: {
      if (!present) {
        r.set_ah(0x01);  // invalid drive
        r.set_carry(true);
        return;
      }
      const DiskDrive& d = list[idx];
      uint16_t maxcyl = uint16_t(std::min<int>(d.cylinders, 1024) - 1);
      r.set_ch(uint8_t(maxcyl));
      r.set_cl(uint8_t((d.sectors & 0x3F) | ((maxcyl >> 2) & 0xC0)));
      r.set_dh(uint8_t(d.heads - 1));
      r.set_dl(uint8_t(list.size()));
      if (!hard) r.set_bl(d.floppy_type);
      r.set_ah(0);
      r.set_carry(false);
      return;
    }
    case 0x15:
      r.set_carry(false);
      if (!present) {
        r.set_ah(0);
      } else if (hard) {
        r.set_ah(3);
        r.cx = uint16_t(list[idx].total_sectors >> 16);
        r.dx = uint16_t(list[idx].total_sectors);
      } else {
        r.set_ah(list[idx].change_line ? 2 : 1);
      }
      return;
    default:
      r.set_ah(0x01);
      r.set_carry(true);
  }
}

bool at_class(uint8_t model, uint8_t) { return model == 0xFC || model == 0xFA || model == 0xF8; }

// --- int 15h: system services ----------------------------------------------------
void int15(Regs& r) {
  const Machine& m = machine();
  switch (r.ah()) {
    case 0xC0:
      if (!m.config_table) {
        r.set_ah(0x86);
        r.set_carry(true);
        return;
      }
      r.es = kRomSeg;
      r.bx = kRomConfig;
      r.set_ah(0);
      r.set_carry(false);
      return;
    case 0x88:
      if (!at_class(m.model, m.submodel)) {
        r.set_ah(0x86);
        r.set_carry(true);
        return;
      }
      r.ax = m.extended_kb;
      r.set_carry(false);
      return;
    default:
      r.set_ah(0x86);
      r.set_carry(true);
  }
}

// --- int 21h: DOS ------------------------------------------------------------
// A name DOS takes at DS:DX: false when no NUL ends it within max bytes
// (cut there, it could name another file).
bool asciiz_at(uint16_t seg, uint16_t ofs, std::string& s, std::size_t max = 128) {
  s.clear();
  for (std::size_t i = 0; i < max; ++i) {
    uint8_t c = peekb(lin(seg, uint16_t(ofs + i)));
    if (c == 0) return true;
    s += char(c);
  }
  return false;
}

void country_info(Regs& r) {
  uint32_t a = lin(r.ds, r.dx);
  for (uint32_t i = 0; i < 34; ++i) pokeb(a + i, 0);
  const Machine& m = machine();
  pokew(a, 1);  // date as day.month.year
  if (m.dos_major < 3) {
    // DOS 2 has no case map in its country information.
    pokeb(a + 2, 'D');
    pokeb(a + 3, 'M');
    pokeb(a + 4, '.');
    pokeb(a + 6, ',');
  } else {
    const char* currency = "DM";
    for (int i = 0; currency[i]; ++i) pokeb(a + 2 + uint32_t(i), uint8_t(currency[i]));
    pokeb(a + 7, '.');   // thousands
    pokeb(a + 9, ',');   // decimals
    pokeb(a + 11, '.');  // date
    pokeb(a + 13, ':');  // time
    pokeb(a + 15, 2);    // "DM 1.234,56"
    pokeb(a + 16, 2);    // two decimals
    pokeb(a + 17, 1);    // 24-hour clock
    pokew(a + 18, kCaseMapOfs);
    pokew(a + 20, kCaseMapSeg);
    pokeb(a + 22, ';');
  }
  r.bx = 49;
  r.set_carry(false);
}

void int21(Regs& r) {
  const Machine& m = machine();
  switch (r.ah()) {
    case 0x30:
      r.set_al(m.dos_major);
      r.set_ah(m.dos_minor);
      r.bx = 0;
      r.cx = 0;
      return;
    case 0x38:
      if (r.al() != 0) return fail(r, 2);
      return country_info(r);
    case 0x43: {
      std::string path;
      if (!asciiz_at(r.ds, r.dx, path)) return fail(r, 3);
      if (r.al() == 0x00) {
        uint8_t a = 0;
        if (int e = get_attributes(path, a)) return fail(r, uint16_t(e));
        r.cx = a;
        r.set_carry(false);
      } else if (r.al() == 0x01) {
        if (int e = set_attributes(path, uint8_t(r.cx))) return fail(r, uint16_t(e));
        r.set_carry(false);
      } else {
        fail(r, 1);
      }
      return;
    }
    case 0x44:
      if (r.al() != 0x0E) return fail(r, 1);
      {
        int drive = r.bl() == 0 ? current_drive() : r.bl();
        if (!drive_exists(drive)) return fail(r, 0x0F);
        auto it = m.logical_drive_map.find(drive);
        r.set_al(it == m.logical_drive_map.end() ? 0 : uint8_t(it->second));
        r.set_carry(false);
      }
      return;
    case 0x48: {
      uint16_t seg = 0, largest = 0;
      if (int e = dos_allocate(r.bx, seg, largest)) {
        r.bx = largest;
        return fail(r, uint16_t(e));
      }
      r.ax = seg;
      r.set_carry(false);
      return;
    }
    case 0x49:
      if (int e = dos_free(r.es)) return fail(r, uint16_t(e));
      r.set_carry(false);
      return;
    case 0x4A: {
      uint16_t largest = 0;
      if (int e = dos_resize(r.es, r.bx, largest)) {
        r.bx = largest;
        return fail(r, uint16_t(e));
      }
      r.set_carry(false);
      return;
    }
    default:
      fail(r, 1);
  }
}

// --- int 67h: the expanded-memory manager --------------------------------------
void int67(Regs& r) {
  const Machine& m = machine();
  if (r.ah() == 0x42) {
    r.set_ah(0);
    r.bx = m.ems_pages;
    r.dx = m.ems_pages;
  } else {
    r.set_ah(0x84);  // function not supported
  }
}

void write_rom_text(uint16_t ofs, const std::string& text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    pokeb(lin(kRomSeg, uint16_t(ofs + i)), i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
}

}  // namespace

void apply_machine() {
  const Machine& m = machine();
  // ROM: maker text, configuration table, date, model.
  write_rom_text(kRomMaker, m.bios_maker, 80);
  write_rom_text(kRomDate, m.bios_date, 8);
  pokeb(lin(kRomSeg, kRomModel), m.model);
  uint32_t cfg = lin(kRomSeg, kRomConfig);
  pokew(cfg, 8);
  pokeb(cfg + 2, m.model);
  pokeb(cfg + 3, m.submodel);
  pokeb(cfg + 4, 0);     // BIOS revision
  pokeb(cfg + 5, 0x70);  // second interrupt controller, real-time clock, keyboard intercept
  for (uint32_t i = 6; i < 10; ++i) pokeb(cfg + i, 0);

  // The BIOS data area: equipment and memory size.
  uint16_t eq = 0;
  std::size_t floppies = std::min<std::size_t>(m.floppies.size(), 4);
  if (floppies) eq |= uint16_t(1 | ((floppies - 1) << 6));
  if (m.fpu) eq |= 0x0002;
  eq |= uint16_t((peekb(bda::kVideoMode) == 7 ? 3 : 2) << 4);
  pokew(bda::kEquipment, eq);
  pokew(bda::kMemorySize, m.conventional_kb);

  // The case-map routine: a far return in the image, answered here.
  pokeb(lin(kCaseMapSeg, kCaseMapOfs), 0xCB);
  set_far_routine(kCaseMapSeg, kCaseMapOfs, [](Regs& r) { r.set_al(dos_upcase(r.al())); });

  // Interrupt 67h points at the manager's device header, or nowhere.
  uint32_t hdr = lin(kEmmSeg, 0);
  for (uint32_t i = 0; i < 18; ++i) pokeb(hdr + i, 0);
  if (m.ems_pages) {
    const char* name = "EMMXXXX0";
    for (uint32_t i = 0; i < 8; ++i) pokeb(hdr + 10 + i, uint8_t(name[i]));
    pokew(0x67 * 4, 0x0012);
    pokew(0x67 * 4 + 2, kEmmSeg);
  } else {
    pokew(0x67 * 4, 0);
    pokew(0x67 * 4 + 2, 0);
  }

  set_interrupt_handler(0x10, int10);
  set_interrupt_handler(0x11, [](Regs& r) { r.ax = peekw(bda::kEquipment); });
  set_interrupt_handler(0x12, [](Regs& r) { r.ax = peekw(bda::kMemorySize); });
  set_interrupt_handler(0x13, int13);
  set_interrupt_handler(0x15, int15);
  set_interrupt_handler(0x21, int21);
  set_interrupt_handler(0x67, [](Regs& r) {
    if (machine().ems_pages) int67(r);
  });
}

}  // namespace plat
