// The file dialogs: "Datei laden" chooses an existing file from a list of
// the directories and of the files that match a mask, walking through the
// directory tree; "Speichern unter" asks for a new file name and checks it.
#pragma once
#include <cstdint>

#include "ui/saatypen.h"

// Result of a dialog that could not be opened (beside DLG_ESC, DLG_RETURN).
inline constexpr uint16_t DLG_FEHLER = 2;

// name: the suggestion (usually a mask such as "*.*"); on DLG_RETURN the full
// path of the chosen file.  The current drive and directory are the same
// afterwards as before; the mask last used is kept for the next call.
uint16_t DLGLADEN(STRING& name);
// name: the suggestion, at most 128 characters (else DLG_FEHLER at once); on
// DLG_RETURN a valid DOS file name as typed, without surrounding blanks.
uint16_t DLGSPEICHERNUNTER(STRING& name, uint16_t maxlaenge);
