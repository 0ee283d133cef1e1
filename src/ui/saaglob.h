// Variables shared by all interface layers: screen size, the user's settings,
// error variables, the screen copy buffer, the colour sets, the hint-key
// labels and the memory request of the interface.
#pragma once
#include <cstdint>

#include "platform/cp437.h"
#include "ui/saatypen.h"

// One attribute for each element of menus and dialogs.
struct COLORSET {
  uint16_t WCS_CA;       // not used
  uint16_t WCS_MZ;       // menu bar
  uint16_t WCS_MZ_C;     // highlighted title on the menu bar
  uint16_t WCS_MZ_HK;    // hotkey letters on the menu bar
  uint16_t WCS_MF;       // pull-down menu: frame, text, blanks
  uint16_t WCS_MF_CA;    // selection bar on an active item, selected list row
  uint16_t WCS_MF_CI;    // selection bar on an inactive item
  uint16_t WCS_MF_TI;    // inactive item text
  uint16_t WCS_MF_HK;    // hotkey letter of an active item
  uint16_t WCS_HZ;       // menu help line
  uint16_t WCS_DLG;      // interior of information dialogs
  uint16_t WCS_DLG_SF;   // hint keys of information dialogs
  uint16_t WCS_DLG_TZ;   // dialog title row
  uint16_t WCS_DLG_TT;   // dialog title text
  uint16_t WCS_DLG_SP;   // scroll arrows in dialogs
  uint16_t WCS_DLG_HI;   // hotkey letters in dialogs
  uint16_t WCS_WDLG;     // interior of warning dialogs
  uint16_t WCS_FDLG;     // interior of critical dialogs
  uint16_t WCS_WDLG_SF;  // hint keys of warning and critical dialogs
};

// Indices into ACS_G.
inline constexpr uint16_t PAL_BLAU = 0;
inline constexpr uint16_t PAL_WEISS = 1;
inline constexpr uint16_t PAL_KOBALT = 2;
inline constexpr uint16_t PAL_SCHWARZ = 3;
inline constexpr uint16_t PAL_MONO = 4;

extern uint16_t WB_G;
extern uint16_t WH_G;
extern uint16_t WLS_G;
extern uint16_t WLZ_G;
extern uint16_t WVIOMODE_G;
extern uint16_t WCSIND_G;
extern bool BOAKTPAL_G;
extern uint16_t WMAUSSPEED_G;
extern uint16_t WBEEPFREQ_G;
extern uint16_t WBEEPDAUER_G;
extern bool BOBEEPEN_G;
extern bool BOMAUSDA_G;
extern uint16_t WFEHLER_G;
extern uint16_t WERRNR_G;
extern plat::PStr<74> STRERRTYP_G;
extern plat::PStr<74> STRERRTXT_G;
extern PWORD PWCOPYBUFFER_G;
extern const COLORSET ACS_G[5];
// 16 frame kinds x 8 characters; kinds and indices are the RT_ constants of SAAVIO.
extern const uint8_t ACRAHMENZEICHEN_G[16][8];

// Labels of the standard hint keys.
namespace saaglob_detail {
using namespace plat::literals;
inline constexpr auto F1 = "F1=Hilfe"_cp;
inline constexpr auto NEXT = "Bild↓=Nächste"_cp;
inline constexpr auto VORIGE = "Bild↑=Vorherige"_cp;
inline constexpr auto RETRY = "<─┘=Wiederholen"_cp;
inline constexpr auto ESC = "Esc=Abbruch"_cp;
inline constexpr auto RETURN = "<─┘=Eingabe"_cp;
}  // namespace saaglob_detail
inline constexpr auto STRF1_G = saaglob_detail::F1;
inline constexpr auto STRNEXT_G = saaglob_detail::NEXT;
inline constexpr auto STRVORIGE_G = saaglob_detail::VORIGE;
inline constexpr auto STRRETRY_G = saaglob_detail::RETRY;
inline constexpr auto STRESC_G = saaglob_detail::ESC;
inline constexpr auto STRRETURN_G = saaglob_detail::RETURN;

// Memory request of the interface: p is nullptr when the request cannot be
// met; it never ends the program.  Blocks are zero-filled.
void I_GETM(void*& p, uint16_t size);
template <class T>
void I_GETM(T*& p, uint16_t size) {
  void* v = nullptr;
  I_GETM(v, size);
  p = static_cast<T*>(v);
}
// Gives a block of I_GETM back; p becomes nullptr.
void I_FREEM(void*& p);
template <class T>
void I_FREEM(T*& p) {
  void* v = p;
  I_FREEM(v);
  p = nullptr;
}

// Start of the module: every variable to its start value, in table order.
void SAAGLOB_INIT();
