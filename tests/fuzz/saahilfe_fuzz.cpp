// Feeds arbitrary bytes to the help reader.  An input is a database and an
// index, split at the first TRENNER (without one, all of it is the database
// and the index is empty).  Loading, every topic the index names (or a few
// fixed names), each shown in the viewer on the headless screen and paged
// through, and the index dialog must stay inside their buffers and end,
// whatever the files hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzordner.h"
#include "oberflaeche_start.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/keyboard.h"
#include "platform/term/headless.h"
#include "platform/term/terminal.h"
#include "ui/saahilfe.h"

namespace {

// Also the separator of the seed the build makes from the program's own files.
constexpr std::string_view TRENNER = "=RIRED.IDX=";

constexpr uint16_t PGDN = 0x5100, PGUP = 0x4900, RUNTER = 0x5000, ENTER = 0x1C0D, ESC = 0x011B;

// A program that keeps waiting once every key given to it has been read does
// not end: that is a finding, like a crash.
class Fuzzrechner : public plat::HeadlessBackend {
 public:
  bool read(std::string& into, int timeout_ms) override {
    if (plat::staged_count() == 0 && !plat::key_waiting()) {
      if (++leer_ > 100000) {
        std::fputs("the help waits for keys after the last one was read\n", stderr);
        std::abort();
      }
    } else {
      leer_ = 0;
    }
    return HeadlessBackend::read(into, timeout_ms);
  }

 private:
  long leer_ = 0;
};

Fuzzrechner* rechner = nullptr;
std::filesystem::path ordner;  // the host folder behind drive C:

void schreiben(const char* name, std::string_view bytes) {
  std::FILE* f = std::fopen((ordner / name).c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void tippen(std::initializer_list<uint16_t> tasten) {
  for (uint16_t t : tasten) plat::stage_key(t);
}

// What a call did not read is no input for the next one.
void leeren() {
  plat::clear_staged();
  while (plat::key_waiting()) plat::pop_key();
  rechner->output().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ordner = fuzz_ordner();
  setenv("ZENTRIX_SOUND", "none", 1);
  rechner = &oberflaeche_starten(std::make_unique<Fuzzrechner>(), false);
  rechner->set_starvation_limit(std::numeric_limits<long>::max());
  plat::unmount_all_drives();
  if (!plat::mount_drive('C', ordner.string())) std::abort();
  plat::CHDIR("C:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view eingabe(reinterpret_cast<const char*>(data), size);
  const size_t t = eingabe.find(TRENNER);
  schreiben("rired.hlp", eingabe.substr(0, t));
  schreiben("rired.idx", t == std::string_view::npos ? std::string_view() : eingabe.substr(t + TRENNER.size()));
  DLGHILFEDATEI("rired");
  I_DLGHILFESUCHEN();
  std::vector<std::string> themen;
  if (I_DLGINDEXKONVERTIEREN() == HLP_OK)
    for (uint16_t i = 0; i < I_DLGINDEXANZAHL() && i < 16; ++i) themen.emplace_back(I_DLGINDEXZEILE(uint16_t(2 * i)));
  else
    themen = {"H.NOTFOUND", "M.F", "M.F.N", "LADEN", "A"};
  I_DLGINDEXFREIGEBEN();
  // Every page of each topic; a message box takes the Esc instead.
  for (const std::string& n : themen) {
    tippen({PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGDN, PGUP, ESC});
    DLGHILFEZEIGEN(n);
    leeren();
  }
  // The index: down the list, a topic from it, back, out.
  tippen({RUNTER, RUNTER, ENTER, PGDN, ENTER, ESC, ESC});
  DLGHILFEINDEX();
  leeren();
  return 0;
}
