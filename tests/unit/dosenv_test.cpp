/*
 * Checks the simulated DOS machine by reading its memory back and by calling its interrupts. A
 * test installs a headless machine first, then mostly describes a start with start_dos and looks
 * at the environment block, the program prefix and the memory control blocks that result. The
 * Pascal-style calls such as GETENV and the interrupt 21h services are tried on that same memory,
 * so a byte poked into it changes their answers. The remaining tests cover the clean-up at a host
 * start, the clock, and the description of the host as a machine with its settings.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/params.h"
#include "platform/term/headless.h"
#include "setting_env.h"
#include "tempdrive.h"

using namespace plat;

namespace {

// Keeps NUL bytes, so expected texts must be built with an explicit length. The offset is 16 bits
// wide and would wrap beyond 64 KB.
std::string image_bytes(uint16_t seg, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += char(peekb(lin(seg, uint16_t(i))));
  return s;
}

Machine with_dos(uint8_t major, uint8_t minor) {
  Machine m = headless_machine();
  m.dos_major = major;
  m.dos_minor = minor;
  return m;
}

TEST(DosEnvironment, BlockLayoutAtTheSegmentOfThePrefix) {
  install_headless();
  start_dos({{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\BIN", "lower=x"}, "C:\\RIRED\\ZEN-TRIX.EXE", {"april"}},
            with_dos(5, 0));
  // The word at 2Ch of the prefix is the segment of the environment.
  uint16_t env = peekw(lin(PREFIXSEG, 0x2C));
  // The lengths are given because the literals hold NULs: 53 bytes for three variables, the
  // closing NUL and the word 1, then 22 for the program's path with its NUL.
  std::string want = std::string("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS;C:\\BIN\0lower=x\0\0\x01\0", 53) +
                     std::string("C:\\RIRED\\ZEN-TRIX.EXE\0", 22);
  EXPECT_EQ(image_bytes(env, want.size()), want);
  // The memory control block below it holds its size in paragraphs.
  EXPECT_EQ(peekb(lin(uint16_t(env - 1), 0)), 'M');
  // 75 bytes round up to 5 paragraphs, that is 80 bytes.
  EXPECT_EQ(peekw(lin(uint16_t(env - 1), 3)), (want.size() + 15) / 16);
  EXPECT_EQ(peekw(lin(uint16_t(env - 1), 1)), PREFIXSEG);
  // The prefix: INT 20h, the top of memory, the command tail.
  EXPECT_EQ(peekw(lin(PREFIXSEG, 0)), 0x20CD);
  EXPECT_EQ(peekw(lin(PREFIXSEG, 2)), 0xA000);
  // The count 6 covers the blank and "april" but not the carriage return after them.
  EXPECT_EQ(image_bytes(PREFIXSEG, 0x88).substr(0x80), std::string("\x06 april\r", 8));

  EXPECT_EQ(ENVCOUNT(), 3);
  // Strings count from 1; 0 and anything past the last give an empty string.
  EXPECT_EQ(ENVSTR(2), "PATH=C:\\DOS;C:\\BIN");
  EXPECT_EQ(ENVSTR(0), "");
  EXPECT_EQ(ENVSTR(4), "");
  // The name asked for is raised to capitals and the stored one is not, so "path" finds PATH while
  // "lower" misses lower.
  EXPECT_EQ(GETENV("path"), "C:\\DOS;C:\\BIN");
  EXPECT_EQ(GETENV("lower"), "") << "the stored name is compared as it is";
  EXPECT_EQ(GETENV("MISSING"), "");
}

TEST(DosEnvironment, Dos2HasNoProgramPathAfterTheVariables) {
  install_headless();
  start_dos({{"A=1"}, "C:\\ZEN-TRIX.EXE", {}}, with_dos(2, 11));
  uint16_t env = peekw(lin(PREFIXSEG, 0x2C));
  // A=1 and two NULs make 5 bytes; the other 11 of the paragraph stay zero, with no word 1 and no
  // path.
  EXPECT_EQ(image_bytes(env, 16), std::string("A=1\0\0", 5) + std::string(11, '\0'));
  // An empty environment still ends with the double NUL.
  start_dos({{}, "C:\\Z.EXE", {}}, with_dos(5, 0));
  env = peekw(lin(PREFIXSEG, 0x2C));
  // Ten bytes take in the two NULs, the word 1 and the first six characters of the path.
  EXPECT_EQ(image_bytes(env, 10), std::string("\0\0\x01\0C:\\Z.EXE", 10));
  EXPECT_EQ(ENVCOUNT(), 0);
}

TEST(DosEnvironment, DamagedBlocksAreReadSafely) {
  install_headless();
  std::string longv = "LONG=" + std::string(1000, 'v');
  start_dos({{longv, "NOEQUALS", "X=1"}, "C:\\Z.EXE", {}}, with_dos(5, 0));
  // The string has 1005 characters and is cut to 255. GETENV then drops the five of "LONG=", which
  // leaves 250.
  EXPECT_EQ(ENVSTR(1).length(), 255u);
  EXPECT_EQ(GETENV("LONG").length(), 250u) << "the string is cut at 255 before the name goes";
  EXPECT_EQ(GETENV("NOEQUALS"), "");
  EXPECT_EQ(GETENV("X"), "1");
  // A block without any NUL: every read stops at the block's end.
  uint16_t env = peekw(lin(PREFIXSEG, 0x2C));
  // The size comes from the control block, so the loop overwrites the closing NULs too and stays
  // inside the block.
  uint32_t size = peekw(lin(uint16_t(env - 1), 3)) * 16u;
  for (uint32_t i = 0; i < size; ++i) pokeb(lin(env, 0) + i, 'A');
  // With no NUL left the whole block counts as one string, and without an equals sign it defines
  // no variable.
  EXPECT_EQ(ENVCOUNT(), 1);
  EXPECT_EQ(ENVSTR(1).length(), 255u);
  EXPECT_EQ(GETENV("A"), "");
  // A control block that names a huge size is held to 32 KB.
  pokew(lin(uint16_t(env - 1), 3), 0xFFFF);
  EXPECT_LE(ENVSTR(1).length(), 255u);
}

TEST(DosEnvironment, AVariableTooLargeForTheBlockLeavesTheOthers) {
  install_headless();
  start_dos({{"A=1", "HUGE=" + std::string(40000, 'h'), "B=2", "COMSPEC=C:\\COMMAND.COM"}, "C:\\Z.EXE", {}},
            with_dos(5, 0));
  // Only HUGE is dropped; the variables listed after it still find their place.
  EXPECT_EQ(ENVCOUNT(), 3);
  EXPECT_EQ(GETENV("A"), "1");
  EXPECT_EQ(GETENV("HUGE"), "");
  EXPECT_EQ(GETENV("B"), "2");
  EXPECT_EQ(GETENV("COMSPEC"), "C:\\COMMAND.COM");
}

using testutil::Setting;

TEST(HostStart, RemovesWhatAKilledRunLeftBesideTheProgramAndInTheCurrentDirectory) {
  install_headless();
  testutil::TempDrive drive, here('D');
  drive.file("zen-trix.exe", "program");
  // Five minutes back, for both the access and the change time.
  struct timespec old[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
  for (const testutil::TempDrive* d : {&drive, &here}) {
    d->file(".zentrix-Ab12Cd", "half a file");
    d->file(".zentrix-Ef34Gh", "being written now");
    d->file("hd0.gew", "data");
    // Name and age both count: hd0.gew is old but has another name, and .zentrix-Ef34Gh has the
    // name but keeps its fresh time. Only .zentrix-Ab12Cd meets both.
    for (const char* f : {".zentrix-Ab12Cd", "hd0.gew"}) ::utimensat(AT_FDCWD, d->host(f).c_str(), old, 0);
  }
  // The current directory belongs to the whole process, so it is kept here and restored before the
  // assertions and before the temporary folders go.
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(::chdir(here.root().c_str()), 0);
  set_program_file_host(drive.host("zen-trix.exe"));
  Setting drives("ZENTRIX_DRIVES", nullptr);
  start_dos_host({"zen-trix.exe"});
  set_program_file_host("");
  ASSERT_EQ(::chdir(before), 0);
  for (const testutil::TempDrive* d : {&drive, &here}) {
    SCOPED_TRACE(d->root());
    EXPECT_FALSE(d->exists(".zentrix-Ab12Cd"));
    EXPECT_TRUE(d->exists(".zentrix-Ef34Gh")) << "another run may be writing it";
    EXPECT_TRUE(d->exists("hd0.gew"));
  }
  // Replaces the machine that the host start has set up, so later tests do not inherit it.
  install_headless();
}

TEST(DosEnvironment, DateAndTimeComeFromTheClock) {
  auto& h = install_headless();
  // The fourth number is the day of the week counted from Sunday as 0, so 3 is a Wednesday; the
  // last is hundredths of a second.
  h.set_local_time({1992, 4, 1, 3, 13, 45, 30, 50});
  uint16_t y, m, d, w, hh, mm, ss, cs;
  GETDATE(y, m, d, w);
  GETTIME(hh, mm, ss, cs);
  EXPECT_EQ(std::tie(y, m, d, w), std::make_tuple(uint16_t(1992), uint16_t(4), uint16_t(1), uint16_t(3)));
  EXPECT_EQ(std::tie(hh, mm, ss, cs), std::make_tuple(uint16_t(13), uint16_t(45), uint16_t(30), uint16_t(50)));
}

// Hands back all registers, since a failed call sets carry and puts its error number in ax.
Regs dos(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.es = es;
  intr(0x21, r);
  return r;
}

TEST(DosMemory, BlocksAsForAProgramOfFixedSize) {
  install_headless();
  // FFFFh paragraphs are more than the machine can have, so the call must fail with 8, and bx then
  // tells the largest free block.
  Regs r = dos(0x4800, 0xFFFF);
  ASSERT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 8);
  uint16_t free_before = r.bx;
  uint16_t own = peekw(lin(uint16_t(PREFIXSEG - 1), 3));
  // What remains up to A000h after the program's own block, less one paragraph for the control
  // block of the free memory.
  EXPECT_EQ(free_before, 0xA000 - PREFIXSEG - own - 1);

  // Shrinking the program's block frees what it gives back.
  r = dos(0x4A00, 0x1000, PREFIXSEG);
  EXPECT_FALSE(r.carry());
  r = dos(0x4800, 0xFFFF);
  // The returned paragraphs join the free block behind them, so no further control block is taken
  // off.
  EXPECT_EQ(r.bx, free_before + own - 0x1000);
  // A block in between, then growing beyond it fails with the room there is.
  r = dos(0x4800, 0x100);
  ASSERT_FALSE(r.carry());
  uint16_t block = r.ax;
  // The new block follows the program's 1000h paragraphs and its own control block of one.
  EXPECT_EQ(block, PREFIXSEG + 0x1000 + 1);
  r = dos(0x4A00, own, PREFIXSEG);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 8);
  // The neighbour starts right behind, so the most the program's block can have is the size it
  // already has.
  EXPECT_EQ(r.bx, 0x1000);
  EXPECT_EQ(peekw(lin(uint16_t(PREFIXSEG - 1), 3)), 0x1000) << "a failed resize keeps the block";
  // Once the neighbour is freed the same resize goes through, and the free memory is back to its
  // first value.
  EXPECT_FALSE(dos(0x4900, 0, block).carry());
  r = dos(0x4A00, own, PREFIXSEG);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(dos(0x4800, 0xFFFF).bx, free_before);
  r = dos(0x4900, 0, 0x1234);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 9);
}

TEST(DosInterrupts, VersionCountryAttributesAndDriveMap) {
  install_headless();
  testutil::TempDrive drive;
  Machine m = with_dos(3, 30);
  m.logical_drive_map = {{3, 3}};
  start_dos({{}, "C:\\Z.EXE", {}}, m);
  Regs r = dos(0x3000);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 30);

  r = Regs{};
  r.ax = 0x3800;
  r.ds = transfer_segment();
  r.dx = 0;
  intr(0x21, r);
  uint32_t at = lin(r.ds, 0);
  EXPECT_EQ(r.bx, 49);
  EXPECT_EQ(peekb(at + 2), 'D');
  EXPECT_EQ(peekb(at + 7), '.');
  EXPECT_EQ(peekb(at + 9), ',');
  // The country data holds a far pointer to its capitals routine, offset at 18 and segment at 20.
  // In code page 437 it turns 84h, a small a umlaut, into 8Eh, the capital.
  Regs up;
  up.set_al(0x84);
  far_call(peekw(at + 20), peekw(at + 18), up);
  EXPECT_EQ(up.al(), 0x8E);

  drive.file("Here.txt", "x");
  const char name[] = "C:\\HERE.TXT";
  // The transfer buffer is used again for the name, and sizeof includes the closing NUL that DOS
  // needs.
  for (std::size_t i = 0; i < sizeof name; ++i) pokeb(at + uint32_t(i), uint8_t(name[i]));
  r = Regs{};
  r.ax = 0x4300;
  r.ds = transfer_segment();
  intr(0x21, r);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.cx, ARCHIVE);
  // Overwrites the H, so the call asks for C:\XERE.TXT, which does not exist.
  pokeb(at + 3, 'X');
  r.ax = 0x4300;
  intr(0x21, r);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 2);

  r = dos(0x440E, 3);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.al(), 3);
  // The map has an entry for drive 3 only, so 5 fails with 0Fh.
  r = dos(0x440E, 5);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0F);
}

TEST(Machine, GeometryAsABiosReportsIt) {
  struct Case {
    uint64_t sectors;
    uint16_t cylinders;
    uint8_t heads, sectors_per_track;
  } cases[] = {
      {1008000, 1000, 16, 63},          // 516 MB
      {4194304, 520, 128, 63},          // 2 GB
      {8388608, 522, 255, 63},          // 4 GB
      {1000000000ull, 1024, 255, 63},   // beyond what the BIOS can count
  };
  for (auto& c : cases) {
    // The heads grow until the cylinders fit into 1024: 4194304 sectors would need 1040 cylinders
    // with 64 heads, and 128 heads bring them to 520. A remainder that fills no cylinder is
    // dropped.
    DiskDrive d = geometry_for_sectors(c.sectors);
    EXPECT_EQ(d.cylinders, c.cylinders) << c.sectors;
    EXPECT_EQ(d.heads, c.heads) << c.sectors;
    EXPECT_EQ(d.sectors, c.sectors_per_track) << c.sectors;
  }
}

TEST(Machine, HostAnswersHaveTheirFallbacks) {
  install_headless();
  // Both settings are held empty of a value here, so the machine has to fall back on its defaults.
  Setting model("ZENTRIX_MODEL", nullptr);
  Setting version("ZENTRIX_DOSVER", nullptr);
  Machine m = host_machine();
  EXPECT_EQ(m.model, 0xFC);
  EXPECT_EQ(m.dos_major, 5);
  EXPECT_EQ(m.bios_date.size(), 8u);
  EXPECT_FALSE(m.bios_maker.empty());
  EXPECT_LE(m.hard_disks.size(), 6u);
  EXPECT_TRUE(m.floppies.empty()) << "no A: or B: is mapped";
}

TEST(Machine, ModelAndVersionSettings) {
  install_headless();
  struct Case {
    const char* model;
    const char* version;
    uint8_t byte, sub, major, minor;
    bool table;
  } cases[] = {
      {"FC:04", "3.30", 0xFC, 4, 3, 30, true},
      {"FE", "2.11", 0xFE, 0, 2, 11, false},
      {"zz", "x", 0xFC, 0, 5, 0, true},  // neither can be read: the defaults
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The settings must be in place before host_machine reads them, and they last for one turn of
    // the loop. "FC:04" is model and submodel in hexadecimal; without a colon the submodel is 0.
    Setting model("ZENTRIX_MODEL", c.model);
    Setting version("ZENTRIX_DOSVER", c.version);
    Machine m = host_machine();
    EXPECT_EQ(m.model, c.byte);
    EXPECT_EQ(m.submodel, c.sub);
    EXPECT_EQ(m.config_table, c.table);
    EXPECT_EQ(m.dos_major, c.major);
    EXPECT_EQ(m.dos_minor, c.minor);
  }
}

}  // namespace
