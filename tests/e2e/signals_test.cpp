// Signals that end the program and limits it runs into: the terminal comes
// back, nothing is left behind, and a child program ends with it.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <filesystem>
#include <string>

#include "dateien.h"
#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::antwort;
using e2e::waehlen;

namespace {

int temporaere_dateien(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zentrix-", 0) == 0) ++n;
  return n;
}

class Grenzen : public e2e::Programm {};

}  // namespace

// A file size limit makes the write fail, and the program says so, as on a
// full disk; it is not killed halfway through.
TEST_F(Grenzen, AFileSizeLimitIsAFailedWrite) {
  starten({}, "ulimit -f 1000");  // 1000 KB: less than the program itself
  const std::string vorher = e2e::lesen(dir / "zen-trix.exe");
  waehlen(t, 'o', 'f');
  ASSERT_TRUE(t.wait_text("Farbpalette wählen")) << t.screen_text();
  t.send("w\r");
  ASSERT_TRUE(t.wait_gone("Farbpalette wählen")) << t.screen_text();
  waehlen(t, 'f', 'q');
  antwort(t, "Konfigurationsdaten nicht gesichert.");
  EXPECT_EQ(t.wait_exit(), 0);
  e2e::expect_restored(t);
  EXPECT_EQ(temporaere_dateien(dir), 0);
  EXPECT_TRUE(e2e::lesen(dir / "zen-trix.exe") == vorher);
}

TEST_F(Grenzen, NoRoomForTheBalancingFilesLeavesTheProgramRunning) {
  starten({{"ZENTRIX_GRAPHICS", "text"}}, "ulimit -f 0");
  waehlen(t, 't', 't');
  ASSERT_TRUE(t.wait_text("<─┘=Eingabe", 60000)) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_gone("<─┘=Eingabe")) << t.screen_text();
  waehlen(t, 'f', 'q');
  EXPECT_EQ(t.wait_exit(), 0);
  e2e::expect_restored(t);
  EXPECT_EQ(temporaere_dateien(dir), 0);
}

// Signals that only make a call fail leave the program running.
TEST_F(Grenzen, AClosedPipeOrAFileSizeSignalChangesNothing) {
  starten();
  waehlen(t, 'o', 'f');
  ASSERT_TRUE(t.wait_text("Farbpalette wählen")) << t.screen_text();
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    t.signal(sig);
    t.send("w");  // still there and answering
    ASSERT_TRUE(t.wait_for([&] { return t.cell(30, 7).bg == 7; })) << sig;
    t.send("b");
    ASSERT_TRUE(t.wait_for([&] { return t.cell(30, 7).bg != 7; })) << sig;
  }
  t.send("\x1b");
  ASSERT_TRUE(t.wait_gone("Farbpalette wählen"));
  waehlen(t, 'f', 'q');
  EXPECT_EQ(t.wait_exit(), 0);
}

// Every other signal whose default ends a process ends the program through
// the restore.
class Endsignal : public e2e::Programm, public ::testing::WithParamInterface<int> {};

TEST_P(Endsignal, RestoresTheTerminal) {
  starten();
  t.signal(GetParam());
  EXPECT_EQ(t.wait_exit(), 128 + GetParam());
  e2e::expect_restored(t);
  EXPECT_EQ(temporaere_dateien(dir), 0);
}

INSTANTIATE_TEST_SUITE_P(Signale, Endsignal,
                         ::testing::Values(SIGXCPU, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGSYS, SIGTRAP,
                                           SIGALRM, SIGPOLL, SIGSTKFLT, SIGPWR));

// SIGTERM or SIGHUP while the DOS shell runs: the shell goes with the program
// instead of staying behind without a terminal, and the terminal is as before.
class MitKind : public e2e::Programm, public ::testing::WithParamInterface<int> {};

TEST_P(MitKind, TheDosShellEndsWithTheProgram) {
  starten({{"COMSPEC", "DOSSH.SH"}, {"PS1", "DOS> "}, {"HISTFILE", "/dev/null"}});
  // An interactive shell, which makes a process group of its own.
  std::ofstream(dir / "DOSSH.SH") << "#!/bin/sh\nexec /bin/bash --norc --noprofile -i\n";
  fs::permissions(dir / "DOSSH.SH", fs::perms::owner_all);
  waehlen(t, 'f', 'd');
  ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_text("DOS>")) << t.screen_text();
  t.send("echo \"PID=$$\"\r");
  pid_t shell = 0;
  ASSERT_TRUE(t.wait_for([&] {
    std::string s = t.screen_text();
    for (std::size_t p = s.find("PID="); p != std::string::npos; p = s.find("PID=", p + 1))
      if (std::isdigit(uint8_t(s[p + 4]))) shell = pid_t(std::stol(s.substr(p + 4)));
    return shell > 0;
  })) << t.screen_text();
  t.signal(GetParam());
  EXPECT_EQ(t.wait_exit(), 128 + GetParam());
  e2e::expect_restored(t);
  errno = 0;
  const bool laeuft = ::kill(shell, 0) == 0;
  EXPECT_FALSE(laeuft) << "the shell still runs";
  if (laeuft) ::kill(shell, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signale, MitKind, ::testing::Values(SIGTERM, SIGHUP));

#endif
