// The viewer bar's tools: the display formats, the view of the first
// megabyte of memory and the view of a file; and the entry of the parameter
// text that the launcher passes to the next program it starts.
#pragma once
#include <cstdint>
#include <string>

namespace zentrix {

// The viewer buffer, shared by both views and the file choice.
inline constexpr int DATAGROESSE = 2000;
extern uint8_t DATA[DATAGROESSE];

// Exactly one of the first three is true; MOTEX is never set.
extern bool MOASC, MODEZ, MOHEX, MOTEX;

void PASCII();
void PHEX();
void PDEZ();
void PTEXT();

std::string DEZTOHEX(int16_t& D);

void ANZASCII(int32_t& PAGE, int32_t& OFFSET);
void ANZDEZ(int32_t& PAGE, int32_t& OFFSET);
void ANZHEX(int32_t& PAGE, int32_t& OFFSET);
void FENSTER4();
void SPSE();

void FANZASCII(int32_t& J1, int32_t& I1);
void FANZDEZ(int32_t& J1, int32_t& I1);
void FANZHEX(int32_t& J1, int32_t& I1);
void FENSTER6();
void FENSTER7();
void PANSEHEN();

// The window of the parameter entry, in PWKBINFO slot 1.
void FENSTER5();
// Reads EXTEN, the command tail of the next start.
void PEXTEN();

// A number as the viewer reads it from a typed line: a whole number,
// clamped to 32 bits; anything else counts as 0.
int32_t ZAHL(const std::string& zeile);

}  // namespace zentrix
