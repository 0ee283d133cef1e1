// The entry: the terminal, DOS as the program finds it, then the program.
#include "app/zentrix.h"
#include "platform/term/tty.h"

namespace {

// The terminal's start has started DOS on the host already.
void body(int, char**) {
  zentrix::MODULSTART();
  zentrix::HAUPTPROGRAMM();
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
