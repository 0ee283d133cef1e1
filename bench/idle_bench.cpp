// The idle rule in a real pseudo-terminal: the processor time a program
// takes while it waits in a polling loop, how soon a key typed then reaches
// it, and how long a burst of 100 polls in a row takes.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string out;

  // Reads what the child writes for up to ms; true once `text` turned up.
  bool read_until(const std::string& text, int ms, std::size_t from = 0) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (out.find(text, from) == std::string::npos) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char b[4096];
      ssize_t n = ::read(fd, b, sizeof b);
      if (n <= 0) return false;
      out.append(b, std::size_t(n));
    }
    return true;
  }
  void drain(int ms) { read_until("\x01never\x01", ms); }
};

// Processor time of a process so far, in seconds (the scheduler's count, in ns).
double cpu_seconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  f >> ns;
  return double(ns) / 1e9;
}

std::string beside_me(const char* name) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self = n > 0 ? std::string(buf, std::size_t(n)) : std::string();
  return self.substr(0, self.rfind('/') + 1) + name;
}

}  // namespace

int main() {
  std::string prog = beside_me("idle_child");
  winsize ws{25, 80, 0, 0};
  Child c;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (c.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("ZENTRIX_SOUND", "none", 1);
    execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (!c.read_until("bereit", 5000)) {
    std::fprintf(stderr, "bench_idle: %s did not start\n", prog.c_str());
    kill(c.pid, SIGKILL);
    return 1;
  }
  c.drain(500);  // past the start and into the idle state

  // Processor time while the program waits.
  const double secs = 3.0;
  double t0 = cpu_seconds(c.pid);
  auto w0 = Clock::now();
  c.drain(int(secs * 1000));
  double cpu = cpu_seconds(c.pid) - t0;
  double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  std::printf("idle: %.2f %% of a core while waiting %.1f s in a polling loop (target: well under 1 %%)\n",
              100.0 * cpu / wall, wall);

  // Key latency from an idle wait: typed byte -> the program's answer on screen.
  std::vector<double> ms;
  for (int i = 1; i <= 20; ++i) {
    c.drain(150);  // let it fall idle again
    std::size_t from = c.out.size();
    auto k0 = Clock::now();
    if (::write(c.fd, "k", 1) != 1) break;
    // The renderer sends only the changed cells: any output is the answer.
    if (!c.read_until(std::to_string(i % 10), 2000, from)) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - k0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty())
    std::printf("key latency: median %.3f ms, worst %.3f ms over %zu keys typed while idle (target: within 1 ms)\n",
                ms[ms.size() / 2], ms.back(), ms.size());

  // A burst of polls, as a game's hundred key tests in a row.
  c.drain(300);
  std::size_t from = c.out.size();
  if (::write(c.fd, "b", 1) == 1 && c.read_until("us;", 2000, from)) {
    std::size_t p = c.out.find("burst=", from);
    std::size_t e = c.out.find("us;", p);
    std::printf("burst of 100 polls in a row: %s us (target: fast, no idle waits)\n",
                c.out.substr(p + 6, e - p - 6).c_str());
  }
  if (::write(c.fd, "q", 1) != 1) kill(c.pid, SIGTERM);
  c.drain(300);
  int status = 0;
  waitpid(c.pid, &status, 0);
  return 0;
}
