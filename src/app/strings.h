// Upper case with the country's case map, and NUL-terminated strings.
#pragma once
#include <cstdint>

#include "platform/pstr.h"

// Far address of the country's case-map routine; 0:0 when DOS has none.
struct FARPTR {
  uint16_t OFS = 0, SEG = 0;
};
extern FARPTR CASEMAPPTR;

// Start of the module: asks DOS for the case-map routine.
void STRINGS_INIT();

uint8_t UPCASE(uint8_t CH);
plat::PStr<255> UPSTRING(const plat::PStr<255>& S);
// S taken as a buffer of 255 characters ended by NUL; S is cut there too.
plat::PStr<255> ASCIIZSTR(plat::PStr<255>& S);
