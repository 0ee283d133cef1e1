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

}  // namespace plat
