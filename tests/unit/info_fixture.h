// The machine of the information tools' tests: a headless DOS start with the
// environment and the machine a test gives, the interface started, and a
// user who answers each wait with the next key (keeping the screen of every
// wait), and who may do something on the host just before a key.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "antwort_fixture.h"
#include "app/bioscall.h"
#include "app/doscall.h"
#include "app/strings.h"
#include "app/zentrix.h"
#include "platform/cp437.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/machine.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace testutil {

inline std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }
inline std::vector<std::string> cps(const std::vector<std::string>& utf8) {
  std::vector<std::string> z;
  for (const auto& s : utf8) z.push_back(cp(s));
  return z;
}

class Nutzer : public Antworter {
 public:
  bool read(std::string& into, int timeout_ms) override {
    if (script_empty() && !tasten.empty()) {
      ++leer_;
      // A few polls after the key before it, when the program has taken that.
      auto f = vorher.find(getippt + 1);
      if (leer_ == 5 && f != vorher.end()) {
        auto aktion = std::move(f->second);
        vorher.erase(f);
        aktion();
      }
      // A lone Esc must be taken alone, not as Alt with the next key.
      if (leer_ >= (nach_esc_ ? 100 : 10)) {
        leer_ = 0;
        bilder.push_back(seite());
        farben.push_back(attribute());
        cursor_an.push_back(!(plat::peekb(plat::bda::kCursorStart) & 0x20));
        nach_esc_ = tasten.front() == "\x1b";
        type(tasten.front());
        tasten.pop_front();
        ++getippt;
      }
    }
    return plat::HeadlessBackend::read(into, timeout_ms);
  }
  // The attribute bytes of display page 0, rows joined as in seite().
  static std::string attribute() {
    std::string s;
    uint32_t a = plat::text_page_address(0);
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) s += char(plat::peekb(a + uint32_t((r * 80 + c) * 2 + 1)));
      s += '\n';
    }
    return s;
  }
  // The attributes at each wait, beside bilder, and whether the cursor shows.
  std::vector<std::string> farben;
  std::vector<bool> cursor_an;
  // Key number n (1-based) has the action run just before it is typed.
  std::map<std::size_t, std::function<void()>> vorher;
  std::size_t getippt = 0;

 private:
  int leer_ = 0;
  bool nach_esc_ = false;
};

// The keys of antwort_fixture.h under the names these tests use, and Enter.
inline constexpr const char* HOCH = UP;
inline constexpr const char* RUNTER = DOWN;
inline constexpr const char* BILDHOCH = PGUP;
inline constexpr const char* BILDRUNTER = PGDN;
inline constexpr const char* EINGABE = "\r";

// Starts DOS with this environment on this machine, and the interface.
inline Nutzer& info_start(const std::vector<std::string>& umgebung = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"},
                          const plat::Machine& m = plat::headless_machine()) {
  Nutzer& u = antworter<Nutzer>();
  plat::start_dos({umgebung, "C:\\RIRED\\ZEN-TRIX.EXE", {}}, m);
  zentrix::MODULSTART();
  return u;
}

// The text of a screen row (1-based) from a column on, up to a frame or
// the end, trailing blanks cut.
inline std::string ab(const std::string& bild, int row, std::size_t col) {
  std::string z = bild.substr(std::size_t(row - 1) * 81, 80).substr(col);
  std::size_t rahmen = z.find('\xB3');
  if (rahmen != std::string::npos) z.erase(rahmen);
  while (!z.empty() && z.back() == ' ') z.pop_back();
  return z;
}

// The lines of the message box whose first line begins with erste (code
// page 437): that line and those below it at the same column, up to an
// empty one.  Empty when the screen shows no such line.
inline std::vector<std::string> box(const std::string& bild, std::string_view erste) {
  for (int r = 1; r <= 25; ++r) {
    std::size_t c = bild.substr(std::size_t(r - 1) * 81, 80).find(erste);
    if (c == std::string::npos) continue;
    std::vector<std::string> zeilen;
    for (int z = r; z <= 25; ++z) {
      std::string t = ab(bild, z, c);
      if (t.empty()) break;
      zeilen.push_back(t);
    }
    return zeilen;
  }
  return {};
}

inline bool zeigt(const std::string& bild, std::string_view text) { return bild.find(text) != std::string::npos; }

// The attribute of the first character of text on the screen of wait k, -1
// when it is not there: a message box's kind shows in its colours.
inline int farbe(const Nutzer& u, std::size_t k, std::string_view text) {
  std::size_t at = u.bilder.at(k).find(text);
  return at == std::string::npos ? -1 : int(uint8_t(u.farben.at(k)[at]));
}
// The inner colours of the message box kinds in the colour set in use.
inline int info_farbe() { return ACS_G[WCSIND_G].WCS_DLG; }
inline int warn_farbe() { return ACS_G[WCSIND_G].WCS_WDLG; }

}  // namespace testutil
