// The entry: the terminal, the DOS view of the host's files, then the program.
#include <unistd.h>

#include <string>

#include "app/zentrix.h"
#include "platform/dosfs.h"
#include "platform/host.h"
#include "platform/tty.h"

namespace {

std::string host_cwd() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

void body(int, char**) {
  plat::mount_drives(plat::setting("ZENTRIX_DRIVES"), host_cwd());
  zentrix::MODULSTART();
  zentrix::HAUPTPROGRAMM();
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
