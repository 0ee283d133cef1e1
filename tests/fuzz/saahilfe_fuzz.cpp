// Feeds arbitrary bytes to the help reader as database and as index: loading,
// every topic it can find, and the index conversion must stay inside their
// buffers whatever the files hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"
#include "ui/saahilfe.h"

namespace {

std::string ordner;  // the host folder behind drive C:

void schreiben(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((ordner + "/" + name).c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void thema(std::string_view name) {
  if (!I_DLGHILFETHEMA(name)) return;
  if (I_DLGHILFETEXTLESEN() == HLP_OK) I_DLGHILFEAUFBEREITEN();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/zentrix-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  ordner = dir;
  plat::install_headless();
  plat::unmount_all_drives();
  if (!plat::mount_drive('C', ordner)) std::abort();
  plat::CHDIR("C:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  schreiben("rired.hlp", data, size);
  schreiben("rired.idx", data, size);
  DLGHILFEDATEI("rired");
  I_DLGHILFESUCHEN();
  if (I_DLGINDEXKONVERTIEREN() == HLP_OK && I_DLGHILFELADEN() == HLP_OK) {
    for (uint16_t i = 0; i < I_DLGINDEXANZAHL() && i < 64; ++i) {
      std::string n(I_DLGINDEXZEILE(uint16_t(2 * i)));
      for (char& c : n)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
      thema(n);
    }
  } else if (I_DLGHILFELADEN() == HLP_OK) {
    for (const char* n : {"H.NOTFOUND", "M.F", "M.F.N", "LADEN", "A"}) thema(n);
  }
  I_DLGINDEXFREIGEBEN();
  return 0;
}
