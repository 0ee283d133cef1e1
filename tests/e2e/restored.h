// The check every end-to-end test makes after a program ended: the terminal is
// as it was before the program ran.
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
}

}  // namespace e2e
