// A program caught while it writes, for the end-to-end tests: with the
// argument "warte" it rewrites DATA.TXT in the current directory, writes a line,
// shows "geschrieben" and waits for a key before it closes the file; without
// it shows "bereit" and ends at a key.
#include <string>

#include "platform/cp437.h"
#include "platform/pc/console.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/params.h"
#include "platform/runtime.h"
#include "platform/term/program.h"

using namespace plat::literals;

namespace {

void body(int, char**) {
  if (plat::PARAMSTR(1).view() == "warte") {
    plat::Text t;
    t.assign("DATA.TXT");
    t.rewrite();
    t.writeln("neu, aber nie zu Ende geschrieben"_cp);
    t.flush();
    plat::crt::WRITE("geschrieben"_cp.view());
    plat::crt::READKEY();
    t.close();
  } else {
    plat::crt::WRITE("bereit"_cp.view());
    plat::crt::READKEY();
  }
  plat::halt(0);
}

}  // namespace

int main(int argc, char** argv) { return plat::run_program(argc, argv, body); }
