// The check every end-to-end test makes after a program ended: the terminal is
// as it was before the program ran, with no reporting mode left on.
#pragma once
#include <gtest/gtest.h>
#include <termios.h>

#include "harness.h"

namespace e2e {

inline void expect_restored(const Terminal& t) {
  EXPECT_FALSE(t.alt_screen());
  EXPECT_TRUE(t.cursor().visible);
  termios now = t.tty_modes(), was = t.initial_modes();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), was.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(now.c_oflag & OPOST, was.c_oflag & OPOST);
  EXPECT_EQ(now.c_iflag & ICRNL, was.c_iflag & ICRNL);
  for (int mode : {1000, 1002, 1003, 1005, 1006, 1015, 2004})
    EXPECT_FALSE(t.private_mode_on(mode)) << "mode " << mode << " left on";
  EXPECT_EQ(t.kitty_modes_pushed(), 0);
}

}  // namespace e2e
