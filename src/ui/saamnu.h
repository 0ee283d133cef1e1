// Menu bars: up to ten bars of titles on row 1, a pull-down under every title,
// the help line on the last row, and the input loop that drives them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/pstr.h"
#include "ui/saautl.h"

using MENUSTRING = plat::PStr<40>;
using HILFESTRING = plat::PStr<80>;

// One element of a menu definition.  Element 0 is the title, then the items
// in display order, then an element with WOPTION = MNU_ENDE.
struct ITEM {
  uint16_t WOPTION;
  MENUSTRING STRTEXT;   // "#" stands before the hotkey letter
  HILFESTRING STRHILFE; // help line text, may be empty
};

inline constexpr uint16_t MNU_TRENNER = 65534;
inline constexpr uint16_t MNU_ENDE = 65535;
inline constexpr uint16_t MNU_RECHTSBUENDIG = 32000;
inline constexpr uint16_t DREHEN = 2;

inline constexpr uint16_t MNU_KEIN_FEHLER = 0;
inline constexpr uint16_t MNU_KEIN_PMKB = 101;
inline constexpr uint16_t MNU_ZU_GROSS = 102;
inline constexpr uint16_t MNU_KEIN_SPEICHER = 103;
inline constexpr uint16_t MNU_FALSCHE_OPT = 104;
inline constexpr uint16_t MNU_TITEL_LAENGE = 105;
inline constexpr uint16_t MNU_LIMIT = 106;
inline constexpr uint16_t MNU_NICHT_REG = 107;

inline constexpr uint16_t MKB_SIGN = 0x4D4B;

struct HOTKEYS {
  uint16_t WKEY;    // upper-case umlaut, or the Alt code of the upper-case letter
  char CLETTER;     // the hotkey letter, upper case
  bool BOMARKER;    // check mark in front of the item
  bool BOAKTIV;     // the item can be chosen
  uint16_t WOPT;    // the item's command identifier
};
using PHOTKEYS = HOTKEYS*;

struct MKB;
using PMKB = MKB*;

struct MKB {
  uint16_t WMKBSIGN;
  uint16_t WFENSTERID;
  uint16_t WTITELSPALTE;
  uint16_t WTITELBREITE;
  uint16_t WSPALTE;
  uint16_t WBREITE;
  uint16_t WHOEHE;
  uint16_t WBALPOS;
  uint16_t WBALINDEX;
  const ::ITEM* ITEM;
  uint16_t WITEMANZAHL;
  uint16_t WMZHOTKEY;
  PHOTKEYS PHK;
  PMKB PVORIGER;
  PMKB PNAECHSTER;
};

struct MKB_STATUS {
  bool BOSCHATTEN;
  bool BORDOPPELT;
  uint16_t WPALETTE;
  bool BOHZEILE;
  bool BOF1AKTIV;
};

struct MENU {
  PMKB PMKBSTART;
  MKB_STATUS MKBSTATUS;
  uint16_t* PWMZBUFFER;
  uint16_t* PWMFBUFFER;
  uint16_t* PWHGBUFFER;
  uint16_t WMAXBUFGROESSE;
};

struct MENUSTATUS {
  bool BOAKTIV;
  bool BOTITEL;
  bool BOFENSTER;
  bool BOBALKEN;
};

// Adds one title with its pull-down to bar b.  The definition must end with
// MNU_ENDE among its elements 1 .. 24; the layer keeps the pointer.
void MNUEINRICHTEN(uint16_t b, const ITEM* def, std::size_t count);
template <std::size_t N>
void MNUEINRICHTEN(uint16_t b, const ITEM (&def)[N]) {
  MNUEINRICHTEN(b, def, N);
}
void MNUENTFERNEN(uint16_t b);
bool MNUAKTIVIEREN(uint16_t b);
void MNUDEAKTIVIEREN();
void MNUSETPALETTE(uint16_t p);
void MNUSETSCHATTEN(uint16_t b, uint16_t s);
void MNUAUTOHILFE(bool on);
void MNUEINGABE(EVENT& e);

// The layer's start: no active bar, every bar empty, auto help off.
void SAAMNU_INIT();

// The layer's state, for the tests and for nothing else.
const MENU& I_MNUMENU(uint16_t b);
MENUSTATUS& I_MNUSTATUS();
uint16_t I_MNUAKTIV();       // number of the active bar, 1000 for none
PMKB I_MNUAKTTITEL();        // the title the menu mode works on
