// The DOS view of the host's files at the sizes the program meets: a file
// dialog listing a directory of 600 entries, opening a name four folders
// down, the file viewer's 2000 one-byte reads of a buffer move, and in a
// directory of 100,000 entries the first answer of a search (what the
// directory listing and the file dialog wait for before they show anything),
// a whole listing against reading the folder with readdir and lstat, and
// the lookup of a name it does not have.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "dosfs_bench.h"
#include "platform/term/headless.h"

namespace {

struct Tree {
  std::filesystem::path root;
  Tree() {
    std::string t = (std::filesystem::temp_directory_path() / "zentrix-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    root = t;
    std::filesystem::create_directories(root / "many");
    for (int i = 0; i < 500; ++i) std::ofstream(root / "many" / ("file" + std::to_string(i) + ".dat")) << i;
    for (int i = 0; i < 100; ++i) std::ofstream(root / "many" / ("a long file name " + std::to_string(i) + ".text")) << i;
    std::filesystem::create_directories(root / "one/two/three/four");
    std::ofstream(root / "one/two/three/four/data.bin") << std::string(4096, 'x');
    plat::install_headless();
    plat::mount_drive('C', root.string());
    plat::CHDIR("C:\\");
  }
  ~Tree() {
    plat::unmount_all_drives();
    std::filesystem::remove_all(root);
  }
};

void BM_ListDirectory(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    plat::SearchRec s;
    int n = 0;
    plat::FINDFIRST("C:\\MANY\\*.*", plat::ANYFILE, s);
    while (plat::DOSERROR == 0) {
      ++n;
      plat::FINDNEXT(s);
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ListDirectory)->Unit(benchmark::kMillisecond);

void BM_OpenDeepName(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    plat::File f;
    f.assign("C:\\ONE\\TWO\\THREE\\FOUR\\DATA.BIN");
    f.reset(1);
    f.close();
  }
}
BENCHMARK(BM_OpenDeepName)->Unit(benchmark::kMicrosecond);

void BM_ViewerBufferMove(benchmark::State& state) {
  Tree tree;
  plat::File f;
  f.assign("C:\\ONE\\TWO\\THREE\\FOUR\\DATA.BIN");
  plat::FileMode = 0;
  f.reset(1);
  for (auto _ : state) {
    uint8_t b;
    for (int i = 0; i < 2000; ++i) {
      f.seek(i);
      f.block_read(&b, 1);
    }
    benchmark::DoNotOptimize(b);
  }
  f.close();
}
BENCHMARK(BM_ViewerBufferMove)->Unit(benchmark::kMicrosecond);

// 100,000 entries, half of them with names that need an alias, made once
// for the benchmarks that follow; each starts on drive C: there with no
// names given yet.
struct HugeFolder {
  std::filesystem::path root, folder;
  HugeFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "zentrix-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    root = t;
    folder = root / "huge";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 50000; ++i) {
      std::ofstream(folder / ("f" + std::to_string(i) + ".dat"));
      std::ofstream(folder / ("a long name " + std::to_string(i) + ".text"));
    }
    // The DOS view trusts a folder's times to show a change once they are
    // two seconds old; a folder changed just now is read again for every
    // name it does not have.
    struct stat st;
    ::stat(folder.c_str(), &st);
    while (std::chrono::system_clock::now() <
           std::chrono::system_clock::from_time_t(std::max(st.st_ctime, st.st_mtime) + 3))
      ::usleep(100'000);
  }
  ~HugeFolder() { std::filesystem::remove_all(root); }
};
const HugeFolder& huge() {
  static HugeFolder h;
  plat::install_headless();
  plat::unmount_all_drives();
  plat::mount_drive('C', h.root.string());
  return h;
}

void BM_FirstAnswerOf100000Entries(benchmark::State& state) {
  huge();
  for (auto _ : state) {
    plat::SearchRec s;
    plat::FINDFIRST("C:\\HUGE\\*.*", plat::ANYFILE, s);
    if (plat::DOSERROR != 0) state.SkipWithError("no first answer");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FirstAnswerOf100000Entries)->Unit(benchmark::kMicrosecond);

int list_all() {
  plat::SearchRec s;
  int n = 0;
  for (plat::FINDFIRST("C:\\HUGE\\*.*", plat::ANYFILE, s); plat::DOSERROR == 0; plat::FINDNEXT(s)) ++n;
  return n;
}

// A whole listing; first: the first listing of the folder in a run, which
// gives every entry its name; else a later one.
void all_of_100000(benchmark::State& state, bool first) {
  const HugeFolder& h = huge();
  if (!first) list_all();
  bench::beside_readdir_lstat(
      state, h.folder, [&] { if (first) huge(); },
      [&] { if (list_all() != 100002) state.SkipWithError("entries missing"); });
}
void BM_AllOf100000EntriesFirstInTheRun(benchmark::State& state) { all_of_100000(state, true); }
void BM_AllOf100000EntriesAgain(benchmark::State& state) { all_of_100000(state, false); }
BENCHMARK(BM_AllOf100000EntriesFirstInTheRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllOf100000EntriesAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

// A name the folder does not have (a file about to be made), after the
// first such lookup.
void BM_UnknownNameIn100000Entries(benchmark::State& state) {
  huge();
  plat::resolve_path("C:\\HUGE\\NEW.TXT", true);
  state.SetLabel("target <= 1 ms");
  for (auto _ : state) {
    plat::Resolved r = plat::resolve_path("C:\\HUGE\\NEW.TXT", true);
    if (r.error || r.exists) state.SkipWithError("the name was found");
  }
}
BENCHMARK(BM_UnknownNameIn100000Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
