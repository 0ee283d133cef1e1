#include "kehrix.h"

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc/console.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/runtime.h"
#include "platform/term/tty.h"

namespace kehrix {

namespace {

using namespace plat::literals;

struct DATEI {
  std::string_view NAME;
  bool ATTRIBUT;  // archive only first, so that read-only, hidden or system cannot stop it
};

// In the order they are deleted.
constexpr DATEI DATEIEN[] = {
    {"zen-trix.exe", false}, {"rired.hlp", false}, {"rired.idx", false}, {"readme.txt", false},
    {"vertrach.txt", false}, {"kehrix.exe", false}, {"install.bat", false}, {"kubax.dat", false},
    {"hd0.gew", true},       {"hd1.gew", true},    {"hd2.gew", true},    {"hd4.gew", true},
    {"hdob.cnf", true},
};

// The sign of every step that worked.
void TON() {
  plat::crt::SOUND(400);
  plat::crt::DELAY(100);
  plat::crt::NOSOUND();
}

// The answer, a line typed with echo.  As at a DOS prompt, Ctrl-C, Ctrl-Break
// (0 and 0) and the end of input (Ctrl-D) end the program at once, nothing
// deleted.
std::string ANTWORT() {
  using namespace plat::crt;
  std::string zeile;
  for (;;) {
    uint8_t c = READKEY();
    if (c == 0 && READKEY() != 0) continue;  // extended keys do not edit the line
    if (c == 0 || c == 3 || c == 4) {
      WRITELN("^C");
      plat::halt(ABBRUCHCODE);
    }
    if (c == 13) {
      WRITELN();
      return zeile;
    }
    if (c == 8 && !zeile.empty()) {
      zeile.pop_back();
      WRITE("\b \b");
    } else if (c >= 32 && zeile.size() < 255) {
      zeile += char(c);
      WRITE(char(c));
    }
  }
}

}  // namespace

void KEHRIX() {
  using namespace plat::crt;
  plat::CheckedIo geprueft;  // no failure may end the program
  CLRSCR();
  WRITELN();
  WRITE("  Soll ich ZENTRIX wirklich von der Platte löschen? j,n "_cp);
  std::string zeile = ANTWORT();
  char C = zeile.empty() ? '\r' : zeile[0];
  if (C != 'j' && C != 'J') return;

  // Begun is begun: a terminal closed now must not leave half an installation.
  plat::outlive_terminal();
  plat::File T;
  for (const DATEI& d : DATEIEN) {
    T.assign(d.NAME);
    if (d.ATTRIBUT) {
      T.set_attr(plat::ARCHIVE);
      if (plat::DOSERROR == 0) TON();
    }
    T.erase();
    if (plat::IORESULT() == 0) TON();
  }
  plat::CHDIR("..");
  // Still inside the installation, a "rired" here would be no part of it.
  if (plat::IORESULT() == 0) {
    TON();
    plat::RMDIR("rired");
    if (plat::IORESULT() == 0) TON();
  }
  WRITELN(" Nun ist Zentrix nicht mehr auf Ihrer Platte."_cp);
}

}  // namespace kehrix
