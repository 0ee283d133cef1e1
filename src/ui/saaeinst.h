// The settings dialogs: the colour set, the mouse speed on a slider, and the
// warning tone's duration, frequency and switch.  They change the settings
// of SAAGLOB while they run and put them back when the user cancels.
#pragma once
#include <cstdint>

// One slider line, in window coordinates: the left arrow at column WSPALTE of
// row WZEILE, WSTUFEN track cells after it, the right arrow after those.  The
// knob stands at WSPALTE + WPOSITION (1 .. WSTUFEN; 0 puts it on the left
// arrow); WMIN .. WMAX is the range of values the track stands for.
struct REGLER {
  uint16_t WSPALTE;
  uint16_t WZEILE;
  uint16_t WSTUFEN;
  uint16_t WPOSITION;
  uint16_t WMIN;
  uint16_t WMAX;
};

// The colour set after the dialog: the chosen one, or the one before after
// cancelling or when the window cannot be had.  The caller gives it to the
// menus (MNUSETPALETTE).
uint16_t DLGFARBPALETTE();
// WMAUSSPEED_G and the mouse driver's speed.
void DLGMAUSTEMPO();
// WBEEPDAUER_G, WBEEPFREQ_G and BOBEEPEN_G.
void DLGWARNTON();
