#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/term/headless.h"

using namespace plat;

namespace {

long waits_after(HeadlessBackend& hb, int polls) {
  long before = hb.waits();
  for (int i = 0; i < polls; ++i) poll();
  return hb.waits() - before;
}

}  // namespace

TEST(Idle, ShortBurstsOfPollsStayFast) {
  HeadlessBackend& hb = install_headless();
  EXPECT_EQ(waits_after(hb, 100), 0);
}

TEST(Idle, ALongRunOfEmptyPollsWaitsForInput) {
  HeadlessBackend& hb = install_headless();
  EXPECT_GT(waits_after(hb, 2000), 1000);
}

TEST(Idle, InputADrawingOrADelayMakesThePollsFastAgain) {
  struct Case {
    const char* what;
    void (*act)(HeadlessBackend&);
  } cases[] = {
      {"key", [](HeadlessBackend& hb) { hb.type("a"); }},
      {"drawing", [](HeadlessBackend&) { pokew(text_page_address(0), 0x1F41); }},
      {"delay", [](HeadlessBackend&) { delay_ms(10); }},
  };
  for (const Case& c : cases) {
    HeadlessBackend& hb = install_headless();
    waits_after(hb, 2000);
    c.act(hb);
    poll();  // takes it in (a key: the waiting poll returns at once)
    EXPECT_EQ(waits_after(hb, 100), 0) << c.what;
  }
}

TEST(Idle, AWaitingPollWakesAtOnceForInput) {
  HeadlessBackend& hb = install_headless();
  waits_after(hb, 2000);
  uint64_t t = hb.monotonic_us();
  hb.type_at(t + 1500, "k");
  poll();
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(hb.monotonic_us(), t + 1500);
}

TEST(TerminalQuery, TakesTheReplyAndLeavesTheRestAsInput) {
  HeadlessBackend& hb = install_headless();
  hb.type("x\x1b[?62;22cy");
  EXPECT_EQ(terminal_query("\x1b[c", "c", 100), "\x1b[?62;22c");
  EXPECT_NE(hb.output().find("\x1b[c"), std::string::npos);
  for (int i = 0; i < 3; ++i) poll();
  EXPECT_EQ(uint8_t(pop_key()), 'x');
  EXPECT_EQ(uint8_t(pop_key()), 'y');
}

TEST(TerminalQuery, NoReplyOrABrokenOneEndsAfterTheTimeout) {
  for (const char* reply : {"", "\x1b[?62;"}) {
    HeadlessBackend& hb = install_headless();
    if (*reply) hb.type(reply);
    uint64_t t = hb.monotonic_us();
    EXPECT_EQ(terminal_query("\x1b[c", "c", 100), "");
    EXPECT_GE(hb.monotonic_us() - t, 100000u);
    EXPECT_LT(hb.monotonic_us() - t, 150000u);
  }
}
