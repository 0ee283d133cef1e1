/*
 * Checks the DOS, string and BIOS services of the application against simulated machines. A test
 * describes a Machine, boot starts DOS on it and initialises the modules, and the results of the
 * service calls are compared with what that machine should give. Several tests change the Machine
 * and boot again, since a changed description counts only from the next boot. A few go below the
 * services and look at registers, interrupt calls or memory directly.
 */
#include <gtest/gtest.h>

#include "app/bioscall.h"
#include "app/doscall.h"
#include "app/strings.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/video.h"
#include "platform/term/headless.h"
#include "tempdrive.h"

using namespace plat;

namespace {

// The three modules started on a machine and an environment of the test.
void boot(const Machine& m, std::vector<std::string> env = {"PATH=C:\\DOS"},
          std::string self = "C:\\RIRED\\ZEN-TRIX.EXE") {
  // DOS has to stand before the modules initialise, so that they start on machine m and not on the
  // one of an earlier boot.
  start_dos({std::move(env), std::move(self), {}}, m);
  DOSCALL_INIT();
  STRINGS_INIT();
  BIOSCALL_INIT();
}

Machine dos_version(uint8_t major, uint8_t minor) {
  Machine m = headless_machine();
  m.dos_major = major;
  m.dos_minor = minor;
  return m;
}

// A PS/2 model 50 with DOS 3.30, two 1.44 MB floppy drives and one hard disk.
Machine ps2_model_50() {
  Machine m = dos_version(3, 30);
  m.submodel = 4;
  m.cpu_class = 1;
  m.fpu = false;
  m.extended_kb = 384;
  m.floppies = {DiskDrive{80, 2, 18, 4, true, 2880}, DiskDrive{80, 2, 18, 4, true, 2880}};
  // The last value is the number of sectors in all, 615 * 4 * 17 = 41820, and has to agree with
  // the cylinders, heads and sectors per track before it.
  m.hard_disks = {DiskDrive{615, 4, 17, 0, false, 615 * 4 * 17}};
  return m;
}

class Services : public ::testing::Test {
 protected:
  void SetUp() override { install_headless(); }
};

// The version comes as one decimal number, major * 100 + minor, so 3.30 gives 330 and 2.11 gives
// 211.
TEST_F(Services, DosVersion) {
  struct Case {
    uint8_t major, minor;
    uint16_t word;
  } cases[] = {{3, 30, 330}, {4, 0, 400}, {5, 0, 500}, {2, 11, 211}};
  for (auto& c : cases) {
    boot(dos_version(c.major, c.minor));
    EXPECT_EQ(DOSVERSION(), c.word);
  }
}

// The name asked for is raised to capitals but the stored one is not: "path" finds "PATH=", while
// a stored "path=" is never found. The match starts at the beginning of an entry, so XPATH does
// not answer for PATH.
TEST_F(Services, GetenvWalksTheBlockAsStored) {
  struct Case {
    std::vector<std::string> env;
    const char* name;
    std::string value;
  } cases[] = {
      {{"PATH=C:\\DOS"}, "path", "C:\\DOS"},
      {{"XPATH=C:\\X"}, "PATH", ""},
      {{"XPATH=C:\\X", "PATH=C:\\P"}, "PATH", "C:\\P"},
      {{"path=lower"}, "path", ""},
      {{"EMPTY="}, "EMPTY", ""},
      {{"LONG=" + std::string(300, 'v')}, "LONG", std::string(255, 'v')},
      {{"A=1", "B=2"}, "b", "2"},
  };
  for (auto& c : cases) {
    boot(dos_version(5, 0), c.env);
    // The leading :: picks the application's GETENV. The one in plat cuts the whole entry at 255
    // characters before it removes the name, and would return only 250 for LONG.
    EXPECT_EQ(::GETENV(PStr<255>(c.name)).str(), c.value) << c.name;
  }
}

// The path is stored behind the variables from DOS 3 on, so 2.11 gives an empty name, and an
// environment without variables still gives the path.
TEST_F(Services, ProgramNameFromDos3On) {
  boot(dos_version(3, 30));
  EXPECT_EQ(GETPROGRAMNAME(), "C:\\RIRED\\ZEN-TRIX.EXE");
  boot(dos_version(2, 11));
  EXPECT_EQ(GETPROGRAMNAME(), "");
  boot(dos_version(5, 0), {});
  EXPECT_EQ(GETPROGRAMNAME(), "C:\\RIRED\\ZEN-TRIX.EXE");
}

// A folder counts as existing too. DOSERROR tells the failures apart: 2 when only the name is
// missing, 3 when the folder in front of it is.
TEST_F(Services, ExistsAsksForTheAttributes) {
  testutil::TempDrive drive;
  drive.file("hdob.cnf", "x");
  drive.dir("sub");
  boot(dos_version(5, 0));
  EXPECT_TRUE(EXISTS(PStr<255>("HDOB.CNF")));
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_TRUE(EXISTS(PStr<255>("sub")));
  EXPECT_FALSE(EXISTS(PStr<255>("NONE.CNF")));
  EXPECT_EQ(DOSERROR, 2);
  EXPECT_FALSE(EXISTS(PStr<255>("NODIR\\HDOB.CNF")));
  EXPECT_EQ(DOSERROR, 3);
}

TEST_F(Services, LogicalDriveMap) {
  testutil::TempDrive drive;
  mount_drive('A', drive.root());
  Machine m = dos_version(3, 30);
  m.logical_drive_map = {{1, 2}};  // one floppy drive, now known as B:
  boot(m);
  EXPECT_EQ(LOGDRIVE(1), 2);
  EXPECT_EQ(LOGDRIVE(3), 0);
  // The result 0 covers a drive without a second letter as well as a missing drive, so a caller
  // cannot tell them apart.
  EXPECT_EQ(LOGDRIVE(9), 0) << "no such drive";
  m.dos_major = 3;
  m.dos_minor = 10;
  boot(m);
  EXPECT_EQ(LOGDRIVE(1), 0) << "before DOS 3.20 nothing is asked";
}

TEST_F(Services, UpcaseWithTheCountryCaseMap) {
  boot(dos_version(5, 0));
  struct Case {
    uint8_t in, out;
  } cases[] = {{'z', 'Z'}, {'a', 'A'}, {'1', '1'}, {'Z', 'Z'}, {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
               {0x82, 0x90}, {0x86, 0x8F}, {0x91, 0x92}, {0xA4, 0xA5}, {0xE1, 0xE1}, {0x8E, 0x8E}, {'{', '{'}};
  for (auto& c : cases) EXPECT_EQ(UPCASE(c.in), c.out) << int(c.in);
  // The literals are split because a hex escape takes every hex digit that follows: "\xE1e" would
  // be read as one escape, not as the byte E1h and the letter e.
  EXPECT_EQ(UPSTRING(PStr<255>("gr\x94\xE1" "e 1")), "GR\x99\xE1" "E 1");
  // DOS 2 names no case map: characters from 80h stay.
  boot(dos_version(2, 11));
  EXPECT_EQ(CASEMAPPTR.SEG, 0);
  EXPECT_EQ(UPCASE(0x84), 0x84);
  EXPECT_EQ(UPCASE('q'), 'Q');
}

TEST_F(Services, AsciizCutsAtTheFirstNul) {
  PStr<255> s;
  s.set_length(3);
  s[1] = 'a';
  s[2] = 'b';
  s[3] = 'c';
  // ASCIIZSTR searches all 255 positions and not just the three that the length counts, so the
  // bytes behind the length need a known value. With no NUL among them the result grows to 255; a
  // NUL at position 4 gives "abc".
  for (int k = 4; k <= 255; ++k) s[k] = 'x';
  EXPECT_EQ(ASCIIZSTR(s).length(), 255u) << "no NUL among the 255 characters";
  s[4] = 0;
  EXPECT_EQ(ASCIIZSTR(s), "abc");
  EXPECT_EQ(s, "abc") << "the argument is changed too";
  s[1] = 0;
  EXPECT_EQ(ASCIIZSTR(s), "");
}

// Model FCh needs the submodel to be told apart, and that is read from the configuration table.
// Submodel 4 is therefore a PS50 with the table but a plain PCAT without it, and an unlisted
// submodel such as 9 is a PCAT as well.
TEST_F(Services, MachineModelFromTheModelByte) {
  struct Case {
    uint8_t model, submodel;
    bool table;
    TPC type;
  } cases[] = {
      {0xFF, 0, false, PC},   {0xFE, 0, false, PCXT},   {0xFD, 0, false, PCJR}, {0xFC, 0, true, PCAT},
      {0xFC, 1, true, PCAT8}, {0xFC, 2, true, PCXT286}, {0xFC, 4, true, PS50},  {0xFC, 5, true, PS60},
      {0xFC, 9, true, PCAT},  {0xFC, 4, false, PCAT},   {0xFB, 0, true, PCXT2}, {0xFA, 0, true, PS30},
      {0xF9, 0, true, PCAP},  {0xF8, 0, true, PS80},    {0xF0, 0, true, PC_UNBEKANNT},
  };
  for (auto& c : cases) {
    Machine m = headless_machine();
    m.model = c.model;
    m.submodel = c.submodel;
    m.config_table = c.table;
    boot(m);
    EXPECT_EQ(PCTYPE(), c.type) << std::hex << int(c.model) << "/" << int(c.submodel);
    EXPECT_EQ(GETCONFIG(), c.table ? c.submodel : 0);
  }
}

TEST_F(Services, MemorySizes) {
  Machine m = ps2_model_50();
  m.ems_pages = 64;
  boot(m);
  EXPECT_EQ(MEMORYSIZE(), 640);
  EXPECT_EQ(EXTENDEDMEMORYSIZE(), 384);
  // A page of expanded memory has 16 KB, so 64 pages make 1024 KB.
  EXPECT_EQ(EXPANDEDMEMORYSIZE(), 1024);

  // An XT: no extended memory, and the BIOS is not even asked.
  m.model = 0xFE;
  m.config_table = false;
  m.ems_pages = 0;
  boot(m);
  int calls = 0;
  // Replaces the BIOS service with one that counts its calls and would answer 1234h, so a query
  // shows both in the count and in the size.
  set_interrupt_handler(0x15, [&](Regs& r) {
    ++calls;
    r.ax = 0x1234;
  });
  EXPECT_EQ(EXTENDEDMEMORYSIZE(), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(EXPANDEDMEMORYSIZE(), 0);
}

TEST_F(Services, EquipmentWord) {
  boot(ps2_model_50());
  // Bit 0 says that there are floppy drives, bits 6 and 7 hold their number less one (40h for
  // two), and 20h is the colour text mode. Bit 1 stays clear because ps2_model_50 sets fpu to
  // false.
  EXPECT_EQ(EQUIPMENT(), 0x0020 | 0x0040 | 0x0001) << "two floppies, colour 80 x 25, no coprocessor";
  Machine m = headless_machine();
  boot(m);
  EXPECT_EQ(EQUIPMENT() & 0x0002, 0x0002) << "the coprocessor bit";
  EXPECT_EQ(EQUIPMENT() & 0x0001, 0);
}

// Heads and cylinders are numbered from 0 and sectors from 1, so 848 cylinders, 8 heads and 15
// sectors are reported as 847, 7 and 15. MAXDRIVE is the number of drives of the same kind, and a
// missing drive gives status 1 with all fields zero.
TEST_F(Services, DiskParametersAndTypes) {
  Machine m = ps2_model_50();
  m.hard_disks.push_back(DiskDrive{848, 8, 15, 0, false, 848u * 8 * 15});
  boot(m);
  struct Case {
    uint8_t drive;
    uint8_t status;
    DISKPARM p;
    int16_t type;
  } cases[] = {
      {0x00, 0, {0x00, 2, 1, 79, 18}, 2},
      {0x01, 0, {0x01, 2, 1, 79, 18}, 2},
      {0x02, 1, {0, 0, 0, 0, 0}, 0},
      {0x80, 0, {0x80, 2, 3, 614, 17}, 3},
      {0x81, 0, {0x81, 2, 7, 847, 15}, 3},
      {0x82, 1, {0, 0, 0, 0, 0}, 0},
  };
  for (auto& c : cases) {
    DISKPARM p;
    GETDISKPARM(c.drive, p);
    EXPECT_EQ(DISKSTATUS, c.status) << int(c.drive);
    EXPECT_EQ(std::tie(p.DRIVE, p.MAXDRIVE, p.MAXHEAD, p.MAXCYL, p.MAXSECT),
              std::tie(c.p.DRIVE, c.p.MAXDRIVE, c.p.MAXHEAD, c.p.MAXCYL, c.p.MAXSECT))
        << int(c.drive);
    EXPECT_EQ(CHECKDISK(c.drive), c.type) << int(c.drive);
  }
  // CL = CFh and CH = 4Fh: cylinder 847, 15 sectors.
  Regs r;
  r.ax = 0x0800;
  r.dx = 0x81;
  intr(0x13, r);
  // Cylinder 847 is 34Fh: the low byte 4Fh goes to CH, the upper two bits (3) to bits 6 and 7 of
  // CL, above the sector count, and C0h + 0Fh is CFh.
  EXPECT_EQ(r.cl(), 0xCF);
  EXPECT_EQ(r.ch(), 0x4F);
}

TEST_F(Services, ProcessorClass) {
  for (int cls : {0, 1, 2}) {
    Machine m = headless_machine();
    m.cpu_class = cls;
    boot(m);
    EXPECT_EQ(CPUTYPE(), cls);
  }
}

TEST_F(Services, CursorShape) {
  boot(headless_machine());
  CURSORON();
  CursorInfo c = video_get_cursor(0);
  EXPECT_EQ(c.start, 12);
  EXPECT_EQ(c.stop, 13);
  CURSOROFF();
  c = video_get_cursor(0);
  EXPECT_EQ(c.start, 15);
  EXPECT_EQ(c.stop, 15);
}

TEST_F(Services, BiosRomBytes) {
  Machine m = headless_machine();
  m.bios_date = "06/10/92";
  m.bios_maker = "Hersteller GmbH";
  boot(m);
  std::string date, maker;
  for (uint16_t i = 0; i < 8; ++i) date += char(peekb(lin(0xF000, uint16_t(0xFFF5 + i))));
  for (uint16_t i = 0; i < 80; ++i) maker += char(peekb(lin(0xF000, uint16_t(0xE2D0 + i))));
  EXPECT_EQ(date, "06/10/92");
  // The maker's name fills a field of 80 characters: 15 of its own and 65 blanks.
  EXPECT_EQ(maker, "Hersteller GmbH" + std::string(65, ' '));
  EXPECT_EQ(peekb(lin(0xF000, 0xFFFE)), 0xFC);
}

}  // namespace
