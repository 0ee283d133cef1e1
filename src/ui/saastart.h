// The start of the interface layers, each module's own start in the order the
// program runs them: global settings, screen, mouse (the driver not yet
// initialised), the event state, error reporting (the exit handler), windows,
// menus.  The dialog layer has nothing to start.  Each layer relies on the
// ones before it.
#pragma once

void SAASTART();
