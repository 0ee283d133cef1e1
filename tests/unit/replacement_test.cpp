// The replacement of a file written: whole at close, or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "hostfaults.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/runtime.h"
#include "platform/tempfile.h"
#include "platform/term/headless.h"
#include "dosview_fixture.h"
#include "tempdrive.h"


using namespace plat;
using namespace plat::literals;
using testutil::TempDrive;
using dosview_test::DosFile;

namespace {

TEST_F(DosFile, RewritingReplacesTheFileWholeAtClose) {
  drive->file("hdob.cnf", "old content");
  ::chmod(drive->host("hdob.cnf").c_str(), 0750);
  {
    File f;
    f.assign("HDOB.CNF");
    // A record size of 1 makes the counts of block_write bytes. The new content goes to a
    // temporary file, which takes the name over at close.
    f.rewrite(1);
    f.block_write("new", 3);
    EXPECT_EQ(drive->read("hdob.cnf"), "old content") << "nothing half-written is visible";
    f.close();
  }
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  EXPECT_EQ(std::filesystem::status(drive->host("hdob.cnf")).permissions(),
            std::filesystem::perms(0750));
  {
    // Leaving the scope without close drops the temporary file, so "lost" never reaches the name.
    File f;
    f.assign("HDOB.CNF");
    f.rewrite(1);
    f.block_write("lost", 4);
  }  // never closed: the old file stays
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  // Counts whatever is in the folder, so a leftover shows up under any name.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(drive->root())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(DosFile, TheRunningExecutableCanBeRewrittenInPlace) {
  // Any program that runs long enough will do. Linux refuses to open a running executable for
  // writing, so the write can succeed only if the file is replaced.
  std::filesystem::copy_file("/bin/sleep", drive->host("zen-trix.exe"));
  pid_t pid = ::fork();
  // The child becomes the copied program; _exit ends it without running the test's own cleanup if
  // that fails. The parent waits a moment, so that the program is running before its file is
  // touched.
  if (pid == 0) {
    ::execl(drive->host("zen-trix.exe").c_str(), "zen-trix.exe", "5", nullptr);
    ::_exit(127);
  }
  ::usleep(100000);
  File f;
  f.assign("ZEN-TRIX.EXE");
  f.reset(1);
  int32_t size = f.file_size();
  // Overwrites the last four bytes, so the length has to stay the same.
  f.seek(size - 4);
  f.block_write("OPTS", 4);
  f.close();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::string bytes = drive->read("zen-trix.exe");
  EXPECT_EQ(int32_t(bytes.size()), size);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "OPTS");
  // The replacement must remain a program that can be started.
  EXPECT_NE(std::filesystem::status(drive->host("zen-trix.exe")).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
}

// Tells replacing from writing in place: a file moved over a name brings its own inode along,
// while writing in place keeps the old one. Gives 0 if there is no such file.
ino_t inode_of(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The I/O result of the writing so far and that of the close after it, as
// one number: 1000 x the first, plus the second.
template <class F>
int closed(F& f) {
  // Read before close, because reading IORESULT also clears it, and otherwise the two reports
  // couldn't be told apart. A failure 101 in both gives 101101.
  int w = IORESULT();
  f.close();
  return w * 1000 + IORESULT();
}

// Ways a program writes a file, each ended with close.
struct Schreibweise {
  const char* name;
  std::function<int()> write;  // runs under CheckedIo and reads IORESULT as the program does
};
std::vector<Schreibweise> schreibweisen(const std::string& dos_name, std::size_t bytes) {
  // The lambdas below capture by copy, so they own their text and name and may run after this
  // function has returned.
  std::string text(bytes, 'x');
  return {
      {"TextRewrite",
       [=] {
         Text t;
         t.assign(dos_name);
         t.rewrite();
         t.write(text);
         return closed(t);
       }},
      {"TextAppend",
       [=] {
         Text t;
         t.assign(dos_name);
         t.append();
         t.write(text);
         return closed(t);
       }},
      {"RecordsAfterReset",
       [=] {
         File f;
         f.assign(dos_name);
         // Read and write access; it is a global that reset looks at, so it is set first.
         FileMode = 2;
         f.reset(1);
         // Starts inside the old content, so the file would be part old and part new if the failed
         // write showed.
         f.seek(5);
         // The count is 16 bits wide, so callers must stay below 65536 bytes; they use 300 and
         // 60000.
         f.block_write(text.data(), uint16_t(text.size()));
         return closed(f);
       }},
      {"BlockAfterRewrite",
       [=] {
         File f;
         f.assign(dos_name);
         f.rewrite(1);
         f.block_write(text.data(), uint16_t(text.size()));
         return closed(f);
       }},
  };
}

// A failed write, followed by close, keeps the file as it was and reports
// the failure at close too: the program may have read the first report
// away, as the balancing files do.
void expect_kept_after_failed_writes(const TempDrive& d, const std::string& dir, const std::string& rel,
                                     const std::string& dos_name) {
  const std::string old = "old content\r\n";
  for (auto& w : schreibweisen(dos_name, 300)) {
    SCOPED_TRACE(w.name);
    // Written afresh for each way, and before the inode is taken, so the cases don't depend on
    // each other.
    d.file(rel, old);
    ino_t before = inode_of(d.host(rel));
    // Has to be in force before the writing starts, so that a failure ends up in IORESULT for the
    // program to read.
    CheckedIo checked;
    // The disk write error 101 comes twice: from the writing itself and again from close.
    EXPECT_EQ(w.write(), 101 * 1000 + 101);
    EXPECT_EQ(d.read(rel), old);
    // The same inode shows the old file was never touched, not merely restored with equal content.
    EXPECT_EQ(inode_of(d.host(rel)), before);
    EXPECT_EQ(testutil::temporary_files(dir), 0);
  }
}

TEST_F(DosFile, AFailedWriteNeverCommits) {
  // The host stops every file at 40 bytes: the writes fail part way.
  testutil::FileSizeLimit limit(40);
  expect_kept_after_failed_writes(*drive, drive->root(), "data.txt", "DATA.TXT");
}

TEST_F(DosFile, AFullDiskNeverCommits) {
  testutil::SmallMount small("tmpfs", "size=64k");
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs of our own on this machine";
  ASSERT_TRUE(mount_drive('D', small.path()));
  std::filesystem::create_directories(small.path() + "/sub");
  const std::string old = "old content\r\n";
  // Of 65536 bytes, the 40000 of the fill file leave at most 25536, too few for 60000.
  for (auto& w : schreibweisen("D:\\SUB\\DATA.TXT", 60000)) {
    SCOPED_TRACE(w.name);
    std::ofstream(small.path() + "/sub/data.txt", std::ios::binary | std::ios::trunc) << old;
    // The disk is full but for a few kilobytes.
    std::ofstream(small.path() + "/fill", std::ios::binary | std::ios::trunc) << std::string(40000, 'f');
    ino_t before = inode_of(small.path() + "/sub/data.txt");
    CheckedIo checked;
    int r = w.write();
    // Just the report of close is fixed here; the one before it is left open and printed if the
    // check fails.
    EXPECT_EQ(r % 1000, 101) << r;
    std::ifstream in(small.path() + "/sub/data.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    EXPECT_EQ(inode_of(small.path() + "/sub/data.txt"), before);
    // A leftover would matter twice on a full disk, since it would keep the space taken.
    EXPECT_EQ(testutil::temporary_files(small.path() + "/sub"), 0);
  }
}

TEST_F(DosFile, TheReplacementKeepsModeOwnerAndExtendedAttributes) {
  drive->file("hdob.cnf", "old");
  const std::string host = drive->host("hdob.cnf");
  ::chmod(host.c_str(), 0640);
  // Not every file system takes such attributes, and only root may give a file away; what couldn't
  // be set up here isn't checked below.
  bool attrs = ::setxattr(host.c_str(), "user.zentrix", "kept", 4, 0) == 0;
  bool owner = ::geteuid() == 0 && ::chown(host.c_str(), 1234, 5678) == 0;
  ino_t before = inode_of(host);
  File f;
  f.assign("HDOB.CNF");
  f.rewrite(1);
  f.block_write("new", 3);
  f.close();
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  // Without this the checks below would prove nothing, because a file written in place keeps its
  // mode, owner and attributes anyway.
  EXPECT_NE(inode_of(host), before) << "replaced, not written over";
  struct stat st;
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (owner) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  if (attrs) {
    char buf[16] = {};
    // The value is stored without a closing zero, so the length is 4; the zeroed buffer supplies
    // the end that the string comparison needs.
    EXPECT_EQ(::getxattr(host.c_str(), "user.zentrix", buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "kept");
  }
}

TEST_F(DosFile, ASetIdFileWhoseOwnerCannotBeKeptIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  // Anyone may write it and its folder; only root may give it back to root.
  ASSERT_EQ(::chmod(drive->root().c_str(), 0777), 0);
  // The first two carry a set-user or set-group bit, which would take on another meaning under a
  // new owner. The third has none and may change hands.
  struct Fall {
    const char* name;
    mode_t mode;
    bool ersetzt;
  } faelle[] = {{"SUID.CNF", 04777, false}, {"SGID.CNF", 02777, false}, {"PLAIN.CNF", 0777, true}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string host = drive->host(f.name);
    drive->file(f.name, "old");
    ASSERT_EQ(::chmod(host.c_str(), f.mode), 0);
    // The writing runs without root's rights, while setting up and checking keep them. Its result
    // comes back as a list of numbers, and an empty optional means that there is none.
    auto found = testutil::as_plain_user([&] {
      CheckedIo checked;
      File g;
      g.assign(f.name);
      g.rewrite(1);
      g.block_write("new", 3);
      g.close();
      return std::vector<int>{IORESULT()};
    });
    ASSERT_TRUE(found.has_value());
    // Error 5 is "access denied".
    EXPECT_EQ((*found)[0], f.ersetzt ? 0 : 5);
    EXPECT_EQ(drive->read(f.name), f.ersetzt ? "new" : "old");
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    // For the plain file the owner isn't checked, since an ordinary user can't give the
    // replacement back to root.
    if (!f.ersetzt) {
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_mode & 07777, f.mode);
    }
  }
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
}

// Moving a new file over one name would leave the other name with the old content, so here the
// usual replacement gives way to writing in place.
TEST_F(DosFile, AFileOfSeveralLinksIsWrittenInPlace) {
  drive->file("hdob.cnf", "old content");
  ASSERT_EQ(::link(drive->host("hdob.cnf").c_str(), drive->host("other.lnk").c_str()), 0);
  ino_t before = inode_of(drive->host("hdob.cnf"));
  Text t;
  t.assign("HDOB.CNF");
  t.rewrite();
  t.write("new"_cp);
  t.close();
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  EXPECT_EQ(drive->read("other.lnk"), "new") << "the links stay one file";
  EXPECT_EQ(inode_of(drive->host("hdob.cnf")), before);
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);

  // The program's own file is not written at all then: the first write that
  // would change it is refused, before anything is copied.
  CheckedIo checked;
  File f;
  // The second argument marks the file as the program's own, which is what forbids writing in
  // place here.
  f.assign_host(drive->host("hdob.cnf"), true);
  f.reset(1);
  EXPECT_EQ(IORESULT(), 0);
  f.block_write("new", 3);
  EXPECT_EQ(IORESULT(), 0) << "what it holds already";
  // Starts behind the three bytes just matched, so it would lengthen the file.
  f.block_write("NEW", 3);
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  f.close();
  // Close reports the refusal again, although IORESULT had already been read.
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(drive->read("other.lnk"), "new");
}

TEST_F(DosFile, AFileGoneWhileOpenForWritingDoesNotComeBack) {
  struct Fall {
    const char* name;
    // Runs between the write and the close, when the new content still waits in the temporary
    // file.
    std::function<void(const TempDrive&)> meanwhile;
    const char* at_name;   // what the name holds afterwards (nullptr: nothing)
  } faelle[] = {
      {"DeletedOnTheHost", [](const TempDrive& d) { std::filesystem::remove(d.host("data.txt")); }, nullptr},
      {"RenamedOnTheHost",
       [](const TempDrive& d) { std::filesystem::rename(d.host("data.txt"), d.host("moved.txt")); }, nullptr},
      {"ReplacedOnTheHost",
       [](const TempDrive& d) {
         d.file("fresh.txt", "someone else's");
         std::filesystem::rename(d.host("fresh.txt"), d.host("data.txt"));
       },
       "someone else's"},
      {"ErasedByTheProgram", [](const TempDrive&) { EXPECT_EQ(delete_file("DATA.TXT"), 0); }, nullptr},
  };
  for (auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Left over from the renaming case; removing a file that isn't there is no error.
    std::filesystem::remove(drive->host("moved.txt"));
    drive->file("data.txt", "old");
    CheckedIo checked;
    File file;
    file.assign("DATA.TXT");
    file.reset(1);
    file.block_write("new", 3);
    ASSERT_EQ(IORESULT(), 0);
    f.meanwhile(*drive);
    file.close();
    // Error 2, "file not found", even where another file has taken the name meanwhile: what counts
    // is the file that was opened, and the newcomer must not be overwritten.
    EXPECT_EQ(IORESULT(), 2);
    EXPECT_EQ(drive->exists("data.txt"), f.at_name != nullptr);
    if (f.at_name) {
      EXPECT_EQ(drive->read("data.txt"), f.at_name);
    }
    // The renamed file keeps its old content, because the write never went to it directly.
    if (drive->exists("moved.txt")) {
      EXPECT_EQ(drive->read("moved.txt"), "old");
    }
    EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  }
}

TEST_F(DosFile, AWriteThatChangesNothingReplacesNothing) {
  drive->file("zen-trix.exe", "program text and its block");
  ino_t before = inode_of(drive->host("zen-trix.exe"));
  File f;
  f.assign("ZEN-TRIX.EXE");
  f.reset(1);
  // "program " takes eight bytes, so offset 8 is where "text" stands already, and the write
  // changes nothing. It leaves the position at 12.
  f.seek(8);
  f.block_write("text", 4);
  f.truncate();  // at 12: shorter, so this one changes the file
  // The temporary file comes into being only with a real change, here the cutting off of what
  // follows byte 12.
  EXPECT_EQ(testutil::temporary_files(drive->root()), 1);
  f.close();
  EXPECT_EQ(drive->read("zen-trix.exe"), "program text");
  EXPECT_NE(inode_of(drive->host("zen-trix.exe")), before);

  // Taken anew, as the replacement above has changed it. The file variable keeps its name, so
  // reset alone opens it again.
  before = inode_of(drive->host("zen-trix.exe"));
  f.reset(1);
  f.seek(0);
  f.block_write("program", 7);
  // The file is now exactly 12 bytes long, so cutting it there changes nothing either.
  f.seek(12);
  f.truncate();
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  f.close();
  // Close without a change leaves the very same file in place.
  EXPECT_EQ(inode_of(drive->host("zen-trix.exe")), before);
}

TEST_F(DosFile, TemporaryFilesGoOnEveryWayOut) {
  // The signal path: whatever is still being written goes at once.
  {
    Text t;
    t.assign("DATA.TXT");
    t.rewrite();
    // For a rewrite the temporary file exists from the start, before anything has been written.
    EXPECT_EQ(testutil::temporary_files(drive->root()), 1);
    // Works while the file variable is still open, as it would be when a signal arrives.
    remove_temporary_files();
    EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  }
  EXPECT_FALSE(drive->exists("data.txt"));

  // A start: what a killed run left, once it is a minute old; nothing else.
  auto backdate = [&](const std::string& rel, int seconds) {
    struct timespec t[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, drive->host(rel).c_str(), t, 0);
  };
  // The flag says whether the file must stay. To go, a name needs the leading dot, the prefix and
  // exactly six characters after it: "a1B2c3" fits, "toolong1" has eight.
  const std::vector<std::pair<std::string, bool>> files = {
      {".zentrix-a1B2c3", false}, {".zentrix-fresh1", true}, {".zentrix-toolong1", true},
      {"zentrix-a1B2c3", true},   {"data.gew", true},
  };
  for (auto& [name, stays] : files) {
    drive->file(name, "x");
    // One file lies within the minute and the others beyond it, so the fresh one is spared for its
    // age alone.
    backdate(name, name == ".zentrix-fresh1" ? 10 : 120);
  }
  // Right in name and age, but a directory, and so not something to be removed.
  drive->dir(".zentrix-dir123");
  backdate(".zentrix-dir123", 120);
  remove_stale_temporary_files(drive->root());
  for (auto& [name, stays] : files) EXPECT_EQ(drive->exists(name), stays) << name;
  EXPECT_TRUE(drive->exists(".zentrix-dir123"));
}

}  // namespace
