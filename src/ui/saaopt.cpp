#include "ui/saaopt.h"

#include "platform/pc/dosfile.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/machine.h"
#include "platform/pc/params.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saavio.h"

using namespace plat::literals;

namespace {

constexpr int32_t BLOCKGROESSE = sizeof(OPTIONSBLOCK);

// Before DOS 3 a program does not learn its own path.
bool ohne_programmpfad() {
  plat::Regs r;
  r.ax = 0x3000;
  plat::intr(0x21, r);
  return r.al() < 3;
}

void nicht_lesbar() { DLGINFO("Konfigurationsdaten nicht lesbar."_cp, DLG_WARNUNG); }
void nicht_gesichert() { DLGINFO("Konfigurationsdaten nicht gesichert."_cp, DLG_WARNUNG); }

// The executable opened for reading and writing, records of one byte,
// through its host path whether a drive maps it or not.  The writes reach
// the file at close, through a replacement renamed into place: a running
// executable cannot be written to, and an interrupted write must never
// leave a damaged program behind.  A block that stays as it was writes
// nothing; an executable of several links is not split into two.
class Programmdatei {
 public:
  Programmdatei() {
    uint8_t mode = plat::FileMode;
    plat::FileMode = 2;
    f_.assign_host(plat::program_file_host(), true);
    f_.reset(1);
    plat::FileMode = mode;
    offen_ = plat::IORESULT() == 0;
  }
  ~Programmdatei() {
    if (offen_) schliessen();
  }
  bool offen() const { return offen_; }

  // The last 34 bytes; false on a read error or a file too short.
  bool block_lesen(OPTIONSBLOCK& b) {
    f_.seek(f_.file_size() - BLOCKGROESSE);
    f_.block_read(&b, BLOCKGROESSE);
    return plat::IORESULT() == 0;
  }
  // A failed write is dropped with the replacement: the file stays as it was.
  bool block_schreiben(const OPTIONSBLOCK& b) {
    f_.block_write(&b, BLOCKGROESSE);
    if (plat::IORESULT() == 0) return true;
    offen_ = false;
    return false;
  }
  void zum_block() {
    f_.seek(f_.file_size() - BLOCKGROESSE);
    (void)plat::IORESULT();
  }
  // Commits what was written; false when that failed or a write was dropped.
  bool schliessen() {
    if (!offen_) return false;
    offen_ = false;
    f_.close();
    return plat::IORESULT() == 0;
  }

 private:
  plat::CheckedIo checked_;
  plat::File f_;
  bool offen_ = false;
};

}  // namespace

void DLGGETOPTIONEN() {
  if (ohne_programmpfad()) return;
  Programmdatei datei;
  if (!datei.offen()) return nicht_lesbar();
  OPTIONSBLOCK b;
  if (!datei.block_lesen(b)) {
    datei.schliessen();
    return nicht_lesbar();
  }
  if (!I_OPTGUELTIG(b)) {
    // No block yet: one is appended; this run keeps the start values.
    if (!datei.block_schreiben(I_OPTLEER()) || !datei.schliessen()) nicht_gesichert();
    return;
  }
  WMAUSSPEED_G = b.WMAUSSPEED;
  WBEEPFREQ_G = b.WBEEPFREQ;
  WBEEPDAUER_G = b.WBEEPDAUER;
  BOBEEPEN_G = b.BOBEEPEN != 0;
  // A colour set the table does not have would index past it: kept as it was.
  if (WVIOMODE_G == MONOCHROM)
    WCSIND_G = PAL_MONO;
  else if (b.WCSIND <= PAL_MONO)
    WCSIND_G = b.WCSIND;
  BOAKTPAL_G = true;
  datei.schliessen();
}

namespace {

bool SICHERN() {
  Programmdatei datei;
  if (!datei.offen()) return false;
  OPTIONSBLOCK b;
  if (!datei.block_lesen(b) || !I_OPTGUELTIG(b)) {
    datei.schliessen();
    return false;
  }
  b.WMAUSSPEED = WMAUSSPEED_G;
  b.WBEEPFREQ = WBEEPFREQ_G;
  b.WBEEPDAUER = WBEEPDAUER_G;
  b.BOBEEPEN = BOBEEPEN_G ? 1 : 0;
  // On a monochrome adapter the colour set stays as stored.
  if (WVIOMODE_G != MONOCHROM) b.WCSIND = WCSIND_G;
  datei.zum_block();
  return datei.block_schreiben(b) && datei.schliessen();
}

}  // namespace

void DLGPUTOPTIONEN() {
  if (ohne_programmpfad()) return;
  // Set-user-ID, the program's owner may not write beside it; its user may.
  if (!SICHERN() && !plat::with_invoker_rights(SICHERN)) nicht_gesichert();
}
