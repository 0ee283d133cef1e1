#include "platform/term/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#ifdef ZENTRIX_HAVE_TINFO
// Two calls of the terminfo library; its header would bring a macro for every
// capability name.
extern "C" int setupterm(const char* term, int fd, int* err);
extern "C" char* tigetstr(const char* cap);
extern "C" int tigetflag(const char* cap);
#endif

#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/mousedrv.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/tempfile.h"
#include "platform/term/renderer.h"
#include "platform/term/terminal.h"

namespace plat {

namespace {

// Everything the signal handlers touch is plain data prepared beforehand.
int g_fd = -1;
termios g_saved{};
termios g_raw{};
volatile sig_atomic_t g_active = 0;  // raw mode and alternate screen are on
volatile sig_atomic_t g_lost = 0;    // the terminal's picture is gone
volatile sig_atomic_t g_winch = 1;   // the size must be read again
bool g_outlive = false;              // a hang-up does not end the program
bool g_gone = false;                 // the terminal went away all the same
constexpr size_t kSeqMax = 4096;
char g_enter[kSeqMax];
size_t g_enter_len = 0;
char g_leave[kSeqMax];
size_t g_leave_len = 0;

void write_all(const char* p, size_t n) {
  while (n > 0 && g_fd >= 0) {
    ssize_t w = ::write(g_fd, p, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    p += w;
    n -= size_t(w);
  }
}

void set_seq(char* buf, size_t& len, const std::string& s) {
  len = std::min(s.size(), kSeqMax);
  std::memcpy(buf, s.data(), len);
}

// Enter and leave sequences: the alternate screen plus the modes others added.
void build_sequences() {
  std::string enter = "\x1b[?1049h\x1b[?25l" + terminal_modes_enter();
  std::string leave = terminal_modes_leave() + "\x1b[0m";
  if (terminal_caps().cursor_shape) leave += "\x1b[0 q";
  leave += "\x1b[?25h\x1b[?1049l";
  set_seq(g_enter, g_enter_len, enter);
  set_seq(g_leave, g_leave_len, leave);
}

// Async-signal-safe: only write and tcsetattr.
void leave_terminal() {
  if (!g_active) return;
  g_active = 0;
  write_all(g_leave, g_leave_len);
  tcsetattr(g_fd, TCSADRAIN, &g_saved);
}
void enter_terminal() {
  if (g_active || g_fd < 0) return;
  g_active = 1;  // claimed first: a handler that interrupts us must not enter twice
  tcsetattr(g_fd, TCSADRAIN, &g_raw);
  write_all(g_enter, g_enter_len);
  g_lost = 1;
}

void on_fatal(int sig) {
  remove_temporary_files();
  leave_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}
void on_stop(int) {
  int e = errno;
  leave_terminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(SIGTSTP);
  // Resumed here; in an orphaned process group the stop was not even made.
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigaddset(&sa.sa_mask, SIGCONT);
  sigaction(SIGTSTP, &sa, nullptr);
  enter_terminal();
  errno = e;
}
void on_cont(int) {
  int e = errno;
  enter_terminal();
  g_lost = 1;  // whatever ran meanwhile may have drawn over the screen
  errno = e;
}
void on_winch(int) {
  g_winch = 1;
  g_lost = 1;
}

void install_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_fatal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
    sigaction(sig, &sa, nullptr);
  struct sigaction plain {};
  plain.sa_handler = on_stop;
  sigaddset(&plain.sa_mask, SIGCONT);  // its handler runs after the stop is over
  sigaction(SIGTSTP, &plain, nullptr);
  sigemptyset(&plain.sa_mask);
  plain.sa_handler = on_cont;
  sigaction(SIGCONT, &plain, nullptr);
  plain.sa_handler = on_winch;
  sigaction(SIGWINCH, &plain, nullptr);
}

class TtyBackend : public Backend {
 public:
  void write(std::string_view bytes) override { write_all(bytes.data(), bytes.size()); }

  bool read(std::string& into, int timeout_ms) override {
    if (g_gone) {
      if (timeout_ms > 0) sleep_us(uint64_t(timeout_ms) * 1000);
      return false;
    }
    pollfd p{g_fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms > 0 ? timeout_ms : 0);
    if (r <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    char buf[4096];
    ssize_t n = ::read(g_fd, buf, sizeof buf);
    if (n <= 0) {
      // The terminal went away: nobody can see or answer the program any more.
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (g_outlive) {
          g_gone = true;
          return false;
        }
        remove_temporary_files();
        leave_terminal();
        _exit(129);
      }
      return false;
    }
    into.append(buf, size_t(n));
    return true;
  }

  uint64_t monotonic_us() override {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
  }
  void sleep_us(uint64_t us) override {
    timespec t{time_t(us / 1000000u), long(us % 1000000u) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
  }
  LocalTime local_time() override {
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm lt;
    localtime_r(&tv.tv_sec, &lt);
    return {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_wday,
            lt.tm_hour,        lt.tm_min,     lt.tm_sec,  int(tv.tv_usec / 10000)};
  }
  int columns() override { size(); return cols_; }
  int rows() override { size(); return rows_; }
  bool headless() const override { return false; }
  bool screen_lost() override {
    if (!g_lost) return false;
    g_lost = 0;
    return true;
  }
  void modes_changed() override { build_sequences(); }

 private:
  void size() {
    if (!g_winch) return;
    g_winch = 0;
    winsize ws{};
    if (ioctl(g_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col && ws.ws_row) {
      cols_ = ws.ws_col;
      rows_ = ws.ws_row;
    }
  }
  int cols_ = 80, rows_ = 25;
};

TermInfo terminfo_of(const std::string& term) {
  TermInfo t;
#ifdef ZENTRIX_HAVE_TINFO
  int err = 0;
  if (setupterm(term.c_str(), g_fd, &err) != 0) return t;
  char* rep = tigetstr("rep");
  t.rep = rep != nullptr && rep != reinterpret_cast<char*>(-1);
  t.bce = tigetflag("bce") > 0;
#else
  (void)term;
#endif
  return t;
}

// Under tmux only ASCII is repeated unless it names a version that repeats
// every character.  A short question: a terminal that does not answer costs
// that much once, a late answer is a terminal string the input drops.
void ask_multiplexer(TerminalCaps& caps) {
  if (!caps.rep || !caps.rep_ascii_only) return;
  for (const std::string& r : terminal_replies("\x1b[>q\x1b[c", "\\c", "c", 200))
    if (repeats_any_character(r)) caps.rep_ascii_only = false;
}

void at_exit_restore() { leave_terminal(); }

std::string program_name(const char* argv0) {
  std::string n = argv0 ? argv0 : "zentrix";
  size_t s = n.find_last_of('/');
  return s == std::string::npos ? n : n.substr(s + 1);
}

}  // namespace

void outlive_terminal() {
  if (g_fd < 0) return;
  g_outlive = true;
  ::signal(SIGHUP, SIG_IGN);
}

// The terminal handed over to a child program (normal screen, cooked mode)
// and taken back with a full repaint.
void release_tty() {
  if (g_fd < 0 || !g_active) return;
  present();
  leave_terminal();
}

void reclaim_tty() {
  if (g_fd < 0) return;
  enter_terminal();
  invalidate_screen();
}

int run_program(int argc, char** argv, const std::function<void(int, char**)>& body) {
  std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  set_program_arguments(std::vector<std::string>(argv, argv + argc));
  std::string term = setting("TERM");
  if (term.empty() || term == "dumb") {
    std::fprintf(stderr, "%s: TERM ist nicht gesetzt oder \"dumb\"; gebraucht wird ein Terminal mit Farben und Cursorsteuerung.\n",
                 name.c_str());
    return 1;
  }
  g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (g_fd < 0 || tcgetattr(g_fd, &g_saved) != 0) {
    std::fprintf(stderr, "%s: kein Terminal: /dev/tty ist nicht zu öffnen (%s).\n", name.c_str(),
                 std::strerror(errno));
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
    return 1;
  }
  g_raw = g_saved;
  cfmakeraw(&g_raw);
  // Ctrl-Z still suspends; Ctrl-C and Ctrl-\ arrive as keys.
  g_raw.c_lflag |= ISIG;
  g_raw.c_cc[VINTR] = _POSIX_VDISABLE;
  g_raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;

  use_backend(std::make_unique<TtyBackend>());
  set_terminal_handover(release_tty, reclaim_tty);
  reset_memory(monochrome_requested());
  start_dos_host(program_arguments());
  crt::reset_console();
  TerminalCaps caps = caps_from_environment(terminfo_of(term));
  set_terminal_caps(caps);
  if (mouse_wanted()) add_terminal_mode(mouse_terminal_start(), mouse_terminal_end());
  build_sequences();
  install_signals();
  std::atexit(at_exit_restore);
  enter_terminal();
  ask_multiplexer(caps);
  set_terminal_caps(caps);

  int code = 0;
  std::string failure;
  try {
    body(argc, argv);
    halt(0);
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const std::exception& e) {
    failure = e.what();
    code = 1;
  } catch (...) {
    failure = "unbekannte Ausnahme";
    code = 1;
  }
  std::string last = final_screen_text();
  leave_terminal();
  write_all(last.data(), last.size());
  ::close(g_fd);
  g_fd = -1;
  set_backend(nullptr);
  if (!failure.empty()) std::fprintf(stderr, "%s: interner Fehler: %s\n", name.c_str(), failure.c_str());
  return code;
}

}  // namespace plat
