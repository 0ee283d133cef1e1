#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"
#include "tempdrive.h"

using namespace plat;
using namespace plat::literals;
using testutil::TempDrive;

namespace {

struct Seen {
  std::string name;
  uint8_t attr;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << s.name << "/" << std::hex << int(s.attr);
}

std::vector<Seen> find_all(std::string_view pattern, uint8_t attr) {
  std::vector<Seen> out;
  SearchRec s;
  FINDFIRST(pattern, attr, s);
  while (DOSERROR == 0) {
    out.push_back({s.Name.str(), s.Attr});
    FINDNEXT(s);
  }
  EXPECT_EQ(DOSERROR, 18);
  return out;
}

std::string text_of(std::string_view dos_name) {
  Text t;
  t.assign(dos_name);
  t.reset();
  PStr<255> line;
  t.readln(line);
  t.close();
  return line.str();
}

// Writes one line into a text file; the I/O result of the whole attempt.
int write_text(std::string_view dos_name, std::string_view line) {
  CheckedIo checked;
  Text t;
  t.assign(dos_name);
  t.rewrite();
  if (int e = IORESULT()) return e;
  t.write(line);
  t.close();
  return IORESULT();
}

// The I/O result of opening a text file for reading.
int reset_result(std::string_view dos_name) {
  CheckedIo checked;
  Text t;
  t.assign(dos_name);
  t.reset();
  int e = IORESULT();
  if (e == 0) t.close();
  return e;
}

class DosFs : public ::testing::Test {
 protected:
  void SetUp() override {
    install_headless();
    drive = std::make_unique<TempDrive>();
  }
  void TearDown() override { drive.reset(); }
  void tree() {
    drive->file("README.TXT", "upper\r\n");
    drive->file("ReadMe.txt", "mixed\r\n");
    drive->file("Long File Name.text", "long\r\n");
    drive->file("longfile.name.txt", "second long\r\n");
    drive->file(".profile", "dot\r\n");
    drive->file("b\xC3\xA4r.txt", "umlaut\r\n");           // bär.txt
    drive->file("\xE6\x97\xA5\xE6\x9C\xAC.txt", "cjk\r\n");  // not in code page 437
    drive->file("ro.dat", "ro");
    ::chmod(drive->host("ro.dat").c_str(), 0444);
    drive->file("Games/save/game1.sav", "s");
    drive->dir(".cache");
    drive->file("noext", "n");
  }
  // The 8.3 name a host entry shows as through the drive.
  std::string dos_name_of(const std::string& rel) const {
    std::string p = dos_path_of_host(drive->host(rel));
    return p.empty() ? p : p.substr(p.rfind('\\') + 1);
  }
  std::unique_ptr<TempDrive> drive;
};

TEST_F(DosFs, HostNamesShowAsUpperCase83NamesOrStableAliases) {
  tree();
  // The aliases are the same in every run: paths stored in files rely on them.
  std::vector<Seen> want = {
      {"CAB2DB~1", DIRECTORY | HIDDEN}, {"B\x8eR.TXT", ARCHIVE},    {"GAMES", DIRECTORY},
      {"LO8674~1.TEX", ARCHIVE},        {"LO74BD~1.TXT", ARCHIVE},  {"NOEXT", ARCHIVE},
      {"PR6839~1", ARCHIVE | HIDDEN},   {"README.TXT", ARCHIVE},    {"RE8D96~1.TXT", ARCHIVE},
      {"RO.DAT", ARCHIVE | READONLY},   {"__33C9~1.TXT", ARCHIVE},
  };
  std::sort(want.begin(), want.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
  EXPECT_EQ(find_all("*.*", ANYFILE), want);

  // Each name leads back to its own host file, whatever case it is typed in.
  EXPECT_EQ(text_of("readme.txt"), "upper");
  EXPECT_EQ(text_of("RE8D96~1.TXT"), "mixed");
  EXPECT_EQ(text_of("c:\\lo8674~1.tex"), "long");
  EXPECT_EQ(text_of("LO74BD~1.TXT"), "second long");
  EXPECT_EQ(text_of("pr6839~1"), "dot");
  EXPECT_EQ(text_of("b\x84r.txt"), "umlaut");  // typed with a lower-case ä
  EXPECT_EQ(text_of("__33C9~1.TXT"), "cjk");

  // The aliases stay the same from search to search.
  EXPECT_EQ(find_all("*.*", ANYFILE), want);
}

TEST_F(DosFs, AttributeMaskSelectsHiddenAndDirectoriesOnlyWhenAsked) {
  tree();
  std::vector<std::string> plain, dirs;
  for (auto& s : find_all("*.*", 0)) plain.push_back(s.name);
  EXPECT_EQ(plain, (std::vector<std::string>{"B\x8eR.TXT", "LO74BD~1.TXT", "LO8674~1.TEX", "NOEXT", "RE8D96~1.TXT",
                                             "README.TXT", "RO.DAT", "__33C9~1.TXT"}));
  for (auto& s : find_all("*.*", DIRECTORY))
    if (s.attr & DIRECTORY) dirs.push_back(s.name);
  EXPECT_EQ(dirs, std::vector<std::string>{"GAMES"});
  EXPECT_TRUE(find_all("*.*", VOLUMEID).empty());

  // A subdirectory has "." and ".." first.
  auto sub = find_all("GAMES\\*.*", ANYFILE);
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0], (Seen{".", DIRECTORY}));
  EXPECT_EQ(sub[1], (Seen{"..", DIRECTORY}));
  EXPECT_EQ(sub[2], (Seen{"SAVE", DIRECTORY}));
}

TEST(DosWildcard, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},  {"*.*", "NOEXT", true},        {"*.*", ".", true},
      {"*.*", "..", true},          {"*", "NOEXT", true},          {"*", "README.TXT", false},
      {"*.TXT", "README.TXT", true}, {"*.txt", "README.TXT", true}, {"*.TXT", "README.TX", false},
      {"R*.T*", "README.TXT", true}, {"?EADME.TXT", "README.TXT", true}, {"??.*", "RO.DAT", true},
      {"??.*", "README.TXT", false}, {"A*B.TXT", "AXXXX.TXT", true}, {"*.", "NOEXT", true},
      {"*.", "A.B", false},         {"README.TXT", "README.TXT", true}, {"READMEXYZ.TXT", "README.TXT", false},
      {"*.?", "A.B", true},         {"*.?", "A.BC", false},        {"GAME?.SAV", "GAME1.SAV", true},
      {"GAME?.SAV", "GAME.SAV", true}, {"*.*", "B\x8eR.TXT", true}, {"b\x84r.*", "B\x8eR.TXT", true},
  };
  for (auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosFs, LargeDirectoriesAreListedWhole) {
  for (int i = 0; i < 600; ++i) drive->file("many/file" + std::to_string(i) + ".dat", "");
  for (int i = 0; i < 600; ++i) drive->file("many/a long name " + std::to_string(i) + ".dat", std::to_string(i));
  auto all = find_all("MANY\\*.*", ANYFILE);
  EXPECT_EQ(all.size(), 1202u);  // with "." and ".."
  std::set<std::string> names, counted_on;
  for (auto& s : all) {
    names.insert(s.name);
    std::size_t tilde = s.name.find('~');
    if (tilde != std::string::npos && s.name.compare(tilde, 3, "~1.") != 0) counted_on.insert(s.name);
  }
  EXPECT_EQ(names.size(), all.size()) << "every entry has a name of its own";
  EXPECT_TRUE(names.count("FILE599.DAT"));
  // So many long names of one stem share a hash; the counter tells them apart.
  ASSERT_FALSE(counted_on.empty());
  for (const std::string& dos : counted_on)
    for (std::string name : {dos, dos.substr(0, dos.find('~')) + "~1.DAT"}) {
      std::string host = "many/a long name " + text_of("MANY\\" + name) + ".dat";
      EXPECT_EQ(dos_name_of(host), name) << "leads back to its own file";
    }
}

TEST_F(DosFs, ErrorNumbers) {
  tree();
  CheckedIo checked;
  auto reset_error = [](std::string_view name, uint8_t mode) {
    File f;
    f.assign(name);
    uint8_t saved = FileMode;
    FileMode = mode;
    f.reset(1);
    FileMode = saved;
    int e = IORESULT();
    if (e == 0) f.close();
    return e;
  };
  auto rewrite_error = [](std::string_view name) {
    File f;
    f.assign(name);
    f.rewrite(1);
    int e = IORESULT();
    if (e == 0) f.close();
    return e;
  };
  EXPECT_EQ(reset_error("MISSING.TXT", 0), 2);
  EXPECT_EQ(reset_error("NODIR\\README.TXT", 0), 3);
  EXPECT_EQ(reset_error("README.TXT\\X", 0), 3);
  EXPECT_EQ(reset_error("GAMES", 0), 5);
  EXPECT_EQ(reset_error("RO.DAT", 2), 5);
  EXPECT_EQ(reset_error("RO.DAT", 0), 0);
  EXPECT_EQ(reset_error("Q:\\README.TXT", 0), 3);
  EXPECT_EQ(rewrite_error("RO.DAT"), 5);
  EXPECT_EQ(rewrite_error("NODIR\\NEW.TXT"), 3);
  // A name that is no 8.3 name is refused, never cut into another name.
  EXPECT_EQ(rewrite_error("TOOLONGNAME.TXT"), 3);
  EXPECT_FALSE(drive->exists("TOOLONGNAME.TXT"));
  EXPECT_FALSE(drive->exists("TOOLONGN.TXT"));
  EXPECT_EQ(reset_error("README.TXTX", 0), 2);

  CHDIR("NOWHERE");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("Q:\\");
  EXPECT_EQ(IORESULT(), 15);
  CHDIR("README.TXT");
  EXPECT_EQ(IORESULT(), 3);
  MKDIR("GAMES");
  EXPECT_EQ(IORESULT(), 5);
  CHDIR("GAMES");
  RMDIR("\\GAMES");
  EXPECT_EQ(IORESULT(), 16);
  RMDIR("\\GAMES\\NOTHERE");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("\\");

  SearchRec s;
  FINDFIRST("NODIR\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST("*.XYZ", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  EXPECT_EQ(delete_file("RO.DAT"), 5);
  EXPECT_EQ(delete_file("MISSING.TXT"), 2);
  EXPECT_EQ(delete_file("GAMES"), 5);
  EXPECT_EQ(set_attributes("RO.DAT", ARCHIVE), 0);
  EXPECT_EQ(delete_file("RO.DAT"), 0);
  EXPECT_FALSE(drive->exists("ro.dat"));
}

TEST_F(DosFs, UncheckedFailureEndsTheProgramWithItsNumber) {
  try {
    CHDIR("NOWHERE");
    FAIL() << "no end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  error_address().reset();
}

TEST_F(DosFs, DirectoriesPerDriveAndPathSyntax) {
  tree();
  auto second = std::filesystem::path(drive->root()) / "second";
  std::filesystem::create_directories(second / "Data");
  ASSERT_TRUE(mount_drive('d', second.string()));
  PStr<255> d;
  CHDIR("games\\save");
  GETDIR(0, d);
  EXPECT_EQ(d, "C:\\GAMES\\SAVE");
  CHDIR("..");
  GETDIR(3, d);
  EXPECT_EQ(d, "C:\\GAMES");
  CHDIR("D:DATA");  // drive-relative: D's current directory, and D becomes current
  EXPECT_EQ(current_drive(), 4);
  GETDIR(0, d);
  EXPECT_EQ(d, "D:\\DATA");
  GETDIR(3, d);
  EXPECT_EQ(d, "C:\\GAMES") << "C: keeps its own directory";
  CHDIR("C:");
  EXPECT_EQ(current_drive(), 3);
  CheckedIo checked;
  CHDIR("D:..\\..");
  EXPECT_EQ(IORESULT(), 3) << "no reaching above D:'s root";
}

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

TEST(DosPaths, FexpandFsplit) {
  install_headless();
  TempDrive drive;
  drive.dir("Games/Save");
  CHDIR("GAMES");
  struct Case {
    const char* in;
    const char* out;
  } expand[] = {
      {"", "C:\\GAMES\\"},          {"*.*", "C:\\GAMES\\*.*"},      {"brief.txt", "C:\\GAMES\\BRIEF.TXT"},
      {"..", "C:\\"},               {"..\\..\\x", "C:\\X"},          {"\\a\\.\\b\\..\\c", "C:\\A\\C"},
      {"c:", "C:\\GAMES\\"},        {"d:x", "D:\\X"},                {"save\\", "C:\\GAMES\\SAVE\\"},
      {"/a/b", "C:\\A\\B"},         {".", "C:\\GAMES"},
  };
  for (auto& c : expand) EXPECT_EQ(FEXPAND(c.in), c.out) << c.in;

  struct Split {
    const char* in;
    const char* dir;
    const char* name;
    const char* ext;
  } split[] = {
      {"C:\\GAMES\\ZEN-TRIX.EXE", "C:\\GAMES\\", "ZEN-TRIX", ".EXE"},
      {"*.*", "", "*", ".*"},
      {"C:FILE", "C:", "FILE", ""},
      {"\\A.B\\C", "\\A.B\\", "C", ""},
      {"LONGERNAME.TEXT", "", "LONGERNA", ".TEX"},
      {"..\\", "..\\", "", ""},
  };
  for (auto& c : split) {
    PStr<67> d;
    PStr<8> n;
    PStr<4> e;
    FSPLIT(c.in, d, n, e);
    EXPECT_EQ(d, c.dir) << c.in;
    EXPECT_EQ(n, c.name) << c.in;
    EXPECT_EQ(e, c.ext) << c.in;
  }
}

TEST(DosPaths, FsearchLooksInTheCurrentDirectoryThenAlongTheList) {
  install_headless();
  TempDrive drive;
  drive.file("here.txt");
  drive.file("Bin/tool.exe");
  drive.file("Other/tool.exe");
  EXPECT_EQ(FSEARCH("HERE.TXT", ""), "HERE.TXT");
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\NONE;C:\\BIN;C:\\OTHER"), "C:\\BIN\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\OTHER\\"), "C:\\OTHER\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("BIN", ""), "") << "directories are not found";
  EXPECT_EQ(FSEARCH("NONE.EXE", "C:\\BIN"), "");
}

TEST(DosTime, PackAndUnpack) {
  struct Case {
    int32_t packed;
    DateTime dt;
  } cases[] = {
      {0x00210000, {1980, 1, 1, 0, 0, 0}},
      {int32_t(0x1E654A6Bu), {1995, 3, 5, 9, 19, 22}},
      {int32_t(0xFF9FBF7Du), {2107, 12, 31, 23, 59, 58}},
  };
  for (auto& c : cases) {
    DateTime dt;
    UNPACKTIME(c.packed, dt);
    EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
              std::tie(c.dt.Year, c.dt.Month, c.dt.Day, c.dt.Hour, c.dt.Min, c.dt.Sec));
    int32_t p;
    PACKTIME(c.dt, p);
    EXPECT_EQ(p, c.packed);
  }
  // Zero, as an empty entry has it.
  DateTime dt;
  UNPACKTIME(0, dt);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(0), uint16_t(0)));
}

TEST_F(DosFs, SearchRecordsCarrySizeAndLocalDateOfTheHostFile) {
  drive->file("old.txt", "12345");
  drive->file("new.txt", "1234567");
  auto set_time = [&](const char* name, int y, int mo, int d, int h, int mi, int s) {
    struct tm tm {};
    tm.tm_year = y - 1900; tm.tm_mon = mo - 1; tm.tm_mday = d; tm.tm_hour = h; tm.tm_min = mi; tm.tm_sec = s;
    tm.tm_isdst = -1;
    struct utimbuf ut {std::mktime(&tm), std::mktime(&tm)};
    ::utime(drive->host(name).c_str(), &ut);
  };
  set_time("old.txt", 1975, 6, 1, 12, 0, 0);
  set_time("new.txt", 1991, 3, 5, 9, 5, 1);
  SearchRec s;
  FINDFIRST("NEW.TXT", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  DateTime dt;
  UNPACKTIME(s.Time, dt);
  EXPECT_EQ(s.Size, 7);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
            std::make_tuple(uint16_t(1991), uint16_t(3), uint16_t(5), uint16_t(9), uint16_t(5), uint16_t(0)));
  FINDFIRST("OLD.TXT", 0, s);
  UNPACKTIME(s.Time, dt);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(1), uint16_t(1)));
}

TEST_F(DosFs, DiskSpaceAndAttributes) {
  EXPECT_GT(DISKSIZE(0), 0);
  EXPECT_GE(DISKSIZE(3), DISKFREE(3));
  EXPECT_EQ(DISKSIZE(26), -1);
  EXPECT_EQ(DISKFREE(1), -1);
  drive->file("a.txt", "x");
  uint8_t a = 0;
  EXPECT_EQ(get_attributes("A.TXT", a), 0);
  EXPECT_EQ(a, ARCHIVE);
  EXPECT_EQ(set_attributes("A.TXT", READONLY | ARCHIVE), 0);
  EXPECT_EQ(get_attributes("A.TXT", a), 0);
  EXPECT_EQ(a, READONLY | ARCHIVE);
  EXPECT_EQ(set_attributes("A.TXT", DIRECTORY), 5);
  EXPECT_EQ(get_attributes("B.TXT", a), 2);
  EXPECT_EQ(get_attributes("X\\B.TXT", a), 3);
  EXPECT_EQ(get_attributes("", a), 3) << "an empty name names nothing";
}

TEST_F(DosFs, HostPathsSeenThroughTheDrives) {
  drive->dir("Work/Long Folder");
  EXPECT_EQ(dos_path_of_host(drive->host("Work/Long Folder")), "C:\\WORK\\LO5F4A~1");
  EXPECT_EQ(dos_path_of_host(drive->root()), "C:\\");
  EXPECT_EQ(dos_path_of_host("/"), "");
  ASSERT_TRUE(mount_drives("D=" + drive->host("Work"), drive->host("Work/Long Folder"), false));
  EXPECT_EQ(current_drive(), 4);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, "D:\\LO5F4A~1");
  EXPECT_FALSE(mount_drives("D=/no/such/folder", "/", false));
}

TEST_F(DosFs, AnAliasKeepsItsEntryWhenNamesAppearBesideIt) {
  drive->file("zentrix-e2e-m/own.txt", "own\r\n");
  const std::string own = dos_name_of("zentrix-e2e-m");
  ASSERT_NE(own.find('~'), std::string::npos) << own;
  CHDIR(own);
  // Other folders of the same stem appear, all sorting before the first one.
  for (const char* n : {"zentrix-e2e-a", "zentrix-a", "Zentrix-e2e-z", "zentrix-", "zentrix-e2e-l"})
    drive->file(std::string(n) + "/own.txt", "other\r\n");

  EXPECT_EQ(dos_name_of("zentrix-e2e-m"), own);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, "C:\\" + own);
  EXPECT_EQ(text_of("OWN.TXT"), "own") << "the current directory is still the first folder";
  EXPECT_EQ(text_of("\\" + own + "\\OWN.TXT"), "own");
  ASSERT_EQ(write_text("hdob.cnf", "cnf"), 0);
  EXPECT_EQ(drive->read("zentrix-e2e-m/hdob.cnf"), "cnf");

  // Every folder has a name of its own, and each leads to its folder.
  std::set<std::string> names;
  for (auto& s : find_all("\\*.*", DIRECTORY)) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    if (s.name != own) {
      EXPECT_EQ(text_of("\\" + s.name + "\\OWN.TXT"), "other") << s.name;
    }
  }
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(DosFs, AGoneEntryLeavesItsAliasUnresolved) {
  drive->file("Long Folder Name/in.txt", "in\r\n");
  drive->file("Long File Name.text", "file\r\n");
  const std::string folder = dos_name_of("Long Folder Name"), file = dos_name_of("Long File Name.text");
  CHDIR(folder);
  std::filesystem::remove_all(drive->host("Long Folder Name"));
  std::filesystem::remove(drive->host("Long File Name.text"));
  drive->file("Long Folder Name 2/in.txt", "other\r\n");
  drive->file("Long Folder/in.txt", "other\r\n");
  drive->file("Long File Name.text2", "other\r\n");
  EXPECT_NE(dos_name_of("Long Folder Name 2"), folder);
  EXPECT_NE(dos_name_of("Long Folder"), folder);

  // The current directory is gone: nothing is read from or written into another folder.
  EXPECT_EQ(reset_result("IN.TXT"), 3);
  EXPECT_EQ(write_text("HDOB.CNF", "x"), 3);
  EXPECT_FALSE(drive->exists("Long Folder Name 2/HDOB.CNF"));
  EXPECT_FALSE(drive->exists("Long Folder/HDOB.CNF"));
  CHDIR("\\");
  {
    CheckedIo checked;
    CHDIR(folder);
    EXPECT_EQ(IORESULT(), 3);
  }
  SearchRec s;
  FINDFIRST(folder + "\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);

  EXPECT_EQ(reset_result(file), 2);
  uint8_t a = 0;
  EXPECT_EQ(get_attributes(file, a), 2);
  EXPECT_EQ(delete_file(file), 2);
  FINDFIRST(file, ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  // A host file named like the gone entry's alias does not take the alias over.
  std::string like_alias = file;
  for (char& ch : like_alias) ch = char(std::tolower(uint8_t(ch)));
  drive->file(like_alias, "impostor\r\n");
  EXPECT_NE(dos_name_of(like_alias), file);
  EXPECT_EQ(reset_result(file), 2);

  // Made again through its alias, the entry gets its own host name back.
  ASSERT_EQ(write_text(file, "again"), 0);
  EXPECT_EQ(drive->read("Long File Name.text"), "again");
  EXPECT_EQ(drive->read(like_alias), "impostor\r\n");
  EXPECT_EQ(dos_name_of("Long File Name.text"), file);
  drive->file("Long Folder Name/in.txt", "back\r\n");
  EXPECT_EQ(dos_name_of("Long Folder Name"), folder);
  EXPECT_EQ(text_of(folder + "\\IN.TXT"), "back");
}

TEST_F(DosFs, NamesThatDifferOnlyInCase) {
  // Seen together, the first in byte order has the 8.3 name.
  drive->file("both/README.TXT", "upper\r\n");
  drive->file("both/ReadMe.txt", "mixed\r\n");
  EXPECT_EQ(dos_name_of("both/README.TXT"), "README.TXT");
  EXPECT_NE(dos_name_of("both/ReadMe.txt").find('~'), std::string::npos);
  EXPECT_EQ(text_of("BOTH\\" + dos_name_of("both/ReadMe.txt")), "mixed");

  // A name that comes later does not take the 8.3 name from the one that has it.
  drive->file("later/ReadMe.txt", "mixed\r\n");
  EXPECT_EQ(dos_name_of("later/ReadMe.txt"), "README.TXT");
  drive->file("later/README.TXT", "upper\r\n");
  EXPECT_EQ(dos_name_of("later/ReadMe.txt"), "README.TXT");
  EXPECT_EQ(text_of("LATER\\README.TXT"), "mixed");
  const std::string alias = dos_name_of("later/README.TXT");
  EXPECT_NE(alias.find('~'), std::string::npos) << alias;
  EXPECT_EQ(text_of("LATER\\" + alias), "upper");

  // Gone, an 8.3 name goes to the next case variant of it, as when a tool
  // writes the file again in other case.
  drive->file("again/readme.txt", "old\r\n");
  EXPECT_EQ(text_of("AGAIN\\README.TXT"), "old");
  std::filesystem::remove(drive->host("again/readme.txt"));
  drive->file("again/ReadMe.TXT", "new\r\n");
  EXPECT_EQ(dos_name_of("again/ReadMe.TXT"), "README.TXT");
  EXPECT_EQ(text_of("AGAIN\\README.TXT"), "new");
}

TEST_F(DosFs, NamesOutsideCodePage437GetAliasesOfTheirOwn) {
  const std::vector<std::string> hosts = {
      "\xE6\x97\xA5\xE6\x9C\xAC.txt",  // two CJK characters
      "\xE4\xB8\xAD\xE5\x9B\xBD.txt",  // two others
      "\xFF\xFE.txt",                  // no UTF-8 at all
      "\xCE\xB1\xCE\xB2\xCE\xB3.txt",  // Greek letters, not all in code page 437
  };
  std::map<std::string, std::string> alias;
  for (auto& h : hosts) {
    drive->file(h, h + "\r\n");
    alias[h] = dos_name_of(h);
  }
  drive->file("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "new\r\n");  // one more sorting near them
  std::set<std::string> distinct;
  for (auto& h : hosts) {
    EXPECT_TRUE(is_valid_83(alias[h])) << alias[h];
    EXPECT_EQ(dos_name_of(h), alias[h]);
    EXPECT_EQ(text_of(alias[h]), h);
    distinct.insert(alias[h]);
  }
  EXPECT_EQ(distinct.size(), hosts.size());
}

TEST_F(DosFs, AliasesDependOnTheHostNameOnlyNotOnItsNeighbours) {
  drive->file("one/Long File Name.text");
  drive->file("two/Long File Aardvark.text");
  drive->file("two/Long File Name.text");
  drive->file("two/Long File.text");
  const std::string alias = dos_name_of("one/Long File Name.text");
  EXPECT_EQ(dos_name_of("two/Long File Name.text"), alias);
  // A new run, with the neighbours made first, gives the same alias.
  std::string root = drive->root();
  unmount_all_drives();
  ASSERT_TRUE(mount_drive('C', root));
  drive->file("three/Long File Aardvark.text");
  drive->file("three/Long File.text");
  drive->file("three/Long File Name.text");
  EXPECT_EQ(dos_name_of("three/Long File Name.text"), alias);
  EXPECT_EQ(dos_name_of("two/Long File Name.text"), alias);
}

}  // namespace
