// A temporary host folder for a fuzz run, removed when the run ends.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

inline std::string fuzz_ordner() {
  static std::string ordner;
  char dir[] = "/tmp/zentrix-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  ordner = dir;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ordner, ec);
  });
  return ordner;
}
