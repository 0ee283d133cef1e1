// Settings of the platform read at boot (ZENTRIX_... variables, see README).
#pragma once

namespace plat {

// ZENTRIX_MONO=1: the machine has a monochrome adapter and boots in mode 7.
bool monochrome_requested();

}  // namespace plat
