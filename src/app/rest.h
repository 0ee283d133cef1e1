// The system information screens of the hardware and software menus, and
// the thirteen pages of the about box.
#pragma once

#include <string_view>

#include "platform/pstr.h"

// Hardware: processor and machine model, coprocessor, memory sizes, BIOS
// date and maker, speed (which does nothing).
void PPROZ();
void PMATH();
void PRAM();
void PBIOS();
void PSPEED();

// The window of the information tools: column 10, row 4, 65 x 20, into
// PWKBINFO slot 1, the title at the top left; if it exists it is made
// active and cleared, and its cursor switched on when asked.
void INFOFENSTER(std::string_view titel, bool cursor);

// Software: DOS version, the environment table in a window of its own, the
// program's version, the search path.
void PVERSION();
void FENSTER3();  // opens the environment window into PWKBINFO slot 1
void PENV();
void PHDVER();
void PPFAD();

// The about box: its pages one after the other.
void UEBER();
extern const plat::PStr<255> UEBERSEITEN[13];
