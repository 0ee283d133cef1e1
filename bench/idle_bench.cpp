// The pump in a real pseudo-terminal: the processor time a program takes
// while it waits in a polling loop, under a stream of mouse reports and
// under typing, how soon a key typed reaches the screen, and how long a
// burst of 100 polls in a row takes.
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

fs::path beside_me(const char* name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

}  // namespace

int main() {
  fs::path prog = beside_me("idle_child");
  bench::Run r(prog, fs::current_path());
  if (!r.started() || !r.until("bereit", 5000)) {
    std::fprintf(stderr, "bench_idle: %s did not start\n", prog.c_str());
    return 1;
  }
  r.drain(500);  // past the start and into the idle state

  std::printf("idle: %.3f %% of a core over 10 s in a polling loop (target <= 0.05 %%)\n",
              bench::core_percent(r, 10.0));
  std::printf("mouse motion: %.2f %% of a core at 60 reports a second (target <= 1 %%)\n",
              bench::core_percent_while(r, 5.0, 60, bench::motion_report));
  std::printf("typing: %.2f %% of a core at 30 keys a second (target <= 0.5 %%)\n",
              bench::core_percent_while(r, 5.0, 30, bench::plain_key));

  // Key latency from an idle wait: typed byte -> the program's answer on screen.
  std::vector<double> ms;
  r.send("k");
  r.drain(300);
  for (int i = 0; i < 60; ++i) {
    r.drain(60);  // let it fall asleep again
    r.forget();
    auto k0 = Clock::now();
    r.send("k");
    // The renderer sends only the changed cells: the count's last digit.
    if (!r.until(std::to_string((i + 2) % 10), 2000)) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - k0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty())
    std::printf("key latency: median %.3f ms, worst %.3f ms over %zu keys typed while idle "
                "(target median <= 0.5 ms, worst <= 2 ms)\n",
                ms[ms.size() / 2], ms.back(), ms.size());

  // A burst of polls, as a game's hundred key tests in a row.
  r.drain(300);
  r.forget();
  r.send("b");
  if (r.until("us;", 2000)) {
    const std::string& out = r.output();
    std::size_t p = out.find("burst=");
    std::size_t e = out.find("us;", p);
    std::printf("burst of 100 polls: %s us (target: no waits among them)\n", out.substr(p + 6, e - p - 6).c_str());
  }
  r.send("q");
  r.drain(300);
  return 0;
}
