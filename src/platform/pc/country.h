// The country information of DOS: German conventions and the upper-case map
// of code page 437 that both the case-map routine and the file names use.
#pragma once
#include <cstdint>

namespace plat {

// Upper case of one code page 437 character as the German country setting
// has it: a..z and the accented letters (ä -> Ä, é -> É, à -> A ...).
uint8_t dos_upcase(uint8_t c);

}  // namespace plat
