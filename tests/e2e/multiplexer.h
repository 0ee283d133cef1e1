// What the tests in terminal multiplexers and real terminals share: whether a
// tool is there, and a private directory for sockets and configuration.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

inline bool installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A private directory for a multiplexer's socket and configuration, so that
// parallel runs and other users never meet.
class Private {
 public:
  Private() {
    std::string t = (std::filesystem::temp_directory_path() / "zmuxXXXXXX").string();
    dir_ = mkdtemp(t.data()) ? t : std::string();
  }
  ~Private() {
    std::error_code e;
    std::filesystem::remove_all(dir_, e);
  }
  Private(const Private&) = delete;
  Private& operator=(const Private&) = delete;
  std::string file(const std::string& name, const std::string& text = {}) const {
    std::string p = dir_ + "/" + name;
    if (!text.empty()) std::ofstream(p) << text;
    return p;
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace e2e
