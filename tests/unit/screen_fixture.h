// Reading the screen back in the tests of the window and dialog layers.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/saavio.h"

using Bild = std::array<uint16_t, 2000>;

// All 2000 cells of the current page.
inline Bild bildschirm() {
  Bild b;
  VIOSW2B(1, 1, 80, 25, b.data());
  return b;
}

// The characters of n cells of row r from column c.
inline std::string text(int c, int r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(VIOLZ(uint16_t(c + i), uint16_t(r)));
  return s;
}
