// The file dialog on a directory of 100,000 entries: from the call to the
// list on the screen (the dialog is left with Esc at once), the first
// opening in a run (which gives every entry its 8.3 name) and a later one,
// each beside reading the directory with readdir and lstat in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dosfs_bench.h"
#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "ui/saadatei.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

struct GrossesVerzeichnis {
  std::filesystem::path root;
  GrossesVerzeichnis() {
    std::string t = (std::filesystem::temp_directory_path() / "zentrix-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    root = t;
    char name[32];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(name, sizeof name, i % 2 ? "eintrag-%06d.text" : "E%07d.DAT", i);
      int fd = ::open((root / name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~GrossesVerzeichnis() { std::filesystem::remove_all(root); }
};

// A fresh platform with drive C: on the directory: no names given yet.
plat::HeadlessBackend& start_on(const GrossesVerzeichnis& dir) {
  plat::HeadlessBackend& h = plat::install_headless();
  plat::mount_drive('C', dir.root.string());
  plat::CHDIR("C:\\");
  return h;
}

void open_the_dialog(plat::HeadlessBackend& h) {
  // Started again on the same machine, so the names stay given.
  plat::clear_staged();
  plat::input_reset();
  plat::mouse_driver_reset(false);
  SAASTART();
  h.type("\x1b[27u");  // Esc, taken at the dialog's first poll
  STRING name("*.*");
  benchmark::DoNotOptimize(DLGLADEN(name));
}

// first: the first opening in a run; else a later one, the names given.
void dialog_on_a_huge_directory(benchmark::State& state, bool first) {
  static GrossesVerzeichnis dir;
  plat::HeadlessBackend* h = &start_on(dir);
  if (!first) open_the_dialog(*h);
  bench::beside_readdir_lstat(
      state, dir.root, [&] { if (first) h = &start_on(dir); }, [&] { open_the_dialog(*h); });
}
void BM_DialogOnAHugeDirectoryFirstInTheRun(benchmark::State& state) { dialog_on_a_huge_directory(state, true); }
void BM_DialogOnAHugeDirectoryAgain(benchmark::State& state) { dialog_on_a_huge_directory(state, false); }
BENCHMARK(BM_DialogOnAHugeDirectoryFirstInTheRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DialogOnAHugeDirectoryAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
