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
#include "tempdrive.h"

using namespace plat;
using namespace plat::literals;
using testutil::TempDrive;

namespace {

class DosFile : public ::testing::Test {
 protected:
  void SetUp() override {
    install_headless();
    drive = std::make_unique<TempDrive>();
  }
  void TearDown() override { drive.reset(); }
  std::unique_ptr<TempDrive> drive;
};

TEST_F(DosFile, TextLinesAreWrittenWithCrLfAndNumbersInTheRunTimeForms) {
  Text t;
  t.assign("hd0.gew");
  t.rewrite();
  t.writeln(real_str(2448714.375));
  t.writeln("Zähler: "_cp, int16_t(-7), ' ', fmt(42, 5), fmt(3.14159, 8, 2));
  t.write("####"_cp);
  t.close();
  EXPECT_EQ(drive->read("hd0.gew"), " 2.4487143750E+06\r\nZ\x84hler: -7    42    3.14\r\n####");
}

TEST(NumberFormats, AsWriteAndStrGiveThem) {
  struct Case {
    double v;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2448714.375, -1, -1, " 2.4487143750E+06"}, {-1.5, -1, -1, "-1.5000000000E+00"},
      {0.0, -1, -1, " 0.0000000000E+00"},        {123.456, 10, -1, " 1.235E+02"},
      {123.456, 0, 1, "123.5"},                  {3.14159, 8, 2, "    3.14"},
      {-2.26, 6, 1, "  -2.3"},                   {1e-5, 12, -1, " 1.00000E-05"},
  };
  for (auto& c : cases) EXPECT_EQ(real_str(c.v, c.width, c.decimals), c.text) << c.v;
  EXPECT_EQ(int_str(5, 3), "  5");
  EXPECT_EQ(int_str(-12345, 3), "-12345");
}

TEST_F(DosFile, TextReadingTakesCrLfOrLfAndStopsAtCharacter26) {
  drive->file("a.txt", "first\r\nsecond\nthird\r\n\x1Ahidden after the end");
  Text t;
  t.assign("A.TXT");
  t.reset();
  PStr<255> s;
  std::vector<std::string> lines;
  while (!t.eof()) {
    t.readln(s);
    lines.push_back(s.str());
  }
  t.close();
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));

  // Read stops before the line end; a short string takes what fits.
  drive->file("b.txt", "abcdefgh\r\nx");
  t.assign("B.TXT");
  t.reset();
  PStr<3> part;
  t.read(part);
  EXPECT_EQ(part, "abc");
  PStr<255> rest;
  t.read(rest);
  EXPECT_EQ(rest, "defgh");
  t.read(rest);
  EXPECT_EQ(rest, "") << "at the line end every further read gives nothing";
  EXPECT_TRUE(t.eoln());
  t.readln();
  t.read(rest);
  EXPECT_EQ(rest, "x");
  EXPECT_TRUE(t.eof());
  t.close();
}

TEST_F(DosFile, NumbersAreReadAfterBlanksAndLineEnds) {
  drive->file("n.txt", "  \r\n 2.4487143750E+06\r\n-7\r\n12 $1F\r\n####\r\n");
  Text t;
  t.assign("N.TXT");
  t.reset();
  double d = 0;
  int16_t i = 0, j = 0, k = 0;
  t.read(d);
  t.read(i);
  t.read(j);
  t.read(k);
  EXPECT_DOUBLE_EQ(d, 2448714.375);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(j, 12);
  EXPECT_EQ(k, 31);
  {
    CheckedIo checked;
    t.read(i);
    EXPECT_EQ(IORESULT(), 106);
    EXPECT_TRUE(t.seek_eof());
    t.read(i);  // at the end: 0 and no error
    EXPECT_EQ(i, 0);
    EXPECT_EQ(IORESULT(), 0);
  }
  t.close();
}

TEST_F(DosFile, CheckedFailureWaitsAndBlocksFurtherIoUntilRead) {
  CheckedIo checked;
  Text t;
  t.assign("MISSING.TXT");
  t.reset();
  t.assign("OTHER.TXT");
  t.rewrite();  // skipped: an error is waiting
  EXPECT_FALSE(drive->exists("OTHER.TXT"));
  EXPECT_EQ(IORESULT(), 2);
  EXPECT_EQ(IORESULT(), 0);
  t.rewrite();
  t.close();
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(drive->exists("OTHER.TXT"));

  File f;
  f.reset(1);
  EXPECT_EQ(IORESULT(), 102);
  f.assign("OTHER.TXT");
  f.close();
  EXPECT_EQ(IORESULT(), 103);
  t.assign("OTHER.TXT");
  t.reset();
  t.write('x');
  EXPECT_EQ(IORESULT(), 105);
  PStr<10> s;
  t.close();
  t.rewrite();
  t.read(s);
  EXPECT_EQ(IORESULT(), 104);
  t.close();
}

TEST_F(DosFile, UncheckedTextFailureEndsTheProgram) {
  Text t;
  t.assign("MISSING.TXT");
  try {
    t.reset();
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
  error_address().reset();
}

TEST_F(DosFile, AppendWritesAfterTheEndAndOverAClosingCharacter26) {
  drive->file("log.txt", "one\r\n\x1A");
  Text t;
  t.assign("LOG.TXT");
  t.append();
  t.writeln("two"_cp);
  t.close();
  EXPECT_EQ(drive->read("log.txt"), "one\r\ntwo\r\n");
}

struct Score {
  uint8_t name[16];
  int32_t score;
  int16_t level;
} __attribute__((packed));
static_assert(sizeof(Score) == 22);

TEST_F(DosFile, FixedRecordsSeekSizeAndTheEnd) {
  File f;
  f.assign("kubax.dat");
  f.rewrite(sizeof(Score));
  for (int i = 0; i < 16; ++i) {
    Score s{};
    s.name[0] = 1;
    s.name[1] = uint8_t('A' + i);
    s.score = i * 100;
    s.level = int16_t(i);
    f.seek(f.file_size());
    f.write_record(s);
  }
  f.close();
  EXPECT_EQ(std::filesystem::file_size(drive->host("kubax.dat")), 352u);

  FileMode = 0;
  f.reset(sizeof(Score));
  FileMode = 2;
  EXPECT_EQ(f.file_size(), 16);
  f.seek(5);
  Score s{};
  f.read_record(s);
  EXPECT_EQ(s.score, 500);
  EXPECT_EQ(s.name[1], 'F');
  EXPECT_EQ(f.file_pos(), 6);
  f.seek(16);
  EXPECT_TRUE(f.eof());
  {
    CheckedIo checked;
    f.read_record(s);
    EXPECT_EQ(IORESULT(), 100);
    f.write_record(s);
    EXPECT_EQ(IORESULT(), 5) << "opened for reading only";
  }
  f.close();

  // Block reads report what they got; without a count a short read is 100.
  f.reset(1);
  char buf[400];
  uint16_t got = 0;
  f.block_read(buf, 400, &got);
  EXPECT_EQ(got, 352);
  {
    CheckedIo checked;
    f.seek(0);
    f.block_read(buf, 400);
    EXPECT_EQ(IORESULT(), 100);
  }
  f.close();
}

TEST_F(DosFile, RewritingReplacesTheFileWholeAtClose) {
  drive->file("hdob.cnf", "old content");
  ::chmod(drive->host("hdob.cnf").c_str(), 0750);
  {
    File f;
    f.assign("HDOB.CNF");
    f.rewrite(1);
    f.block_write("new", 3);
    EXPECT_EQ(drive->read("hdob.cnf"), "old content") << "nothing half-written is visible";
    f.close();
  }
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  EXPECT_EQ(std::filesystem::status(drive->host("hdob.cnf")).permissions(),
            std::filesystem::perms(0750));
  {
    File f;
    f.assign("HDOB.CNF");
    f.rewrite(1);
    f.block_write("lost", 4);
  }  // never closed: the old file stays
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(drive->root())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(DosFile, TheRunningExecutableCanBeRewrittenInPlace) {
  std::filesystem::copy_file("/bin/sleep", drive->host("zen-trix.exe"));
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(drive->host("zen-trix.exe").c_str(), "zen-trix.exe", "5", nullptr);
    ::_exit(127);
  }
  ::usleep(100000);
  File f;
  f.assign("ZEN-TRIX.EXE");
  f.reset(1);
  int32_t size = f.file_size();
  f.seek(size - 4);
  f.block_write("OPTS", 4);
  f.close();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::string bytes = drive->read("zen-trix.exe");
  EXPECT_EQ(int32_t(bytes.size()), size);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "OPTS");
  EXPECT_NE(std::filesystem::status(drive->host("zen-trix.exe")).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
}

ino_t inode_of(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The I/O result of the writing so far and that of the close after it, as
// one number: 1000 x the first, plus the second.
template <class F>
int closed(F& f) {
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
         FileMode = 2;
         f.reset(1);
         f.seek(5);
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
    d.file(rel, old);
    ino_t before = inode_of(d.host(rel));
    CheckedIo checked;
    EXPECT_EQ(w.write(), 101 * 1000 + 101);
    EXPECT_EQ(d.read(rel), old);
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
  for (auto& w : schreibweisen("D:\\SUB\\DATA.TXT", 60000)) {
    SCOPED_TRACE(w.name);
    std::ofstream(small.path() + "/sub/data.txt", std::ios::binary | std::ios::trunc) << old;
    // The disk is full but for a few kilobytes.
    std::ofstream(small.path() + "/fill", std::ios::binary | std::ios::trunc) << std::string(40000, 'f');
    ino_t before = inode_of(small.path() + "/sub/data.txt");
    CheckedIo checked;
    int r = w.write();
    EXPECT_EQ(r % 1000, 101) << r;
    std::ifstream in(small.path() + "/sub/data.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    EXPECT_EQ(inode_of(small.path() + "/sub/data.txt"), before);
    EXPECT_EQ(testutil::temporary_files(small.path() + "/sub"), 0);
  }
}

TEST_F(DosFile, TheReplacementKeepsModeOwnerAndExtendedAttributes) {
  drive->file("hdob.cnf", "old");
  const std::string host = drive->host("hdob.cnf");
  ::chmod(host.c_str(), 0640);
  bool attrs = ::setxattr(host.c_str(), "user.zentrix", "kept", 4, 0) == 0;
  bool owner = ::geteuid() == 0 && ::chown(host.c_str(), 1234, 5678) == 0;
  ino_t before = inode_of(host);
  File f;
  f.assign("HDOB.CNF");
  f.rewrite(1);
  f.block_write("new", 3);
  f.close();
  EXPECT_EQ(drive->read("hdob.cnf"), "new");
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
    EXPECT_EQ(::getxattr(host.c_str(), "user.zentrix", buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "kept");
  }
}

TEST_F(DosFile, ASetIdFileWhoseOwnerCannotBeKeptIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  // Anyone may write it and its folder; only root may give it back to root.
  ASSERT_EQ(::chmod(drive->root().c_str(), 0777), 0);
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
    EXPECT_EQ((*found)[0], f.ersetzt ? 0 : 5);
    EXPECT_EQ(drive->read(f.name), f.ersetzt ? "new" : "old");
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    if (!f.ersetzt) {
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_mode & 07777, f.mode);
    }
  }
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
}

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
  f.assign_host(drive->host("hdob.cnf"), true);
  f.reset(1);
  EXPECT_EQ(IORESULT(), 0);
  f.block_write("new", 3);
  EXPECT_EQ(IORESULT(), 0) << "what it holds already";
  f.block_write("NEW", 3);
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  f.close();
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(drive->read("other.lnk"), "new");
}

TEST_F(DosFile, AFileGoneWhileOpenForWritingDoesNotComeBack) {
  struct Fall {
    const char* name;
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
    EXPECT_EQ(IORESULT(), 2);
    EXPECT_EQ(drive->exists("data.txt"), f.at_name != nullptr);
    if (f.at_name) {
      EXPECT_EQ(drive->read("data.txt"), f.at_name);
    }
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
  f.seek(8);
  f.block_write("text", 4);
  f.truncate();  // at 12: shorter, so this one changes the file
  EXPECT_EQ(testutil::temporary_files(drive->root()), 1);
  f.close();
  EXPECT_EQ(drive->read("zen-trix.exe"), "program text");
  EXPECT_NE(inode_of(drive->host("zen-trix.exe")), before);

  before = inode_of(drive->host("zen-trix.exe"));
  f.reset(1);
  f.seek(0);
  f.block_write("program", 7);
  f.seek(12);
  f.truncate();
  EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  f.close();
  EXPECT_EQ(inode_of(drive->host("zen-trix.exe")), before);
}

// A file that becomes a FIFO between the look at it and the open: the open
// must not wait for a writer that never comes.  Run in a child that an alarm
// ends, so that a hang shows as a failure.
TEST_F(DosFile, AFileSwappedForAFifoWhileItIsOpenedIsRefusedWithoutWaiting) {
  const std::string name = drive->host("wechsel"), datei = drive->host("datei"), rohr = drive->host("rohr");
  drive->file("datei", "content");
  ASSERT_EQ(::mkfifo(rohr.c_str(), 0644), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    std::atomic<bool> fertig{false};
    // The name is the file, nothing, the FIFO, nothing, over and over.
    std::thread tauscher([&] {
      while (!fertig) {
        ::rename(datei.c_str(), name.c_str());
        ::rename(name.c_str(), datei.c_str());
        ::rename(rohr.c_str(), name.c_str());
        ::rename(name.c_str(), rohr.c_str());
      }
    });
    int offen = 0;
    for (int i = 0; i < 100000; ++i) {
      HostFile h;
      int e = h.open_host(name, false);
      if (e == 0) ++offen;
      if (e != 0 && e != doserr::kFileNotFound && e != doserr::kAccessDenied) ::_exit(3);
    }
    fertig = true;
    tauscher.join();
    ::_exit(offen > 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": the open waited";
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(HostErrors, WritesAndReadsHaveTheirDosNumbers) {
  struct Case {
    int err, on_write, on_read;
  } cases[] = {
      {EIO, 101, 100},   {ENOSPC, 101, 101}, {EFBIG, 101, 101}, {EDQUOT, 101, 101}, {EACCES, 5, 5},
      {EROFS, 5, 5},     {ENOENT, 2, 2},     {ENOTDIR, 3, 3},   {EMFILE, 4, 4},     {EXDEV, 17, 17},
  };
  for (auto& c : cases) {
    EXPECT_EQ(dos_write_error_from_errno(c.err), c.on_write) << c.err;
    EXPECT_EQ(dos_error_from_errno(c.err), c.on_read) << c.err;
  }
}

TEST_F(DosFile, TemporaryFilesGoOnEveryWayOut) {
  // The signal path: whatever is still being written goes at once.
  {
    Text t;
    t.assign("DATA.TXT");
    t.rewrite();
    EXPECT_EQ(testutil::temporary_files(drive->root()), 1);
    remove_temporary_files();
    EXPECT_EQ(testutil::temporary_files(drive->root()), 0);
  }
  EXPECT_FALSE(drive->exists("data.txt"));

  // A start: what a killed run left, once it is a minute old; nothing else.
  auto backdate = [&](const std::string& rel, int seconds) {
    struct timespec t[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, drive->host(rel).c_str(), t, 0);
  };
  const std::vector<std::pair<std::string, bool>> files = {
      {".zentrix-a1B2c3", false}, {".zentrix-fresh1", true}, {".zentrix-toolong1", true},
      {"zentrix-a1B2c3", true},   {"data.gew", true},
  };
  for (auto& [name, stays] : files) {
    drive->file(name, "x");
    backdate(name, name == ".zentrix-fresh1" ? 10 : 120);
  }
  drive->dir(".zentrix-dir123");
  backdate(".zentrix-dir123", 120);
  remove_stale_temporary_files(drive->root());
  for (auto& [name, stays] : files) EXPECT_EQ(drive->exists(name), stays) << name;
  EXPECT_TRUE(drive->exists(".zentrix-dir123"));
}

// A window channel: its buffer is flushed at every write statement and when full.
struct Channel : TextDevice {
  std::vector<std::string> chunks;
  void output(std::string_view s) override { chunks.emplace_back(s); }
};

TEST(TextDevice, FlushesAtEachWriteAndAFullBuffer) {
  Channel ch;
  Text t;
  t.assign_device(&ch, 222);
  t.write("ab"_cp, 12, 'c');
  t.writeln(std::string(300, 'x'));
  ASSERT_EQ(ch.chunks.size(), 3u);
  EXPECT_EQ(ch.chunks[0], "ab12c");
  EXPECT_EQ(ch.chunks[1].size(), 222u);
  EXPECT_EQ(ch.chunks[2], std::string(78, 'x') + "\r\n");
}

}  // namespace
