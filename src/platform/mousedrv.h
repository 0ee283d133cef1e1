// The mouse driver of the platform, fed by the terminal's mouse reports.
#pragma once
#include <cstdint>

namespace plat {

// What the renderer draws on top of the page: the software text pointer,
// (cell AND screen mask) XOR pointer mask, only while it is shown.
struct PointerOverlay {
  bool visible = false;
  int column = 1, row = 1;  // 1-based text cell
  uint16_t screen_mask = 0xFFFF, pointer_mask = 0x7700;
};
PointerOverlay pointer_overlay();

}  // namespace plat
