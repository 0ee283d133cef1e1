// The game in a pseudo-terminal: the processor time it takes while a piece
// falls on its own, at the slowest, the default and the fastest waiting level.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using bench::Run;

// Options > KUBAX, the file made, the title, the level; true once the play
// screen stands.
bool bis_zum_spiel(Run& r, char level) {
  if (!bench::to_menu(r)) return false;
  r.send("\x1bo");
  usleep(300'000);
  r.send("k");
  bool ok = r.until("Habe Datei angelegt", 5000);
  r.send(" ");
  ok = ok && r.until("####", 5000);
  r.send("x");
  ok = ok && r.until("Schwirigkeitsgrad", 5000);
  r.forget();
  r.send(std::string(1, level));
  return ok && r.until("Anleitung:", 5000);
}

}  // namespace

int main() {
  std::string tmpl = (fs::temp_directory_path() / "zkbXXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::path dir = tmpl;
  fs::copy_file(ZENTRIX_EXE, dir / "zen-trix.exe", fs::copy_options::overwrite_existing);
  int rc = 0;
  // Level 8 still waits 50 ms a row; level 9 does not wait at all and fills
  // the well within a second.
  for (char level : {'0', '4', '8'}) {
    fs::remove(dir / "kubax.dat");
    Run r(dir / "zen-trix.exe", dir);
    if (!bis_zum_spiel(r, level)) {
      std::fprintf(stderr, "the game did not come up\n");
      r.dump();
      rc = 1;
      break;
    }
    const double seconds = 4.0;
    std::size_t bytes = 0;
    double percent = bench::core_percent(r, seconds, &bytes);
    std::printf("processor time while pieces fall at level %c: %.2f %% of one core over %.0f s, %zu bytes drawn (target: well under 1 %%)\n",
                level, percent, seconds, bytes);
  }
  fs::remove_all(dir);
  return rc;
}
