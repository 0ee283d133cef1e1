// The pump in a real pseudo-terminal: the processor time a program takes
// while it waits in a polling loop, under a stream of mouse reports and
// under typing, how soon a key typed reaches the screen, and how long a
// burst of 100 polls in a row takes.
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
#include <functional>
#include <string>
#include <thread>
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
  void send(const std::string& s) {
    if (::write(fd, s.data(), s.size()) != ssize_t(s.size())) std::perror("write");
  }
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

// Percent of a core the child used over secs while input(i) was sent at
// `rate` per second (none when rate is 0).
double percent_while(Child& c, double secs, int rate, const std::function<std::string(int)>& input) {
  double t0 = cpu_seconds(c.pid);
  auto w0 = Clock::now();
  auto end = w0 + std::chrono::duration<double>(secs);
  for (int i = 0; Clock::now() < end; ++i) {
    if (rate > 0) {
      c.send(input(i));
      auto next = w0 + std::chrono::duration<double>(double(i + 1) / rate);
      while (Clock::now() < next) c.drain(1);
    } else {
      c.drain(int(secs * 1000));
    }
  }
  double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  return 100.0 * (cpu_seconds(c.pid) - t0) / wall;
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

  std::printf("idle: %.3f %% of a core over 10 s in a polling loop (target <= 0.05 %%)\n",
              percent_while(c, 10.0, 0, {}));
  std::printf("mouse motion: %.2f %% of a core at 60 reports a second (target <= 2 %%)\n",
              percent_while(c, 5.0, 60, [](int i) {
                return "\x1b[<35;" + std::to_string(5 + i % 70) + ";" + std::to_string(3 + i % 20) + "M";
              }));
  std::printf("typing: %.2f %% of a core at 30 keys a second (target <= 2 %%)\n",
              percent_while(c, 5.0, 30, [](int) { return std::string("t"); }));

  // Key latency from an idle wait: typed byte -> the program's answer on screen.
  std::vector<double> ms;
  c.send("k");
  c.drain(300);
  for (int i = 0; i < 60; ++i) {
    c.drain(60);  // let it fall asleep again
    std::size_t from = c.out.size();
    auto k0 = Clock::now();
    c.send("k");
    // The renderer sends only the changed cells: the count's last digit.
    if (!c.read_until(std::to_string((i + 2) % 10), 2000, from)) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - k0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty())
    std::printf("key latency: median %.3f ms, worst %.3f ms over %zu keys typed while idle "
                "(target median <= 0.5 ms, worst <= 2 ms)\n",
                ms[ms.size() / 2], ms.back(), ms.size());

  // A burst of polls, as a game's hundred key tests in a row.
  c.drain(300);
  std::size_t from = c.out.size();
  c.send("b");
  if (c.read_until("us;", 2000, from)) {
    std::size_t p = c.out.find("burst=", from);
    std::size_t e = c.out.find("us;", p);
    std::printf("burst of 100 polls: %s us (target: no waits among them)\n", c.out.substr(p + 6, e - p - 6).c_str());
  }
  c.send("q");
  c.drain(300);
  int status = 0;
  if (waitpid(c.pid, &status, WNOHANG) == 0) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, &status, 0);
  }
  return 0;
}
