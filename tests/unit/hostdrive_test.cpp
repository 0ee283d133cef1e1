// The DOS view: DOS paths walked through host folders: what DOS refuses, devices, and nothing outside the drive.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, NoPathReachesOutsideTheDrives) {
  auto outside = std::filesystem::path(drive->root()).parent_path() / ("zentrix-outside-" + std::to_string(::getpid()));
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "x";
  drive->dir("inner");
  ASSERT_TRUE(mount_drive('E', drive->host("inner")));
  std::filesystem::create_symlink(outside, drive->host("inner/link"));
  CheckedIo checked;
  CHDIR("E:\\..");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("E:\\LINK");
  EXPECT_EQ(IORESULT(), 5);
  Text t;
  t.assign("E:\\LINK\\SECRET.TXT");
  t.reset();
  EXPECT_NE(IORESULT(), 0);
  std::filesystem::remove_all(outside);
}

TEST_F(DosFs, NoPathIsCutIntoAnotherName) {
  // "C:\", six folders of 8 characters and one of 9: 66, as deep as DOS goes.
  std::string deepest = "levelaxx/levelbxx/levelcxx/leveldxx/levelexx/levelfxx/abcdefg.i";
  std::string below = deepest + "/levelhxx";
  drive->dir(below);
  std::string dos = dos_path_of_host(drive->host(deepest));
  ASSERT_EQ(dos.size(), 66u);
  CheckedIo checked;
  CHDIR(dos);
  EXPECT_EQ(IORESULT(), 0);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, dos);
  CHDIR("LEVELHXX");
  EXPECT_EQ(IORESULT(), 3) << "one level more is deeper than DOS goes";
  MKDIR("NEWDIR");
  EXPECT_EQ(IORESULT(), 3);
  EXPECT_FALSE(drive->exists(deepest + "/NEWDIR"));

  // Full names up to 79 characters; one more is refused, not cut.
  drive->file(deepest + "/levelhxx/A.TX", "x");  // 66 + 9 + 5 = 80
  drive->file(deepest + "/ABCDEFGH.TXT", "twelve");  // 66 + 13 = 79
  EXPECT_EQ(reset_result("ABCDEFGH.TXT"), 0);
  EXPECT_EQ(reset_result("LEVELHXX\\A.TX"), 3);
  EXPECT_EQ(write_text("LEVELHXX\\B.TX", "x"), 3);
  EXPECT_FALSE(drive->exists(below + "/B.TX"));
  uint8_t a;
  EXPECT_EQ(get_attributes("LEVELHXX\\A.TX", a), 3);
  EXPECT_EQ(FEXPAND("ABCDEFGH.TXT"), dos + "\\ABCDEFGH.TXT");
  EXPECT_EQ(FEXPAND("LEVELHXX\\A.TX"), "") << "cut, it would name another file";
  // A search pattern is a full path too: 79 characters are searched, 80 not.
  SearchRec s;
  FINDFIRST("LEVELHXX\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(s.Name, ".");
  FINDFIRST("LEVELHXX\\A.TX", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST(dos + "\\LEVELHXX\\Q.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18) << "79 characters: searched, nothing matches";
  FINDFIRST(dos + "\\LEVELHXX\\QQ.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);

  // Function 43h takes a name of at most 128 bytes with its NUL; a longer
  // one is no name at all, even where its first 127 name a file.
  CHDIR("C:\\");
  drive->dir("x");
  uint16_t seg = transfer_segment();
  auto attr43 = [&](const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) pokeb(lin(seg, uint16_t(i)), uint8_t(name[i]));
    pokeb(lin(seg, uint16_t(name.size())), 0);
    Regs r;
    r.ax = 0x4300;
    r.ds = seg;
    r.dx = 0;
    intr(0x21, r);
    return r.carry() ? int(r.ax) : 0;
  };
  std::string dots = "C:\\X";
  while (dots.size() < 126) dots += "\\.";
  EXPECT_EQ(attr43(dots), 0) << "126 characters that name the folder";
  EXPECT_EQ(attr43(dots + "\\"), 3);
  EXPECT_EQ(attr43(dots + "\\MISSING"), 3);
}

TEST_F(DosFs, PathsDosRefuses) {
  tree();
  CheckedIo checked;
  for (const char* p : {"README.TXT\\", "GAMES\\\\SAVE", "\\\\README.TXT", "GAMES\\SAVE\\", "C:\\\\"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(reset_result(p), 3);
    uint8_t a;
    EXPECT_EQ(get_attributes(p, a), 3);
    CHDIR(p);
    EXPECT_EQ(IORESULT(), 3);
  }
  EXPECT_EQ(reset_result(""), 3);
  // The root keeps its backslash, a directory's search path its last one.
  CHDIR("C:\\");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(find_sorted("GAMES\\*.*", ANYFILE).size(), 3u);
  EXPECT_EQ(reset_result("GAMES\\SAVE\\GAME1.SAV"), 0);
}

TEST_F(DosFs, DeviceNamesAreDevicesInEveryFolder) {
  tree();
  drive->file("nul", "a host file named like the device");
  drive->file("con.txt", "another one");
  // NUL takes every write and gives nothing to read.
  for (const char* p : {"NUL", "nul.txt", "C:\\GAMES\\NUL", "GAMES\\SAVE\\NUL.DAT"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(write_text(p, "gone"), 0);
    Text t;
    t.assign(p);
    t.reset();
    EXPECT_TRUE(t.eof());
    t.close();
    uint8_t a = 0xFF;
    EXPECT_EQ(get_attributes(p, a), 0) << "it exists";
    EXPECT_EQ(a, 0);
    EXPECT_EQ(delete_file(p), 5);
    EXPECT_EQ(set_attributes(p, 0), 5);
  }
  EXPECT_EQ(drive->read("nul"), "a host file named like the device");
  for (const char* p : {"CON", "prn", "AUX.TXT", "COM1", "LPT3.X", "C:\\GAMES\\CON"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(reset_result(p), 5);
    EXPECT_EQ(write_text(p, "x"), 5);
    EXPECT_EQ(delete_file(p), 5);
  }
  EXPECT_EQ(reset_result("NODIR\\NUL"), 3) << "the folder must be there";
  EXPECT_EQ(reset_result("NUL\\X"), 3);
  EXPECT_EQ(rename_file("README.TXT", "NUL"), 5);
  // Host files of such names are reached through their aliases.
  const std::string nul = dos_name_of("nul"), con = dos_name_of("con.txt");
  EXPECT_NE(nul.find('~'), std::string::npos) << nul;
  EXPECT_NE(con.find('~'), std::string::npos) << con;
  Text t;
  t.assign(nul);
  t.reset();
  PStr<255> line;
  t.readln(line);
  t.close();
  EXPECT_EQ(line, "a host file named like the device");
  EXPECT_EQ(text_of(con), "another one");
}

}  // namespace
