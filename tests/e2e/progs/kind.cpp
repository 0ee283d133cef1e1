// Starts a program for the end-to-end tests: "kind PATH TAIL..." shows a
// screen with its process number, starts the program with the DOS path PATH
// and the rest as its command tail, shows "Zurück" with the DOS error and the
// exit code, and ends with exit code 0 at the next key.
#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/pc/console.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "platform/runtime.h"
#include "platform/term/program.h"

using namespace plat;
using namespace plat::crt;

namespace {

void body(int argc, char** argv) {
  TEXTATTR = 0x1F;
  CLRSCR();
  WRITE("Vor dem Start, PID ");
  WRITE(long(getpid()));
  poll();
  std::string tail;
  for (int i = 2; i < argc; ++i) tail += std::string(i > 2 ? " " : "") + argv[i];
  EXEC(argc > 1 ? utf8_to_cp437(argv[1]) : std::string(), utf8_to_cp437(tail));
  GOTOXY(1, 3);
  WRITE(utf8_to_cp437("Zurück: "));
  WRITE(int(DOSERROR));
  WRITE("/");
  WRITE(int(DOSEXITCODE()));
  READKEY();
  halt(0);
}

}  // namespace

int main(int argc, char** argv) { return run_program(argc, argv, body); }
