// The interface started on the backend just installed, as for a program that
// begins: a fresh memory image, nothing typed before, the mouse driver there
// or not, the screen, mouse, event and window layers at their start.
#pragma once
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/input.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

inline void oberflaeche_starten(bool maus) {
  plat::reset_memory(false);
  plat::clear_staged();  // nothing typed in an earlier test reaches this one
  plat::input_reset();
  plat::mouse_driver_reset_for_test(maus);
  SAAGLOB_INIT();
  SAAVIO_INIT();
  SAAMSM_INIT();
  I_UTLRESETEVENTSTATE();
  MSMINIT();
  SAAWIN_INIT();
}
