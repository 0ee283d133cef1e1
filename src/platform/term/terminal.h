// The terminal side of the pump: the renderer shows the display, the input
// decoder takes in what the terminal sends.
#pragma once
#include <memory>

#include "platform/host.h"

namespace plat {

// Installs b as the backend with the renderer and the input decoder plugged
// into the pump.  Every backend that stands for a terminal comes in here.
void use_backend(std::unique_ptr<Backend> b);

}  // namespace plat
