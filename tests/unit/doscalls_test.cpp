// The DOS view: the DOS calls on paths, directories, disk space, delete and rename.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

// The numbers depend on the order of the calls: names without a path are looked up from the
// current directory, which changes on the way, and RO.DAT loses its read-only attribute at the
// end.
TEST_F(DosFs, ErrorNumbers) {
  tree();
  // While this object lives, a failed call leaves its number for IORESULT. Without one the failure
  // throws ProgramExit, as the test after this one shows.
  CheckedIo checked;
  // FileMode is global, so it is put back before anything else can open a file with the borrowed
  // mode. The file is closed only if the open succeeded.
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
  // A rewrite that succeeded would create the file. All uses below expect a refusal, so the tree
  // stays as it was.
  auto rewrite_error = [](std::string_view name) {
    File f;
    f.assign(name);
    f.rewrite(1);
    int e = IORESULT();
    if (e == 0) f.close();
    return e;
  };
  // 2 means the last name is missing in a directory that exists. 3 means the way there is wrong,
  // which includes a plain file used as a directory.
  EXPECT_EQ(reset_error("MISSING.TXT", 0), 2);
  EXPECT_EQ(reset_error("NODIR\\README.TXT", 0), 3);
  EXPECT_EQ(reset_error("README.TXT\\X", 0), 3);
  EXPECT_EQ(reset_error("GAMES", 0), 5);
  // Mode 2 asks for writing too and meets the read-only attribute; mode 0 only reads, so the same
  // file opens.
  EXPECT_EQ(reset_error("RO.DAT", 2), 5);
  EXPECT_EQ(reset_error("RO.DAT", 0), 0);
  EXPECT_EQ(reset_error("Q:\\README.TXT", 0), 3);
  EXPECT_EQ(rewrite_error("RO.DAT"), 5);
  EXPECT_EQ(rewrite_error("NODIR\\NEW.TXT"), 3);
  // A name that is no 8.3 name is refused, never cut into another name.
  EXPECT_EQ(rewrite_error("TOOLONGNAME.TXT"), 3);
  // Looks for both the name in full and the name cut to eight characters, so neither form was
  // created.
  EXPECT_FALSE(drive->exists("TOOLONGNAME.TXT"));
  EXPECT_FALSE(drive->exists("TOOLONGN.TXT"));
  EXPECT_EQ(reset_error("README.TXTX", 0), 2);

  CHDIR("NOWHERE");
  EXPECT_EQ(IORESULT(), 3);
  // The same unmapped drive gives 15 here but 3 when a file on it is opened.
  CHDIR("Q:\\");
  EXPECT_EQ(IORESULT(), 15);
  CHDIR("README.TXT");
  EXPECT_EQ(IORESULT(), 3);
  MKDIR("GAMES");
  EXPECT_EQ(IORESULT(), 5);
  // RMDIR refuses the current directory with 16, so GAMES must be entered first. The paths then
  // need their leading backslash, because they would otherwise start inside GAMES.
  CHDIR("GAMES");
  RMDIR("\\GAMES");
  EXPECT_EQ(IORESULT(), 16);
  RMDIR("\\GAMES\\NOTHERE");
  EXPECT_EQ(IORESULT(), 3);
  CHDIR("\\");

  SearchRec s;
  // DOSERROR tells a missing directory (3) from an existing one in which nothing matches (18).
  FINDFIRST("NODIR\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST("*.XYZ", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  EXPECT_EQ(delete_file("RO.DAT"), 5);
  EXPECT_EQ(delete_file("MISSING.TXT"), 2);
  EXPECT_EQ(delete_file("GAMES"), 5);
  // Setting ARCHIVE alone takes READONLY away, after which the delete refused above succeeds.
  EXPECT_EQ(set_attributes("RO.DAT", ARCHIVE), 0);
  EXPECT_EQ(delete_file("RO.DAT"), 0);
  EXPECT_FALSE(drive->exists("ro.dat"));
}

// No CheckedIo is in scope here, so the 3 that IORESULT would give becomes the exit code.
TEST_F(DosFs, UncheckedFailureEndsTheProgramWithItsNumber) {
  try {
    CHDIR("NOWHERE");
    FAIL() << "no end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  // The error address outlives the exception, so it is cleared before the next test.
  error_address().reset();
}

TEST_F(DosFs, DirectoriesPerDriveAndPathSyntax) {
  tree();
  // The second drive is a host folder inside the first one, so both roots lie in the same
  // temporary folder.
  auto second = std::filesystem::path(drive->root()) / "second";
  std::filesystem::create_directories(second / "Data");
  ASSERT_TRUE(mount_drive('d', second.string()));
  PStr<255> d;
  CHDIR("games\\save");
  // GETDIR takes 0 for the current drive and 3 for C:, so a directory can be read without
  // switching to its drive.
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
  // D: stands in \DATA, one level down: the first ".." reaches the root and the second has nowhere
  // to go.
  CHDIR("D:..\\..");
  EXPECT_EQ(IORESULT(), 3) << "no reaching above D:'s root";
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
  // FEXPAND works on the text and needs no such file: \A\C does not exist here. From C:\GAMES,
  // "..\..\x" stays at the root and gives C:\X, where CHDIR refuses a step above it with 3.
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
  // The parts are cut to what their strings hold: LONGERNAME.TEXT gives eight characters of name
  // and four of extension, the dot included. A dot inside a directory, as in \A.B\C, starts no
  // extension.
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
  // A hit in the current directory comes back as the bare name, one from the list with its
  // directory in front.
  EXPECT_EQ(FSEARCH("HERE.TXT", ""), "HERE.TXT");
  // The missing C:\NONE is passed over, and C:\BIN wins over C:\OTHER because it stands first. A
  // backslash is added only where the entry lacks one.
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\NONE;C:\\BIN;C:\\OTHER"), "C:\\BIN\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("TOOL.EXE", "C:\\OTHER\\"), "C:\\OTHER\\TOOL.EXE");
  EXPECT_EQ(FSEARCH("BIN", ""), "") << "directories are not found";
  EXPECT_EQ(FSEARCH("NONE.EXE", "C:\\BIN"), "");
}

TEST_F(DosFs, DiskSpaceAndAttributes) {
  // Drives count from 1 for A:, with 0 for the current one. A letter without a drive, here Z: and
  // A:, gives -1.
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
  // DIRECTORY cannot be given to a file through its attributes.
  EXPECT_EQ(set_attributes("A.TXT", DIRECTORY), 5);
  EXPECT_EQ(get_attributes("B.TXT", a), 2);
  EXPECT_EQ(get_attributes("X\\B.TXT", a), 3);
  EXPECT_EQ(get_attributes("", a), 3) << "an empty name names nothing";
}

TEST_F(DosFs, MakeRemoveRenameAndErase) {
  drive->file("a.txt", "a");
  CheckedIo checked;
  MKDIR("NEU");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("NEU")));
  MKDIR("NEU\\TIEF");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(rename_file("A.TXT", "NEU\\B.TXT"), 0);
  EXPECT_EQ(drive->read("NEU/B.TXT"), "a");
  EXPECT_FALSE(drive->exists("a.txt"));
  EXPECT_EQ(rename_file("NEU\\TIEF", "NEU\\FLACH"), 0) << "a directory too";
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("NEU/FLACH")));
  File f;
  f.assign("NEU\\B.TXT");
  // The rename also moves the file variable to the new name, so the erase below removes C.TXT
  // without another assign.
  f.rename("NEU\\C.TXT");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(drive->read("NEU/C.TXT"), "a");
  f.erase();
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(drive->exists("NEU/C.TXT"));
  // The files are gone by now, but FLACH still lies in NEU, so it has to be removed first.
  RMDIR("NEU");
  EXPECT_EQ(IORESULT(), 5) << "not empty";
  RMDIR("NEU\\FLACH");
  EXPECT_EQ(IORESULT(), 0);
  RMDIR("NEU");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(drive->exists("NEU"));
}

TEST_F(DosFs, PermissionsAsAPlainUser) {
  // The drive's folder must be open to nobody; each case has its own folder.
  ::chmod(drive->root().c_str(), 0755);
  // Only root can give files to another owner, and permission bits do not hold root back. The DOS
  // calls therefore run as a plain user, and rows that need a second owner are skipped without
  // root.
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
  // Results come back as bare numbers in the order they are pushed. The rows below are matched by
  // position, so a new step needs its row at the same place.
  auto found = testutil::as_plain_user([&] {
    std::vector<int> r;
    // Started below a folder that cannot be listed: no crash, the names are found.
    mount_drives(parse_drives("C=" + base), base + "/locked/work", false);
    PStr<255> d;
    GETDIR(0, d);
    r.push_back(d == "C:\\LOCKED\\WORK");
    r.push_back(reset_result("..\\IN.TXT"));
    r.push_back(reset_result("..\\in.txt"));
    r.push_back(reset_result("..\\MISSING.TXT"));
    SearchRec s;
    FINDFIRST("..\\*.*", ANYFILE, s);
    r.push_back(DOSERROR);
    // From here on CHDIR and MKDIR may fail and report through IORESULT.
    CheckedIo checked;
    CHDIR("C:\\");
    r.push_back(IORESULT());
    r.push_back(reset_result("SHUT\\X.TXT"));
    CHDIR("SHUT");
    r.push_back(IORESULT());
    // The CHDIR into SHUT is expected to fail, so the current directory is still the root, where
    // NONE.TXT lies.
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
    // Packs result and attributes into one number: success leaves just the attributes, while an
    // error 5 would add 1280.
    r.push_back(get_attributes("MINE.TXT", a) * 256 + a);
    r.push_back(write_text("WORK\\NEW.TXT", "mine"));
    return r;
  });
  ASSERT_TRUE(found) << "the child did not finish";
  // Whether HIDDEN can be kept depends on the host's file system, so the expected values follow
  // this probe.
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
  ASSERT_EQ(found->size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].needs_root && !root) continue;
    int want = rows[i].want;
    // Row 15 is the hiding of MINE.TXT, refused with 5 where no user attributes can be kept. The
    // row after it then expects the attributes without HIDDEN.
    if (i == 15 && !xattrs) want = 5;
    EXPECT_EQ((*found)[i], want) << rows[i].what;
  }
  EXPECT_EQ(drive->read("theirs.txt"), "root's");
  EXPECT_TRUE(drive->exists("ro/old.txt"));
  if (!root) GTEST_SKIP() << "not root: the cases of another owner were left out";
}

TEST_F(DosFs, DiskSpaceIsInBytes) {
  testutil::SmallMount small("tmpfs", "size=4m");
  if (!small.mounted()) {
    // Without a disk of a known size: the same figures the host gives.
    struct statvfs v;
    ASSERT_EQ(::statvfs(drive->root().c_str(), &v), 0);
    // statvfs counts blocks in units of f_frsize, so the product is in bytes.
    EXPECT_EQ(DISKSIZE(3), int64_t(v.f_blocks) * int64_t(v.f_frsize));
    GTEST_SKIP() << "no tmpfs of our own on this machine";
  }
  ASSERT_TRUE(mount_drive('D', small.path()));
  EXPECT_EQ(DISKSIZE(4), 4 * 1024 * 1024);
  EXPECT_EQ(DISKFREE(4), 4 * 1024 * 1024);
  // The stream is a temporary and closes at the end of this statement, so the whole megabyte is
  // written before the free space is read.
  std::ofstream(small.path() + "/mb") << std::string(1024 * 1024, 'x');
  EXPECT_EQ(DISKFREE(4), 3 * 1024 * 1024);
}

}  // namespace
