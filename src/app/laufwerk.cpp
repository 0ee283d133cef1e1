/*
 * Asks the BIOS which floppy drives and hard disks answer and lists them until Enter is pressed.
 * PDRIVES has to call DRIVEDAT before its two loops, which run up to DRIVEZ and HDRIVEZ. The
 * geometry comes from DISKP and HDISK, while the sizes are asked of DOS row by row.
 */
#include "app/laufwerk.h"

#include <iomanip>

#include "app/doscall.h"
#include "app/rest.h"
#include "app/varunit.h"
#include "platform/pc/dosfs.h"
#include "ui/saadlg.h"
#include "ui/saamnu.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace zentrix {

DISKPARM DISKP[8]{};
DISKPARM HDISK[8]{};
int16_t DRIVEZ = -1;
int16_t HDRIVEZ = -1;

void PIO() { DLGINFO("Das ist in dieser Version noch nicht eingebaut."_cp, DLG_INFO); }

void DRIVEDAT() {
  for (int16_t i = 0; i <= 7; ++i) {
    GETDISKPARM(uint8_t(i), DISKP[i]);
    // DISKSTATUS belongs to the query just made and must be read before the next one. The last hit
    // wins: when drives 0 and 1 answer, DRIVEZ ends as 1.
    if (DISKSTATUS == 0 && DISKP[i].MAXHEAD != 0) DRIVEZ = i;
  }
  for (int16_t i = 0; i <= 5; ++i) {
    GETDISKPARM(uint8_t(0x80 + i), HDISK[i]);
    if (DISKSTATUS == 0) HDRIVEZ = i;
  }
}

void PDRIVES() {
  INFOFENSTER("Laufwerke"_cp, true);
  DRIVEDAT();
  using std::setw;
  AKTWIN << '\n' << " Laufwerk    Köpfe  Zylinder  Sektoren     Kapazität"_cp << '\n' << '\n' << std::flush;
  for (int16_t i = 0; i <= DRIVEZ; ++i) {
    const DISKPARM& p = DISKP[i];
    // The BIOS counts drives from 0, DOS from 1 for A: the first row shows A, with drive 1 for
    // DISKSIZE and 0 for CHECKDISK.
    uint8_t d = uint8_t(i + 1);
    AKTWIN << ' ' << char('A' + i) << "          " << p.MAXHEAD + 1 << "      " << setw(6)
           << p.MAXCYL + 1 << "      " << setw(4) << p.MAXSECT << "   " << setw(7)
           << plat::DISKSIZE(d) << setw(2) << CHECKDISK(uint8_t(i)) << '\n'
           << std::flush;
  }
  AKTWIN << '\n' << " Festplatte  Köpfe  Zylinder  Sektoren     Kapazität"_cp << '\n' << '\n' << std::flush;
  for (int16_t i = 0; i <= HDRIVEZ; ++i) {
    const DISKPARM& p = HDISK[i];
    // Hard disk 0 is shown as C, which is drive 3 for DOS and 80h for the BIOS.
    uint8_t d = uint8_t(i + 3);
    AKTWIN << ' ' << char('C' + i) << "  " << p.MAXHEAD + 1 << ' ' << setw(6) << p.MAXCYL + 1
           << "  " << setw(4) << p.MAXSECT << "   " << setw(9) << plat::DISKSIZE(d) << ' '
           << int(LOGDRIVE(d)) << setw(9) << plat::DISKFREE(d) << ' ' << setw(2)
           << CHECKDISK(uint8_t(0x80 + i)) << '\n'
           << std::flush;
  }
  AKTWIN << '\n' << "Drück RETURN"_cp << '\n' << std::flush;
  do {
    MNUEINGABE(EVENTINP);
  } while (EVENTINP.WTASTE != T_RETURN);
  FENSTERWEG(1);
}

}  // namespace zentrix
