// The entry of every program: its start on the terminal (or without one),
// its body, its end through the exit procedures, and the terminal restored on
// every way out.
#pragma once
#include <functional>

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

// Runs body without a terminal, for a program that needs no input: the
// console writes into the memory image, and at the end the screen's text goes
// to stdout, plain, down to its last row in use.
int run_without_terminal(int argc, char** argv, const std::function<void(int, char**)>& body);

}  // namespace plat
