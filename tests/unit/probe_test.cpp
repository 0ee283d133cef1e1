/*
 * Drives the start-up probe against a headless terminal: replies are typed in ahead, the probe
 * runs once, and the tests then look at its output, the caps it changed, the terminal modes and
 * the clock. The fixture holds TERM at a tmux value meanwhile, so the caller's environment does
 * not decide the result.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/host.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/probe.h"
#include "platform/term/protocol.h"

using namespace plat;

namespace {

// Under a tmux that repeats only ASCII, as caps_from_environment makes it.
TerminalCaps tmux_caps() {
  TerminalCaps caps;
  caps.rep = caps.rep_ascii_only = true;
  return caps;
}

std::size_t count(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  // Resumes one character past each hit, so overlapping matches count too: "aa" is found twice in
  // "aaa".
  for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* t = getenv("TERM");
    // Copied because setenv may invalidate the pointer from getenv; the separate flag tells an
    // unset TERM from an empty one.
    saved_term_ = t ? t : "";
    had_term_ = t != nullptr;
    setenv("TERM", "tmux-256color", 1);
  }
  void TearDown() override {
    if (had_term_) setenv("TERM", saved_term_.c_str(), 1);
    else unsetenv("TERM");
  }

 private:
  std::string saved_term_;
  bool had_term_ = false;
};

}  // namespace

TEST_F(Probe, EveryQuestionGoesInOneWriteAndEachAnswerReachesItsTaker) {
  HeadlessBackend& hb = install_headless();
  // The 2 in the mode report means 1036 is reset, hence the leave string checked below must begin
  // by resetting it.
  hb.type("\x1b[?1u\x1b[?1036;2$y\x1bP>|tmux 3.4\x1b\\\x1b[?62;22c");
  hb.output().clear();
  TerminalCaps caps = tmux_caps();
  probe_at_start(caps);
  // One request for the device attributes behind all the questions.
  EXPECT_EQ(hb.output().find("\x1b[?u\x1b[?1036$p\x1b[>q\x1b[c"), 0u);
  EXPECT_EQ(count(hb.output(), "\x1b[c"), 1u);
  EXPECT_FALSE(caps.rep_ascii_only);                   // this tmux repeats every character
  EXPECT_EQ(terminal_modes_leave().find("\x1b[?1036l"), 0u);  // Alt as Esc, put back at the end
  for (int i = 0; i < 3; ++i) poll();
  EXPECT_TRUE(input_kitty_active());  // the keyboard protocol's answer went to the decoder
}

TEST_F(Probe, ATerminalThatAnswersNothingCostsOneWait) {
  HeadlessBackend& hb = install_headless();
  TerminalCaps caps = tmux_caps();
  const uint64_t t = hb.monotonic_us();
  probe_at_start(caps);
  EXPECT_GE(hb.monotonic_us() - t, kProbeTimeoutMs * 1000u);
  EXPECT_LT(hb.monotonic_us() - t, kProbeTimeoutMs * 1000u + 100'000u);
  EXPECT_TRUE(caps.rep_ascii_only);
}

TEST_F(Probe, AnOlderTmuxStillRepeatsOnlyAscii) {
  HeadlessBackend& hb = install_headless();
  // Two questions stay unanswered here; the version reply 3.3a keeps the flag that 3.4 clears.
  hb.type("\x1bP>|tmux 3.3a\x1b\\\x1b[?62;22c");
  TerminalCaps caps = tmux_caps();
  probe_at_start(caps);
  EXPECT_TRUE(caps.rep_ascii_only);
}
