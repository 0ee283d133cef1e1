// A small console program for the end-to-end tests: a frame, umlauts, the
// glyphs of codes 1..31, colours and blinking; waits for a key, writes a
// last line and ends with exit code 3.  With the argument "kind" it first
// hands the terminal to a make-believe child that reads one line; with
// "absturz", "abbruch" or "ausnahme" it crashes, aborts or throws instead.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/runtime.h"
#include "platform/term/program.h"

using namespace plat;
using namespace plat::crt;
using namespace plat::literals;

namespace {

void child() {
  poll();
  terminal_release();
  std::printf("Kindprogramm l\xC3\xA4uft\n");
  std::fflush(stdout);
  char line[80];
  if (!std::fgets(line, sizeof line, stdin)) line[0] = 0;
  terminal_reclaim();
}

void body(int argc, char** argv) {
  TEXTATTR = 0x07;
  CLRSCR();
  TEXTATTR = 0x1E;
  GOTOXY(1, 1);
  WRITE("╔════════════════════════════╗"_cp);
  for (int y = 2; y <= 4; ++y) {
    GOTOXY(1, y);
    WRITE("║                            ║"_cp);
  }
  GOTOXY(1, 5);
  WRITE("╚════════════════════════════╝"_cp);
  TEXTATTR = 0x1F;
  GOTOXY(3, 3);
  WRITE("Grüße: äöüÄÖÜß"_cp);
  // Codes below 32 are glyphs in display memory; the console would act on some.
  uint32_t page = text_page_address(0);
  for (int k = 1; k <= 31; ++k) pokew(page + uint32_t((7 * 80 + k - 1) * 2), uint16_t(0x4E00 | k));
  TEXTATTR = 0x8A;
  GOTOXY(1, 10);
  WRITE("Blink");
  TEXTATTR = 0x07;
  GOTOXY(1, 12);
  WRITE("Zahl:");
  WRITE(42, 5);
  WRITE(" Taste? ");
  std::string_view arg = argc > 1 ? argv[1] : "";
  if (arg == "kind") child();
  poll();
  if (arg == "absturz") std::raise(SIGSEGV);
  if (arg == "abbruch") std::abort();
  if (arg == "ausnahme") throw std::runtime_error("Versuch");
  uint8_t k = READKEY();
  WRITELN();
  WRITE("Fertig: ");
  WRITE(char(k));
  WRITELN();
  halt(3);
}

}  // namespace

int main(int argc, char** argv) { return run_program(argc, argv, body); }
