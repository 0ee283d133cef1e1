// A machine for the tests of the application: headless, and a user who
// answers each wait for input with the next of the given keys, while the
// screen at every such wait is kept for the test to look at.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/zentrix.h"
#include "platform/memory.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"

namespace testutil {

// The 25 rows of display page 0 as code page 437 text, rows joined by '\n'.
inline std::string seite() {
  std::string s;
  uint32_t a = plat::text_page_address(0);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) s += char(plat::peekb(a + uint32_t((r * 80 + c) * 2)));
    s += '\n';
  }
  return s;
}
inline std::string zeile(int row) { return seite().substr(std::size_t((row - 1) * 81), 80); }
// The cells of two screens (as seite() gives them) that differ outside the
// rectangle of screen columns x1..x2 and rows y1..y2, as "column,row".
inline std::vector<std::string> anders_ausserhalb(const std::string& a, const std::string& b, int x1, int y1, int x2,
                                                  int y2) {
  std::vector<std::string> anders;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const std::size_t i = std::size_t((r - 1) * 81 + c - 1);
      if ((c < x1 || c > x2 || r < y1 || r > y2) && a.at(i) != b.at(i))
        anders.push_back(std::to_string(c) + "," + std::to_string(r));
    }
  return anders;
}

class Antworter : public plat::HeadlessBackend {
 public:
  bool read(std::string& into, int timeout_ms) override {
    if (script_empty() && !tasten.empty() && ++leer_ >= 10) {
      leer_ = 0;
      bilder.push_back(seite());
      type(tasten.front());
      tasten.pop_front();
    }
    return HeadlessBackend::read(into, timeout_ms);
  }
  // Whether some wait showed the text (code page 437).
  bool gesehen(std::string_view text) const {
    for (const auto& b : bilder)
      if (b.find(text) != std::string::npos) return true;
    return false;
  }

  std::deque<std::string> tasten;
  std::vector<std::string> bilder;

 private:
  int leer_ = 0;
};

// Installs the machine: freshly booted, DOS as the tests start it
// (C:\RIRED\ZEN-TRIX.EXE, no drives), a mouse driver or none.
// A test that watches more than the waits for keys brings its own kind.
template <class B = Antworter>
B& antworter(bool mouse = false) {
  B& ref = plat::install_headless(std::make_unique<B>());
  plat::mouse_driver_reset(mouse);
  ref.set_starvation_limit(20000);
  return ref;
}

// Keys as an xterm sends them, for the scripted user.
inline constexpr const char* UP = "\x1b[A";
inline constexpr const char* DOWN = "\x1b[B";
inline constexpr const char* RIGHT = "\x1b[C";
inline constexpr const char* LEFT = "\x1b[D";
inline constexpr const char* HOME = "\x1b[H";
inline constexpr const char* END = "\x1b[F";
inline constexpr const char* PGUP = "\x1b[5~";
inline constexpr const char* PGDN = "\x1b[6~";
inline constexpr const char* F1 = "\x1bOP";
inline constexpr const char* F2 = "\x1bOQ";
inline constexpr const char* ESC = "\x1b";

// The program's start on the machine just installed: drive C: on the test's
// folder and current, then the modules in the program's order.
inline void module_starten(const std::string& laufwerk_c) {
  plat::mount_drive('C', laufwerk_c);
  plat::CHDIR("C:\\");
  zentrix::MODULSTART();
}

}  // namespace testutil
