// Context help: the help database (.HLP, Huffman-coded topics keyed by a CRC
// of their names), the help index (.IDX), the viewer and the index dialog.
// The file layout below is shared with the help compiler, which writes what
// this reader expects.
#pragma once
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/pstr.h"

static_assert(std::endian::native == std::endian::little, "the help files are little-endian");

// Header of the help database, file offset 0.
#pragma pack(push, 1)
struct HLPKOPF {
  uint8_t ABKENNUNG[80];  // free text for people looking at the file
  uint16_t WVERSION;      // HLP_VERSION
  uint16_t WSIGNATUR;     // HLP_SIGNATUR
  uint16_t WTABWEITE;     // blanks for one tab character
  uint16_t WFREI1;
  uint16_t WTHEMEN;       // topic count
  uint16_t WPUFFER;       // text buffer size: largest topic byte count, and the tree
  uint16_t WBLAETTER;     // leaf count of the code tree, 1..256
  uint8_t ABFREI2[11];
};

// One entry of the topic table, which follows the header.
struct HLPTHEMA {
  uint8_t CERSTES;     // first character of the name (upper case)
  uint8_t BLAENGE;     // length of the name
  uint16_t WCRC;       // I_DLGHILFEBUILDCRC of the name
  int32_t LOFFSET;     // file offset of the coded text
  uint16_t WBYTES;     // bytes read from LOFFSET, also the decoder's budget
  uint8_t BSTARTBIT;   // first code bit is bit BSTARTBIT - 1 of the first byte
  uint8_t BFREI;
};
#pragma pack(pop)
static_assert(sizeof(HLPKOPF) == 105);
static_assert(sizeof(HLPTHEMA) == 12);

inline constexpr uint16_t HLP_VERSION = 0x0100;
inline constexpr uint16_t HLP_SIGNATUR = 0x524B;
inline constexpr uint16_t HLP_MINPUFFER = 320;

inline constexpr int HLP_MAXZEILEN = 192;   // text lines of a topic
inline constexpr int HLP_MAXSEITEN = 12;    // pages of a topic
inline constexpr int HLP_SEITENZEILEN = 15; // lines shown on a page
inline constexpr int HLP_SPALTEN = 66;      // columns 8..73 of the viewer
inline constexpr int HLP_TITELSPALTEN = 64; // a page title with its blanks, inside the frame's corners
inline constexpr int HLP_ROHZEILE = 79;     // characters of a decoded line kept
inline constexpr int HLP_INDEXBREITE = 54;  // width of the index list

// Bytes of the code tree in the file for L leaves.
constexpr uint32_t hlp_baumbytes(uint32_t blaetter) { return (10 * blaetter) / 8 + 1; }

// Public operations.
void DLGHILFEDATEI(std::string_view name);
void DLGHILFEZEIGEN(std::string_view thema);
void DLGHILFEINDEX();
uint16_t I_DLGHILFEBUILDCRC(std::string_view name);

// Internal operations of the help system.
void I_DLGHILFESUCHEN();
bool I_DLGHILFEOEFFNEN();
bool I_DLGHILFETHEMA(std::string_view name);
bool I_DLGHILFEZEILE(plat::PStr<255>& zeile, bool erste);
void I_DLGHILFESEITE(uint16_t seite);
bool I_DLGINDEXLADEN();

// The window "Ich suche in der Hilfe Datenbank..." while a topic is decoded:
// opened (an) or removed.
void I_DLGHILFEWARTEN(bool an);

// A text line as the viewer shows it: backslash escapes, then tabs.
void I_DLGHILFEEXPANDIEREN(plat::PStr<80>& zeile, uint16_t tabweite);

// What went wrong while reading the help files; each code has its message.
enum HLPFEHLER : uint8_t {
  HLP_OK,
  HLP_LESEFEHLER,        // also every damage that no other message names
  HLP_KEINE_DATENBANK,   // wrong signature
  HLP_FALSCHE_VERSION,
  HLP_KEIN_SPEICHER,
  HLP_INDEX_OEFFNEN,
  HLP_INDEX_LESEN,
  HLP_INDEX_KEIN_CR,
  HLP_INDEX_ENDE,
};

// The loading steps without their messages: the routines above call these and
// show the message of the result.
HLPFEHLER I_DLGHILFELADEN();        // the database at its path -> header, table, tree
HLPFEHLER I_DLGHILFETEXTLESEN();    // the current topic's bytes -> text buffer
void I_DLGHILFEAUFBEREITEN();       // text buffer -> lines, pages and titles
HLPFEHLER I_DLGINDEXKONVERTIEREN(); // the index at its path -> its 2N lines

// The decoded topic as the viewer pages through it (index 0 unused).
struct HLPANZEIGE {
  plat::PStr<80> ASTRZEILE[HLP_MAXZEILEN + 1];
  plat::PStr<80> ASTRTITEL[HLP_MAXSEITEN + 1];
  uint16_t AWSEITENSTART[HLP_MAXSEITEN + 2];
  uint16_t WSEITE, WSEITEN, WZEILEN;
};
const HLPANZEIGE& I_DLGHILFEANZEIGE();

// The loaded index: entry count and line i (0 .. 2N - 1) as a length-prefixed
// string inside the file image.
uint16_t I_DLGINDEXANZAHL();
std::string_view I_DLGINDEXZEILE(uint16_t i);
void I_DLGINDEXFREIGEBEN();
