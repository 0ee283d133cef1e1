// The entry: the terminal, DOS as the program finds it, then the program.
#include <string>
#include <vector>

#include "app/zentrix.h"
#include "platform/host.h"
#include "platform/term/tty.h"

namespace {

// The terminal's start has started DOS on the host already.
void body(int, char**) {
  zentrix::MODULSTART();
  zentrix::HAUPTPROGRAMM();
}

}  // namespace

int main(int argc, char** argv) {
  // The April answer runs nothing else, so it needs no terminal: without one
  // its line goes to stdout.
  plat::set_program_arguments(std::vector<std::string>(argv, argv + argc));
  if (zentrix::APRILSCHERZ() && !plat::terminal_usable()) return plat::run_without_terminal(argc, argv, body);
  return plat::run_program(argc, argv, body);
}
