// Feeds arbitrary bytes to the readers of the balancing figures as the data
// files "hd0.gew" (the day of the last run, a real) and "hd4.gew" (the
// imbalance it left, an integer): the bytes before the first "|" are the one
// file, the rest the other.  The start value must come out of the rules
// whatever the files hold, and reading leaves them as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/unwucht.h"
#include "app/varunit.h"
#include "fuzzordner.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/term/headless.h"

namespace {

std::string ordner;  // the host folder behind drive C:

void schreiben(const std::string& name, const std::string& bytes) {
  std::ofstream(ordner + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}
std::string lesen(const std::string& name) {
  std::ifstream f(ordner + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The imbalance "hd4.gew" holds, as the run-time reads a number ($ for hex).
int16_t gespeichert() {
  plat::CheckedIo io;
  plat::Text f;
  f.assign("hd4.gew");
  f.reset();
  int16_t v = 0;
  if (plat::IORESULT() == 0 && !f.seek_eof()) f.read(v);
  bool gelesen = plat::IORESULT() == 0;
  f.close();
  (void)plat::IORESULT();
  return gelesen ? v : int16_t(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ordner = fuzz_ordner();
  plat::install_headless();
  plat::unmount_all_drives();
  if (!plat::mount_drive('C', ordner)) std::abort();
  plat::CHDIR("C:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string alles(reinterpret_cast<const char*>(data), size);
  const std::size_t trenner = alles.find('|');
  const std::string tag = alles.substr(0, trenner);
  const std::string wert = trenner == std::string::npos ? "7\r\n" : alles.substr(trenner + 1);
  schreiben("hd0.gew", tag);
  schreiben("hd4.gew", wert);
  zentrix::UNWUCHT();
  // A fresh random value, three a day since the last run (at most 40), or
  // the stored imbalance that is larger: nothing else.
  const bool zufall = RR >= 105 && RR <= 129;
  if (!zufall && RR > 40 && RR != gespeichert()) std::abort();
  if (lesen("hd0.gew") != tag || lesen("hd4.gew") != wert) std::abort();
  return 0;
}
