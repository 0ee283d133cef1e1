/*
 * Keeps the one Machine description and two handler tables, interrupts by number and far routines
 * by address. intr and far_call look their handler up and pass it the caller's registers to change
 * in place; until one is installed they do nothing. machine() starts as the headless machine, and
 * host_machine starts from the same values and overwrites what the host can tell. It returns its
 * own copy, so machine() changes only when the caller assigns to it.
 */
#include "platform/pc/machine.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/dosfs.h"
#include "platform/settings.h"

namespace plat {

namespace {

std::map<uint8_t, InterruptHandler>& handlers() {
  static std::map<uint8_t, InterruptHandler> h;
  return h;
}
std::map<uint32_t, InterruptHandler>& far_routines() {
  static std::map<uint32_t, InterruptHandler> r;
  return r;
}

// A file that cannot be opened gives an empty string, which the callers take as no answer.
std::string read_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

void intr(uint8_t n, Regs& r) {
  auto it = handlers().find(n);
  if (it != handlers().end() && it->second) it->second(r);
}

void set_interrupt_handler(uint8_t n, InterruptHandler h) { handlers()[n] = std::move(h); }

void far_call(uint16_t seg, uint16_t ofs, Regs& r) {
  auto it = far_routines().find(lin(seg, ofs));
  if (it != far_routines().end() && it->second) it->second(r);
}

void set_far_routine(uint16_t seg, uint16_t ofs, InterruptHandler h) { far_routines()[lin(seg, ofs)] = std::move(h); }

uint16_t cpu_flags_roundtrip(uint16_t value) {
  switch (machine().cpu_class) {
    case 0: return uint16_t(value | 0xF000);  // 8086: bits 12..15 always set
    case 1: return uint16_t(value & 0x0FFF);  // 80286 in real mode: never set
    default: return value;
  }
}

Machine& machine() {
  static Machine m = headless_machine();
  return m;
}

DiskDrive geometry_for_sectors(uint64_t sectors) {
  DiskDrive d;
  d.floppy_type = 0;
  d.change_line = false;
  d.total_sectors = uint32_t(std::min<uint64_t>(sectors, 0xFFFFFFFFu));
  // Takes the smallest head count that keeps the cylinders within 1024. For 2097152 sectors, 16
  // heads give 2080 cylinders and 32 give 1040, so 64 heads with 520 are reported.
  for (int heads : {16, 32, 64, 128, 255}) {
    uint64_t cyl = sectors / (uint64_t(heads) * 63);
    if (cyl <= 1024) {
      // Below 1008 sectors the division gives 0; at least 1 is kept because interrupt 13h reports
      // the count less one.
      d.cylinders = uint16_t(std::max<uint64_t>(cyl, 1));
      d.heads = uint8_t(heads);
      d.sectors = 63;
      return d;
    }
  }
  // Too large even for 255 heads: the geometry stays at its limit and only total_sectors tells the
  // larger size.
  d.cylinders = 1024;
  d.heads = 255;
  d.sectors = 63;
  return d;
}

namespace {
DiskDrive floppy_144() { return DiskDrive{80, 2, 18, 4, true, 2880}; }

bool is_whole_disk(const std::string& name) {
  for (const char* skip : {"loop", "ram", "zram", "sr", "fd", "dm-", "md", "nbd"})
    if (name.rfind(skip, 0) == 0) return false;
  // Without a readable removable file the disk counts as fixed.
  return read_line_of("/sys/block/" + name + "/removable") != "1";
}
}  // namespace

Machine host_machine() {
  Machine m = headless_machine();
  m.hard_disks.clear();

  // Firmware tables, with the fallbacks of the headless machine.
  std::string date = read_line_of("/sys/class/dmi/id/bios_date");  // MM/DD/YYYY
  // Drops the century to fit the 8 characters in the ROM: 03/15/2021 becomes 03/15/21.
  if (date.size() == 10 && date[2] == '/' && date[5] == '/') m.bios_date = date.substr(0, 6) + date.substr(8, 2);
  std::string vendor = utf8_to_cp437(read_line_of("/sys/class/dmi/id/bios_vendor"));
  std::string version = utf8_to_cp437(read_line_of("/sys/class/dmi/id/bios_version"));
  if (!vendor.empty()) {
    // Padded or cut to 32, so the version starts at a fixed column and both fit the 80 characters
    // of the ROM text.
    vendor.resize(32, ' ');
    m.bios_maker = vendor + version.substr(0, 48);
  }

  // Memory above 1 MB, within a word.
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kb = 0;
  while (meminfo >> key >> kb) {
    if (key == "MemTotal:") {
      // The first megabyte is taken off, and 8388608 kB would be held at 65535.
      m.extended_kb = uint16_t(std::min<unsigned long long>(kb > 1024 ? kb - 1024 : 0, 0xFFFF));
      break;
    }
    meminfo.ignore(256, '\n');
  }

#if defined(__x86_64__) || defined(__i386__)
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line))
    if (line.rfind("flags", 0) == 0) {
      // The added spaces let fpu match as a whole word even at the end of the line; without a
      // flags line the default stays.
      m.fpu = (" " + line + " ").find(" fpu ") != std::string::npos;
      break;
    }
#endif

  // Hard disks from the host's block devices.
  if (DIR* d = ::opendir("/sys/block")) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
    // readdir promises no order; sorting keeps the drive numbers from 80h on the same between
    // runs.
    std::sort(names.begin(), names.end());
    for (auto& n : names) {
      if (m.hard_disks.size() >= 6 || !is_whole_disk(n)) continue;
      uint64_t sectors = std::strtoull(read_line_of("/sys/block/" + n + "/size").c_str(), nullptr, 10);
      // A size of zero or one that cannot be read leaves the disk out, and the next one takes its
      // number.
      if (sectors) m.hard_disks.push_back(geometry_for_sectors(sectors));
    }
  }

  // Floppy drives only where A: or B: is mapped.
  if (drive_exists(2)) m.floppies = {floppy_144(), floppy_144()};
  else if (drive_exists(1)) m.floppies = {floppy_144()};

  BiosModel model = model_setting();
  m.model = model.model;
  m.submodel = model.submodel;
  m.config_table = model.model != 0xFF && model.model != 0xFE && model.model != 0xFD;
  DosVersion dos = dos_version_setting();
  m.dos_major = dos.major;
  m.dos_minor = dos.minor;
  return m;
}

Machine headless_machine() {
  Machine m;
  m.bios_maker = "Unbekannter Hersteller";
  m.extended_kb = 3072;
  m.hard_disks = {DiskDrive{615, 4, 17, 0, false, 615u * 4u * 17u}};
  return m;
}

}  // namespace plat
