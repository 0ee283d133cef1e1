// A freshly started machine for the input tests: headless platform, global
// settings, the mouse layer with or without a driver, empty event state.
#pragma once
#include <gtest/gtest.h>

#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"

class InputTest : public ::testing::Test {
 protected:
  void start(bool mouse) {
    host = &plat::install_headless();
    plat::mouse_driver_reset(mouse);
    SAASTART();
    MSMINIT();
    // The first poll reports the pointer's start cell as a move.
    if (mouse) poll();
  }
  void SetUp() override { start(true); }
  // A shown pointer must not reach the screens of later tests.
  void TearDown() override { plat::mouse_driver_reset(); }

  EVENT poll() {
    EVENT e{};
    UTLEVENT(e);
    return e;
  }
  // The kinds of the next n polls.
  std::vector<uint16_t> kinds(int n) {
    std::vector<uint16_t> k;
    for (int i = 0; i < n; ++i) k.push_back(poll().WART);
    return k;
  }

  plat::HeadlessBackend* host = nullptr;
};
