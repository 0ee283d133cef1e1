// The DOS shell: a dialog that says the operating system will be called,
// then the command interpreter named by COMSPEC with the program suspended,
// and afterwards the screen, the cursor and the mouse pointer as before.
#pragma once
#include <cstdint>

// attribut 0 blanks the screen in attribute 7 before the interpreter starts;
// any other value dissolves it in that attribute.
void DLGSHELL(uint16_t attribut);
