// What the figures of the DOS view on a large directory are set beside:
// reading the same directory with readdir and lstat of each entry, in the
// same run and in processor time, so that other work on the machine counts
// for neither side.
#pragma once
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace bench {

// Processor time of this thread.
inline double cpu_ms() {
  struct timespec t;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// readdir and lstat of each entry.
inline double readdir_lstat_ms(const std::filesystem::path& folder) {
  std::string dir = folder.string() + "/";
  double t0 = cpu_ms();
  DIR* d = ::opendir(dir.c_str());
  struct stat st;
  while (dirent* e = ::readdir(d)) ::lstat((dir + e->d_name).c_str(), &st);
  ::closedir(d);
  return cpu_ms() - t0;
}

// Runs the benchmark's iterations: before each, untimed, prepare() and the
// yardstick; the label gives the ratio of the summed times and the target.
template <class Prepare, class Measured>
void beside_readdir_lstat(benchmark::State& state, const std::filesystem::path& folder, Prepare prepare,
                          Measured measured) {
  double took = 0, yardstick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    yardstick += readdir_lstat_ms(folder);
    state.ResumeTiming();
    double t0 = cpu_ms();
    measured();
    took += cpu_ms() - t0;
  }
  char label[128];
  std::snprintf(label, sizeof label, "%.2f x readdir+lstat (%.0f ms), target <= 3", took / yardstick,
                yardstick / double(state.iterations()));
  state.SetLabel(label);
}

}  // namespace bench
