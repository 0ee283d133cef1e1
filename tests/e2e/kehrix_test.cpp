// The installation directory as `make install` lays it out, and the
// uninstaller in a terminal: the question, the answer, the directory gone,
// the last line, and a terminal closed while it works.
#ifdef KEHRIX_EXE
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "dateien.h"
#include "harness.h"
#include "platform/cp437.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;
using e2e::block;
using e2e::expect_restored;
using e2e::inhalt;
using e2e::kShipped;
using e2e::lesen;

namespace {

const char* const kQuestion = "  Soll ich ZENTRIX wirklich von der Platte löschen? j,n ";
const char* const kFinal = " Nun ist Zentrix nicht mehr auf Ihrer Platte.";

void schreiben(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A text as shipped back in UTF-8 with plain line ends; empty when a line
// end is not CR LF.
std::string als_quelle(const std::string& dos) {
  std::string out;
  std::size_t pos = 0;
  while (pos < dos.size()) {
    std::size_t end = dos.find("\r\n", pos);
    if (end == std::string::npos) return {};
    std::string_view line(dos.data() + pos, end - pos);
    if (line.find_first_of("\r\n") != std::string_view::npos) return {};
    out += plat::cp437_to_utf8(line) + "\n";
    pos = end + 2;
  }
  return out;
}

class Kehrix : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zxXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    prefix = tmpl;
    rired = prefix / "rired";
  }
  void TearDown() override { fs::remove_all(prefix); }

  // What `make install` runs, without building.
  void installieren() {
    std::string cmd = std::string(ZENTRIX_SOURCE_DIR) + "/tools/install-dir.sh --update " + ZENTRIX_BINARY_DIR +
                      " " + rired.string() + " >" + (prefix / "install.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << lesen(prefix / "install.log");
  }
  void starten(Terminal& t) {
    t.start((rired / "kehrix.exe").string(), {}, {{"ZENTRIX_SOUND", "none"}}, rired.string());
    // The screen's rows come without their trailing blank.
    ASSERT_TRUE(t.wait_row(2, std::string_view(kQuestion).substr(0, std::strlen(kQuestion) - 1)))
        << t.screen_text();
  }

  fs::path prefix, rired;
};

}  // namespace

TEST_F(Kehrix, MakeInstallThenAnsweredWithJEverythingIsGone) {
  // The real target, as a user types it (it only finds nothing left to build).
  std::string cmd = std::string("env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C ") + ZENTRIX_SOURCE_DIR +
                    " install BUILD=" + ZENTRIX_BINARY_DIR + " PREFIX=" + prefix.string() + " BINDIR=" +
                    (prefix / "bin").string() + " MANDIR=" + (prefix / "man").string() + " >" +
                    (prefix / "make.log").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << lesen(prefix / "make.log");
  EXPECT_EQ(inhalt(rired), kShipped);
  schreiben(rired / "hd0.gew", "gew");
  ::chmod((rired / "hd0.gew").c_str(), 0444);

  Terminal t;
  starten(t);
  t.send("j\r");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_TRUE(t.wait_text(kFinal)) << t.screen_text();
  EXPECT_EQ(t.row_text(2), std::string(kQuestion) + "j");
  EXPECT_EQ(t.row_text(3), kFinal);
  expect_restored(t);
  EXPECT_FALSE(fs::exists(rired));
  EXPECT_EQ(inhalt(prefix), (std::set<std::string>{"bin", "make.log", "man"}));
}

TEST_F(Kehrix, AnythingButJLeavesEverything) {
  installieren();
  Terminal t;
  starten(t);
  t.send("nein\r");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_EQ(t.row_text(2), std::string(kQuestion) + "nein");
  EXPECT_EQ(t.screen_text().find(kFinal), std::string::npos);
  expect_restored(t);
  EXPECT_EQ(inhalt(rired), kShipped);
}

TEST_F(Kehrix, CtrlCOrCtrlDAtTheQuestionEndsItWithNothingDeleted) {
  installieren();
  for (const char* taste : {"\x03", "\x04"}) {
    SCOPED_TRACE(int(taste[0]));
    Terminal t;
    starten(t);
    t.send(std::string("j") + taste + "j\r");
    EXPECT_EQ(t.wait_exit(), 255);
    EXPECT_EQ(t.row_text(2), std::string(kQuestion) + "j^C");
    EXPECT_EQ(t.screen_text().find(kFinal), std::string::npos);
    expect_restored(t);
    EXPECT_EQ(inhalt(rired), kShipped);
  }
}

TEST_F(Kehrix, ATerminalClosedAfterTheAnswerStopsNothing) {
  installieren();
  {
    // Closed at the question: nothing was asked for, nothing goes.
    Terminal t;
    starten(t);
    t.hang_up();
    EXPECT_NE(t.wait_exit(), -1);
    EXPECT_EQ(inhalt(rired), kShipped);
  }
  Terminal t;
  starten(t);
  t.send("j\r");
  ASSERT_TRUE(t.wait_for([&] { return !fs::exists(rired / "zen-trix.exe"); }));
  t.hang_up();
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_FALSE(fs::exists(rired));
}

TEST_F(Kehrix, InstallShipsTheTextsAndAnUpdateKeepsSettingsAndData) {
  installieren();
  EXPECT_EQ(inhalt(rired), kShipped);
  for (const char* f : {"readme.txt", "vertrach.txt", "install.bat"}) {
    SCOPED_TRACE(f);
    std::string dos = lesen(rired / f);
    std::string quelle = lesen(fs::path(ZENTRIX_SOURCE_DIR) / "dist" / f);
    EXPECT_EQ(als_quelle(dos), quelle);
    EXPECT_EQ(dos.find('\xC3'), std::string::npos);  // no UTF-8 left
    EXPECT_NE(dos.find_first_of("\x81\x84\x94\xE1"), std::string::npos);  // ü ä ö ß
  }
  std::string readme = lesen(rired / "readme.txt");
  EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 150);
  const std::string neu = lesen(std::string(ZENTRIX_BINARY_DIR) + "/stripped/zen-trix.exe");
  EXPECT_TRUE(lesen(rired / "zen-trix.exe") == neu);
  EXPECT_TRUE(lesen(rired / "kehrix.exe") == lesen(std::string(ZENTRIX_BINARY_DIR) + "/stripped/kehrix.exe"));
  EXPECT_EQ(neu.substr(neu.size() - 34), block(50, 0, 1000, 200, 1));

  // The user's settings and data, and a program of an older build.
  const std::string eigene = block(15, 3, 440, 100, 0);
  schreiben(rired / "zen-trix.exe", "altes Programm" + eigene);
  const std::string daten[][2] = {{"hdob.cnf", std::string(10773, 'o')}, {"kubax.dat", std::string(352, 'k')},
                                  {"hd0.gew", "0"}, {"hd4.gew", "4"}, {"notizen.txt", "mein"}};
  for (auto& [name, bytes] : daten) schreiben(rired / name, bytes);
  schreiben(rired / "readme.txt", "alt");
  installieren();
  std::string exe = lesen(rired / "zen-trix.exe");
  EXPECT_TRUE(exe == neu.substr(0, neu.size() - 34) + eigene);
  struct stat st;
  ASSERT_EQ(::stat((rired / "zen-trix.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0111u);
  for (auto& [name, bytes] : daten) EXPECT_EQ(lesen(rired / name), bytes) << name;
  EXPECT_EQ(lesen(rired / "readme.txt"), readme);
  // No temporary file is left beside them.
  EXPECT_EQ(inhalt(rired).size(), kShipped.size() + std::size(daten));

  // A program without a block of its own gets the delivered one.
  schreiben(rired / "zen-trix.exe", "kaputt");
  installieren();
  EXPECT_TRUE(lesen(rired / "zen-trix.exe") == neu);
}

#endif
