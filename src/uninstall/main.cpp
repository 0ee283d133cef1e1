// The entry of the uninstaller: the terminal, DOS as it finds it, then KEHRIX.
#include <cstdio>
#include <cstring>

#include "kehrix.h"
#include "platform/term/program.h"

namespace {

// What --help prints; a host's habit, answered before anything else.
constexpr const char* kHilfe =
    "Aufruf: kehrix.exe [--help | --version]\n"
    "\n"
    "Entfernt Zentrix aus dem aktuellen Ordner, also im Installationsordner starten:\n"
    "  cd ~/.local/share/rired && ./kehrix.exe\n"
    "Es fragt \"Soll ich ZENTRIX wirklich von der Platte löschen? j,n\"; nach j oder J\n"
    "löscht es zen-trix.exe, rired.hlp, rired.idx, readme.txt, vertrach.txt,\n"
    "kehrix.exe, install.bat, kubax.dat, hd0.gew, hd1.gew, hd2.gew, hd4.gew und\n"
    "hdob.cnf, geht einen Ordner höher und entfernt dort den Ordner rired, wenn er\n"
    "leer ist. Jede andere Antwort lässt alles, wie es ist.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
    std::fputs(argv[1][2] == 'h' ? kHilfe : "kehrix (Zentrix) " ZENTRIX_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  return plat::run_program(argc, argv, [](int, char**) { kehrix::KEHRIX(); });
}
