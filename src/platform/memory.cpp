#include "platform/memory.h"

#include <cstring>
#include <memory>

namespace plat {

uint8_t* mem() {
  static std::unique_ptr<uint8_t[]> image(new uint8_t[kMemSize]());
  return image.get();
}

uint32_t text_page_address(int page) {
  uint16_t seg = peekb(bda::kVideoMode) == 7 ? kMonoTextSeg : kColourTextSeg;
  return lin(seg, 0) + uint32_t(page & 7) * kTextPageBytes;
}

void reset_memory(bool monochrome) {
  std::memset(mem() + 0x400, 0, 0x100);
  uint8_t mode = monochrome ? 7 : 3;
  pokeb(bda::kVideoMode, mode);
  pokew(bda::kColumns, 80);
  pokew(bda::kPageSize, 4096);
  pokew(bda::kPageStart, 0);
  pokeb(bda::kActivePage, 0);
  pokew(bda::kCrtcBase, monochrome ? 0x3B4 : 0x3D4);
  pokeb(bda::kRows, 24);
  pokeb(bda::kCursorStart, monochrome ? 11 : 6);
  pokeb(bda::kCursorEnd, monochrome ? 12 : 7);
  pokew(bda::kKbdHead, 0x1E);
  pokew(bda::kKbdTail, 0x1E);
  pokeb(bda::kKbdFlags, 0x20);  // NumLock on, as the BIOS leaves it at boot
  // Blank cells in light grey, as the BIOS leaves the screen after a mode set.
  for (uint32_t seg : {lin(kColourTextSeg, 0), lin(kMonoTextSeg, 0)})
    for (uint32_t i = 0; i < 0x8000 && seg + i < kMemSize; i += 2) {
      pokeb(seg + i, ' ');
      pokeb(seg + i + 1, 0x07);
    }
}

}  // namespace plat
