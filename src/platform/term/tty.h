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
// A fault of the program (SIGFPE, SIGSEGV, SIGBUS, an exhausted heap) ends it
// through the exit procedures as a run-time error (200, 202 stack, 203 heap,
// 204); the run-time's own line "Runtime error N at SSSS:OOOO." follows on
// the normal screen when no exit procedure reported the error.
int run_program(int argc, char** argv, const std::function<void(int, char**)>& body);

// From here on the program finishes its work even if the terminal goes away:
// a hang-up no longer ends it; what it writes then goes nowhere and no input
// comes.  Without a terminal (tests) nothing changes.
void outlive_terminal();
// Whether run_program finds a terminal it can drive: TERM set and not
// "dumb", /dev/tty there.
bool terminal_usable();
// Runs body without a terminal, for a program that needs no input: the
// console writes into the memory image, and at the end the screen's text goes
// to stdout, plain, down to its last row in use.
int run_without_terminal(int argc, char** argv, const std::function<void(int, char**)>& body);

}  // namespace plat
