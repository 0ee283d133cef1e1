// The entry: the terminal, DOS as the program finds it, then the program.
#include "app/zentrix.h"
#include "platform/host.h"
#include "platform/pc/dosenv.h"
#include "platform/term/tty.h"

namespace {

void body(int, char**) {
  plat::start_dos_host(plat::program_arguments());
  zentrix::MODULSTART();
  zentrix::HAUPTPROGRAMM();
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
