// The terminal side of the pump: the renderer shows the display, the input
// decoder takes in what the terminal sends.
#pragma once
#include <memory>

#include "platform/host.h"

namespace plat {

// Installs b as the backend with the renderer and the input decoder plugged
// into the pump.  Every backend that stands for a terminal comes in here.
void use_backend(std::unique_ptr<Backend> b);

// Every piece of the platform's state as a program finds it on a freshly
// booted machine (in mode 7 when monochrome): the first megabyte, the pump
// and the clock, the terminal modes, the run-time's exit chain and the heap's limit, the keys
// staged and typed, the mouse driver (as the settings say), the speaker's
// tone (the tone output stays), the console, the input decoder and the
// renderer.  The DOS start comes after it.  The program's start and the
// headless install both begin here, so a module that gains state is reset
// in this one place.
void reset_platform(bool monochrome);

}  // namespace plat
