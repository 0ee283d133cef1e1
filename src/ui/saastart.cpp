/*
 * Starts the interface layers in turn; the exit handler is in place before windows and menus
 * start.
 */
#include "ui/saastart.h"

#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

void SAASTART() {
  SAAGLOB_INIT();
  SAAVIO_INIT();
  SAAMSM_INIT();
  I_UTLRESETEVENTSTATE();
  SAAINTRN_INIT();
  SAAWIN_INIT();
  SAAMNU_INIT();
}
