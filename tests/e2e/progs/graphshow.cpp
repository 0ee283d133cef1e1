// A small graphics program for the end-to-end tests: a line of text, then
// after a key a chart page in graphics mode, after another key back in text
// mode with a second line, and after a third key the end.
#include <string>

#include "platform/gfx/graph.h"
#include "platform/pc/console.h"
#include "platform/runtime.h"
#include "platform/term/program.h"

using namespace plat;
using namespace plat::crt;

namespace {

void body(int, char**) {
  TEXTATTR = 0x1E;
  CLRSCR();
  WRITE("Textseite vorher");
  READKEY();
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  if (driver == VGA) {
    SETGRAPHMODE(VGAMED);
    OUTTEXTXY(0, 16, "  Bitte warten...");
    LINE(550, 20, 550, 250);
    OUTTEXTXY(563, 5, "Yerks/Byte");
    LINE(20, 300, 480, 300);
    SETTEXTSTYLE(DEFAULTFONT, VERTDIR, 1);
    for (int j = 0; j <= 23; ++j) OUTTEXTXY(int16_t(20 * j + 25), 310, std::to_string(15 * j));
    SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    for (int j = 0; j <= 11; ++j) BAR3D(int16_t(40 * j + 20), int16_t(200 - 10 * j), int16_t(40 * j + 40), 250, 10, true);
    READKEY();
    CLEARDEVICE();
    CLOSEGRAPH();
  }
  TEXTMODE(LASTMODE);
  TEXTATTR = 0x1E;
  GOTOXY(1, 3);
  WRITE("Textseite danach");
  READKEY();
  halt(0);
}

}  // namespace

int main(int argc, char** argv) { return run_program(argc, argv, body); }
