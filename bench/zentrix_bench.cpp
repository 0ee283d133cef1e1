// The main program in a pseudo-terminal: the time from the start to the
// first frame of the intro, and the processor time it takes while it waits
// at the main menu.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Run {
 public:
  Run(const fs::path& exe, const fs::path& dir) {
    winsize ws{25, 80, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) _exit(127);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("ZENTRIX_SOUND", "none", 1);
      ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Run() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool started() const { return pid_ > 0; }
  // Reads the output until it holds text; false after ms.
  bool until(const std::string& text, int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (out_.find(text) == std::string::npos) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char b[8192];
      ssize_t n = ::read(fd_, b, sizeof b);
      if (n <= 0) return false;
      out_.append(b, std::size_t(n));
    }
    return true;
  }
  void send(const std::string& s) {
    if (::write(fd_, s.data(), s.size()) < 0) std::perror("write");
  }
  void forget() { out_.clear(); }
  void dump() const { std::fwrite(out_.data(), 1, out_.size(), stderr); }
  // utime + stime in clock ticks.
  long cpu_ticks() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    long t = 0;
    for (int i = 3; i <= 15 && in >> field; ++i)
      if (i >= 14) t += std::atol(field.c_str());
    return t;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
};

// Single words: the terminal output moves over blanks and repeats characters.
const std::string kIntro = "\u2554\u2550";  // the top left of the banner's Z
const std::string kMenu = "F10";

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
    bool ok = r.started() && r.until(kIntro, 5000);
    r.send("x");
    // The welcome window and both hints, each closed with Enter.
    for (const char* text : {"RETURN.", "Geh", "Wenn"}) {
      ok = ok && r.until(text, 5000);
      r.forget();
      r.send("\r");
    }
    ok = ok && r.until(kMenu, 5000);
    if (!ok) {
      std::fprintf(stderr, "the main menu did not come up\n");
      return 1;
    }
    usleep(500'000);  // past the short run of fast polls
    const double seconds = 5.0;
    long before = r.cpu_ticks();
    usleep(useconds_t(seconds * 1e6));
    long used = r.cpu_ticks() - before;
    double percent = 100.0 * double(used) / double(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("processor time while waiting at the main menu: %.1f %% of one core (%ld ticks in %.0f s)\n",
                percent, used, seconds);
    r.send("\x1b" "f");
    usleep(300'000);
    r.send("q");
    usleep(500'000);
  }
  fs::remove_all(dir);
  return rc;
}
