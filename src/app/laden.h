// Loading and starting programs: a program chosen with the file dialog runs
// at once with the parameter text, and its DOS error or exit code is
// reported; the viewer's load command only chooses a file.  Both remember
// the choice in LFILENAME.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/saatypen.h"

namespace zentrix {

// Chooses a program and runs it with the command tail P (EXTEN).
void LLADEN(STRING& P);
// Chooses a file for the viewer; DATA is blanked first.
void LLADEN1();

// What LLADEN does with the name the dialog left: into LFILENAME, and
// started with P when it is a program (EXE, COM or BAT in exactly upper or
// lower case, or a file the host runs as it is), else refused.
void LSTARTEN(const STRING& name, const STRING& P);
// The text of a DOS error of a start.
std::string_view DOSFEHLERTEXT(int16_t fehler);

}  // namespace zentrix
