// The main program in a pseudo-terminal for the benchmarks: started in a
// folder of its own, driven by keys, its output read, its processor time
// taken from /proc.
#pragma once
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Single words: the terminal output moves over blanks and repeats characters.
inline const std::string kIntro = "\u2554\u2550";  // the top left of the banner's Z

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
  // Reads the output for ms; its size.
  std::size_t drain(int ms) {
    forget();
    until(std::string(1, '\0'), ms);
    return out_.size();
  }
  void forget() { out_.clear(); }
  // What was read since the last forget.
  const std::string& output() const { return out_; }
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
  // Processor time in nanoseconds where the kernel keeps it so exactly,
  // else from the clock ticks.
  double cpu_ns() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/schedstat");
    double ns = -1;
    if (f >> ns) return ns;
    return double(cpu_ticks()) * 1e9 / double(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
};

// Mouse reports with no button held (all-motion tracking), one cell on at
// each, and a key that does nothing where it is typed: the input streams
// whose cost the benchmarks show.
inline std::string motion_report(int i) {
  return "\x1b[<35;" + std::to_string(5 + i % 70) + ";" + std::to_string(3 + i % 20) + "M";
}
inline std::string plain_key(int) { return "t"; }

// From the intro through the welcome window and both hints to the menu bar.
inline bool to_menu(Run& r) {
  bool ok = r.started() && r.until(kIntro, 5000);
  r.send("x");
  for (const char* text : {"RETURN.", "Geh", "Wenn"}) {
    ok = ok && r.until(text, 5000);
    r.forget();
    r.send("\r");
  }
  return ok && r.until("F10", 5000);
}

// The share of one core the program takes during the next seconds, its
// output read all the while; bytes says how much it wrote.
inline double core_percent(Run& r, double seconds, std::size_t* bytes = nullptr) {
  double before = r.cpu_ns();
  std::size_t n = r.drain(int(seconds * 1000));
  double used = r.cpu_ns() - before;
  if (bytes) *bytes = n;
  return 100.0 * used / (seconds * 1e9);
}

// The same while input(i) is sent rate times a second, the output read all
// the while.
inline double core_percent_while(Run& r, double seconds, int rate, const std::function<std::string(int)>& input) {
  double before = r.cpu_ns();
  auto w0 = Clock::now();
  for (int i = 0; Clock::now() - w0 < std::chrono::duration<double>(seconds); ++i) {
    r.send(input(i));
    auto next = w0 + std::chrono::duration<double>(double(i + 1) / rate);
    while (Clock::now() < next) r.drain(1);
  }
  double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  return 100.0 * (r.cpu_ns() - before) / (wall * 1e9);
}

}  // namespace bench
