#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/protocol.h"

using namespace plat;

namespace {

long waits_after(HeadlessBackend& hb, long polls) {
  long before = hb.waits();
  for (long i = 0; i < polls; ++i) poll();
  return hb.waits() - before;
}

// A fresh machine whose pump has run out of its short run of polls.
HeadlessBackend& idle_machine() {
  HeadlessBackend& hb = install_headless();
  mouse_driver_reset(true);
  mouse_reset();
  waits_after(hb, kIdlePolls + 5);
  return hb;
}

uint32_t bios_ticks() {
  uint32_t t = 0;
  read_ticks(t);
  return t;
}

}  // namespace

TEST(Idle, ShortRunsOfPollsNeverWait) {
  HeadlessBackend& hb = install_headless();
  // A game's hundred key tests, twice over as an event poll asks twice.
  EXPECT_EQ(waits_after(hb, 200), 0);
}

TEST(Idle, AWaitingPollSleepsUntilInputWhenNothingIsDue) {
  HeadlessBackend& hb = idle_machine();
  poll();
  EXPECT_EQ(hb.last_timeout_ms(), -1);
  // Input wakes it at once and reaches the program with the next poll, so
  // that whoever read the clock before the wait reads it again first; the
  // polls after it are fast again.
  uint64_t t = hb.monotonic_us();
  hb.type_at(t + 3'000'000, "k");
  poll();
  EXPECT_EQ(hb.monotonic_us(), t + 3'000'000);
  EXPECT_FALSE(key_waiting());
  poll();
  EXPECT_TRUE(key_waiting());
  pop_key();
  EXPECT_EQ(waits_after(hb, 200), 0);
}

TEST(Idle, WhatIsDueBoundsTheWait) {
  struct Case {
    const char* what;
    void (*make)(HeadlessBackend&);
    int most_ms, least_ms;
  } cases[] = {
      {"a key not yet read", [](HeadlessBackend&) { push_key(0x1E61); }, 0, 0},
      {"a staged change of the shift flags",
       [](HeadlessBackend&) { stage_flags(kbflag::kAlt, kbflag::kAlt); }, 0, 0},
      {"a lone Esc waits for the rest of its sequence",
       [](HeadlessBackend& hb) { input_feed("\x1b", hb.monotonic_us()); },
       50, 1},
      {"a held mouse button, the next clock tick",
       [](HeadlessBackend& hb) { input_feed("\x1b[<0;10;5M", hb.monotonic_us()); }, 55, 1},
  };
  for (const Case& c : cases) {
    HeadlessBackend& hb = idle_machine();
    c.make(hb);
    poll();
    if (c.most_ms == 0) {
      EXPECT_EQ(hb.last_timeout_ms(), 0) << c.what;
    } else {
      EXPECT_LE(hb.last_timeout_ms(), c.most_ms) << c.what;
      EXPECT_GE(hb.last_timeout_ms(), c.least_ms) << c.what;
    }
  }
}

TEST(Idle, AHeldButtonWakesThePumpForEveryTick) {
  HeadlessBackend& hb = idle_machine();
  input_feed("\x1b[<0;10;5M", hb.monotonic_us());
  uint32_t t = bios_ticks();
  for (int tick = 1; tick <= 5; ++tick) {
    // The empty polls sleep up to the next tick, never past it (the test's
    // clock tells only hundredths, so the last few steps are short).
    int polls = 0;
    while (bios_ticks() == t + uint32_t(tick - 1) && polls < 100) {
      poll();
      ++polls;
      ASSERT_GE(hb.last_timeout_ms(), 0) << "a wait without limit";
    }
    EXPECT_EQ(bios_ticks(), t + uint32_t(tick));
    EXPECT_LE(polls, 12);
  }
  input_feed("\x1b[<0;10;5m", hb.monotonic_us());
  for (int i = 0; i < kIdlePolls + 5; ++i) poll();
  EXPECT_EQ(hb.last_timeout_ms(), -1);
}

// A backend that stands for a real terminal: the tick count then runs on the
// monotonic clock from where the local time put it.
class RealClock : public HeadlessBackend {
 public:
  bool headless() const override { return false; }
};

// Installs a real clock whose monotonic time stands at mono_us (0: where a
// new one starts) and whose local time is hh:00 on a Friday.
RealClock& install_real_clock(int hour, uint64_t mono_us = 0) {
  auto owned = std::make_unique<RealClock>();
  RealClock& hb = *owned;
  if (mono_us > hb.monotonic_us()) hb.sleep_us(mono_us - hb.monotonic_us());
  set_backend(std::move(owned));
  reset_memory(false);
  hb.set_local_time({2026, 12, 18, 5, hour, 0, 0, 0});
  return hb;
}

TEST(Clock, TheCountRunsOnTheMonotonicClockAndFollowsTheHostClockWhenSet) {
  RealClock& hb = install_real_clock(10);
  uint32_t t = bios_ticks();
  EXPECT_NEAR(double(t), 655433, 1);  // 36000 s after midnight
  hb.sleep_us(3600ull * 1'000'000);  // an hour without a single poll
  EXPECT_NEAR(double(bios_ticks()), t + 3600 * 18.2065, 1);
  // The next tick comes when the pump is told it does, not later.
  uint32_t now = bios_ticks();
  uint64_t next = next_tick_us(hb.monotonic_us());
  ASSERT_GT(next, hb.monotonic_us());
  EXPECT_LE(next - hb.monotonic_us(), 54'926u);
  hb.sleep_us(next - hb.monotonic_us() - 1);
  EXPECT_EQ(bios_ticks(), now);
  hb.sleep_us(1);
  EXPECT_EQ(bios_ticks(), now + 1);
  // The host's clock set: the count follows within a second.
  hb.set_local_time({2026, 12, 18, 5, 12, 0, 0, 0});
  hb.sleep_us(1'100'000);
  EXPECT_NEAR(double(bios_ticks()), 786520 + 1.1 * 18.2065, 1);  // 12:00:01.1
  // Midnight passes once as the count runs on.
  hb.set_local_time({2026, 12, 18, 5, 23, 59, 58, 0});
  hb.sleep_us(1'100'000);
  uint32_t after = 0;
  EXPECT_EQ(read_ticks(after), 0);
  EXPECT_GT(after, kTicksPerDay - 30);
  hb.sleep_us(2'000'000);
  EXPECT_NE(read_ticks(after), 0);
  EXPECT_LT(after, 40u);
  EXPECT_EQ(read_ticks(after), 0);
  set_backend(nullptr);
}

TEST(Clock, ANewBackendCountsFromItsOwnLocalTime) {
  RealClock& a = install_real_clock(10);
  EXPECT_NEAR(double(bios_ticks()), 655433, 1);
  // The next backend's monotonic clock stands a little later than where the
  // first one's count was last set, and its local time is another.
  install_real_clock(15, a.monotonic_us() + 300'000);
  EXPECT_NEAR(double(bios_ticks()), 983150, 1);  // 15:00, not 10:00.3
  set_backend(nullptr);
}

TEST(Clock, TheCountInTheBiosDataAreaStartsAfreshWithANewBackend) {
  HeadlessBackend& first = install_headless();
  poll();
  first.sleep_us(3600ull * 1'000'000);
  poll();
  // The next one comes in alone, its clock where the first one's started.
  auto owned = std::make_unique<HeadlessBackend>();
  HeadlessBackend& second = *owned;
  set_backend(std::move(owned));
  second.set_local_time({2026, 12, 18, 5, 10, 0, 0, 0});
  poll();
  uint32_t bda = uint32_t(peekw(bda::kTicks)) | uint32_t(peekw(bda::kTicks + 2)) << 16;
  EXPECT_NEAR(double(bda), 655433, 1);  // 36000 s after midnight, not an hour later
  set_backend(nullptr);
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
    HeadlessBackend& hb = idle_machine();
    c.act(hb);
    poll();  // takes it in (a key: the waiting poll returns at once)
    pop_key();
    EXPECT_EQ(waits_after(hb, 200), 0) << c.what;
  }
}

// A terminal that is looked at once per millisecond while the program polls
// without waiting, as the real one is.
HeadlessBackend& busy_machine(uint64_t interval_us = 1000) {
  HeadlessBackend& hb = install_headless();
  clear_staged();
  input_reset();
  hb.set_look_interval_us(interval_us);
  poll();  // the first poll looks
  return hb;
}

TEST(Idle, ABusyRunOfPollsAsksTheTerminalOncePerInterval) {
  HeadlessBackend& hb = busy_machine();
  long reads = hb.reads();
  hb.type("k");
  for (int i = 0; i < 20; ++i) poll();
  EXPECT_EQ(hb.reads(), reads);
  EXPECT_FALSE(key_waiting());
  // The program's work between its polls lets the interval pass.
  hb.sleep_us(1000);
  poll();
  EXPECT_EQ(hb.reads(), reads + 1);
  EXPECT_TRUE(key_waiting());
}

TEST(Idle, ABusyRunShowsADrawingSoonAndNeverSleepsOverOne) {
  HeadlessBackend& hb = busy_machine(60'000'000);
  uint32_t cell = text_page_address(0);
  auto shown = [&](char c) { return hb.output().find(c) != std::string::npos; };
  hb.output().clear();
  ASSERT_FALSE(shown('A') || shown('B'));
  // Right after a sign of life the next poll shows what was drawn.
  pokew(cell, 0x1F41);
  poll();
  EXPECT_TRUE(shown('A'));
  // Later in the run a drawing waits for the next look, which comes at the
  // latest with the poll that would sleep: that one finds it and polls on.
  for (int i = 0; i < kEagerPolls; ++i) poll();
  pokew(cell, 0x1F42);
  long waits = hb.waits();
  for (int i = 0; i < kIdlePolls && !shown('B'); ++i) poll();
  EXPECT_TRUE(shown('B'));
  EXPECT_EQ(hb.waits(), waits);
  EXPECT_EQ(waits_after(hb, 200), 0);
  // Once nothing changes the run ends in a sleep as before.
  EXPECT_GT(waits_after(hb, kIdlePolls), 0);
}

TEST(Idle, TheRestOfASequenceIsReadBeforeItsEscDelayRunsOut) {
  HeadlessBackend& hb = busy_machine(60'000'000);
  hb.type("\x1b");
  hb.sleep_us(60'000'000);
  poll();  // looks: a lone Esc, waiting for its rest
  hb.type_at(hb.monotonic_us() + 10'000, "[A");
  hb.sleep_us(60'000);  // past the Esc delay, long before the next look
  poll();
  EXPECT_EQ(pop_key(), 0x4800);  // the Up arrow, not Esc, [ and A
  EXPECT_FALSE(key_waiting());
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

TEST(TerminalQuery, FindsTheReplyBehindWhatEndsBeforeIt) {
  struct Case {
    const char* what;
    std::string before;
    uint16_t key;  // what the keyboard gets of it
  };
  const Case cases[] = {
      {"an escape key", "\x1b", 0x011B},
      {"an answer cut short", "\x1b]11;rgb:0", 0},
  };
  for (const Case& c : cases) {
    HeadlessBackend& hb = install_headless();
    hb.type(c.before + "\x1b[?62;22c");
    EXPECT_EQ(terminal_query("\x1b[c", "c", 100), "\x1b[?62;22c") << c.what;
    hb.sleep_us(100000);  // past the Esc delay
    for (int i = 0; i < 3; ++i) poll();
    EXPECT_EQ(key_waiting() ? pop_key() : 0, c.key) << c.what;
  }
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
