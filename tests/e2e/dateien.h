// Files of an installation directory as the end-to-end tests read them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace e2e {

// What an installation directory holds as installed.
inline const std::set<std::string> kShipped = {"zen-trix.exe", "kehrix.exe",   "rired.hlp",  "rired.idx",
                                               "readme.txt",   "vertrach.txt", "install.bat"};

// The names in a folder; none when it is not there.
inline std::set<std::string> inhalt(const std::filesystem::path& dir) {
  std::set<std::string> out;
  if (!std::filesystem::is_directory(dir)) return out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// The whole file; empty when it cannot be read.
inline std::string lesen(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An options block, the last 34 bytes of zen-trix.exe, with these settings.
inline std::string block(uint16_t speed, uint16_t cs, uint16_t freq, uint16_t dauer, uint8_t an) {
  std::string b = "\x18QZ Fenster-Werkzeugkiste";
  for (uint16_t w : {speed, cs, freq, dauer}) {
    b += char(w & 0xFF);
    b += char(w >> 8);
  }
  b += char(an);
  return b;
}

}  // namespace e2e
