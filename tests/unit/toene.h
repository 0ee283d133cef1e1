// Tones as a listener hears them: the tone backend records every tone into a
// WAV file, and the file is read back as a list of frequencies and lengths.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/speaker.h"

// Tones recorded in a WAV file.  Tones may follow each other without a gap,
// so a tone is a stretch of half-waves of (about) the same length.
struct Tone {
  double hz, ms;
};
inline std::vector<Tone> read_tones(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<Tone> out;
  if (bytes.size() < 44) return out;
  std::vector<int16_t> s((bytes.size() - 44) / 2);
  std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
  // Runs of samples of one sign (0 is silence).
  std::vector<std::pair<int, std::size_t>> runs;
  for (int16_t v : s) {
    int sign = v > 0 ? 1 : v < 0 ? -1 : 0;
    if (runs.empty() || runs.back().first != sign) runs.push_back({sign, 0});
    ++runs.back().second;
  }
  for (std::size_t i = 0; i < runs.size();) {
    if (runs[i].first == 0) { ++i; continue; }
    std::size_t j = i, samples = 0, half = runs[i].second;
    // The last half-wave of a tone may be cut short.
    while (j < runs.size() && runs[j].first != 0 &&
           (runs[j].second + 1 >= half && runs[j].second <= half + 1)) {
      samples += runs[j].second;
      ++j;
    }
    if (j < runs.size() && runs[j].first != 0 && runs[j].second < half) samples += runs[j++].second;
    double secs = double(samples) / plat::kToneRate;
    out.push_back({double(j - i) / 2.0 / secs, secs * 1000});
    i = j;
  }
  return out;
}

// While it lives, every tone goes into a WAV file of this test process.
class Tonband {
 public:
  Tonband() : path_(::testing::TempDir() + "tones-" + std::to_string(::getpid()) + ".wav") {
    setenv("ZENTRIX_SOUND", ("wav:" + path_).c_str(), 1);
    plat::speaker_shutdown();
  }
  ~Tonband() {
    plat::speaker_shutdown();
    unsetenv("ZENTRIX_SOUND");
    std::remove(path_.c_str());
  }
  Tonband(const Tonband&) = delete;
  Tonband& operator=(const Tonband&) = delete;

  // The tones so far.
  std::vector<Tone> toene() const { return read_tones(path_); }

 private:
  std::string path_;
};
