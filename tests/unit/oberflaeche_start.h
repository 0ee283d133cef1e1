// The interface started on a freshly booted machine with the backend b, as
// for a program that begins: nothing typed before, the mouse driver there or
// not, every interface layer at its start and the driver initialised.
#pragma once
#include <memory>

#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"

template <class B>
B& oberflaeche_starten(std::unique_ptr<B> b, bool maus, bool mono = false) {
  B& ref = plat::install_headless(std::move(b), mono);
  plat::mouse_driver_reset(maus);
  SAASTART();
  MSMINIT();
  return ref;
}
