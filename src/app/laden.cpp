/*
 * Runs a program picked in the file dialog and reports its outcome, or merely records the pick.
 * LLADEN hands the dialog's name to LSTARTEN, which checks the ending, runs the program and shows
 * a DOS error or the exit code. LLADEN1 stops once LFILENAME is set, the name OBNEU later enters
 * in the launcher table.
 */
#include "app/laden.h"

#include <cstring>
#include <string>

#include "app/edimnu.h"
#include "app/varunit.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "ui/saadatei.h"
#include "ui/saadlg.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace zentrix {

namespace {

constexpr auto FEHLERFREI = "Fehlerfreie Ausführung.  Exit-Code: "_cp;

bool startbar(std::string_view ext) {
  for (std::string_view e : {"EXE", "COM", "BAT", "exe", "com", "bat"})
    if (ext == e) return true;
  return false;
}

}  // namespace

std::string_view DOSFEHLERTEXT(int16_t fehler) {
  switch (fehler) {
    case DOS_FILE_NOT_FOUND: return "File not found";
    case DOS_PATH_NOT_FOUND: return "Path not found";
    case DOS_ACCESS_DENIED: return "Access denied";
    case DOS_INVALID_HANDLE: return "Invalid handle";
    case DOS_NO_MEMORY: return "Not enough memory";
    case DOS_INVALID_ENV: return "Invalid environment";
    case DOS_INVALID_FORMAT: return "Invalid format";
    case DOS_NO_MORE_FILES: return "No more files";
    default: return "Unknown error";
  }
}

void LSTARTEN(const STRING& name, const STRING& P) {
  // Set before the check, so a refused name is remembered too.
  LFILENAME = name;
  // No dot is looked for: PROG.EXE has 8 characters, so the cut at 5 gives EXE; a name under three
  // characters is taken whole.
  const std::string_view ext = name.view().substr(name.size() >= 3 ? name.size() - 3 : 0);
  if (!startbar(ext) && !plat::host_program(name.view())) {
    DLGINFO(std::string(ext) + "Ich kann nur EXE,COM und BAT Files starten.", DLG_INFO);
    return;
  }
  plat::exec_announce();
  VIOSPZA(32, 7);
  // The two swaps belong in a pair around EXEC, so the program's own interrupt vectors are back
  // afterwards.
  plat::SWAPVECTORS();
  plat::EXEC(name.view(), P.view());
  plat::SWAPVECTORS();
  VIOSPZA(177, 3);
  // An exit code means something only if the start succeeded.
  if (plat::DOSERROR != 0) {
    DLGINFO("DOS-Fehler:  " + std::string(DOSFEHLERTEXT(plat::DOSERROR)), DLG_INFO);
    return;
  }
  const std::string text = std::string(FEHLERFREI.view()) + std::to_string(plat::DOSEXITCODE());
  // The windows go; their slots then name no window at all.
  for (int slot : {1, 2}) FENSTERWEG(slot);
  DLGINFO(text, DLG_INFO);
}

void LLADEN(STRING& P) {
  STRING name("*.*");
  DLGLADEN(name);
  LSTARTEN(name, P);
}

void LLADEN1() {
  std::memset(DATA, ' ', sizeof DATA);
  STRING name("*.*");
  DLGLADEN(name);
  LFILENAME = name;
}

}  // namespace zentrix
