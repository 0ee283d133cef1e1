// Overlapping text windows: framed, optionally titled and shadowed rectangles
// on a stack of 15, each saving what lies beneath it; and the output into the
// top window (cells, strings, rectangles, cursor, scrolling, running text).
#pragma once
#include <cstdint>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pstr.h"
#include "ui/saatypen.h"

// Error codes in WFEHLER_G.
inline constexpr uint16_t WIN_KEIN_FEHLER = 0;
inline constexpr uint16_t WIN_KEIN_PWKB = 1;
inline constexpr uint16_t WIN_ZU_GROSS = 2;
inline constexpr uint16_t WIN_KEIN_SPEICHER = 3;
inline constexpr uint16_t WIN_FALSCHE_OPT = 4;
inline constexpr uint16_t WIN_TITEL_LAENGE = 5;
inline constexpr uint16_t WIN_AUSSERHALB = 6;
inline constexpr uint16_t WIN_LIMIT = 7;
inline constexpr uint16_t WIN_NICHT_SICHTBAR = 8;
inline constexpr uint16_t WIN_NICHT_REG = 9;

// Title positions.
inline constexpr uint16_t WIN_TITEL_OL = 0;
inline constexpr uint16_t WIN_TITEL_OZ = 1;
inline constexpr uint16_t WIN_TITEL_OR = 2;
inline constexpr uint16_t WIN_TITEL_UL = 3;
inline constexpr uint16_t WIN_TITEL_UZ = 4;
inline constexpr uint16_t WIN_TITEL_UR = 5;

struct WIN_FLAGS {
  uint8_t BRAHMENTYP;
  uint8_t BTITELPOS;
  bool BOSCHATTEN;
  bool BOCURSORAN;
  bool BOVERSTECKT;
  bool BOSICHTBAR;
  bool BODIALOGTYP;
  bool BOTRAENDERN;
  bool BODAAENDERN;
};

struct WKB {
  uint16_t WWKBSIGN;
  uint16_t WSPALTE;
  uint16_t WZEILE;
  uint16_t WBREITE;
  uint16_t WHOEHE;
  uint16_t WCURSORSPALTE;
  uint16_t WCURSORZEILE;
  uint16_t WCURSORSTART;
  uint16_t WCURSORSTOP;
  uint16_t WTITELATTR;
  uint16_t WRAHMENATTR;
  uint16_t WINNENATTR;
  PSTR PSTRTITEL;  // a block of length + 1 bytes; read only through its length
  uint16_t WSCHNITTE;
  WIN_FLAGS WINFLAGS;
  PWORD PWBUFFER;
};
using PWKB = WKB*;

// Control blocks and the stack.
PWKB WINEINRICHTEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe);
bool WINSETTITEL(PWKB p, std::string_view titel, uint16_t position);
bool WINSETATTRI(PWKB p, uint16_t titelattr, uint16_t rahmenattr, uint16_t innenattr);
bool WINSCHATTENEIN(PWKB p);
bool WINAKTIVIEREN(PWKB p);
bool WINVERSTECKEN(PWKB p);
bool WINENTFERNEN(PWKB p);
bool WINISAKTIV(PWKB p);

// Output into the inner area of the top window; (1, 1) is its top-left cell.
void WINSA(uint16_t spalte, uint16_t zeile, uint16_t attr);
void WINSZ(uint16_t spalte, uint16_t zeile, uint8_t zeichen);
void WINSZA(uint16_t spalte, uint16_t zeile, uint8_t zeichen, uint16_t attr);
void WINSS(uint16_t spalte, uint16_t zeile, std::string_view str);
void WINSSA(uint16_t spalte, uint16_t zeile, std::string_view str, uint16_t attr);
void WINSWA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t attr);
void WINSWZ(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen);
void WINSWZA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen,
             uint16_t attr);
void WINCLS();
bool WINSETCURSORPOS(uint16_t spalte, uint16_t zeile);
bool WINSETCURSORTYP(uint16_t start, uint16_t stop);
void WINCURSOR(bool an);
void WINSCROLLUP(uint16_t zeilen);
// Running text at the cursor: BEL sounds, CR starts a new line, LF is
// ignored, BS steps back; the last row scrolls.
void WINCPUTS(std::string_view str);
// The same for stored text (a name read from a file): every byte is shown as
// its character, none acts.
void WINCPUTSZEICHEN(std::string_view str);

// A line typed at the cursor with echo (the console's line input, at most max
// characters), kept inside the top window's interior and in its colours: a
// long line wraps and scrolls there, so nothing of it is left outside the
// window when the window goes.
std::string WINZEILELESEN(std::size_t max = 255);

// The text channel into the top window.  Each output operation is one write
// statement: it reaches WINCPUTS at its end, or in parts of 222 characters;
// '\n' (and std::endl) is the line end CR LF.
extern std::ostream AKTWIN;

// Stored text into the channel, shown as WINCPUTSZEICHEN does; a field
// width (std::setw) pads it on the left with blanks.
struct GESPEICHERT {
  std::string_view text;
};
std::ostream& operator<<(std::ostream& os, GESPEICHERT g);

// Start of the module: the desktop block, the viewport, AKTWIN.
void SAAWIN_INIT();

// Code page 437 texts and length-prefixed strings go into the channel as they are.
namespace plat {
template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const CpText<N>& t) {
  return os << t.view();
}
template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const PStr<N>& s) {
  return os << s.view();
}
}  // namespace plat
