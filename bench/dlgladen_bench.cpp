// The file dialog on a directory of 100,000 entries: from the call to the
// list on the screen (the dialog is left with Esc at once).  The first
// iteration also gives the long names their 8.3 aliases.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/pc/dosfs.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "ui/saadatei.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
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

void BM_DialogOnAHugeDirectory(benchmark::State& state) {
  GrossesVerzeichnis dir;
  for (auto _ : state) {
    plat::HeadlessBackend& h = plat::install_headless();
    plat::clear_staged();
    plat::input_reset();
    plat::mouse_driver_reset_for_test(false);
    plat::mount_drive('C', dir.root.string());
    plat::CHDIR("C:\\");
    SAAGLOB_INIT();
    SAAVIO_INIT();
    SAAMSM_INIT();
    I_UTLRESETEVENTSTATE();
    SAAWIN_INIT();
    h.type("\x1b[27u");  // Esc, taken at the dialog's first poll
    STRING name("*.*");
    benchmark::DoNotOptimize(DLGLADEN(name));
  }
}
BENCHMARK(BM_DialogOnAHugeDirectory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
