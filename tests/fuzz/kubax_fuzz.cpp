// Feeds arbitrary bytes to the game as its score file: loading and the end
// of a game that shows and saves the table must stay inside the entries,
// and what is saved is always the whole table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "fuzzordner.h"
#include "app/kubax.h"
#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"
#include "ui/saaglob.h"
#include "ui/saastart.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

std::string ordner;  // the host folder behind drive C:
plat::HeadlessBackend* host = nullptr;

std::string pfad() { return ordner + "/kubax.dat"; }

void schreiben(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(pfad().c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

long groesse() {
  struct stat st;
  return ::stat(pfad().c_str(), &st) == 0 ? long(st.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ordner = fuzz_ordner();
  host = &plat::install_headless();
  plat::unmount_all_drives();
  if (!plat::mount_drive('C', ordner)) std::abort();
  plat::CHDIR("C:\\");
  SAASTART();
  kubax::FENSTER2();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kubax;
  schreiben(data, size);
  KULADEN();
  for (const KUEINTRAG& e : SCORETAB)
    if (e.NAME.length() > 15) std::abort();
  // A game that ended with a score from the file's own bytes.
  int32_t punkte = 1000;
  if (size >= 4) std::memcpy(&punkte, data, 4);
  PUNKTE = punkte;
  LEVEL = 9;
  bool neu = punkte > SCORETAB[15].PUNKTE;
  uint64_t t = host->monotonic_us();
  host->type_at(t + 1'000'000, " ");
  host->type_at(t + 2'000'000, "Fuzz\r");
  host->type_at(t + 3'000'000, "n");
  if (KUSCORE()) std::abort();
  if (neu && groesse() != 352) std::abort();
  if (!neu && groesse() != long(size)) std::abort();
  host->output().clear();
  return 0;
}
