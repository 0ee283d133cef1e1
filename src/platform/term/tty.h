// The terminal backend on /dev/tty and the entry of every program.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Runs a program's body on the terminal: checks that there is one, installs
// the terminal backend and a fresh memory image, runs body, then the exit
// procedures (plat::halt), and restores the terminal on every way out.  The
// last screen is printed again on the normal screen, down to its last row in
// use, so that what a program ends on stays visible.  Returns the exit code.
int run_program(int argc, char** argv, const std::function<void(int, char**)>& body);

// From here on the program finishes its work even if the terminal goes away:
// a hang-up no longer ends it; what it writes then goes nowhere and no input
// comes.  Without a terminal (tests) nothing changes.
void outlive_terminal();

}  // namespace plat
