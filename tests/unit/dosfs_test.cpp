/*
 * Checks how a host folder looks when it is mounted as a DOS drive: 8.3 names and aliases,
 * searches, paths, attributes, times, disk space and error numbers. Most tests use a fixture with
 * a temporary drive C:, change the host side directly, and then look at it through the DOS calls,
 * or the other way round. DOSERROR, IORESULT, FileMode, the mounted drives and the current
 * directories are shared by the whole process, so results are read right after the call that sets
 * them. Within a CheckedIo an error waits until IORESULT reads it; without one it ends the program
 * by an exception.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <utime.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "hostfaults.h"
#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/machine.h"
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
  // The cast is needed because a uint8_t would be printed as a character and not as a number.
  return o << s.name << "/" << std::hex << int(s.attr);
}

// Every entry a search gives, in the order it gives them.
std::vector<Seen> find_all(std::string_view pattern, uint8_t attr) {
  std::vector<Seen> out;
  // The record carries the search from one call to the next, so the same one must be handed to
  // FINDNEXT.
  SearchRec s;
  FINDFIRST(pattern, attr, s);
  while (DOSERROR == 0) {
    out.push_back({s.Name.str(), s.Attr});
    FINDNEXT(s);
  }
  // 18 is the ordinary end of a search. Any other number, such as 3 for a missing folder, means
  // the list is not complete and fails the test.
  EXPECT_EQ(DOSERROR, 18);
  return out;
}
// The same by name: entries come in the host directory's own order.
std::vector<Seen> find_sorted(std::string_view pattern, uint8_t attr) {
  std::vector<Seen> out = find_all(pattern, attr);
  std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
  return out;
}

// Gives the first line without its line end. There is no CheckedIo here, so unless the caller has
// one, a file that cannot be opened ends the test with ProgramExit.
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
  // Nothing is open after a failed rewrite, so the attempt ends here. Later failures need no check
  // of their own: the first one waits and is returned after the close.
  if (int e = IORESULT()) return e;
  // No line end is added, so callers compare the host file with exactly the text they passed.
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
  // Closing a file that did not open would itself be an error, 103, and leave that waiting for the
  // next call.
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
  // One entry for each kind of name: two that differ only in case, long ones, a leading dot, a
  // character inside and characters outside the code page, and one without extension. With them
  // come a read-only file, a hidden folder and a nested one.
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
    // A path that no drive shows gives an empty string, which is passed on. Otherwise the part
    // after the last backslash is the entry's own name.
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
  // An alias here is two characters of the name, four hexadecimal digits, a tilde and a counter,
  // which fills the eight places exactly: LO8674~1. README.TXT keeps its plain name, so ReadMe.txt
  // has to take an alias. A leading dot makes the entry hidden, and characters without a code page
  // form show as underscores.
  EXPECT_EQ(find_sorted("*.*", ANYFILE), want);

  // Each name leads back to its own host file, whatever case it is typed in.
  EXPECT_EQ(text_of("readme.txt"), "upper");
  EXPECT_EQ(text_of("RE8D96~1.TXT"), "mixed");
  EXPECT_EQ(text_of("c:\\lo8674~1.tex"), "long");
  EXPECT_EQ(text_of("LO74BD~1.TXT"), "second long");
  EXPECT_EQ(text_of("pr6839~1"), "dot");
  EXPECT_EQ(text_of("b\x84r.txt"), "umlaut");  // typed with a lower-case ä
  EXPECT_EQ(text_of("__33C9~1.TXT"), "cjk");

  // The aliases stay the same from search to search.
  EXPECT_EQ(find_sorted("*.*", ANYFILE), want);
}

TEST_F(DosFs, AttributeMaskSelectsHiddenAndDirectoriesOnlyWhenAsked) {
  tree();
  std::vector<std::string> plain, dirs;
  // Mask 0 leaves out folders and hidden entries but not read-only files: RO.DAT is listed.
  for (auto& s : find_sorted("*.*", 0)) plain.push_back(s.name);
  EXPECT_EQ(plain, (std::vector<std::string>{"B\x8eR.TXT", "LO74BD~1.TXT", "LO8674~1.TEX", "NOEXT", "RE8D96~1.TXT",
                                             "README.TXT", "RO.DAT", "__33C9~1.TXT"}));
  // Asking for folders adds them to the plain files instead of replacing those, so the loop has to
  // pick them out. The folder .cache stays away because HIDDEN was not asked for.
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
  // A question mark also matches a missing character at the end of a part, so GAME?.SAV finds
  // GAME.SAV. Whatever follows an asterisk within its part is ignored: A*B.TXT finds AXXXX.TXT. A
  // pattern without a dot asks for an empty extension. Letters compare without case, ä and Ä of
  // the code page included, but an overlong name in a pattern is not cut to fit.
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
  // Each file holds its own number, so that what is read through an alias tells which host file it
  // belongs to.
  for (int i = 0; i < 600; ++i) drive->file("many/a long name " + std::to_string(i) + ".dat", std::to_string(i));
  auto all = find_all("MANY\\*.*", ANYFILE);
  EXPECT_EQ(all.size(), 1202u);  // with "." and ".."
  std::set<std::string> names, counted_on;
  for (auto& s : all) {
    names.insert(s.name);
    std::size_t tilde = s.name.find('~');
    // Gathers the aliases whose counter is not 1. The dot belongs to the comparison: without it,
    // ~10 to ~19 would be taken for ~1.
    if (tilde != std::string::npos && s.name.compare(tilde, 3, "~1.") != 0) counted_on.insert(s.name);
  }
  EXPECT_EQ(names.size(), all.size()) << "every entry has a name of its own";
  EXPECT_TRUE(names.count("FILE599.DAT"));
  // So many long names of one stem share a hash; the counter tells them apart.
  ASSERT_FALSE(counted_on.empty());
  for (const std::string& dos : counted_on)
    for (std::string name : {dos, dos.substr(0, dos.find('~')) + "~1.DAT"}) {
      // The circle is closed here: alias to contents, contents to host name, and host name back to
      // the alias. The ~1 of the same hash is tried as well, since it is the one a wrong lookup
      // would most likely give.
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
    // FileMode is global, so the mode of the caller is put back before the result is looked at.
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
  // A file in the place of a folder counts as a missing path, not as a missing file.
  EXPECT_EQ(reset_error("README.TXT\\X", 0), 3);
  EXPECT_EQ(reset_error("GAMES", 0), 5);
  // The read-only file is refused for reading and writing, mode 2, but opens for reading in the
  // next line.
  EXPECT_EQ(reset_error("RO.DAT", 2), 5);
  EXPECT_EQ(reset_error("RO.DAT", 0), 0);
  EXPECT_EQ(reset_error("Q:\\README.TXT", 0), 3);
  EXPECT_EQ(rewrite_error("RO.DAT"), 5);
  EXPECT_EQ(rewrite_error("NODIR\\NEW.TXT"), 3);
  // A name that is no 8.3 name is refused, never cut into another name.
  EXPECT_EQ(rewrite_error("TOOLONGNAME.TXT"), 3);
  EXPECT_FALSE(drive->exists("TOOLONGNAME.TXT"));
  EXPECT_FALSE(drive->exists("TOOLONGN.TXT"));
  // Looking for a name that is not 8.3 finds nothing and gives 2, while creating one above gives
  // 3.
  EXPECT_EQ(reset_error("README.TXTX", 0), 2);

  CHDIR("NOWHERE");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("Q:\\");
  // An unknown drive has a number of its own in CHDIR, 15; opening a file there gave 3.
  EXPECT_EQ(IORESULT(), 15);
  CHDIR("README.TXT");
  EXPECT_EQ(IORESULT(), 3);
  MKDIR("GAMES");
  EXPECT_EQ(IORESULT(), 5);
  CHDIR("GAMES");
  // The folder is the current directory at this moment, and this alone makes the number 16. The
  // root is made current again below so that the following names start from there.
  RMDIR("\\GAMES");
  EXPECT_EQ(IORESULT(), 16);
  RMDIR("\\GAMES\\NOTHERE");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("\\");

  SearchRec s;
  FINDFIRST("NODIR\\*.*", ANYFILE, s);
  // A folder that is missing is told apart from a search that finds nothing: 3 here, 18 below.
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST("*.XYZ", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  EXPECT_EQ(delete_file("RO.DAT"), 5);
  EXPECT_EQ(delete_file("MISSING.TXT"), 2);
  EXPECT_EQ(delete_file("GAMES"), 5);
  // Setting ARCHIVE alone takes READONLY away, and only then can the file be deleted.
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
  // The deliberate failure should not leave its error address behind for the tests that follow.
  error_address().reset();
}

TEST_F(DosFs, DirectoriesPerDriveAndPathSyntax) {
  tree();
  auto second = std::filesystem::path(drive->root()) / "second";
  std::filesystem::create_directories(second / "Data");
  // The drive letter may be given in lower case. The folder also lies below C:, so one host folder
  // is seen through two drives.
  ASSERT_TRUE(mount_drive('d', second.string()));
  PStr<255> d;
  CHDIR("games\\save");
  // Drive number 0 means the current drive; 1 is A:, so 3 always asks for C:.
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
  // A drive without a path only switches to it; its current directory stays as it was.
  CHDIR("C:");
  EXPECT_EQ(current_drive(), 3);
  CheckedIo checked;
  // D: stands in \DATA, so the first ".." reaches its root and the second would go above it.
  CHDIR("D:..\\..");
  EXPECT_EQ(IORESULT(), 3) << "no reaching above D:'s root";
}

TEST_F(DosFs, NoPathReachesOutsideTheDrives) {
  // The folder lies beside the drive's root and not below it. The process number keeps parallel
  // runs apart.
  auto outside = std::filesystem::path(drive->root()).parent_path() / ("zentrix-outside-" + std::to_string(::getpid()));
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "x";
  drive->dir("inner");
  ASSERT_TRUE(mount_drive('E', drive->host("inner")));
  // The link itself is inside E: but its target is not, so going by names alone would lead out of
  // the drive.
  std::filesystem::create_symlink(outside, drive->host("inner/link"));
  CheckedIo checked;
  CHDIR("E:\\..");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("E:\\LINK");
  // The entry is there but may not be entered, hence 5; climbing above the root gives 3.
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
  // Without a path the current directory is put in front, and ".." at the root stays there:
  // "..\..\x" from \GAMES gives C:\X. A slash counts as a backslash, and a closing backslash is
  // kept. An empty name gives the directory with a backslash, "." gives it without.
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

  // The three parts put together give the name again as long as nothing is too long. The directory
  // therefore keeps its last backslash or colon and the extension its dot; name and extension are
  // cut at 8 and 4 characters.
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
  // A hit in the current directory comes back as it was asked for, without a path.
  EXPECT_EQ(FSEARCH("HERE.TXT", ""), "HERE.TXT");
  // Folders that do not exist are passed over and the first hit wins. A backslash at the end of a
  // list entry is not doubled.
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\NONE;C:\\BIN;C:\\OTHER"), "C:\\BIN\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\OTHER\\"), "C:\\OTHER\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("BIN", ""), "") << "directories are not found";
  EXPECT_EQ(FSEARCH("NONE.EXE", "C:\\BIN"), "");
}

TEST(DosTime, PackAndUnpack) {
  // The high word holds the date as year - 1980, month and day in 7, 4 and 5 bits; the low word
  // holds hour, minute and half the seconds in 5, 6 and 5. 1E65h is thus year 15, month 3, day 5,
  // and 4A6Bh is 9:19 with 11 * 2 = 22 seconds. From 2044 on the top bit is set and the number is
  // negative.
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
  // Month and day come out as 0, which is no real date, and are not corrected.
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(0), uint16_t(0)));
}

TEST_F(DosFs, SearchRecordsCarrySizeAndLocalDateOfTheHostFile) {
  drive->file("old.txt", "12345");
  drive->file("new.txt", "1234567");
  auto set_time = [&](const char* name, int y, int mo, int d, int h, int mi, int s) {
    struct tm tm {};
    tm.tm_year = y - 1900; tm.tm_mon = mo - 1; tm.tm_mday = d; tm.tm_hour = h; tm.tm_min = mi; tm.tm_sec = s;
    // With -1 the C library finds out itself whether daylight saving time held on that day, so the
    // local hour stays the one given.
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
  // The file was set to second 1. DOS counts in steps of two seconds, so 0 comes back.
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
            std::make_tuple(uint16_t(1991), uint16_t(3), uint16_t(5), uint16_t(9), uint16_t(5), uint16_t(0)));
  FINDFIRST("OLD.TXT", 0, s);
  UNPACKTIME(s.Time, dt);
  // 1975 cannot be stored in a DOS date and is held at the earliest day there is.
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(1), uint16_t(1)));
}

TEST_F(DosFs, DiskSpaceAndAttributes) {
  EXPECT_GT(DISKSIZE(0), 0);
  EXPECT_GE(DISKSIZE(3), DISKFREE(3));
  // -1 stands for a drive that is not there; 26 is Z: and 1 is A:.
  EXPECT_EQ(DISKSIZE(26), -1);
  EXPECT_EQ(DISKFREE(1), -1);
  drive->file("a.txt", "x");
  uint8_t a = 0;
  EXPECT_EQ(get_attributes("A.TXT", a), 0);
  EXPECT_EQ(a, ARCHIVE);
  EXPECT_EQ(set_attributes("A.TXT", READONLY | ARCHIVE), 0);
  EXPECT_EQ(get_attributes("A.TXT", a), 0);
  EXPECT_EQ(a, READONLY | ARCHIVE);
  // A file cannot be turned into a folder, so this bit is refused instead of being ignored.
  EXPECT_EQ(set_attributes("A.TXT", DIRECTORY), 5);
  EXPECT_EQ(get_attributes("B.TXT", a), 2);
  EXPECT_EQ(get_attributes("X\\B.TXT", a), 3);
  EXPECT_EQ(get_attributes("", a), 3) << "an empty name names nothing";
}

TEST_F(DosFs, HostPathsSeenThroughTheDrives) {
  drive->dir("Work/Long Folder");
  EXPECT_EQ(dos_path_of_host(drive->host("Work/Long Folder")), "C:\\WORK\\LO5F4A~1");
  EXPECT_EQ(dos_path_of_host(drive->root()), "C:\\");
  // The host's root lies above the drive, so no DOS path leads to it.
  EXPECT_EQ(dos_path_of_host("/"), "");
  // The new mapping covers the start folder, so D: becomes current and stands in it. The alias is
  // the same one that C: showed for this folder.
  ASSERT_TRUE(mount_drives("D=" + drive->host("Work"), drive->host("Work/Long Folder"), false));
  EXPECT_EQ(current_drive(), 4);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, "D:\\LO5F4A~1");
  // A mapping to a folder that does not exist makes the call report failure.
  EXPECT_FALSE(mount_drives("D=/no/such/folder", "/", false));
}

TEST_F(DosFs, AnAliasKeepsItsEntryWhenNamesAppearBesideIt) {
  drive->file("zentrix-e2e-m/own.txt", "own\r\n");
  const std::string own = dos_name_of("zentrix-e2e-m");
  ASSERT_NE(own.find('~'), std::string::npos) << own;
  // From here on the current directory rests on the alias. Should the alias pass to another
  // folder, relative names would end up there.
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
    // insert reports false for a name that is already in the set, which would mean two folders
    // under one alias.
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    if (s.name != own) {
      EXPECT_EQ(text_of("\\" + s.name + "\\OWN.TXT"), "other") << s.name;
    }
  }
  // The five folders added later and the first one.
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(DosFs, AGoneEntryLeavesItsAliasUnresolved) {
  drive->file("Long Folder Name/in.txt", "in\r\n");
  drive->file("Long File Name.text", "file\r\n");
  const std::string folder = dos_name_of("Long Folder Name"), file = dos_name_of("Long File Name.text");
  CHDIR(folder);
  // The folder is removed on the host while it is the DOS current directory, so DOS is not told of
  // it. The names made afterwards are close to the old ones, to tempt a lookup into a wrong match.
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

  // Here the folder is there and only the file is gone: 2 for opening and 18 for a search.
  EXPECT_EQ(reset_result(file), 2);
  uint8_t a = 0;
  EXPECT_EQ(get_attributes(file, a), 2);
  EXPECT_EQ(delete_file(file), 2);
  FINDFIRST(file, ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  // A host file named like the gone entry's alias does not take the alias over.
  std::string like_alias = file;
  // The cast keeps characters above 127 from reaching tolower as negative numbers, which it does
  // not accept.
  for (char& ch : like_alias) ch = char(std::tolower(uint8_t(ch)));
  drive->file(like_alias, "impostor\r\n");
  EXPECT_NE(dos_name_of(like_alias), file);
  EXPECT_EQ(reset_result(file), 2);

  // Made again through its alias, the entry gets its own host name back.
  ASSERT_EQ(write_text(file, "again"), 0);
  EXPECT_EQ(drive->read("Long File Name.text"), "again");
  EXPECT_EQ(drive->read(like_alias), "impostor\r\n");
  EXPECT_EQ(dos_name_of("Long File Name.text"), file);
  // Making the folder again from the host side also gives it its old alias back.
  drive->file("Long Folder Name/in.txt", "back\r\n");
  EXPECT_EQ(dos_name_of("Long Folder Name"), folder);
  EXPECT_EQ(text_of(folder + "\\IN.TXT"), "back");
}

TEST_F(DosFs, NamesThatDifferOnlyInCase) {
  // Seen together, the first in byte order has the 8.3 name.
  drive->file("both/README.TXT", "upper\r\n");
  drive->file("both/ReadMe.txt", "mixed\r\n");
  // Both files are there before the first look at the folder, so byte order decides: in the second
  // place 'E' comes before 'e'.
  EXPECT_EQ(dos_name_of("both/README.TXT"), "README.TXT");
  EXPECT_NE(dos_name_of("both/ReadMe.txt").find('~'), std::string::npos);
  EXPECT_EQ(text_of("BOTH\\" + dos_name_of("both/ReadMe.txt")), "mixed");

  // A name that comes later does not take the 8.3 name from the one that has it.
  drive->file("later/ReadMe.txt", "mixed\r\n");
  // This look has to come before the second file is made, as it is what gives ReadMe.txt the 8.3
  // name.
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
  // Reading the file binds README.TXT to the old spelling first; otherwise there would be nothing
  // to pass on after the removal.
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
    // The names are taken before the extra neighbour appears and compared after it, which shows
    // that a new entry does not shift them.
    alias[h] = dos_name_of(h);
  }
  drive->file("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "new\r\n");  // one more sorting near them
  std::set<std::string> distinct;
  for (auto& h : hosts) {
    EXPECT_TRUE(is_valid_83(alias[h])) << alias[h];
    EXPECT_EQ(dos_name_of(h), alias[h]);
    // Each file holds its own host name, so a mixed-up alias would show at once.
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
  // Unmounting stands for the end of a run. The root was copied before, as the same folder is
  // mounted again right after it.
  unmount_all_drives();
  ASSERT_TRUE(mount_drive('C', root));
  drive->file("three/Long File Aardvark.text");
  drive->file("three/Long File.text");
  // Made last here and second in the folder before, the file shows that the order of creation does
  // not matter either.
  drive->file("three/Long File Name.text");
  EXPECT_EQ(dos_name_of("three/Long File Name.text"), alias);
  EXPECT_EQ(dos_name_of("two/Long File Name.text"), alias);
}

TEST_F(DosFs, TheStartDirectoryAsTheDrivesShowIt) {
  // 150 characters of host path: deeper than any DOS directory.
  std::string deep = "install";
  while (deep.size() < 150) deep += "/verzeichnis";
  drive->dir(deep);
  drive->dir("inner/work");
  drive->dir("other/work");
  const std::string root = drive->root();
  // A start folder inside a mapped drive is shown there. One outside, or too deep for a DOS path,
  // gets the next free letter, with the folder above it as the root: other/work becomes D:\WORK.
  // That is why ".." still works there.
  struct Case {
    const char* name;
    std::string mapping, cwd;
    int drive;
    const char* dir;           // GETDIR(0)
    std::string new_root;      // the host folder behind a drive of its own
  } cases[] = {
      {"InsideADrive", "C=" + root, root + "/inner/work", 3, "C:\\INNER\\WORK", ""},
      {"TheDrivesRoot", "C=" + root, root, 3, "C:\\", ""},
      {"OutsideEveryDrive", "C=" + root + "/inner", root + "/other/work", 4, "D:\\WORK", root + "/other"},
      {"DeeperThanDos", "C=" + root, drive->host(deep), 4, "D:\\VERZEI~1", ""},
      {"NextFreeLetter", "C=" + root + "/inner,D=" + root + "/inner", root + "/other/work", 5, "E:\\WORK",
       root + "/other"},
  };
  CheckedIo checked;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = "untouched";
    ASSERT_TRUE(mount_drives(c.mapping, c.cwd, false, &bad));
    // With good entries only, the name of a bad one is not written to.
    EXPECT_EQ(bad, "untouched");
    EXPECT_EQ(current_drive(), c.drive);
    PStr<255> d;
    GETDIR(0, d);
    std::string want = c.dir;
    // The alias carries a hash, so the drive is asked for the real one.
    if (want == "D:\\VERZEI~1") want = "D:\\" + dos_name_of(deep);
    EXPECT_EQ(d, want);
    if (!c.new_root.empty()) {
      EXPECT_EQ(drive_root(c.drive), c.new_root);
    }
    // ".." leads out of a start directory of its own drive.
    CHDIR("..");
    GETDIR(0, d);
    if (c.drive != 3) {
      // Drive 4 gives the letter 'A' + 3 = 'D'.
      EXPECT_EQ(d, std::string(1, char('A' + c.drive - 1)) + ":\\");
    }
    // In the root, ".." may have failed. Reading the result clears it, as a waiting error would
    // block the calls of the next row.
    IORESULT();
  }
  // The program reads its data files from there.
  drive->file(deep + "/hd4.gew", "17\r\n");
  ASSERT_TRUE(mount_drives("C=" + root, drive->host(deep), false));
  EXPECT_EQ(text_of("HD4.GEW"), "17");
  // The full name from FEXPAND must lead to the same file as the short one, although the host path
  // is far too long for DOS.
  EXPECT_EQ(text_of(FEXPAND("HD4.GEW").view()), "17");
  ASSERT_EQ(write_text("hd0.gew", "neu"), 0);
  EXPECT_EQ(drive->read(deep + "/hd0.gew"), "neu");
  EXPECT_EQ(dos_path_of_host(drive->host(deep + "/hd0.gew")), "D:\\" + dos_name_of(deep) + "\\HD0.GEW");
}

TEST_F(DosFs, DriveEntriesThatCannotBeUsedAreNamed) {
  const std::string root = drive->root();
  drive->file("afile", "");
  // The kinds of bad entry: a relative folder, two letters, a folder that is missing or not named,
  // no letter at all, a digit for a letter, and a file instead of a folder.
  for (const std::string& entry : std::vector<std::string>{"D=x", "D=.", "DD=" + root, "E=/missing/folder", "F=", "=" + root, "1=" + root,
                            "G=" + root + "/afile"}) {
    SCOPED_TRACE(entry);
    std::string bad;
    // The bad entry stands between two good ones, so H: shows that mounting goes on after it.
    EXPECT_FALSE(mount_drives("C=" + root + "," + entry + ",H=" + root, root, false, &bad));
    EXPECT_EQ(bad, entry);
    EXPECT_TRUE(drive_exists(3)) << "the good entries are still mounted";
    EXPECT_TRUE(drive_exists(8));
  }
}

TEST_F(DosFs, NoPathIsCutIntoAnotherName) {
  // "C:\", six folders of 8 characters and one of 9: 66, as deep as DOS goes.
  std::string deepest = "levelaxx/levelbxx/levelcxx/leveldxx/levelexx/levelfxx/abcdefg.i";
  std::string below = deepest + "/levelhxx";
  drive->dir(below);
  std::string dos = dos_path_of_host(drive->host(deepest));
  // 3 for the drive and root, 6 * 8 for the folders, 9 for the last one and 6 backslashes between
  // them make 66.
  ASSERT_EQ(dos.size(), 66u);
  CheckedIo checked;
  CHDIR(dos);
  EXPECT_EQ(IORESULT(), 0);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, dos);
  CHDIR("LEVELHXX");
  EXPECT_EQ(IORESULT(), 3) << "one level more is deeper than DOS goes";
  // The folder could be made on the host but never be entered from DOS, so it is refused and
  // nothing is created.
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
  // 66 + 9 + 4 = 79 characters, just within the limit, though the folder itself is too deep to
  // become the current directory.
  FINDFIRST("LEVELHXX\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(s.Name, ".");
  // A.TX is one character longer than the pattern before: 80, and so it is refused although the
  // file is there.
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
  // Puts the name with its NUL at the start of the transfer segment, points DS:DX to it and calls
  // function 43h with AL = 0, which reads the attributes. The carry flag tells whether AX holds an
  // error number, so 0 means success.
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
  // Each "\." adds two characters without leading anywhere else: 4 + 61 * 2 = 126.
  std::string dots = "C:\\X";
  while (dots.size() < 126) dots += "\\.";
  EXPECT_EQ(attr43(dots), 0) << "126 characters that name the folder";
  EXPECT_EQ(attr43(dots + "\\"), 3);
  // 134 characters. The folder exists, so a plain missing file would give 2; the 3 shows that the
  // name was refused as a whole.
  EXPECT_EQ(attr43(dots + "\\MISSING"), 3);
}

TEST_F(DosFs, PathsDosRefuses) {
  tree();
  CheckedIo checked;
  // A backslash at the end, after a file or a folder, and two in a row make the path invalid.
  // Opening, asking for attributes and CHDIR agree on it with 3.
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
  // ".", ".." and SAVE.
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
    // The line written before is gone: the device is at its end as soon as it is opened.
    t.reset();
    EXPECT_TRUE(t.eof());
    t.close();
    // Starts from a value no entry would show, so that the 0 below must have been written by the
    // call.
    uint8_t a = 0xFF;
    EXPECT_EQ(get_attributes(p, a), 0) << "it exists";
    EXPECT_EQ(a, 0);
    EXPECT_EQ(delete_file(p), 5);
    EXPECT_EQ(set_attributes(p, 0), 5);
  }
  // Writing to the device has left the host file of the same name alone.
  EXPECT_EQ(drive->read("nul"), "a host file named like the device");
  for (const char* p : {"CON", "prn", "AUX.TXT", "COM1", "LPT3.X", "C:\\GAMES\\CON"}) {
    SCOPED_TRACE(p);
    // These devices are known by name too, but unlike NUL they cannot be opened as files, so the
    // answer is 5 and not 2.
    EXPECT_EQ(reset_result(p), 5);
    EXPECT_EQ(write_text(p, "x"), 5);
    EXPECT_EQ(delete_file(p), 5);
  }
  EXPECT_EQ(reset_result("NODIR\\NUL"), 3) << "the folder must be there";
  // A device is no folder, so nothing can lie below it.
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

TEST_F(DosFs, MakeRemoveRenameAndErase) {
  drive->file("a.txt", "a");
  CheckedIo checked;
  MKDIR("NEU");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("NEU")));
  MKDIR("NEU\\TIEF");
  EXPECT_EQ(IORESULT(), 0);
  // Renaming into another folder moves the file.
  EXPECT_EQ(rename_file("A.TXT", "NEU\\B.TXT"), 0);
  EXPECT_EQ(drive->read("NEU/B.TXT"), "a");
  EXPECT_FALSE(drive->exists("a.txt"));
  EXPECT_EQ(rename_file("NEU\\TIEF", "NEU\\FLACH"), 0) << "a directory too";
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("NEU/FLACH")));
  File f;
  f.assign("NEU\\B.TXT");
  f.rename("NEU\\C.TXT");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(drive->read("NEU/C.TXT"), "a");
  // erase works on the name the file object has now: after the rename that is C.TXT, not the B.TXT
  // it was assigned.
  f.erase();
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(drive->exists("NEU/C.TXT"));
  RMDIR("NEU");
  // FLACH is still inside; the removal works after it has been taken out.
  EXPECT_EQ(IORESULT(), 5) << "not empty";
  RMDIR("NEU\\FLACH");
  EXPECT_EQ(IORESULT(), 0);
  RMDIR("NEU");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(drive->exists("NEU"));
}

TEST_F(DosFs, ReadOnlyIsTheOwnersWriteBit) {
  drive->file("a.txt", "x");
  drive->dir("ordner");
  const std::string a = drive->host("a.txt"), dir = drive->host("ordner");
  auto mode = [](const std::string& h) {
    struct stat st;
    ::stat(h.c_str(), &st);
    // The mask drops the bits that tell the file type and keeps only the permissions.
    return st.st_mode & 07777;
  };
  ::chmod(a.c_str(), 0664);
  EXPECT_EQ(set_attributes("A.TXT", READONLY | ARCHIVE), 0);
  // Only the owner's write bit, 0200, is taken away: 0664 becomes 0464.
  EXPECT_EQ(mode(a), 0464u) << "the group's and the others' bits stay";
  uint8_t at = 0;
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
  EXPECT_EQ(at, READONLY | ARCHIVE);
  EXPECT_EQ(reset_result("A.TXT"), 0);
  // The host would let root write in spite of the mode, so the refusal has to come from the
  // attribute.
  EXPECT_EQ(write_text("A.TXT", "y"), 5) << "even for root";
  EXPECT_EQ(set_attributes("A.TXT", ARCHIVE), 0);
  EXPECT_EQ(mode(a), 0664u) << "back to what the mode had";

  // A directory has none: its mode is neither shown nor changed, and a
  // folder without its owner's write bit is a plain directory (10h).
  ::chmod(dir.c_str(), 0775);
  EXPECT_EQ(set_attributes("ORDNER", READONLY), 0);
  // The call reports success but the mode is untouched.
  EXPECT_EQ(mode(dir), 0775u);
  for (mode_t m : {0555, 0500, 0755}) {
    SCOPED_TRACE(m);
    ::chmod(dir.c_str(), m);
    EXPECT_EQ(get_attributes("ORDNER", at), 0);
    EXPECT_EQ(at, DIRECTORY);
    EXPECT_EQ(find_all("ORDNER", DIRECTORY), (std::vector<Seen>{{"ORDNER", DIRECTORY}}));
  }
  ::chmod(dir.c_str(), 0555);
  EXPECT_EQ(set_attributes("ORDNER", 0), 0);
  // The other way round as well: clearing the attributes does not make the folder writable.
  EXPECT_EQ(mode(dir), 0555u);
}

TEST_F(DosFs, HiddenSystemAndArchiveAreKeptInTheExtendedAttribute) {
  drive->file("a.txt", "x");
  drive->file(".dot", "x");
  drive->dir("ordner");
  const std::string a = drive->host("a.txt");
  // Tries first whether the file system takes user attributes at all, as the checks below read
  // them directly.
  if (::setxattr(a.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user attributes here";
  // The text kept is the attribute byte in hexadecimal without READONLY, which the file's mode
  // already holds: all four bits together are 27h, and 0x26 is kept. The rows for one file build
  // on each other, so each must replace the value before it completely.
  struct Case {
    const char* name;
    uint8_t set, shows;
    const char* kept;
  } cases[] = {
      {"A.TXT", HIDDEN | ARCHIVE, HIDDEN | ARCHIVE, "0x22"},
      {"A.TXT", SYSFILE, SYSFILE, "0x04"},
      {"A.TXT", READONLY | HIDDEN | SYSFILE | ARCHIVE, READONLY | HIDDEN | SYSFILE | ARCHIVE, "0x26"},
      {"A.TXT", 0, 0, "0x00"},
      {"ORDNER", HIDDEN, DIRECTORY | HIDDEN, "0x02"},
      // A directory keeps HIDDEN and SYSTEM only; ARCHIVE is let go.
      {"ORDNER", HIDDEN | SYSFILE | ARCHIVE, DIRECTORY | HIDDEN | SYSFILE, "0x06"},
      {"ORDNER", ARCHIVE, DIRECTORY, "0x00"},
      {"DOT", ARCHIVE, HIDDEN | ARCHIVE, nullptr},  // the name makes it hidden
  };
  const std::string dot = dos_name_of(".dot");
  for (auto& c : cases) {
    // DOT only marks the row; the real name is the alias asked for above.
    const std::string name = c.name == std::string("DOT") ? dot : c.name;
    SCOPED_TRACE(name + " " + std::to_string(c.set));
    EXPECT_EQ(set_attributes(name, c.set), 0);
    uint8_t at = 0;
    EXPECT_EQ(get_attributes(name, at), 0);
    EXPECT_EQ(at, c.shows);
    if (c.kept) {
      std::string host = drive->host(c.name == std::string("A.TXT") ? "a.txt" : "ordner");
      char buf[16] = {};
      // getxattr adds no NUL, so one byte of the zeroed buffer is held back for it.
      ASSERT_GT(::getxattr(host.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1), 0);
      EXPECT_STREQ(buf, c.kept);
    }
  }
  // A search leaves out what is kept hidden unless asked, and a written file keeps it.
  EXPECT_EQ(set_attributes("A.TXT", HIDDEN | ARCHIVE), 0);
  EXPECT_TRUE(find_all("A.TXT", 0).empty());
  EXPECT_EQ(find_all("A.TXT", HIDDEN), (std::vector<Seen>{{"A.TXT", HIDDEN | ARCHIVE}}));
  // The file is written anew, and the attributes kept beside its contents must outlast that.
  ASSERT_EQ(write_text("A.TXT", "neu"), 0);
  uint8_t at = 0;
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
  EXPECT_EQ(at, HIDDEN | ARCHIVE);
  // A value of another program's, not "0x..", counts as none kept.
  ::setxattr(a.c_str(), "user.DOSATTRIB", "\x03\x00binary", 8, 0);
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
  // With nothing usable kept, a plain file shows the default, ARCHIVE.
  EXPECT_EQ(at, ARCHIVE);
  // Another program's ARCHIVE on a directory does not make it "any other"
  // kind of entry.
  ::setxattr(drive->host("ordner").c_str(), "user.DOSATTRIB", "0x30", 4, 0);
  EXPECT_EQ(get_attributes("ORDNER", at), 0);
  EXPECT_EQ(at, DIRECTORY);
}

TEST_F(DosFs, WhereNothingCanBeKeptOnlyHiddenAndSystemAreRefused) {
  // A FIFO keeps no attributes anywhere; a file on ramfs has no user attributes.
  ASSERT_EQ(::mkfifo(drive->host("pipe").c_str(), 0644), 0);
  testutil::SmallMount ram("ramfs", "");
  std::vector<std::string> where = {"C:\\PIPE"};
  // The second file system takes part only where the mount succeeded; otherwise the FIFO is tried
  // alone.
  if (ram.mounted()) {
    std::ofstream(ram.path() + "/file.txt") << "x";
    ASSERT_TRUE(mount_drive('R', ram.path()));
    where.push_back("R:\\FILE.TXT");
  }
  for (const std::string& p : where) {
    SCOPED_TRACE(p);
    // A FIFO is no regular file and shows as a system entry; the plain file shows ARCHIVE.
    const uint8_t shows = p == "C:\\PIPE" ? SYSFILE : ARCHIVE;
    uint8_t at = 0;
    EXPECT_EQ(get_attributes(p, at), 0);
    EXPECT_EQ(at, shows);
    struct Row {
      uint8_t set;
      int result;
      uint8_t then;
    };
    // What it shows anyway; ARCHIVE may go unkept, HIDDEN and SYSTEM may
    // not; a refused call changes nothing, not even READONLY.
    const std::vector<Row> fifo = {
        {SYSFILE, 0, SYSFILE},           {SYSFILE | ARCHIVE, 0, SYSFILE},
        {0, 5, SYSFILE},                 {HIDDEN | SYSFILE, 5, SYSFILE},
        {READONLY | HIDDEN | SYSFILE, 5, SYSFILE}, {READONLY | SYSFILE, 0, READONLY | SYSFILE},
    };
    const std::vector<Row> file = {
        {ARCHIVE, 0, ARCHIVE},           {0, 0, ARCHIVE},
        {HIDDEN | ARCHIVE, 5, ARCHIVE},  {SYSFILE | ARCHIVE, 5, ARCHIVE},
        {READONLY | HIDDEN | ARCHIVE, 5, ARCHIVE}, {READONLY | ARCHIVE, 0, READONLY | ARCHIVE},
    };
    // The READONLY row that succeeds stands last in both tables, because its effect stays. The
    // refused row with READONLY before it must leave the entry as it was, which shows that the
    // check comes before the mode is changed.
    const std::vector<Row>& rows = shows == SYSFILE ? fifo : file;
    for (auto& r : rows) {
      EXPECT_EQ(set_attributes(p, r.set), r.result) << int(r.set);
      EXPECT_EQ(get_attributes(p, at), 0);
      EXPECT_EQ(at, r.then) << int(r.set);
    }
  }
  // The skip stands at the end, so the checks made with the FIFO still count.
  if (!ram.mounted()) GTEST_SKIP() << "ramfs could not be mounted: only the FIFO was tried";
}

TEST_F(DosFs, PermissionsAsAPlainUser) {
  // The drive's folder must be open to nobody; each case has its own folder.
  ::chmod(drive->root().c_str(), 0755);
  // Only root can give files to another owner and then act as somebody else, so several cases
  // depend on it.
  const bool root = ::geteuid() == 0;
  drive->file("locked/in.txt", "in\r\n");
  drive->dir("locked/work");
  drive->file("shut/x.txt", "x");
  drive->file("theirs.txt", "root's");
  drive->file("none.txt", "x");
  drive->dir("ro");
  drive->file("ro/old.txt", "x");
  drive->file("mine.txt", "mine");
  drive->dir("work");
  ::chmod(drive->host("locked").c_str(), 0711);  // enter, but not list (a home directory)
  ::chmod(drive->host("shut").c_str(), 0700);
  ::chmod(drive->host("none.txt").c_str(), 0);
  ::chmod(drive->host("ro").c_str(), 0555);
  ::chmod(drive->host("theirs.txt").c_str(), 0644);
  ::chmod(drive->host("mine.txt").c_str(), 0444);
  for (const char* own : {"mine.txt", "work"})
    if (root) {
      ASSERT_EQ(::chown(drive->host(own).c_str(), testutil::kNobody, testutil::kNobody), 0);
    }
  const std::string base = drive->root();
  // The calls run in a child process with other rights, where a failed expectation would not reach
  // this test. The child therefore gathers plain numbers and the parent compares them. Their order
  // must match the table below line by line.
  auto found = testutil::as_plain_user([&] {
    std::vector<int> r;
    // Started below a folder that cannot be listed: no crash, the names are found.
    mount_drives("C=" + base, base + "/locked/work", false);
    PStr<255> d;
    GETDIR(0, d);
    r.push_back(d == "C:\\LOCKED\\WORK");
    // Permission 0711 lets others pass through the folder but not list it. The name has to be
    // found by trying it on the host, since no listing can be searched.
    r.push_back(reset_result("..\\IN.TXT"));
    r.push_back(reset_result("..\\in.txt"));
    r.push_back(reset_result("..\\MISSING.TXT"));
    SearchRec s;
    FINDFIRST("..\\*.*", ANYFILE, s);
    // Listing is the one thing that must fail here, and with 5: the folder is there but may not be
    // read.
    r.push_back(DOSERROR);
    CheckedIo checked;
    CHDIR("C:\\");
    r.push_back(IORESULT());
    r.push_back(reset_result("SHUT\\X.TXT"));
    CHDIR("SHUT");
    r.push_back(IORESULT());
    r.push_back(reset_result("NONE.TXT"));
    r.push_back(write_text("RO\\NEW.TXT", "x"));
    r.push_back(delete_file("RO\\OLD.TXT"));
    MKDIR("RO\\NEU");
    r.push_back(IORESULT());
    r.push_back(rename_file("RO\\OLD.TXT", "RO\\NEW.TXT"));
    r.push_back(write_text("THEIRS.TXT", "mine now"));
    r.push_back(set_attributes("THEIRS.TXT", READONLY | ARCHIVE));
    r.push_back(set_attributes("MINE.TXT", READONLY | HIDDEN | ARCHIVE));
    uint8_t a = 0;
    // Error and attributes in one number: on success the error adds nothing and the attribute byte
    // stands alone.
    r.push_back(get_attributes("MINE.TXT", a) * 256 + a);
    r.push_back(write_text("WORK\\NEW.TXT", "mine"));
    return r;
  });
  ASSERT_TRUE(found) << "the child did not finish";
  // Whether HIDDEN can be kept depends on the file system, so the expected values follow from this
  // probe.
  const bool xattrs = ::setxattr(drive->host("work").c_str(), "user.probe", "1", 1, 0) == 0;
  struct Row {
    const char* what;
    int want;
    bool needs_root;
  } rows[] = {
      {"GETDIR below the unlistable folder", 1, false},
      {"a file there by its name", 0, false},
      {"the name typed in lower case", 0, false},
      {"a name that is not there", 2, false},
      {"listing the folder", 5, false},
      {"back to the root", 0, false},
      {"a file in a folder shut to others", 5, true},
      {"into that folder", 5, true},
      {"a file nobody may read", 5, true},
      {"creating in a read-only folder", 5, true},
      {"deleting there", 5, true},
      {"a folder there", 5, true},
      {"renaming there", 5, true},
      {"writing root's file", 5, true},
      {"making root's file read-only", 5, true},
      {"hiding one's own read-only file", 0, true},
      {"its attributes then", READONLY | (xattrs ? HIDDEN : 0) | ARCHIVE, true},
      {"writing into one's own folder", 0, true},
  };
  // An added or missing result would shift all rows after it, so the counts are compared first.
  ASSERT_EQ(found->size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].needs_root && !root) continue;
    int want = rows[i].want;
    // Row 15 hides a file. Without user attributes HIDDEN has no place to be kept, so the call is
    // refused with 5.
    if (i == 15 && !xattrs) want = 5;
    EXPECT_EQ((*found)[i], want) << rows[i].what;
  }
  // Looks at the host as well: the refused write, deletion and renaming must have left both files
  // as they were.
  EXPECT_EQ(drive->read("theirs.txt"), "root's");
  EXPECT_TRUE(drive->exists("ro/old.txt"));
  if (!root) GTEST_SKIP() << "not root: the cases of another owner were left out";
}

TEST_F(DosFs, SearchesLookAtEachEntryWhenItComes) {
  for (int i = 0; i < 20; ++i) drive->file("many/f" + std::to_string(i) + ".dat", "x");
  SearchRec s;
  FINDFIRST("MANY\\*.*", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  // What changes after the first answer shows in the entries still to come.
  for (int i = 0; i < 20; ++i) {
    std::string name = "many/f" + std::to_string(i) + ".dat";
    // The new text has 13 characters, the size counted below. The entry already given is left out,
    // so 19 of the 20 files change.
    if (s.Name.str() != "F" + std::to_string(i) + ".DAT") drive->file(name, "grown to 14 b");
  }
  std::string first = s.Name.str();
  int grown = 0, n = 1;
  // n starts at 1 for the entry FINDFIRST gave, and the comparison adds 1 for each entry of the
  // new size.
  for (FINDNEXT(s); DOSERROR == 0; FINDNEXT(s), ++n) grown += s.Size == 13;
  EXPECT_EQ(n, 20);
  EXPECT_EQ(grown, 19) << "every entry but the first, " << first;

  // Names that differ only in case: the first in byte order has the 8.3
  // name, whatever order the directory gives them in.
  drive->file("case/readme.txt", "lower");
  drive->file("case/ReadMe.txt", "mixed");
  drive->file("case/README.TXT", "upper");
  auto all = find_sorted("CASE\\*.*", 0);
  ASSERT_EQ(all.size(), 3u);
  // Among the three names, README.TXT sorts behind the two aliases.
  EXPECT_EQ(all[2].name, "README.TXT");
  EXPECT_EQ(text_of("CASE\\README.TXT"), "upper");

  // So too in a folder a search names in one pass once it has gone past its
  // first few hundred entries: the upper-case spelling (five bytes) has the
  // 8.3 name, the lower (three) an alias, wherever the two stand.
  for (int i = 0; i < 700; ++i) {
    drive->file("pairs/f" + std::to_string(i) + ".dat", "low");
    drive->file("pairs/F" + std::to_string(i) + ".DAT", "upper");
  }
  std::set<std::string> names;
  int pairs = 0;
  // The loop counts the entries, and the set shows that no name came twice: 700 files in two
  // spellings make 1400.
  for (FINDFIRST("PAIRS\\*.*", 0, s); DOSERROR == 0; FINDNEXT(s), ++pairs) {
    const std::string name = s.Name.str();
    names.insert(name);
    EXPECT_EQ(s.Size, name.find('~') == std::string::npos ? 5 : 3) << name;
  }
  EXPECT_EQ(pairs, 1400);
  EXPECT_EQ(names.size(), 1400u);
}

// Waits until a folder's times are old enough for the DOS view to trust them
// to show the next change (two seconds: the coarsest step of a file system's
// clock).  Until then it reads the folder again for every name it lacks.
void wait_until_settled(const std::string& folder) {
  // The times are read once, so the folder must not be changed while this waits.
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  for (;;) {
    // The coarse clock is the one the kernel takes file times from, so the two can be compared.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Whole seconds are compared, hence "more than two": for a change at 10.9 this returns from
    // 13.0 on, after 2.1 seconds. After 12.0 it would be only 1.1.
    if (now.tv_sec > std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec) + 2) return;
    ::usleep(100'000);
  }
}

TEST_F(DosFs, AFolderReadWholeIsReadAgainOnlyAfterItChanged) {
  // The aliases that names coming later will have, from a folder of their own.
  const std::vector<std::string> later = {"A Later Long Name.text", "Renamed Long Name.text", "later.dat"};
  std::map<std::string, std::string> alias;
  for (auto& h : later) {
    drive->file("probe/" + h);
    alias[h] = dos_name_of("probe/" + h);
  }
  // Read whole by a listing, and by a lookup of a name it does not have.
  const std::vector<std::string> folders = {"listed", "looked"};
  for (auto& f : folders) {
    drive->file(f + "/Long File Name.text", "first\r\n");
    for (int i = 0; i < 30; ++i) drive->file(f + "/file" + std::to_string(i) + ".dat");
  }
  // Without the wait the folders would be too young to be trusted and would be read again in any
  // case, which would hide a change that was missed.
  wait_until_settled(drive->host("listed"));
  wait_until_settled(drive->host("looked"));
  // 30 numbered files, the long name, "." and "..". One folder is now known from a listing, the
  // other from the failed lookup below.
  EXPECT_EQ(find_all("LISTED\\*.*", ANYFILE).size(), 33u);
  EXPECT_EQ(reset_result("LOOKED\\NOSUCH.TXT"), 2);

  // The first line of a file, or the error of opening it.
  auto line_of = [](const std::string& name) {
    int e = reset_result(name);
    return e ? "error " + std::to_string(e) : text_of(name);
  };
  for (auto& f : folders) {
    SCOPED_TRACE(f);
    const std::string dir = "\\" + upcase_name(f) + "\\";
    const std::string first = dos_name_of(f + "/Long File Name.text");
    // A miss has to stay a miss, and it comes just before the folder changes.
    EXPECT_EQ(line_of(dir + "NOSUCH.TXT"), "error 2");
    // What comes into the folder is found by the name it will show.
    drive->file(f + "/A Later Long Name.text", "later\r\n");
    EXPECT_EQ(line_of(dir + alias["A Later Long Name.text"]), "later");
    // Renamed on the host without any DOS call, so only the folder's times can show it. The new
    // alias must be found and the old one must be gone.
    std::filesystem::rename(drive->host(f + "/A Later Long Name.text"), drive->host(f + "/Renamed Long Name.text"));
    EXPECT_EQ(line_of(dir + alias["Renamed Long Name.text"]), "later");
    EXPECT_EQ(line_of(dir + alias["A Later Long Name.text"]), "error 2");
    drive->file(f + "/later.dat", "dat\r\n");
    EXPECT_EQ(line_of(dir + "LATER.DAT"), "dat");
    // The names given before keep their entries.
    EXPECT_EQ(line_of(dir + first), "first");
    EXPECT_EQ(dos_name_of(f + "/Long File Name.text"), first);
  }
}

TEST_F(DosFs, DatesBeyond2107AreHeldAt2107) {
  drive->file("future.txt", "x");
  struct tm tm {};
  tm.tm_year = 2200 - 1900;
  // Months count from 0 here, so 5 is June.
  tm.tm_mon = 5;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  struct utimbuf ut {std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(::utime(drive->host("future.txt").c_str(), &ut), 0);
  SearchRec s;
  FINDFIRST("FUTURE.TXT", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  DateTime dt;
  UNPACKTIME(s.Time, dt);
  // The last moment a DOS date can hold. Cut to its seven bits instead, 2200 - 1980 = 220 would
  // become 92 and show as 2072.
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
            std::make_tuple(uint16_t(2107), uint16_t(12), uint16_t(31), uint16_t(23), uint16_t(59), uint16_t(58)));
}

TEST_F(DosFs, DiskSpaceIsInBytes) {
  testutil::SmallMount small("tmpfs", "size=4m");
  if (!small.mounted()) {
    // Without a disk of a known size: the same figures the host gives.
    struct statvfs v;
    ASSERT_EQ(::statvfs(drive->root().c_str(), &v), 0);
    // statvfs counts its blocks in units of f_frsize, so this product is the size in bytes.
    EXPECT_EQ(DISKSIZE(3), int64_t(v.f_blocks) * int64_t(v.f_frsize));
    GTEST_SKIP() << "no tmpfs of our own on this machine";
  }
  ASSERT_TRUE(mount_drive('D', small.path()));
  EXPECT_EQ(DISKSIZE(4), 4 * 1024 * 1024);
  // The empty file system of 4 MB has all its space free.
  EXPECT_EQ(DISKFREE(4), 4 * 1024 * 1024);
  // The stream is a temporary and is closed at the end of this statement, so the whole megabyte
  // has been handed over before the free space is asked for.
  std::ofstream(small.path() + "/mb") << std::string(1024 * 1024, 'x');
  EXPECT_EQ(DISKFREE(4), 3 * 1024 * 1024);
}

}  // namespace
