// The uninstaller through the headless console: the question, what it deletes
// from an installation directory named rired, the directory itself, the tones
// and the last line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/speaker.h"
#include "platform/pc/video.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"
#include "tempdrive.h"
#include "uninstall/kehrix.h"

using namespace plat::literals;
using testutil::TempDrive;

namespace {

const std::vector<std::string> kFiles = {"zen-trix.exe", "rired.hlp", "rired.idx",   "readme.txt", "vertrach.txt",
                                         "kehrix.exe",   "install.bat", "kubax.dat", "hd0.gew",    "hd1.gew",
                                         "hd2.gew",      "hd4.gew",   "hdob.cnf"};
const std::string kQuestion(std::string_view("  Soll ich ZENTRIX wirklich von der Platte löschen? j,n "_cp));
const std::string kFinal(std::string_view(" Nun ist Zentrix nicht mehr auf Ihrer Platte."_cp));

std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// A screen row without its trailing blanks.
std::string row(int r) {
  std::string s;
  uint32_t base = plat::text_page_address(plat::peekb(plat::bda::kActivePage));
  for (int c = 0; c < 80; ++c) s += char(plat::peekb(base + uint32_t((r - 1) * 80 + c) * 2));
  return trimmed(s);
}


// The tones of a WAV recording.  Tones follow each other without a gap (the
// clock stands still between them), so they are counted by their length.
struct Tones {
  std::size_t samples = 0;
  double hz = 0;
};
Tones read_tones(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  Tones t;
  if (bytes.size() <= 44) return t;
  std::vector<int16_t> s((bytes.size() - 44) / 2);
  std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
  std::size_t runs = 0;
  int sign = 0;
  for (int16_t v : s) {
    int now = v > 0 ? 1 : v < 0 ? -1 : 0;
    if (now != 0) ++t.samples;
    if (now != 0 && now != sign) ++runs;
    sign = now;
  }
  if (t.samples) t.hz = double(runs) / 2.0 / (double(t.samples) / plat::kToneRate);
  return t;
}

class Kehrix : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &plat::install_headless();
    drive = std::make_unique<TempDrive>();
    elsewhere = std::make_unique<TempDrive>('Z');  // a host folder outside every drive
    plat::unmount_all_drives();
    plat::mount_drive('C', drive->root());
    wav = elsewhere->host("tones.wav");
    setenv("ZENTRIX_SOUND", ("wav:" + wav).c_str(), 1);
    plat::speaker_shutdown();
  }
  void TearDown() override {
    plat::speaker_shutdown();
    unsetenv("ZENTRIX_SOUND");
    drive.reset();
    elsewhere.reset();
  }

  // Every file of the installation in a folder of the drive, made current.
  void install(const std::string& dir = "rired") {
    for (const std::string& f : kFiles) drive->file(dir + "/" + f, f);
    plat::CHDIR("C:\\" + dir);
  }
  // Runs the uninstaller with one answer line; the number of 100 ms tones.
  int run(const std::string& answer) {
    plat::speaker_shutdown();
    std::filesystem::remove(wav);
    host->type(answer + "\r");
    kehrix::KEHRIX();
    EXPECT_TRUE(host->script_empty());
    plat::speaker_shutdown();
    Tones t = read_tones(wav);
    constexpr std::size_t kTone = plat::kToneRate / 10;
    EXPECT_EQ(t.samples % kTone, 0u) << t.samples;
    if (t.samples) {
      EXPECT_NEAR(t.hz, 400, 5);
    }
    return int(t.samples / kTone);
  }
  std::vector<std::string> left_in(const std::string& dir) const {
    std::vector<std::string> out;
    for (const std::string& f : kFiles)
      if (drive->has_entry(dir + "/" + f)) out.push_back(f);
    return out;
  }

  plat::HeadlessBackend* host = nullptr;
  std::unique_ptr<TempDrive> drive, elsewhere;
  std::string wav;
};

}  // namespace

TEST_F(Kehrix, OnlyJOrJAsFirstCharacterGoesOn) {
  struct Case {
    std::string answer;
    bool yes;
  } cases[] = {{"n", false}, {"x", false},  {"", false},         {"nein", false}, {" j", false},
               {"j", true},  {"J", true},   {"Ja", true},        {"jein", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    install();
    EXPECT_EQ(run(c.answer), c.yes ? 20 : 0);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2), trimmed(kQuestion + c.answer));
    EXPECT_EQ(row(3), c.yes ? kFinal : "");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(left_in("rired"), c.yes ? std::vector<std::string>{} : kFiles);
    EXPECT_EQ(std::filesystem::exists(drive->host("rired")), !c.yes);
    std::filesystem::remove_all(drive->host("rired"));
  }
}

TEST_F(Kehrix, CtrlCCtrlBreakAndTheEndOfInputEndItAtOnceWithNothingDeleted) {
  struct Case {
    const char* what;
    std::string before, after;  // typed around the break
    bool ctrl_break;
  } cases[] = {
      {"Ctrl-C", "", "\x03", false},
      {"Ctrl-C after the answer", "j", "\x03", false},
      {"Ctrl-D", "J", "\x04", false},
      {"Ctrl-Break", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install();
    host->type(c.before + c.after);
    if (c.ctrl_break) {
      ASSERT_TRUE(plat::push_key(0x0000));
    }
    // What a user types next must not be taken for the answer.
    host->type("j\r");
    int code = -1;
    try {
      kehrix::KEHRIX();
    } catch (const plat::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, kehrix::ABBRUCHCODE);
    EXPECT_NE(code, 0);
    EXPECT_EQ(row(2), trimmed(kQuestion + c.before + "^C"));
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(left_in("rired"), kFiles);
    std::filesystem::remove_all(drive->host("rired"));
    SetUp();  // a machine without the keys left
    plat::clear_staged();
  }
  // Cursor keys and Backspace do not end it: they are ignored or edit.
  install();
  EXPECT_EQ(run("x\x1b[A\bj"), 20);
  EXPECT_EQ(row(2), trimmed(kQuestion + "j"));
}

TEST_F(Kehrix, DeletesTheListedFilesOfTheCurrentDirectoryOnlyAndASecondRunIsSilent) {
  install();
  // The same names beside the installation, and a folder of it, are no part of it.
  for (const char* f : {"zen-trix.exe", "hdob.cnf"}) drive->file(f, "parent");
  drive->file("rired2/kehrix.exe", "other");
  // Each success sounds: 13 deletions, 5 attribute resets, "..", rired.
  EXPECT_EQ(run("j"), 20);
  EXPECT_FALSE(std::filesystem::exists(drive->host("rired")));
  EXPECT_EQ(drive->read("zen-trix.exe"), "parent");
  EXPECT_EQ(drive->read("hdob.cnf"), "parent");
  EXPECT_EQ(drive->read("rired2/kehrix.exe"), "other");
  EXPECT_EQ(row(3), kFinal);

  // Now at the root beside what is left, again: zen-trix.exe and hdob.cnf of
  // the root are deleted, the root has no parent, nothing else changes.
  install("rired");
  plat::CHDIR("C:\\");
  EXPECT_EQ(run("j"), 3);
  EXPECT_FALSE(drive->has_entry("zen-trix.exe"));
  EXPECT_FALSE(drive->has_entry("hdob.cnf"));
  EXPECT_EQ(left_in("rired"), kFiles);
  EXPECT_EQ(drive->read("rired2/kehrix.exe"), "other");
  EXPECT_EQ(row(3), kFinal);

  // And once more with nothing left to delete: all silent, the last line all the same.
  EXPECT_EQ(run("J"), 0);
  EXPECT_EQ(row(3), kFinal);
}

TEST_F(Kehrix, WhatStaysBehindKeepsTheDirectory) {
  struct Case {
    const char* what;
    void (*prepare)(const TempDrive&);
    std::vector<std::string> left;
    bool dir_stays;
    int tones;
  } cases[] = {
      // Its attributes are reset first: deleted.
      {"read-only hdob.cnf", [](const TempDrive& d) { ::chmod(d.host("rired/hdob.cnf").c_str(), 0444); }, {},
       false, 20},
      // Deleted as it is: refused, and the directory stays.
      {"read-only readme.txt", [](const TempDrive& d) { ::chmod(d.host("rired/readme.txt").c_str(), 0444); },
       {"readme.txt"}, true, 18},
      {"a file of the user", [](const TempDrive& d) { d.file("rired/notizen.txt", "mine"); }, {}, true, 19},
      // Silent: three deletions and two attribute resets fewer.
      {"missing files",
       [](const TempDrive& d) {
         for (const char* f : {"kubax.dat", "hd1.gew", "hd4.gew"}) std::filesystem::remove(d.host("rired/") + f);
       },
       {}, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install();
    c.prepare(*drive);
    EXPECT_EQ(run("j"), c.tones);
    EXPECT_EQ(left_in("rired"), c.left);
    EXPECT_EQ(std::filesystem::exists(drive->host("rired")), c.dir_stays);
    EXPECT_EQ(row(3), kFinal);
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(drive->host("rired"), ec))
      ::chmod(e.path().c_str(), 0644);
    std::filesystem::remove_all(drive->host("rired"));
  }
}

TEST_F(Kehrix, LinksGoAsLinksAndTheirTargetsStayAsTheyWere) {
  install();
  elsewhere->file("far.gew", "far");
  ::chmod(elsewhere->host("far.gew").c_str(), 0444);
  drive->file("near.cnf", "near");
  ::chmod(drive->host("near.cnf").c_str(), 0444);
  struct Link {
    const char* name;
    std::string target;
  } links[] = {{"hd0.gew", elsewhere->host("far.gew")},  // outside every drive
               {"hd1.gew", drive->host("nowhere.gew")},  // dangling
               {"hdob.cnf", drive->host("near.cnf")},    // beside the installation
               {"readme.txt", drive->host("near.cnf")}};
  for (const Link& l : links) {
    std::string p = drive->host(std::string("rired/") + l.name);
    ASSERT_EQ(::unlink(p.c_str()), 0);
    ASSERT_EQ(::symlink(l.target.c_str(), p.c_str()), 0);
  }
  run("j");
  EXPECT_EQ(left_in("rired"), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(drive->host("rired")));
  EXPECT_EQ(elsewhere->read("far.gew"), "far");
  EXPECT_EQ(elsewhere->mode("far.gew"), 0444u);
  EXPECT_EQ(drive->read("near.cnf"), "near");
  EXPECT_EQ(drive->mode("near.cnf"), 0444u);
  EXPECT_FALSE(drive->has_entry("nowhere.gew"));
}

TEST_F(Kehrix, ElsewhereThanRiredNothingButTheListIsTouched) {
  // A directory of another name: its files go, the directory stays.
  install("zentrix");
  EXPECT_EQ(run("j"), 19);
  EXPECT_EQ(left_in("zentrix"), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("zentrix")));
  EXPECT_EQ(row(3), kFinal);

  // The installation as the root of its drive: there is no "..", so a
  // "rired" inside it is not taken for the installation directory.
  install("inst");
  drive->dir("inst/rired");
  plat::unmount_all_drives();
  plat::mount_drive('C', drive->host("inst"));
  plat::CHDIR("C:\\");
  EXPECT_EQ(run("j"), 18);
  EXPECT_EQ(left_in("inst"), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_directory(drive->host("inst/rired")));
  EXPECT_EQ(row(3), kFinal);
}
