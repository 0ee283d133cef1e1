// The DOS view of the host's files at the sizes the program meets: a file
// dialog listing a directory of 600 entries, opening a name four folders
// down, the file viewer's 2000 one-byte reads of a buffer move, and the
// first answer of a search in a directory of 100,000 entries (what the
// directory listing and the file dialog wait for before they show anything).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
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

// 100,000 entries, half of them with names that need an alias.
struct HugeTree : Tree {
  HugeTree() {
    std::filesystem::create_directories(root / "huge");
    for (int i = 0; i < 50000; ++i) {
      std::ofstream(root / "huge" / ("f" + std::to_string(i) + ".dat"));
      std::ofstream(root / "huge" / ("a long name " + std::to_string(i) + ".text"));
    }
  }
};

void BM_FirstAnswerOf100000Entries(benchmark::State& state) {
  HugeTree tree;
  for (auto _ : state) {
    plat::SearchRec s;
    plat::FINDFIRST("C:\\HUGE\\*.*", plat::ANYFILE, s);
    if (plat::DOSERROR != 0) state.SkipWithError("no first answer");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FirstAnswerOf100000Entries)->Unit(benchmark::kMicrosecond);

void BM_AllOf100000Entries(benchmark::State& state) {
  HugeTree tree;
  for (auto _ : state) {
    plat::SearchRec s;
    int n = 0;
    for (plat::FINDFIRST("C:\\HUGE\\*.*", plat::ANYFILE, s); plat::DOSERROR == 0; plat::FINDNEXT(s)) ++n;
    if (n != 100002) state.SkipWithError("entries missing");
  }
}
BENCHMARK(BM_AllOf100000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
