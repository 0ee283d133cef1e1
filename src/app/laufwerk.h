// The drive table: the geometry of every floppy drive and hard disk the BIOS
// knows, with the sizes DOS reports, in a window.
#pragma once
#include <cstdint>

#include "app/bioscall.h"

namespace zentrix {

// The answers of the latest scan: floppy drives 0 to 7, hard disks 80h to
// 85h in HDISK[0..5].
extern DISKPARM DISKP[8];
extern DISKPARM HDISK[8];
// Index of the highest floppy drive with heads and of the highest hard disk
// that answered; -1 until one does.  A later scan sets them again from what
// answers then, so fewer drives lower them.
extern int16_t DRIVEZ;
extern int16_t HDRIVEZ;

// The I/O command: only says that it is not built in.
void PIO();
// Scans the drives into the tables.
void DRIVEDAT();
// The drive window; returns after Enter.
void PDRIVES();

}  // namespace zentrix
