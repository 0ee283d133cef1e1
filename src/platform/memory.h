// The first megabyte of a PC as one byte array: interrupt vectors, the BIOS
// data area, the text display memory and the ROM.  The screen layer writes
// cells here, the renderer and the memory viewer read the same bytes.
#pragma once
#include <cstdint>

namespace plat {

inline constexpr uint32_t kMemSize = 0x100000;

uint8_t* mem();

constexpr uint32_t lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

inline uint8_t peekb(uint32_t a) { return mem()[a & (kMemSize - 1)]; }
inline uint16_t peekw(uint32_t a) { return uint16_t(peekb(a) | (peekb(a + 1) << 8)); }
inline void pokeb(uint32_t a, uint8_t v) { mem()[a & (kMemSize - 1)] = v; }
inline void pokew(uint32_t a, uint16_t v) {
  pokeb(a, uint8_t(v));
  pokeb(a + 1, uint8_t(v >> 8));
}

// Offsets of the BIOS data area (segment 40h) as linear addresses.
namespace bda {
inline constexpr uint32_t kEquipment = 0x410;     // word
inline constexpr uint32_t kMemorySize = 0x413;    // word, KiB
inline constexpr uint32_t kKbdFlags = 0x417;      // byte: shift flags
inline constexpr uint32_t kKbdFlags2 = 0x418;     // byte
inline constexpr uint32_t kKbdHead = 0x41A;       // word, offset into segment 40h
inline constexpr uint32_t kKbdTail = 0x41C;       // word
inline constexpr uint32_t kKbdBuffer = 0x41E;     // 16 words
inline constexpr uint32_t kKbdBufferEnd = 0x43E;
inline constexpr uint32_t kVideoMode = 0x449;     // byte
inline constexpr uint32_t kColumns = 0x44A;       // word
inline constexpr uint32_t kPageSize = 0x44C;      // word
inline constexpr uint32_t kPageStart = 0x44E;     // word
inline constexpr uint32_t kCursorPos = 0x450;     // 8 words: column (low), row (high), 0-based
inline constexpr uint32_t kCursorEnd = 0x460;     // byte: stop line
inline constexpr uint32_t kCursorStart = 0x461;   // byte: start line
inline constexpr uint32_t kActivePage = 0x462;    // byte
inline constexpr uint32_t kCrtcBase = 0x463;      // word
inline constexpr uint32_t kTicks = 0x46C;         // dword
inline constexpr uint32_t kMidnight = 0x470;      // byte
inline constexpr uint32_t kRows = 0x484;          // byte: rows - 1
}  // namespace bda

// The text screen a program sees and the terminal shows.
inline constexpr int kCols = 80, kRows = 25;

inline constexpr uint16_t kColourTextSeg = 0xB800;
inline constexpr uint16_t kMonoTextSeg = 0xB000;
inline constexpr uint32_t kTextPageBytes = 4096;
inline constexpr int kTextPages = 8;

// Sets the BIOS data area to what a freshly booted machine in text mode holds
// (mode 3, or 7 when the platform settings ask for a monochrome adapter) and
// clears the display memory.
void reset_memory(bool monochrome);

// Linear address of display page p in the adapter's text memory.
uint32_t text_page_address(int page);

}  // namespace plat
