// Feeds arbitrary bytes to the options block reader as the program's own
// file: the start takes settings only from a block with its signature and a
// colour set the table has, and the end writes the block over the last 34
// bytes alone (or after a block appended at the start); the rest of the
// program stays byte for byte as it was.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzzordner.h"
#include "platform/pc/params.h"
#include "platform/term/headless.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saaopt.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

std::string programm;  // the host path of the program's file
plat::HeadlessBackend* host = nullptr;

std::string lesen() {
  std::ifstream f(programm, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  programm = fuzz_ordner() + "/zen-trix.exe";
  host = &plat::install_headless();
  SAAGLOB_INIT();
  SAAVIO_INIT();
  SAAMSM_INIT();
  I_UTLRESETEVENTSTATE();
  SAAWIN_INIT();
  plat::set_program_file_host(programm);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t N = sizeof(OPTIONSBLOCK);
  std::string vorher(reinterpret_cast<const char*>(data), size);
  // An odd first byte gives the block its signature, so that most runs
  // reach the settings behind it.
  if (size > N && (data[0] & 1)) {
    OPTIONSBLOCK b;
    std::memcpy(&b, vorher.data() + size - N, N);
    b.STRSIGNATUR = OPT_SIGNATUR;
    std::memcpy(vorher.data() + size - N, &b, N);
  }
  {
    std::ofstream f(programm, std::ios::binary | std::ios::trunc);
    f << vorher;
  }
  // Too short for a block: one box at the start and one at the end, each closed with Enter.
  if (size < N) host->type("\r\r");
  OPTIONSBLOCK alt{};
  if (size >= N) std::memcpy(&alt, vorher.data() + size - N, N);
  const bool gueltig = size >= N && I_OPTGUELTIG(alt);
  WCSIND_G = PAL_BLAU;
  DLGGETOPTIONEN();
  if (WCSIND_G > PAL_MONO) std::abort();
  const std::string gelesen = lesen();
  static const OPTIONSBLOCK leer = I_OPTLEER();
  if (size >= N && !gueltig && gelesen != vorher + std::string(reinterpret_cast<const char*>(&leer), N))
    std::abort();
  if ((size < N || gueltig) && gelesen != vorher) std::abort();

  WBEEPFREQ_G = uint16_t(WBEEPFREQ_G + 1);
  DLGPUTOPTIONEN();
  const std::string danach = lesen();
  if (size < N) {
    if (danach != vorher) std::abort();
  } else {
    if (danach.size() != gelesen.size() || danach.compare(0, gelesen.size() - N, gelesen, 0, gelesen.size() - N) != 0)
      std::abort();
    OPTIONSBLOCK neu;
    std::memcpy(&neu, danach.data() + danach.size() - N, N);
    if (!I_OPTGUELTIG(neu) || neu.WBEEPFREQ != WBEEPFREQ_G) std::abort();
  }
  if (!host->script_empty()) std::abort();
  host->output().clear();
  return 0;
}
