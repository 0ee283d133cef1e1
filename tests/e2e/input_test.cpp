#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "restored.h"

using e2e::Terminal;
using e2e::expect_restored;

namespace {

const std::string kKeyEcho = e2e::prog("keyecho");

void start(Terminal& t, const std::map<std::string, std::string>& env = {}) {
  t.start(kKeyEcho, {}, env);
  ASSERT_TRUE(t.wait_text("bereit")) << t.screen_text();
}


}  // namespace

TEST(InputEndToEnd, KeysTypedAsTerminalsSendThemArriveAsTheirCodes) {
  struct Case {
    const char* bytes;
    const char* line;
  } cases[] = {
      {"\x1bOP", "E8 T315 F0"},        // F1, application mode
      {"\x1b[1;5D", "E8 T371 F4"},     // Ctrl+Left
      {"\x1b[1;3P", "E8 T360 F8"},     // Alt+F1
      {"\x1b[Z", "E8 T271 F2"},        // Shift+Tab
      {"\xc3\xa4", "E8 T132 F0"},      // ä
      {"\x1b[[B", "E8 T316 F0"},       // F2 of the Linux console
      {"\r", "E8 T13 F0"},
  };
  Terminal t;
  start(t);
  for (const Case& c : cases) {
    t.send(c.bytes);
    EXPECT_TRUE(t.wait_text(c.line)) << c.line << "\n" << t.screen_text();
  }
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
  expect_restored(t);
}

TEST(InputEndToEnd, AltByEscPrefixIsPressKeyRelease) {
  Terminal t;
  start(t);
  t.send("\x1b" "f");
  ASSERT_TRUE(t.wait_text("E10 T0 F0")) << t.screen_text();
  std::string s = t.screen_text();
  std::size_t press = s.find("E9 T0 F8"), key = s.find("E8 T289 F8"), release = s.find("E10 T0 F0");
  ASSERT_NE(press, std::string::npos) << s;
  ASSERT_NE(key, std::string::npos) << s;
  EXPECT_LT(press, key);
  EXPECT_LT(key, release);
  // A lone Esc is Esc once the short timeout has passed.
  t.send("\x1b");
  EXPECT_TRUE(t.wait_text("E8 T27 F0")) << t.screen_text();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(InputEndToEnd, MouseReportsAreSwitchedOnAndGiveButtonEvents) {
  Terminal t;
  start(t);
  EXPECT_NE(t.output().find("\x1b[?1006h"), std::string::npos);
  t.send("\x1b[<0;30;10M");
  EXPECT_TRUE(t.wait_text("E2 T0 F0 B1 30,10")) << t.screen_text();
  t.send("\x1b[<0;30;10m");
  EXPECT_TRUE(t.wait_text("E5 T0 F0 B0 30,10")) << t.screen_text();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("\x1b[?1006l"), std::string::npos);
}

TEST(InputEndToEnd, WithoutMouseTheTerminalIsNotAskedForReports) {
  Terminal t;
  start(t, {{"ZENTRIX_MOUSE", "off"}});
  EXPECT_EQ(t.output().find("\x1b[?1000h"), std::string::npos);
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(InputEndToEnd, KittyProtocolIsUsedWhereOfferedAndPutBack) {
  Terminal t;
  start(t);
  // The question comes with the first look for input, maybe after the first picture.
  EXPECT_TRUE(t.wait_for([&] { return t.output().find("\x1b[?u") != std::string::npos; }));
  t.send("\x1b[?0u");  // the answer
  ASSERT_TRUE(t.wait_for([&] { return t.output().find("\x1b[>27u") != std::string::npos; }));
  t.send("\x1b[57443u");  // Alt alone
  EXPECT_TRUE(t.wait_text("E9 T0 F8")) << t.screen_text();
  t.send("\x1b[57443;3:3u");
  EXPECT_TRUE(t.wait_text("E10 T0 F0")) << t.screen_text();
  t.send("\x1b[113u");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("\x1b[<u"), std::string::npos);
  expect_restored(t);
}

TEST(InputEndToEnd, FatalStopShowsTheBoxAndEndsWithItsCode) {
  Terminal t;
  start(t);
  t.send("!");
  ASSERT_TRUE(t.wait_text("SAA-Toolbox-Fehler in i_MnuInsList (Datei: SaaMnu1).")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Adresse : unbekannt"));
  EXPECT_TRUE(t.wait_text("Nummer  : 1009"));
  EXPECT_TRUE(t.wait_text("Art     : Doppelte Fenster-ID."));
  EXPECT_TRUE(t.wait_text("Programmbearbeitung beendet !"));
  EXPECT_TRUE(t.wait_text("<─┘=Eingabe"));
  EXPECT_EQ(t.cell(12, 6).bg, 1);  // white on red: ANSI colour 1
  // A click does not close it.
  t.send("\x1b[<0;40;12M\x1b[<0;40;12m");
  t.wait_taken();
  EXPECT_EQ(t.wait_exit(300), -1);
  t.send("\r");
  EXPECT_EQ(t.wait_exit(), 1009 & 0xFF);
  expect_restored(t);
}

namespace {

// Processor time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  f >> ns;
  return double(ns) / 1e9;
}

}  // namespace

// A mouse moved over the window reports 60 times a second; the program must
// sleep between the reports, not spin after each (which took a whole core).
TEST(InputEndToEnd, AStreamOfMouseReportsLetsTheProgramSleep) {
  Terminal t;
  start(t);
  double before = cpu_seconds(t.pid());
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 120; ++i) {
    t.send("\x1b[<35;" + std::to_string(10 + i % 60) + ";" + std::to_string(5 + i % 15) + "M");
    t.pump(16);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double used = cpu_seconds(t.pid()) - before;
  // Far below a busy loop however loaded the machine is: it sleeps.
  EXPECT_LT(used, 0.3 * wall) << used << " s of " << wall << " s";
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
  expect_restored(t);
}

// In a terminal larger than the screen a click beyond it does nothing; it
// must not act on the edge cell.
TEST(InputEndToEnd, AClickBeyondTheScreenDoesNothing) {
  Terminal t(100, 30);
  start(t);
  t.send("\x1b[<0;95;10M\x1b[<0;95;10m\x1b[<0;40;28M\x1b[<0;40;28m");
  t.send("\x1b[<0;12;7M\x1b[<0;12;7m");
  ASSERT_TRUE(t.wait_text("E5 T0 F0 B0 12,7")) << t.screen_text();
  // Only the click inside: press and release, nothing at the edges before.
  EXPECT_EQ(t.row_text(2), "E2 T0 F0 B1 12,7") << t.screen_text();
  EXPECT_EQ(t.row_text(3), "E5 T0 F0 B0 12,7") << t.screen_text();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
  expect_restored(t);
}
