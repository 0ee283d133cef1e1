// A fresh install after a run that left something behind in every module of
// the platform: the next test (or program) finds none of it.
#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"

using namespace plat;

namespace {

void nichts() {}

TEST(PlatformReset, AFreshInstallForgetsWhatTheRunBeforeLeft) {
  HeadlessBackend& vorher = install_headless();
  input_feed("\x1b[?1u", vorher.monotonic_us());  // the kitty protocol answered
  input_feed("\x1b[", vorher.monotonic_us());     // half a sequence
  stage_key(0x1E61);
  push_key(0x3062);
  mouse_driver_reset(true);
  mouse_reset();
  mouse_report(10, 5, 1);
  mouse_show();
  exit_proc() = nichts;
  exit_code() = 5;
  error_address() = 0x12345678u;
  heap_set_limit(0);
  TerminalCaps caps;
  caps.colour = TerminalCaps::Colour::truecolor;
  set_terminal_caps(caps);
  add_terminal_mode("\x1b[?1h", "\x1b[?1l");
  crt::TEXTATTR = 0x1F;
  pokeb(bda::kVideoMode, 7);

  HeadlessBackend& hb = install_headless();
  EXPECT_EQ(staged_count(), 0u);
  EXPECT_FALSE(key_waiting());
  EXPECT_FALSE(input_kitty_active());
  const MouseState& m = mouse_state();
  EXPECT_FALSE(m.present);
  EXPECT_FALSE(m.reported);
  EXPECT_EQ(m.pointer_counter, -1);
  EXPECT_FALSE(pointer_overlay().visible);
  EXPECT_EQ(exit_proc(), nullptr);
  EXPECT_EQ(exit_code(), 0);
  EXPECT_FALSE(error_address().has_value());
  void* p = heap_get(16);
  EXPECT_NE(p, nullptr);
  heap_free(p);
  EXPECT_EQ(terminal_caps().colour, TerminalCaps::Colour::ansi16);
  EXPECT_EQ(terminal_modes_enter(), "");
  EXPECT_EQ(crt::TEXTATTR, 0x07);
  EXPECT_EQ(peekb(bda::kVideoMode), 3);

  // The decoder holds nothing: a letter is that letter, not the end of the
  // half sequence (Up).
  hb.type("a");
  poll();
  poll();
  ASSERT_TRUE(key_waiting());
  EXPECT_EQ(pop_key(), 0x1E61);
}

}  // namespace
