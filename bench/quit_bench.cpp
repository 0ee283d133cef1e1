// The size of what an installation ships, and the time the program takes to
// quit with a changed setting (it rewrites its whole file to store the
// options block), for the build's unstripped program and the stripped one
// that is installed.
#include <sys/stat.h>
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
using bench::Run;

// The terminal leaves the alternate screen only at the very end.
const std::string kEnd = "\x1b[?1049l";

// The colour set stored in the last 34 bytes: 0 blue, 1 white.
int colour_set(const fs::path& exe) {
  std::FILE* f = std::fopen(exe.c_str(), "rb");
  if (!f) return -1;
  unsigned char b[34];
  bool ok = std::fseek(f, -34, SEEK_END) == 0 && std::fread(b, 1, sizeof b, f) == sizeof b;
  std::fclose(f);
  return ok ? b[27] | b[28] << 8 : -1;
}

// Milliseconds from File > Quit to the end, after the colour set was changed
// to white; negative when a run went wrong.
double quit_ms(const fs::path& program, const fs::path& dir) {
  const fs::path exe = dir / "zen-trix.exe";
  fs::copy_file(program, exe, fs::copy_options::overwrite_existing);
  Run r(exe, dir);
  if (!bench::to_menu(r)) return -1;
  r.send("\x1bo");
  if (!r.until("Maussteuerung", 5000)) return -1;
  r.send("f");
  if (!r.until("Farbpalette", 5000)) return -1;
  r.send("w");
  usleep(200'000);
  r.send("\r");
  usleep(300'000);
  r.send("\x1b" "f");
  usleep(300'000);
  r.forget();
  auto t0 = Clock::now();
  r.send("q");
  if (!r.until(kEnd, 10000)) return -1;
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return colour_set(exe) == 1 ? ms : -1;
}

}  // namespace

int main() {
  struct Paar {
    const char* name;
    fs::path built, shipped;
    double target_mb;
  } paare[] = {{"zen-trix.exe", ZENTRIX_EXE, ZENTRIX_SHIPPED, 1.0}, {"kehrix.exe", KEHRIX_EXE, KEHRIX_SHIPPED, 0.4}};
  for (const Paar& p : paare) {
    auto mb = [](const fs::path& f) { return double(fs::file_size(f)) / 1e6; };
    std::printf("%s: %.2f MB as built, %.2f MB stripped as installed (target <= %.1f MB)\n", p.name, mb(p.built),
                mb(p.shipped), p.target_mb);
  }

  // A valid 8.3 name, so that the program's DOS path needs no alias.
  std::string tmpl = (fs::temp_directory_path() / "zqXXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = tmpl;
  int rc = 0;
  for (const auto& [what, program] : {std::pair<const char*, fs::path>{"unstripped (before)", ZENTRIX_EXE},
                                      {"stripped (after)", ZENTRIX_SHIPPED}}) {
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
      double m = quit_ms(program, dir);
      if (m < 0) {
        std::fprintf(stderr, "%s: the run did not get through the colour change and the quit\n", what);
        rc = 1;
        break;
      }
      ms.push_back(m);
    }
    if (ms.empty()) continue;
    std::sort(ms.begin(), ms.end());
    std::printf("quit with a changed setting, %s, %.2f MB: median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n", what,
                double(fs::file_size(program)) / 1e6, ms[ms.size() / 2], ms.front(), ms.back(),
                ms.size());
  }
  fs::remove_all(dir);
  return rc;
}
