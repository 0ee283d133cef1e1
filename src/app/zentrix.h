// The main program: module start, command line, start-up screens, the four
// menu bars, the command loop with its sub-loops, the shutdown, the small
// joke commands.
#pragma once
#include <cstdint>

// The routines live in their module's namespace: the screen layer already
// has a constant named INITIAL.
namespace zentrix {

// Every module's own start, in order, before the main body.
void MODULSTART();
// The main body: from the command line to the shutdown; ends the program.
[[noreturn]] void HAUPTPROGRAMM();

// Start-up steps.
bool APRILSCHERZ();  // the first argument is "APRIL" or "april"
void GRAPHIK();
void FENSTER();
void TITEL1();
void MAUS();
void HIENWEIS();

// Menu bars 0, 1, 3 and 2.
void INITIAL();
void INITIAL1();
void INITIAL2();
void INITIAL3();

// The command loop of bar 0; returns when ID_QUIT was chosen.
void BEFEHLSSCHLEIFE();
// The sub-loop of bar 1, 2 or 3, until "Hauptmenu"; then bar 0 again.
void UNTERSCHLEIFE(uint16_t bar);
// Background, bar 0 and the launcher panel after a sub-loop or the game.
void HAUPTMENUZURUECK();
[[noreturn]] void PROGRAMMENDE();

// The command of one selection in bar 0, 1, 2 or 3.
void BEFEHL0(uint16_t id);
void BEFEHL1(uint16_t id);
void BEFEHL2(uint16_t id);
void BEFEHL3(uint16_t id);

// The joke answers of New, Edit and Save.
void NEU();
void EDTEXT();
void HDT3();

}  // namespace zentrix
