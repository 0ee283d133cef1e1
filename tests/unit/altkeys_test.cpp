#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/host.h"
#include "platform/pc/keyboard.h"
#include "platform/term/altkeys.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/probe.h"
#include "platform/term/protocol.h"

using namespace plat;

namespace {

constexpr char kQuestion[] = "\x1b[?1036$p";
constexpr char kOn[] = "\x1b[?1036h";

// The start's probe, outside tmux.
void ask() {
  TerminalCaps caps;
  probe_at_start(caps);
}

HeadlessBackend& fresh() {
  HeadlessBackend& hb = install_headless();
  clear_staged();
  input_reset();
  return hb;
}

}  // namespace

// What the terminal answers decides what is put back when it is left.
TEST(AltAsEscape, TheModeIsTurnedOnAndWhatItWasPutBack) {
  struct Case {
    const char* what;
    const char* reply;
    const char* enter;
    const char* leave;
  } cases[] = {
      {"off before", "\x1b[?1036;2$y\x1b[?62;22c", kOn, "\x1b[?1036l"},
      {"on before", "\x1b[?1036;1$y\x1b[?62;22c", kOn, kOn},
      {"unknown mode", "\x1b[?1036;0$y\x1b[?62;22c", "", ""},
      {"always on", "\x1b[?1036;3$y\x1b[?62;22c", "", ""},
      {"always off", "\x1b[?1036;4$y\x1b[?62;22c", "", ""},
      // No report, or none that makes sense: on, and nothing to put back.
      {"no report", "\x1b[?62;22c", kOn, ""},
      {"another mode", "\x1b[?1035;2$y\x1b[?62;22c", kOn, ""},
      {"bad value", "\x1b[?1036;9$y\x1b[?62;22c", kOn, ""},
      {"cut short", "\x1b[?1036;$y\x1b[?62;22c", kOn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend& hb = fresh();
    hb.type(c.reply);
    uint64_t t = hb.monotonic_us();
    ask();
    EXPECT_LT(hb.monotonic_us() - t, 10000u);  // the answer ends the wait
    EXPECT_NE(hb.output().find(kQuestion), std::string::npos);
    EXPECT_EQ(terminal_modes_enter(), c.enter);
    EXPECT_EQ(terminal_modes_leave(), c.leave);
    EXPECT_EQ(hb.output().find(kOn) != std::string::npos, *c.enter != 0);
  }
}

// A terminal that never answers costs the wait once; its late answer and
// the keys typed meanwhile are keys as they were typed, the answer none.
TEST(AltAsEscape, NoAnswerOrALateOneHangsNothingAndTypesNothing) {
  HeadlessBackend& hb = fresh();
  hb.type("a");
  hb.type_at(hb.monotonic_us() + 500'000, "\x1b[?1036;2$y\x1b[?62;22cb");
  uint64_t t = hb.monotonic_us();
  ask();
  EXPECT_GE(hb.monotonic_us() - t, kProbeTimeoutMs * 1000u);
  EXPECT_LT(hb.monotonic_us() - t, kProbeTimeoutMs * 1000u + 100'000u);
  EXPECT_EQ(terminal_modes_enter(), kOn);
  EXPECT_EQ(terminal_modes_leave(), "");
  std::string keys;
  for (int i = 0; i < 5000 && (keys.size() < 2 || i < 300); ++i) {
    poll();
    while (key_waiting()) keys += char(pop_key() & 0xFF);
  }
  EXPECT_TRUE(hb.script_empty());
  EXPECT_EQ(keys, "ab");
}

// The Linux console sends Esc for Alt on its own and would print the
// question's last bytes.
TEST(AltAsEscape, TheLinuxConsoleIsNotAsked) {
  const char* old = getenv("TERM");
  std::string saved = old ? old : "";
  setenv("TERM", "linux", 1);
  HeadlessBackend& hb = fresh();
  ask();
  EXPECT_EQ(hb.output(), "");
  EXPECT_EQ(terminal_modes_enter(), "");
  if (old) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
}
