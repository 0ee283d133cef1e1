// Symbolic links in the DOS view: deleting one removes the link and nothing
// else; an attribute change never reaches through it to the file it names;
// a search leaves out those that lead out of the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"
#include "tempdrive.h"

using namespace plat;
using testutil::TempDrive;

namespace {

class DosLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    install_headless();
    drive = std::make_unique<TempDrive>();
    outside = std::make_unique<TempDrive>('Z');  // only a host folder: unmounted below
    unmount_all_drives();
    mount_drive('C', drive->root());
    CHDIR("C:\\");
    drive->file("ro.dat", "ro");
    ::chmod(drive->host("ro.dat").c_str(), 0444);
    drive->file("rw.dat", "rw");
    ::chmod(drive->host("rw.dat").c_str(), 0644);
    drive->dir("sub");
    outside->file("far.dat", "far");
    ::chmod(outside->host("far.dat").c_str(), 0444);
  }
  void TearDown() override {
    drive.reset();
    outside.reset();
  }
  void link(const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), drive->host(name).c_str()), 0);
  }
  std::unique_ptr<TempDrive> drive, outside;
};

}  // namespace

TEST_F(DosLinks, DeletingALinkRemovesOnlyTheLink) {
  struct Case {
    const char* what;
    std::string target;
  } cases[] = {
      {"read-only file in the drive", drive->host("ro.dat")},
      {"read-only file outside every drive", outside->host("far.dat")},
      {"nothing", drive->host("missing.dat")},
      {"folder", drive->host("sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    link(c.target, "l.dat");
    EXPECT_EQ(delete_file("L.DAT"), 0);
    EXPECT_FALSE(drive->has_entry("l.dat"));
  }
  EXPECT_EQ(drive->mode("ro.dat"), 0444u);
  EXPECT_EQ(outside->mode("far.dat"), 0444u);
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("sub")));
  // A read-only file of its own is still protected.
  EXPECT_EQ(delete_file("RO.DAT"), doserr::kAccessDenied);
  EXPECT_TRUE(drive->has_entry("ro.dat"));
}

TEST_F(DosLinks, AttributesNeverChangeALinksTarget) {
  struct Case {
    const char* target;
    uint8_t attr;
    int result;
    mode_t mode;  // the target's afterwards
  } cases[] = {
      {"ro.dat", ARCHIVE, doserr::kAccessDenied, 0444},
      {"ro.dat", READONLY, 0, 0444},  // nothing to change
      {"rw.dat", READONLY, doserr::kAccessDenied, 0644},
      {"rw.dat", ARCHIVE, 0, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.attr));
    link(drive->host(c.target), "l.dat");
    EXPECT_EQ(set_attributes("L.DAT", c.attr), c.result);
    EXPECT_EQ(drive->mode(c.target), c.mode);
    ASSERT_EQ(::unlink(drive->host("l.dat").c_str()), 0);
  }
  link(outside->host("far.dat"), "l.dat");
  EXPECT_NE(set_attributes("L.DAT", ARCHIVE), 0);
  EXPECT_EQ(outside->mode("far.dat"), 0444u);
  // The file itself still takes them.
  EXPECT_EQ(set_attributes("RO.DAT", ARCHIVE), 0);
  EXPECT_EQ(drive->mode("ro.dat"), 0644u);
}

TEST_F(DosLinks, SearchesLeaveOutLinksThatLeadOutOfTheDrive) {
  drive->dir("sub/deeper");
  outside->dir("elsewhere");
  struct Case {
    std::string target, name;
    bool listed;
  } cases[] = {
      {outside->host("elsewhere"), "out", false},  // a folder of another tree
      {"../..", "sub/up2", false},                  // above the drive's root
      {"/", "root", false},
      {outside->host("far.dat"), "far.dat", false},  // a file outside
      {"sub", "in", true},                           // a folder of the drive
      {"..", "sub/back", true},
      {"rw.dat", "rw2.dat", true},
  };
  for (const Case& c : cases) link(c.target, c.name);
  std::vector<std::string> root, sub;
  SearchRec s;
  for (FINDFIRST("C:\\*.*", ANYFILE, s); DOSERROR == 0; FINDNEXT(s)) root.push_back(s.Name.str());
  for (FINDFIRST("C:\\SUB\\*.*", ANYFILE, s); DOSERROR == 0; FINDNEXT(s)) sub.push_back(s.Name.str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dos = c.name;
    for (char& ch : dos) ch = ch == '/' ? '\\' : char(std::toupper(uint8_t(ch)));
    const std::vector<std::string>& in = dos.rfind("SUB\\", 0) == 0 ? sub : root;
    const std::string last = dos.substr(dos.rfind('\\') + 1);
    EXPECT_EQ(std::count(in.begin(), in.end(), last), c.listed ? 1 : 0);
    // Typed by name it is what it always was: inside it opens, outside it is refused.
    uint8_t a = 0;
    EXPECT_EQ(get_attributes("C:\\" + dos, a), c.listed ? 0 : doserr::kAccessDenied);
  }
  EXPECT_EQ(std::count(root.begin(), root.end(), "SUB"), 1);
  EXPECT_EQ(std::count(sub.begin(), sub.end(), "DEEPER"), 1);
}
