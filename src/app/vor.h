// The title screen at start: ZENTRIX in block letters of double-line box
// characters, and a credits block that cycles until a key is pressed.
#pragma once

void VORSPANN();
