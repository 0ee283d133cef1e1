// The character-cell screen: 80 x 25 cells of one character byte (code page
// 437) and one attribute byte, written straight into the display memory or
// into a virtual page; the frame, the shadow and the dissolving clear.
// Coordinates are 1-based and are not checked.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/saaglob.h"

// Colours (foreground 0..15, background 0..7).
inline constexpr uint16_t SCHWARZ = 0;
inline constexpr uint16_t BLAU = 1;
inline constexpr uint16_t GRUEN = 2;
inline constexpr uint16_t KOBALT = 3;
inline constexpr uint16_t ROT = 4;
inline constexpr uint16_t VIOLETT = 5;
inline constexpr uint16_t BRAUN = 6;
inline constexpr uint16_t WEISS = 7;
inline constexpr uint16_t GRAU = 8;
inline constexpr uint16_t HELLBLAU = 9;
inline constexpr uint16_t HELLGRUEN = 10;
inline constexpr uint16_t HELLKOBALT = 11;
inline constexpr uint16_t HELLROT = 12;
inline constexpr uint16_t HELLVIOLETT = 13;
inline constexpr uint16_t GELB = 14;
inline constexpr uint16_t HELLWEISS = 15;

// Whole attributes.
inline constexpr uint16_t NORMAL = 7;
inline constexpr uint16_t HELL = 15;
inline constexpr uint16_t INVERS = 0x70;
inline constexpr uint16_t MATT_INVERS = 0x78;
inline constexpr uint16_t UNTER = 1;
inline constexpr uint16_t HELL_UNTER = 9;
inline constexpr uint16_t BLINKEN = 128;

inline constexpr uint16_t MONOCHROM = 7;

// Frame kinds: a bit per side set for a double line (top 8, right 4, bottom 2, left 1).
inline constexpr uint16_t RT_EEEE = 0;
inline constexpr uint16_t RT_EEED = 1;
inline constexpr uint16_t RT_EEDE = 2;
inline constexpr uint16_t RT_EEDD = 3;
inline constexpr uint16_t RT_EDEE = 4;
inline constexpr uint16_t RT_EDED = 5;
inline constexpr uint16_t RT_EDDE = 6;
inline constexpr uint16_t RT_EDDD = 7;
inline constexpr uint16_t RT_DEEE = 8;
inline constexpr uint16_t RT_DEED = 9;
inline constexpr uint16_t RT_DEDE = 10;
inline constexpr uint16_t RT_DEDD = 11;
inline constexpr uint16_t RT_DDEE = 12;
inline constexpr uint16_t RT_DDED = 13;
inline constexpr uint16_t RT_DDDE = 14;
inline constexpr uint16_t RT_DDDD = 15;
// The characters of a kind.
inline constexpr uint16_t RT_OL = 0;
inline constexpr uint16_t RT_OR = 1;
inline constexpr uint16_t RT_UL = 2;
inline constexpr uint16_t RT_UR = 3;
inline constexpr uint16_t RT_WAAGEO = 4;
inline constexpr uint16_t RT_WAAGEU = 5;
inline constexpr uint16_t RT_SENKL = 6;
inline constexpr uint16_t RT_SENKR = 7;
// Line weights.
inline constexpr uint16_t EINFACH = 0;
inline constexpr uint16_t DOPPELT = 1;

// Page modes.
inline constexpr uint16_t VIRTUELL = 10;
inline constexpr uint16_t REELL = 11;
// Modes of use of VIOSEITE.
inline constexpr uint16_t ANZEIGE = 0;
inline constexpr uint16_t SCHREIB_LESE = 1;
inline constexpr uint16_t INITIAL = 2;

// foreground OR background * 16; nothing masked (a background of 8..15 blinks).
constexpr uint16_t VIOVH(uint16_t vordergrund, uint16_t hintergrund) {
  return uint16_t(vordergrund | (hintergrund * 16));
}

// Single cells.
void VIOSA(uint16_t spalte, uint16_t zeile, uint16_t attr);
uint16_t VIOLA(uint16_t spalte, uint16_t zeile);
void VIOSZ(uint16_t spalte, uint16_t zeile, uint8_t zeichen);
uint8_t VIOLZ(uint16_t spalte, uint16_t zeile);
void VIOSZA(uint16_t spalte, uint16_t zeile, uint8_t zeichen, uint16_t attr);
uint16_t VIOLZA(uint16_t spalte, uint16_t zeile);

// Strings run on cell by cell: past column 80 into column 1 of the next row.
void VIOSS(uint16_t spalte, uint16_t zeile, std::string_view str);
void VIOSSA(uint16_t spalte, uint16_t zeile, std::string_view str, uint16_t attr);

// Whole page.
void VIOSPA(uint16_t attr);
void VIOSPZ(uint8_t zeichen);
void VIOSPZA(uint8_t zeichen, uint16_t attr);

// Rectangles; buffers hold breite x hoehe cells row by row (attribute * 256 + character).
void VIOSWA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t attr);
void VIOSWZ(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen);
void VIOSWZA(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint8_t zeichen,
             uint16_t attr);
void VIOSB2W(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, const uint16_t* puffer);
void VIOSW2B(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe, uint16_t* puffer);

// Mode, pages and cursor.
uint16_t VIOGETMODE();
void VIOSETMODE(uint16_t modus);
bool VIOSEITE(uint16_t modus, uint16_t seite);
void VIOSETCURSORTYP(uint16_t start, uint16_t stop);
void VIOSETCURSORPOS(uint16_t spalte, uint16_t zeile);
void VIOGETCURSOR(uint16_t& spalte, uint16_t& zeile, uint16_t& start, uint16_t& stop);
bool I_VIOSETPAGEMODE(uint16_t modus);
// p is a block of I_GETM that holds a page (4000 bytes), or nullptr to clear.
bool I_VIOSETVIRPAGE(void* p);
bool I_VIOSP2V();
bool I_VIOSV2P();

// Drawing on the current page.
void UTLZEIGERAHMEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe,
                    uint16_t rahmenart, uint16_t attr);
void UTLZEIGESCHATTEN(uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe);
void UTLCLEARRANDOM(uint16_t attr);

// Start of the module, right after SAAGLOB_INIT.
void SAAVIO_INIT();
