// The DOS view: drive letters, the start directory and host paths through the drives.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, HostPathsSeenThroughTheDrives) {
  drive->dir("Work/Long Folder");
  EXPECT_EQ(dos_path_of_host(drive->host("Work/Long Folder")), "C:\\WORK\\LO5F4A~1");
  EXPECT_EQ(dos_path_of_host(drive->root()), "C:\\");
  // The host's root lies under no mounted drive, and such a path gives an empty string.
  EXPECT_EQ(dos_path_of_host("/"), "");
  // D alone is given and the start directory lies inside it, so D (4, counting A as 1) becomes the
  // current drive and shows the start one folder below its root.
  ASSERT_TRUE(mount_drives(parse_drives("D=" + drive->host("Work")), drive->host("Work/Long Folder"), false));
  EXPECT_EQ(current_drive(), 4);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, "D:\\LO5F4A~1");
  // A folder gone since the setting was read.
  EXPECT_FALSE(mount_drives({{'D', "/no/such/folder"}}, "/", false));
}

TEST_F(DosFs, TheStartDirectoryAsTheDrivesShowIt) {
  // 150 characters of host path: deeper than any DOS directory.
  std::string deep = "install";
  while (deep.size() < 150) deep += "/verzeichnis";
  drive->dir(deep);
  drive->dir("inner/work");
  drive->dir("other/work");
  const std::string root = drive->root();
  // A start directory outside every drive, or too deep, gets the next free letter with its parent
  // as that drive's root: with C and D both on inner, other/work becomes E:\WORK. An empty
  // new_root leaves the host folder unchecked.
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
    // The starting text shows that parse_drives itself empties bad when every entry is good.
    std::string bad = "untouched";
    ASSERT_TRUE(mount_drives(parse_drives(c.mapping, &bad), c.cwd, false));
    EXPECT_EQ(bad, "");
    EXPECT_EQ(current_drive(), c.drive);
    PStr<255> d;
    GETDIR(0, d);
    std::string want = c.dir;
    // VERZEI~1 marks the place in the table; dos_name_of gives the real short name, through the
    // drives just mounted.
    if (want == "D:\\VERZEI~1") want = "D:\\" + dos_name_of(deep);
    EXPECT_EQ(d, want);
    if (!c.new_root.empty()) {
      EXPECT_EQ(drive_root(c.drive), c.new_root);
    }
    // ".." leads out of a start directory of its own drive.
    CHDIR("..");
    GETDIR(0, d);
    if (c.drive != 3) {
      EXPECT_EQ(d, std::string(1, char('A' + c.drive - 1)) + ":\\");
    }
    IORESULT();
  }
  // The program reads its data files from there.
  drive->file(deep + "/hd4.gew", "17\r\n");
  ASSERT_TRUE(mount_drives(parse_drives("C=" + root), drive->host(deep), false));
  EXPECT_EQ(text_of("HD4.GEW"), "17");
  EXPECT_EQ(text_of(FEXPAND("HD4.GEW").view()), "17");
  ASSERT_EQ(write_text("hd0.gew", "neu"), 0);
  EXPECT_EQ(drive->read(deep + "/hd0.gew"), "neu");
  EXPECT_EQ(dos_path_of_host(drive->host(deep + "/hd0.gew")), "D:\\" + dos_name_of(deep) + "\\HD0.GEW");
}

TEST_F(DosFs, DriveEntriesThatCannotBeUsedAreNamed) {
  const std::string root = drive->root();
  drive->file("afile", "");
  for (const std::string& entry : std::vector<std::string>{"D=x", "D=.", "DD=" + root, "E=/missing/folder", "F=", "=" + root, "1=" + root,
                            "G=" + root + "/afile", "C=/", "h=" + root}) {
    SCOPED_TRACE(entry);
    std::string bad;
    EXPECT_TRUE(mount_drives(parse_drives("C=" + root + "," + entry + ",H=" + root, &bad), root, false));
    // Of two entries for one letter the first wins and the later is named: C=/ loses to the C
    // before it, but h= takes the letter from the H= that follows, as small and capital letters
    // count alike.
    EXPECT_EQ(bad, entry == "h=" + root ? "H=" + root : entry);
    EXPECT_TRUE(drive_exists(3)) << "the good entries are still mounted";
    EXPECT_TRUE(drive_exists(8));
  }
}

}  // namespace
