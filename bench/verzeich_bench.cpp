// The directory listing on a directory of 50,000 entries: filling its table
// of 200 entries, against reading the whole directory with readdir.  The
// table stops asking DOS once it is full, so it gains from a directory
// search that answers before it has read the whole directory.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/verzeich.h"
#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"

namespace {

constexpr int kEintraege = 50000;

struct GrossesVerzeichnis {
  std::filesystem::path root;
  GrossesVerzeichnis() {
    std::string t = (std::filesystem::temp_directory_path() / "zentrix-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    root = t;
    std::filesystem::create_directories(root / "big");
    for (int i = 0; i < kEintraege; ++i) {
      std::string name = (root / "big" / ("datei" + std::to_string(i) + ".dat")).string();
      ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    plat::install_headless();
    plat::mount_drive('C', root.string());
    plat::CHDIR("C:\\");
  }
  ~GrossesVerzeichnis() {
    plat::unmount_all_drives();
    std::filesystem::remove_all(root);
  }
};

GrossesVerzeichnis& verzeichnis() {
  static GrossesVerzeichnis v;
  return v;
}

void BM_ListingTableOf50000(benchmark::State& state) {
  verzeichnis();
  auto t = std::make_unique<zentrix::DIRTABELLE>();
  state.SetLabel("target: below reading the whole directory with readdir");
  for (auto _ : state) {
    zentrix::DIRTABELLELESEN("C:\\BIG\\*.*", *t);
    if (!t->MEHR) state.SkipWithError("the table was not filled");
    benchmark::DoNotOptimize(t->EINTRAG[199].Name);
  }
}
BENCHMARK(BM_ListingTableOf50000)->Unit(benchmark::kMillisecond);

void BM_ReaddirAllOf50000(benchmark::State& state) {
  std::string big = (verzeichnis().root / "big").string();
  for (auto _ : state) {
    DIR* d = ::opendir(big.c_str());
    int n = 0;
    while (dirent* e = ::readdir(d)) {
      benchmark::DoNotOptimize(e->d_name[0]);
      ++n;
    }
    ::closedir(d);
    if (n != kEintraege + 2) state.SkipWithError("the directory is not complete");
  }
}
BENCHMARK(BM_ReaddirAllOf50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
