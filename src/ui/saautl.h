// The single input source of the interface (events from mouse, Alt key and
// keyboard), key codes, shift flags, the BIOS clock and tones; and the small
// text, file-name and address utilities that menus, dialogs and help share.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/saatypen.h"

struct EVENT {
  uint16_t WART;      // event kind
  uint16_t WTASTE;    // key code of a key event, else 0
  uint16_t WKBFLAGS;  // shift flags at the time of the event
  uint16_t WBUTTON;   // mouse buttons held (MSM_L_DOWN, MSM_R_DOWN)
  uint16_t WSPALTE;   // mouse column, 1-based
  uint16_t WZEILE;    // mouse row, 1-based
  uint16_t WOPTION;   // command identifier of a menu choice
  int32_t SLTICKS;    // clock ticks since midnight at the poll
};
using PEVENT = EVENT*;

// Event kinds.
inline constexpr uint16_t EVENT_NULL = 0;
inline constexpr uint16_t EVENT_MOUSE_MOVE = 1;
inline constexpr uint16_t EVENT_L_PRESS = 2;
inline constexpr uint16_t EVENT_R_PRESS = 3;
inline constexpr uint16_t EVENT_B_PRESS = 4;
inline constexpr uint16_t EVENT_L_RELEASE = 5;
inline constexpr uint16_t EVENT_R_RELEASE = 6;
inline constexpr uint16_t EVENT_B_RELEASE = 7;
inline constexpr uint16_t EVENT_TASTE = 8;
inline constexpr uint16_t EVENT_ALT_PRESS = 9;
inline constexpr uint16_t EVENT_ALT_RELEASE = 10;
inline constexpr uint16_t EVENT_WAHL = 11;

// Key codes: characters 1..255, ERW_CODE + scan code for keys without one,
// SONDER_TASTE + shift flag bit for the modifier keys themselves.
inline constexpr uint16_t ERW_CODE = 256;
inline constexpr uint16_t SONDER_TASTE = 512;

inline constexpr uint16_t T_C_A = 1, T_C_B = 2, T_C_C = 3, T_C_D = 4, T_C_E = 5, T_C_F = 6,
                          T_C_G = 7, T_C_H = 8, T_BACKSPACE = 8, T_C_I = 9, T_TAB = 9,
                          T_C_J = 10, T_LINEFEED = 10, T_CRETURN = 10, T_C_K = 11, T_C_L = 12,
                          T_C_M = 13, T_RETURN = 13, T_SRETURN = 13, T_C_N = 14, T_C_O = 15,
                          T_C_P = 16, T_C_Q = 17, T_C_R = 18, T_C_S = 19, T_C_T = 20,
                          T_C_U = 21, T_C_V = 22, T_C_W = 23, T_C_X = 24, T_C_Y = 25,
                          T_C_Z = 26, T_ESC = 27, T_SPACE = 32, T_C_BACKSPACE = 127;
inline constexpr uint16_t T_SHIFT_TAB = 271;
inline constexpr uint16_t T_A_Q = 272, T_A_W = 273, T_A_E = 274, T_A_R = 275, T_A_T = 276,
                          T_A_Y = 277, T_A_U = 278, T_A_I = 279, T_A_O = 280, T_A_P = 281;
inline constexpr uint16_t T_A_A = 286, T_A_S = 287, T_A_D = 288, T_A_F = 289, T_A_G = 290,
                          T_A_H = 291, T_A_J = 292, T_A_K = 293, T_A_L = 294;
inline constexpr uint16_t T_A_Z = 300, T_A_X = 301, T_A_C = 302, T_A_V = 303, T_A_B = 304,
                          T_A_N = 305, T_A_M = 306;
inline constexpr uint16_t T_F1 = 315, T_F2 = 316, T_F3 = 317, T_F4 = 318, T_F5 = 319,
                          T_F6 = 320, T_F7 = 321, T_F8 = 322, T_F9 = 323, T_F10 = 324;
inline constexpr uint16_t T_HOME = 327, T_UP = 328, T_PGUP = 329, T_LEFT = 331, T_RIGHT = 333,
                          T_END = 335, T_DOWN = 336, T_PGDN = 337, T_INS = 338, T_DEL = 339;
inline constexpr uint16_t T_S_F1 = 340, T_S_F2 = 341, T_S_F3 = 342, T_S_F4 = 343, T_S_F5 = 344,
                          T_S_F6 = 345, T_S_F7 = 346, T_S_F8 = 347, T_S_F9 = 348, T_S_F10 = 349;
inline constexpr uint16_t T_C_F1 = 350, T_C_F2 = 351, T_C_F3 = 352, T_C_F4 = 353, T_C_F5 = 354,
                          T_C_F6 = 355, T_C_F7 = 356, T_C_F8 = 357, T_C_F9 = 358, T_C_F10 = 359;
inline constexpr uint16_t T_A_F1 = 360, T_A_F2 = 361, T_A_F3 = 362, T_A_F4 = 363, T_A_F5 = 364,
                          T_A_F6 = 365, T_A_F7 = 366, T_A_F8 = 367, T_A_F9 = 368, T_A_F10 = 369;
inline constexpr uint16_t T_CTRL_PTRSC = 370, T_C_LEFT = 371, T_C_RIGHT = 372, T_C_END = 373,
                          T_C_PGDN = 374, T_C_HOME = 375;
inline constexpr uint16_t T_A_1 = 376, T_A_2 = 377, T_A_3 = 378, T_A_4 = 379, T_A_5 = 380,
                          T_A_6 = 381, T_A_7 = 382, T_A_8 = 383, T_A_9 = 384, T_A_0 = 385;
inline constexpr uint16_t T_A_DASH = 386, T_A_GLEICH = 387, T_C_PGUP = 388;
inline constexpr uint16_t T_RIGHT_SHIFT = 513, T_LEFT_SHIFT = 514, T_CTRL = 516, T_ALT = 520;

// Shift flags (WKBFLAGS, low byte as the BIOS keeps it).
inline constexpr uint16_t RIGHT_SHIFT = 1, LEFT_SHIFT = 2, CTRL = 4, ALT = 8, SCROLL_LOCK = 16,
                          NUM_LOCK = 32, CAPS_LOCK = 64, INSERT_ON = 128;
inline constexpr uint16_t BIT0 = 1, BIT1 = 2, BIT2 = 4, BIT3 = 8, BIT4 = 16, BIT5 = 32,
                          BIT6 = 64, BIT7 = 128, BIT8 = 256, BIT9 = 512, BIT10 = 1024,
                          BIT11 = 2048, BIT12 = 4096, BIT13 = 8192, BIT14 = 16384,
                          BIT15 = 32768;
inline constexpr uint16_t LOWBYTE = 255, HIGHBYTE = 65280;

// Timing.
inline constexpr uint16_t TICK_IN_MSEK = 55;
inline constexpr double TICKS_PRO_SEK = 18.20648267;
inline constexpr int32_t TICKS_PRO_TAG = 1573040;

// Events, keys, clock, tones.
void UTLEVENT(EVENT& e);
uint16_t UTLTASTE();
uint16_t UTLKBFLAGS();
uint16_t UTLGETUHRTICKS(int32_t& ticks);
uint16_t UTLALTCODE(uint16_t zeichen);
void UTLSOUND(uint16_t frequenz, uint16_t dauer);
void I_BEEP();

// Text utilities.
uint16_t UTLLOWCASE(uint16_t zeichen);
uint16_t UTLUPCASE(uint16_t zeichen);
STRING UTLSTRLWR(const STRING& s);
STRING UTLSTRUPR(const STRING& s);
bool UTLISUMLAUT(uint16_t zeichen);
bool UTLBITTEST(uint16_t wert, uint16_t maske);
uint8_t UTLHEX2BYTE(std::string_view s);
bool UTLDATEINAMEGUELTIG(STRING& s);

// Addresses, flat.
void* UTLPTRADD(const void* a, const void* b);
void* UTLPTRSUB(const void* a, const void* b);
bool UTLPTREQ(const void* a, const void* b);
bool UTLPTRNE(const void* a, const void* b);
bool UTLPTRGT(const void* a, const void* b);
bool UTLPTRGE(const void* a, const void* b);
bool UTLPTRLT(const void* a, const void* b);
bool UTLPTRLE(const void* a, const void* b);

// Private state of UTLEVENT back to its start (the interface's start).
void I_UTLRESETEVENTSTATE();
