// The program inside the terminal multiplexers people run it in, tmux and GNU
// screen, compared cell by cell with the same run straight in the terminal
// emulator: repeated characters and erased blanks must come out the same.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "multiplexer.h"

using e2e::installed;
using e2e::Private;
using e2e::Terminal;

namespace {

namespace fs = std::filesystem;

const std::string kMsgBox = e2e::prog("msgbox");

// Waits until the screen shows text and then stays as it is for a while.
void settle(Terminal& t, const std::string& text) {
  ASSERT_TRUE(t.wait_text(text)) << t.screen_text();
  std::string last;
  for (int i = 0; i < 100 && t.screen_text() != last; ++i) {
    last = t.screen_text();
    t.pump(200);
  }
}

// What a person sees in a cell: the character and its colours (a blank
// shows only its background).
std::string look(const e2e::Screen& s, int c, int r) {
  e2e::Cell x = s.cell(c, r);
  std::ostringstream o;
  o << "U+" << std::hex << unsigned(x.ch) << std::dec << " bg " << x.bg;
  if (x.ch != U' ') o << " fg " << x.fg;
  return o.str();
}

// The cells that differ, at most a few.
std::string differences(const e2e::Screen& want, const e2e::Screen& got) {
  std::ostringstream o;
  int n = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (look(want, c, r) != look(got, c, r) && n++ < 8)
        o << "(" << c << "," << r << ") " << look(got, c, r) << " instead of " << look(want, c, r) << "\n";
  if (n) o << n << " cells differ\n" << got.screen_text();
  return o.str();
}

// The message box on its patterned screen, straight in the emulator: the
// picture every multiplexer must show too.
class Multiplexer : public ::testing::Test {
 protected:
  void SetUp() override {
    direct_.start(kMsgBox);
    settle(direct_, "Das ist ein Info Test");
  }
  void TearDown() override {
    direct_.send("\r");
    direct_.send("q");
    direct_.wait_exit();
  }
  // Runs the same program in t, compares, closes the box, compares the
  // screen below it, and ends the program.
  void compare(Terminal& t) {
    settle(t, "Das ist ein Info Test");
    std::string d = differences(direct_, t);
    EXPECT_TRUE(d.empty()) << d;
    t.send("\r");
    settle(t, "Geschlossen");
    Terminal closed;
    closed.start(kMsgBox);
    settle(closed, "Das ist ein Info Test");
    closed.send("\r");
    settle(closed, "Geschlossen");
    d = differences(closed, t);
    EXPECT_TRUE(d.empty()) << d;
    closed.send("q");
    closed.wait_exit();
    t.send("q");
  }

  Terminal direct_;
};

TEST_F(Multiplexer, TmuxWithEachTermShowsWhatTheTerminalShows) {
  if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed";
  for (const char* inner : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(inner);
    Private p;
    std::string conf = p.file("tmux.conf", std::string("set -g status off\nset -g default-terminal ") + inner +
                                               "\nset -sg escape-time 10\n");
    std::string sock = p.file("sock");
    {
      Terminal t;
      t.start("/usr/bin/env", {"tmux", "-u", "-S", sock, "-f", conf, "new-session", kMsgBox});
      compare(t);
      EXPECT_EQ(t.wait_exit(), 0);
    }
    std::system(("tmux -S " + sock + " kill-server >/dev/null 2>&1").c_str());
  }
}

TEST_F(Multiplexer, ScreenShowsWhatTheTerminalShows) {
  if (!installed("screen")) GTEST_SKIP() << "screen is not installed";
  Private p;
  std::string conf = p.file("screenrc", "startup_message off\nvbell off\ndefutf8 on\n");
  std::string name = "zentrix" + std::to_string(getpid());
  {
    Terminal t;
    t.start("/usr/bin/env", {"screen", "-U", "-S", name, "-c", conf, kMsgBox}, {{"SCREENDIR", p.dir()}});
    compare(t);
    EXPECT_EQ(t.wait_exit(), 0);
  }
  std::system(("SCREENDIR=" + p.dir() + " screen -S " + name + " -X quit >/dev/null 2>&1").c_str());
}

}  // namespace
