// The options block: the user's settings (mouse speed, colour set, warning
// tone) kept in the last 34 bytes of the program's own executable, read at
// start and written back at the end.
#pragma once
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/pstr.h"

static_assert(std::endian::native == std::endian::little, "the options block is little-endian");

#pragma pack(push, 1)
struct OPTIONSBLOCK {
  plat::PStr<24> STRSIGNATUR;  // "QZ Fenster-Werkzeugkiste"
  uint16_t WMAUSSPEED;
  uint16_t WCSIND;
  uint16_t WBEEPFREQ;
  uint16_t WBEEPDAUER;
  uint8_t BOBEEPEN;  // 1 on, 0 off
};
#pragma pack(pop)
static_assert(sizeof(OPTIONSBLOCK) == 34);

inline constexpr plat::PStr<24> OPT_SIGNATUR{std::string_view("QZ Fenster-Werkzeugkiste")};

// Signature only, every setting 0: what a first start appends.
constexpr OPTIONSBLOCK I_OPTLEER() {
  OPTIONSBLOCK b{};
  b.STRSIGNATUR = OPT_SIGNATUR;
  return b;
}
// The block the program is delivered with: speed 50, blue colours, 1000 Hz,
// 200 ms, tone on.
constexpr OPTIONSBLOCK I_OPTSTANDARD() {
  OPTIONSBLOCK b = I_OPTLEER();
  b.WMAUSSPEED = 50;
  b.WCSIND = 0;
  b.WBEEPFREQ = 1000;
  b.WBEEPDAUER = 200;
  b.BOBEEPEN = 1;
  return b;
}
inline bool I_OPTGUELTIG(const OPTIONSBLOCK& block) { return block.STRSIGNATUR == OPT_SIGNATUR; }

// At start, after the screen layer knows the video mode: the settings from
// the block, or a block appended when there is none.
void DLGGETOPTIONEN();
// At the end: the current settings into the block.
void DLGPUTOPTIONEN();
