// The main program in a pseudo-terminal: the time from the start to the
// first frame of the intro, and the processor time it takes at the menu bar
// while it waits, while the mouse moves and while keys are typed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::kIntro;
using bench::Run;

}  // namespace

int main() {
  // A valid 8.3 name, so that the program's DOS path needs no alias.
  std::string tmpl = (fs::temp_directory_path() / "zbXXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::path dir = tmpl;
  fs::copy_file(ZENTRIX_EXE, dir / "zen-trix.exe", fs::copy_options::overwrite_existing);
  const fs::path exe = dir / "zen-trix.exe";
  int rc = 0;

  std::vector<double> ms;
  for (int i = 0; i < 20; ++i) {
    auto t0 = Clock::now();
    Run r(exe, dir);
    if (!r.started() || !r.until(kIntro, 5000)) {
      std::fprintf(stderr, "no intro frame\n");
      r.dump();
      rc = 1;
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    std::printf("start to first intro frame: median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n",
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
  }

  {
    Run r(exe, dir);
    if (!bench::to_menu(r)) {
      std::fprintf(stderr, "the main menu did not come up\n");
      return 1;
    }
    usleep(500'000);  // past the short run of fast polls
    const double seconds = 10.0;
    std::printf("idle at the main menu: %.3f %% of a core over %.0f s (target <= 0.05 %%)\n",
                bench::core_percent(r, seconds), seconds);
    std::printf("mouse motion at the main menu: %.2f %% of a core at 60 reports a second (target <= 1 %%)\n",
                bench::core_percent_while(r, 5.0, 60, bench::motion_report));
    std::printf("typing at the main menu: %.2f %% of a core at 30 keys a second (target <= 0.5 %%)\n",
                bench::core_percent_while(r, 5.0, 30, bench::plain_key));
    r.send("\x1b" "f");
    usleep(300'000);
    r.send("q");
    usleep(500'000);
  }
  fs::remove_all(dir);
  return rc;
}
