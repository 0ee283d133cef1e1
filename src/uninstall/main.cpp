// The entry of the uninstaller: the terminal, DOS as it finds it, then KEHRIX.
#include "kehrix.h"
#include "platform/term/tty.h"

int main(int argc, char** argv) {
  return plat::run_program(argc, argv, [](int, char**) { kehrix::KEHRIX(); });
}
