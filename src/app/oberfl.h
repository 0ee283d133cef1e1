// The launcher ("Benutzeroberfläche"): the panel of program entries at the
// left edge, its keys, the commands of the launcher bar and the table's file
// "hdob.cnf".
#pragma once
#include <cstddef>
#include <cstdint>

namespace zentrix {

// The table's file, read at start and written when bars 2 and 3 are left.
void OBLESEN();
void OBFILEANLEGEN();
// The table from the bytes of "hdob.cnf": false when there are fewer than
// one record's worth; a longer file counts with its first record.
bool OBSATZ(const uint8_t* bytes, std::size_t n);

void OBSEHEN();
void NRKORR();
// The panel's answer to the key of the last event (EVENTINP).
void OB();

void OBSCHALTEN();
void OBNEU();
void OBDEL();
void OBPOS();
void RKOM();

}  // namespace zentrix
