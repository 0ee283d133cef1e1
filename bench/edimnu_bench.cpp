// The file viewer walking through a file with Page Up, one screen a key, at
// two file sizes: a move must cost the same whatever the file's size.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/doscall.h"
#include "app/edimnu.h"
#include "app/varunit.h"
#include "app/zentrix.h"
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/terminal.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

// Types the next key as soon as the viewer waits: Enter for the length
// message, then Page Up n times, then Esc.
class Walker : public plat::HeadlessBackend {
 public:
  explicit Walker(long moves) : left_(moves) {}
  bool read(std::string& into, int timeout_ms) override {
    if (script_empty() && ++idle_ >= 10) {
      idle_ = 0;
      if (!started_) type("\r"), started_ = true;
      else if (left_ > 0) type("\x1b[5~"), --left_;
      else type("\x1b");
    }
    return HeadlessBackend::read(into, timeout_ms);
  }

 private:
  long left_;
  int idle_ = 0;
  bool started_ = false;
};

double us_per_move(const std::filesystem::path& dir, long bytes) {
  {
    std::ofstream f(dir / "walk.dat", std::ios::binary);
    std::string chunk(1 << 16, 'x');
    for (long n = 0; n < bytes; n += long(chunk.size())) f.write(chunk.data(), std::min<long>(long(chunk.size()), bytes - n));
  }
  long moves = bytes / 512;
  plat::install_headless(std::make_unique<Walker>(moves));
  plat::mouse_driver_reset(false);
  plat::mount_drive('C', dir.string());
  plat::CHDIR("C:\\");
  zentrix::MODULSTART();
  LFILENAME.assign("C:\\WALK.DAT");
  auto t0 = std::chrono::steady_clock::now();
  zentrix::PANSEHEN();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / double(moves);
}

}  // namespace

int main() {
  std::string t = (std::filesystem::temp_directory_path() / "zentrix-bench-XXXXXX").string();
  if (!::mkdtemp(t.data())) return 1;
  std::filesystem::path dir = t;
  double small = us_per_move(dir, 1024 * 1024);
  double large = us_per_move(dir, 10 * 1024 * 1024);
  plat::unmount_all_drives();
  std::filesystem::remove_all(dir);
  std::printf("file viewer, Page Up through 1 MB: %.1f us per move\n", small);
  std::printf("file viewer, Page Up through 10 MB: %.1f us per move (target: no slower than through 1 MB)\n", large);
  return 0;
}
