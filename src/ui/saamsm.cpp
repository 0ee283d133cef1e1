/*
 * Puts a thin layer over the platform mouse driver: it resets the driver on first use, remembers
 * whether the pointer is shown, reports positions in character cells and saves or restores the
 * driver state. The other mouse calls run that first reset themselves if needed and leave the
 * driver alone when it reported no buttons. They share the variables below, which SAAMSM_INIT puts
 * back to their start values.
 */
#include "ui/saamsm.h"

#include "platform/host.h"
#include "platform/pc/mousedrv.h"
#include "ui/saaglob.h"

namespace {

constexpr int16_t kVersteckt = -1, kSichtbar = 0;

bool boInitialisiert = false;
bool boTreiberDa = false;
uint16_t wKnoepfe = 0;  // the answer of the first MSMINIT
int16_t swCursorZustand = kVersteckt;
bool boTextKoordinaten = true;
uint8_t* pbZustandsPuffer = nullptr;
uint16_t wZustandsGroesse = 0;

void sicherstellen() {
  if (!boInitialisiert) MSMINIT();
}

}  // namespace

// Does not touch the driver; the next mouse call resets it again through MSMINIT.
void SAAMSM_INIT() {
  boInitialisiert = false;
  boTreiberDa = false;
  wKnoepfe = 0;
  swCursorZustand = kVersteckt;
  boTextKoordinaten = true;
  if (pbZustandsPuffer) I_FREEM(pbZustandsPuffer);
  pbZustandsPuffer = nullptr;
  wZustandsGroesse = 0;
}

uint16_t MSMINIT() {
  if (boInitialisiert) return wKnoepfe;
  // Set before the result is known, so a missing driver is also remembered and later calls return
  // 0 without another reset.
  boInitialisiert = true;
  int knoepfe = plat::mouse_reset();
  wKnoepfe = uint16_t(knoepfe);
  if (knoepfe == 0) {
    BOMAUSDA_G = false;
    boTreiberDa = false;
    return 0;
  }
  boTreiberDa = true;
  swCursorZustand = kVersteckt;
  BOMAUSDA_G = true;
  return uint16_t(knoepfe);
}

void MSMCURSORON() {
  sicherstellen();
  // Only a real change reaches the driver, so repeated calls give a single mouse_show.
  if (boTreiberDa && swCursorZustand == kVersteckt) {
    plat::mouse_show();
    swCursorZustand = kSichtbar;
  }
}

// The result tells the caller whether the pointer was visible and so needs MSMCURSORON afterwards.
uint16_t MSMCURSOROFF() {
  sicherstellen();
  if (boTreiberDa && swCursorZustand == kSichtbar) {
    plat::mouse_hide();
    swCursorZustand = kVersteckt;
    return MSM_WAR_AN;
  }
  return MSM_WAR_AUS;
}

namespace {
// Driver pixels as the caller asked for them: 1-based cells or pixels.
void IN_EINHEITEN(uint16_t& spalte, uint16_t& zeile) {
  if (!boTextKoordinaten) return;
  // Cells are 8 pixels wide and high: pixels 0 to 7 give 1, pixel 632 gives 80.
  spalte = uint16_t(spalte / 8 + 1);
  zeile = uint16_t(zeile / 8 + 1);
}
}  // namespace

void MSMGETPOSITION(uint16_t& buttons, uint16_t& spalte, uint16_t& zeile) {
  sicherstellen();
  // Without a driver the arguments keep the caller's values.
  if (!boTreiberDa) return;
  plat::poll();
  plat::mouse_position(buttons, spalte, zeile);
  IN_EINHEITEN(spalte, zeile);
}

void MSMZEIGERORT(uint16_t& spalte, uint16_t& zeile) {
  sicherstellen();
  if (!boTreiberDa) return;
  // Unlike MSMGETPOSITION, this reads the state without polling first.
  const plat::MouseState& m = plat::mouse_state();
  spalte = m.pointer_x;
  zeile = m.pointer_y;
  IN_EINHEITEN(spalte, zeile);
}

void MSMSETSOFTCURSOR(uint16_t screenmaske, uint16_t cursormaske) {
  sicherstellen();
  if (boTreiberDa) plat::mouse_text_pointer(MSM_SW_CURSOR, screenmaske, cursormaske);
}

void MSMSETRATIO(uint16_t horizontal, uint16_t vertikal) {
  sicherstellen();
  if (boTreiberDa) plat::mouse_ratio(horizontal, vertikal);
}

bool MSMTREIBERSICHERN() {
  sicherstellen();
  if (!boTreiberDa) return false;
  // The size is kept for later saves until SAAMSM_INIT clears it.
  if (wZustandsGroesse == 0) wZustandsGroesse = plat::mouse_state_size();
  // A buffer still held from an earlier save is given back first.
  if (pbZustandsPuffer) I_FREEM(pbZustandsPuffer);
  I_GETM(pbZustandsPuffer, wZustandsGroesse);
  if (!pbZustandsPuffer) return false;
  plat::mouse_save_state(pbZustandsPuffer);
  return true;
}

bool MSMTREIBERRESTORE() {
  sicherstellen();
  if (!boTreiberDa || !pbZustandsPuffer) return false;
  plat::mouse_restore_state(pbZustandsPuffer);
  I_FREEM(pbZustandsPuffer);
  return true;
}
