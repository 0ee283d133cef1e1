// DOS services of the program: environment, program path, file existence,
// DOS version, logical drive map.
#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/pstr.h"

// A far pointer to the environment block; reads stay inside the memory image.
struct TENVPTR {
  uint16_t SEG = 0, OFS = 0;
  uint8_t operator[](uint32_t i) const { return plat::peekb(plat::lin(SEG, OFS) + i); }
};

extern uint16_t ENVSEG;
extern uint16_t ENVLEN;
extern TENVPTR ENVPTR;

// Start of the module: captures the environment block.
void DOSCALL_INIT();

bool EXISTS(plat::PStr<255> PATH);
uint16_t DOSVERSION();
plat::PStr<255> GETENV(const plat::PStr<255>& NAME);
plat::PStr<255> GETPROGRAMNAME();
uint8_t LOGDRIVE(uint8_t DRIVE);
