// The command line as the run-time hands it out: PARAMSTR(0) is the full DOS
// path of the program's own file (as DOS 3 and later give it), PARAMSTR(1 ..
// PARAMCOUNT()) the arguments, in code page 437.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstr.h"

namespace plat {

uint16_t PARAMCOUNT();
PStr<255> PARAMSTR(uint16_t i);

// The host path of the program's own file: the running executable, unless a
// test or tool named another file.  Empty when it cannot be found.
std::string program_file_host();
void set_program_file_host(const std::string& host_path);
// The host path of a regular file beside the program's own file, named as
// DOS names it (cp437, without regard to case); empty when there is none.
std::string host_file_beside_program(std::string_view cp437_name);

}  // namespace plat
