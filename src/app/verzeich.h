// The directory listing: a drive is chosen, its root directory is listed with
// up to 200 entries, a cursor row moves through them and Enter opens a
// subdirectory.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/pc/dosfs.h"

namespace zentrix {

// The entries of one listed directory: at most 200, the rest blank.
inline constexpr int16_t DIRMAX = 200;
struct DIRTABELLE {
  plat::SearchRec EINTRAG[DIRMAX + 1];
  plat::SearchRec SUCHE;     // the search, where the reading left it
  int16_t SUCHERGEBNIS = 0;  // DOSERROR of the first search
  bool MEHR = false;         // the directory has more than 200 entries
};

// Fills the table from the search path; it stops asking DOS once the table
// is full.  Shows nothing.
void DIRTABELLELESEN(std::string_view suchpfad, DIRTABELLE& t);

// The listing: drive prompt, list, subdirectories.  Leaves the current drive
// and directory as the last drive change set them.
void DIRLESEN();

// Makes the directory of the program file the current drive and directory;
// stays where it is when that fails.
void PROGRAMMVERZEICHNIS();

}  // namespace zentrix
