// The game KUBAX: pieces of three blocks fall into a well seven blocks wide,
// moved, turned and dropped with the digits of the numeric keypad; full rows
// vanish and score; the score table of the 15 best lives in "kubax.dat".
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/pstr.h"

namespace kubax {

// The field: column 1..14, row 1..20; true = occupied.  A block covers two
// columns from an odd one; row 20 lies under the well and stays free.
inline constexpr int SPALTEN = 14, ZEILEN = 20;
extern bool FELD[SPALTEN + 1][ZEILEN + 1];

// The game values.
extern int16_t LEVEL;  // 0..9
extern int32_t PUNKTE;
extern int16_t LINIEN;
extern int16_t BALKENZAHL, WINKELZAHL;  // pieces of each kind so far
extern bool GAMEOVER;
// The running two-minute period of the level rise: its start in seconds of
// the day, and whether one runs.
extern int32_t PERIODENSTART;
extern bool PERIODELAEUFT;

// One entry of the score table.  Its first 22 bytes are the record of
// "kubax.dat"; what follows is padding and never written.
struct KUEINTRAG {
  plat::PStr<15> NAME;  // padded with "." to 15 characters
  int32_t PUNKTE;
  int16_t LEVEL;
};
inline constexpr uint16_t KUSATZ = 22;
static_assert(offsetof(KUEINTRAG, PUNKTE) == 16 && offsetof(KUEINTRAG, LEVEL) == 20 &&
              offsetof(KUEINTRAG, LEVEL) + sizeof(int16_t) == KUSATZ);
// Entries 1..15 are the table, highest score first; entry 0 is kept unseen.
extern KUEINTRAG SCORETAB[16];

// The game window in PWKBINFO slot 1.
void FENSTER2();
// The whole game, from the title to the last "n".
void KUGAME();

// The screens around the play.
void KUTITEL();
void KUWAHL();
void SPIELFELD();
// Asks for another game; true for "j", and after "n" the farewell.
bool NOCHMAL();
void ABBRUCH();

// One piece from appearing to landing.
void KLOTZ();
// The orientations of a piece, in the order of their procedures below.
enum FORM { F_BALKENW, F_BALKENS, F_WINKEL1, F_WINKEL2, F_WINKEL3, F_WINKEL4, FORMENZAHL };
// A new piece in orientation form at (x, y), inside the field's console
// window, until it has landed; form, x and y are then where it lies.
void FLIEGEN(int& form, int16_t& x, int16_t& y);
// One piece in one orientation; returns landed, or not landed when it turned
// (the column then is the one of the next orientation).
void BALKENW(int16_t& x, int16_t& y, bool& gelandet);
void BALKENS(int16_t& x, int16_t& y, bool& gelandet);
void WINKEL1(int16_t& x, int16_t& y, bool& gelandet);
void WINKEL2(int16_t& x, int16_t& y, bool& gelandet);
void WINKEL3(int16_t& x, int16_t& y, bool& gelandet);
void WINKEL4(int16_t& x, int16_t& y, bool& gelandet);

// The keys of one fall step: k is the digit of the last key (5 without one),
// 6 raises the level, 7 and 9 move x by a block.
void KULESEN(int16_t& k, int16_t& x);
// Whether field cell (c, r) is occupied; a column above 13 becomes 13.
bool KUAUF(int16_t& c, int16_t& r);
// Full rows go, score and sound; the field is drawn again.
void BEWERTUNG();
void CLRFELD();
// The level rises after more than two minutes of one period.
void DELTAT();

// The score table: loaded at the start of each game (the file made when it
// is missing), and the end of a game with the entry of a new result.
void KULADEN();
// Returns what NOCHMAL answered.
bool KUSCORE();

}  // namespace kubax
