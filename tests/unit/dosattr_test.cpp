// The DOS view: attributes as host files keep them.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, ReadOnlyIsTheOwnersWriteBit) {
  drive->file("a.txt", "x");
  drive->dir("ordner");
  const std::string a = drive->host("a.txt"), dir = drive->host("ordner");
  auto mode = [](const std::string& h) {
    struct stat st;
    ::stat(h.c_str(), &st);
    return st.st_mode & 07777;
  };
  ::chmod(a.c_str(), 0664);
  EXPECT_EQ(set_attributes("A.TXT", READONLY | ARCHIVE), 0);
  EXPECT_EQ(mode(a), 0464u) << "the group's and the others' bits stay";
  uint8_t at = 0;
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
  EXPECT_EQ(at, READONLY | ARCHIVE);
  EXPECT_EQ(reset_result("A.TXT"), 0);
  EXPECT_EQ(write_text("A.TXT", "y"), 5) << "even for root";
  EXPECT_EQ(set_attributes("A.TXT", ARCHIVE), 0);
  EXPECT_EQ(mode(a), 0664u) << "back to what the mode had";

  // A directory has none: its mode is neither shown nor changed, and a
  // folder without its owner's write bit is a plain directory (10h).
  ::chmod(dir.c_str(), 0775);
  EXPECT_EQ(set_attributes("ORDNER", READONLY), 0);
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
  EXPECT_EQ(mode(dir), 0555u);
}

TEST_F(DosFs, HiddenSystemAndArchiveAreKeptInTheExtendedAttribute) {
  drive->file("a.txt", "x");
  drive->file(".dot", "x");
  drive->dir("ordner");
  const std::string a = drive->host("a.txt");
  if (::setxattr(a.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user attributes here";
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
    const std::string name = c.name == std::string("DOT") ? dot : c.name;
    SCOPED_TRACE(name + " " + std::to_string(c.set));
    EXPECT_EQ(set_attributes(name, c.set), 0);
    uint8_t at = 0;
    EXPECT_EQ(get_attributes(name, at), 0);
    EXPECT_EQ(at, c.shows);
    if (c.kept) {
      std::string host = drive->host(c.name == std::string("A.TXT") ? "a.txt" : "ordner");
      char buf[16] = {};
      ASSERT_GT(::getxattr(host.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1), 0);
      EXPECT_STREQ(buf, c.kept);
    }
  }
  // A search leaves out what is kept hidden unless asked, and a written file keeps it.
  EXPECT_EQ(set_attributes("A.TXT", HIDDEN | ARCHIVE), 0);
  EXPECT_TRUE(find_all("A.TXT", 0).empty());
  EXPECT_EQ(find_all("A.TXT", HIDDEN), (std::vector<Seen>{{"A.TXT", HIDDEN | ARCHIVE}}));
  ASSERT_EQ(write_text("A.TXT", "neu"), 0);
  uint8_t at = 0;
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
  EXPECT_EQ(at, HIDDEN | ARCHIVE);
  // A value of another program's, not "0x..", counts as none kept.
  ::setxattr(a.c_str(), "user.DOSATTRIB", "\x03\x00binary", 8, 0);
  EXPECT_EQ(get_attributes("A.TXT", at), 0);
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
  if (ram.mounted()) {
    std::ofstream(ram.path() + "/file.txt") << "x";
    ASSERT_TRUE(mount_drive('R', ram.path()));
    where.push_back("R:\\FILE.TXT");
  }
  for (const std::string& p : where) {
    SCOPED_TRACE(p);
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
    const std::vector<Row>& rows = shows == SYSFILE ? fifo : file;
    for (auto& r : rows) {
      EXPECT_EQ(set_attributes(p, r.set), r.result) << int(r.set);
      EXPECT_EQ(get_attributes(p, at), 0);
      EXPECT_EQ(at, r.then) << int(r.set);
    }
  }
  if (!ram.mounted()) GTEST_SKIP() << "ramfs could not be mounted: only the FIFO was tried";
}

}  // namespace
