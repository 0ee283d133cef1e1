// The entry: the terminal, DOS as the program finds it, then the program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/zentrix.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/term/program.h"
#include "platform/term/tty.h"

namespace {

// What --help prints; a host's habit, answered before anything else.
constexpr const char* kHilfe =
    "Aufruf: zentrix [APRIL | --help | --version]\n"
    "        (im Installationsordner: ./zen-trix.exe)\n"
    "\n"
    "Zentrix wuchtet zum Schein die Festplatte dynamisch aus: ein Balkendiagramm,\n"
    "erfundene Zahlen, freche Sprüche. Daneben echte Werkzeuge: Programmstarter,\n"
    "Systeminformation, Laufwerkstabelle, Verzeichnis, Speicher- und Dateibetrachter,\n"
    "das Spiel KUBAX, eine DOS-Shell und Hilfe mit F1. Es braucht ein Terminal von\n"
    "mindestens 80 x 25 Zeichen. Menüs mit F10 oder Alt, Esc schließt ein Menü.\n"
    "\n"
    "  APRIL, april  nur die Antwort auf den Aprilscherz, dann Ende\n"
    "  --help        diese Übersicht\n"
    "  --version     die Versionsnummer\n"
    "Jedes andere Argument wird übergangen.\n"
    "\n"
    "Einstellungen (Umgebungsvariablen):\n";

// What --help prints after the settings.
constexpr const char* kHilfeEnde =
    "\n"
    "Gespeichert wird:\n"
    "  die Einstellungen (Farben, Mausgeschwindigkeit, Warnton) am Ende von\n"
    "  zen-trix.exe, die Programmliste hdob.cnf neben zen-trix.exe, die\n"
    "  Wuchtdaten hd0.gew bis hd4.gew und die Bestenliste kubax.dat im aktuellen\n"
    "  Ordner. Die Hilfe (rired.hlp, rired.idx) wird im aktuellen Ordner gesucht,\n"
    "  dann neben zen-trix.exe.\n"
    "\n"
    "Beenden: im Menü File > Quit (Alt+F, dann Q); Esc, q und Strg-C beenden nicht.\n"
    "Mehr: man zentrix\n";

// The terminal's start has started DOS on the host already.
void body(int, char**) {
  zentrix::MODULSTART();
  zentrix::HAUPTPROGRAMM();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
    if (argv[1][2] == 'h') {
      std::fputs(kHilfe, stdout);
      std::fputs(plat::settings_help().c_str(), stdout);
      std::fputs(kHilfeEnde, stdout);
    } else {
      std::fputs("Zentrix " ZENTRIX_VERSION "\n", stdout);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  // The April answer runs nothing else, so it needs no terminal: without one
  // its line goes to stdout.
  plat::set_program_arguments(std::vector<std::string>(argv, argv + argc));
  if (zentrix::APRILSCHERZ() && !plat::terminal_usable()) return plat::run_without_terminal(argc, argv, body);
  return plat::run_program(argc, argv, body);
}
