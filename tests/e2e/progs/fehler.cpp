// Faults for the end-to-end tests: "teilen" divides by zero, "null" writes
// through a null pointer, "bus" reads a mapped file that was cut short,
// "stapel" recurses until the stack is used up, "speicher" asks for more
// memory than there is.  With the exit handler of the interface the fatal
// box shows; with "ohne" after the fault the program has none, as the
// uninstaller.  With "virtuell" the fault comes while the screen is being
// built on the virtual page.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "platform/term/program.h"
#include "ui/saaglob.h"
#include "ui/saaintrn.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saavio.h"

using namespace plat::literals;

namespace {

volatile int g_null = 0, g_one = 1;
volatile bool g_never = false;

[[gnu::noinline]] int deep(int n) {
  volatile char pad[4096];
  pad[0] = char(n);
  if (g_never) return 0;
  return deep(n + 1) + pad[0];
}

int bus() {
  char name[] = "/tmp/fehlerXXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  if (fd < 0 || ftruncate(fd, 4096) != 0) return 0;
  auto* p = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  if (ftruncate(fd, 0) != 0) return 0;
  return p[100];
}

int fault(std::string_view what) {
  if (what == "teilen") {
    volatile int q = g_one / g_null;
    return q;
  }
  if (what == "null") {
    int* volatile p = nullptr;
    *p = 1;
  }
  if (what == "bus") return bus();
  if (what == "stapel") return deep(0);
  if (what == "speicher") {
    volatile std::size_t huge = std::size_t(1) << 62;
    char* p = new char[huge];
    p[0] = 1;
    return p[huge - 1];
  }
  return 0;
}

void body(int argc, char** argv) {
  std::string_view what = argc > 1 ? argv[1] : "";
  std::string_view how = argc > 2 ? argv[2] : "";
  if (how != "ohne") {
    SAASTART();
  }
  VIOSETCURSORTYP(32, 0);
  VIOSPZA(0xB1, 0x17);
  VIOSSA(1, 1, "Vor dem Fehler"_cp, 0x1E);
  plat::poll();
  if (how == "virtuell") {
    void* seite = nullptr;
    I_GETM(seite, 4000);
    I_VIOSETVIRPAGE(seite);
    I_VIOSP2V();
    I_VIOSETPAGEMODE(VIRTUELL);
    VIOSPZA(' ', 0x70);
  }
  fault(what);
  plat::halt(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
