#include "app/vor.h"

#include <string>

#include "platform/cp437.h"
#include "platform/pc/console.h"

using namespace plat::literals;
namespace crt = plat::crt;

namespace {

// One letter per column group; a blank inside a letter is a gap (FFh in the
// output), so is the column between two letters.  The margin is 17 plain
// blanks.
constexpr int ZEILEN = 6;
const char* const BUCHSTABEN[][ZEILEN] = {
    {"╔════╗", "╚══╗ ║", " ╔═╝╔╝", "╔╝╔═╝ ", "║ ╚══╗", "╚════╝"},  // Z
    {"╔═══╗", "║ ╔═╝", "║ ╚╗ ", "║ ╔╝ ", "║ ╚═╗", "╚═══╝"},        // E
    {"╔╗  ╔╗", "║╚╗ ║║", "║ ╚╗║║", "║╔╗╚╝║", "║║╚╗ ║", "╚╝ ╚═╝"},  // N
    {"╔════╗", "╚═╗╔═╝", "  ║║  ", "  ║║  ", "  ║║  ", "  ╚╝  "},  // T
    {"╔═══╗", "║╔═╗║", "║╚═╝║", "║╔╗╔╝", "║║║╚╗", "╚╝╚═╝"},        // R
    {"╔═╗", "║ ║", "║ ║", "║ ║", "║ ║", "╚═╝"},                    // I
    {"╔╗  ╔╗", "║╚╗╔╝║", "╚╗╚╝╔╝", "╔╝╔╗╚╗", "║╔╝╚╗║", "╚╝  ╚╝"},  // X
};

constexpr uint8_t LUECKE = 0xFF;
constexpr int RAND = 17;
constexpr int ZYKLEN = 5000;
constexpr unsigned STANDZEIT_MS = 330;

constexpr auto VORZEILE = "  Ausgewuchtet von:"_cp;
// Each entry is 18 characters and overwrites the one before.
constexpr auto NAMEN = "das Zentrix-Team  "
                       "Idee:    dito     "
                       "Sprüche: auch die "_cp;
constexpr int NAMENBREITE = 18;
static_assert(NAMEN.size() == 3 * NAMENBREITE);

std::string bannerzeile(int z) {
  std::string zeile(RAND, ' ');
  for (const auto& b : BUCHSTABEN) {
    if (&b != &BUCHSTABEN[0]) zeile += char(LUECKE);
    for (char c : plat::utf8_to_cp437(b[z])) zeile += c == ' ' ? char(LUECKE) : c;
  }
  // The line ends after its last box character.
  while (!zeile.empty() && uint8_t(zeile.back()) == LUECKE) zeile.pop_back();
  return zeile;
}

}  // namespace

void VORSPANN() {
  crt::CLRSCR();
  for (int i = 0; i < 3; ++i) crt::WRITELN();
  for (int z = 0; z < ZEILEN; ++z) crt::WRITELN(bannerzeile(z));
  crt::GOTOXY(1, 24);
  crt::WRITE(VORZEILE.view());
  int zyklus = 0;
  do {
    for (int n = 0; n < 3; ++n) {
      crt::GOTOXY(30, 24);
      crt::WRITE(NAMEN.view().substr(std::size_t(n * NAMENBREITE), NAMENBREITE));
      crt::DELAY(STANDZEIT_MS);
    }
    ++zyklus;
  } while (!crt::KEYPRESSED() && zyklus < ZYKLEN);
  (void)crt::READKEY();
}
