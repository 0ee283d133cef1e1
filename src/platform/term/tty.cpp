#include "platform/term/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef ZENTRIX_HAVE_TINFO
// Two calls of the terminfo library; its header would bring a macro for every
// capability name.
extern "C" int setupterm(const char* term, int fd, int* err);
extern "C" char* tigetstr(const char* cap);
extern "C" int tigetflag(const char* cap);
#endif

#include "platform/host.h"
#include "platform/memory.h"
#include "platform/tempfile.h"
#include "platform/term/protocol.h"
#include "platform/term/terminal.h"

namespace plat {

namespace {

// Everything the signal handlers touch is plain data prepared beforehand.
int g_fd = -1;
int g_wake[2] = {-1, -1};  // a signal wakes a pump that sleeps in poll
termios g_saved{};
termios g_raw{};
termios g_hold{};  // while a start is on its way: the child's settings, no echo yet
volatile sig_atomic_t g_active = 0;  // raw mode and alternate screen are on
volatile sig_atomic_t g_handed = 0;  // a child program has the terminal
volatile sig_atomic_t g_lost = 0;    // the terminal's picture is gone
volatile sig_atomic_t g_winch = 1;   // the size must be read again
volatile sig_atomic_t g_held = 0;    // input left for a program about to start
bool g_outlive = false;              // a hang-up does not end the program
bool g_gone = false;                 // the terminal went away all the same
bool g_foreground_at_release = false;
constexpr size_t kSeqMax = 4096;
char g_enter[kSeqMax];
size_t g_enter_len = 0;
char g_leave[kSeqMax];
size_t g_leave_len = 0;
// The terminal modes of our own (mouse, keyboard protocols), on and off.
char g_modes_on[kSeqMax];
size_t g_modes_on_len = 0;
char g_modes_off[kSeqMax];
size_t g_modes_off_len = 0;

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

void wake() {
  if (g_wake[1] < 0) return;
  ssize_t w = ::write(g_wake[1], "", 1);
  (void)w;
}

void set_seq(char* buf, size_t& len, const std::string& s) {
  len = std::min(s.size(), kSeqMax);
  std::memcpy(buf, s.data(), len);
}

// Outside the terminal's foreground group, changing its settings or writing
// to it raises SIGTTOU, which would stop the program; a restore must never
// stop (a SIGTERM must end the program), so it blocks the signal meanwhile.
// Async-signal-safe.
class TtouBlocked {
 public:
  TtouBlocked() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTTOU);
    sigprocmask(SIG_BLOCK, &s, &old_);
  }
  ~TtouBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

const termios& our_settings() { return g_held ? g_hold : g_raw; }

class TtyBackend : public Backend {
 public:
  void write(std::string_view bytes) override { write_all(bytes.data(), bytes.size()); }

  bool read(std::string& into, int timeout_ms) override {
    if (g_gone || g_held) {
      // Nothing comes any more, or it is left for the program about to start;
      // a wait without limit sleeps a while at a time.
      if (timeout_ms != 0) sleep_us(timeout_ms > 0 ? uint64_t(timeout_ms) * 1000 : 1'000'000);
      return false;
    }
    pollfd p[2] = {{g_fd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    int r = ::poll(p, 2, timeout_ms < 0 ? -1 : timeout_ms);
    if (r <= 0) return false;
    if (p[1].revents & POLLIN) {
      char drain[64];
      while (::read(g_wake[0], drain, sizeof drain) > 0) {}
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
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
  uint64_t look_interval_us() const override { return 1000; }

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
  int cols_ = kCols, rows_ = kRows;
};

// No terminal at all: the console writes into the memory image only, time is
// the host's, and a wait for input that can never come ends the program.
class PlainBackend : public TtyBackend {
 public:
  void write(std::string_view) override {}
  bool read(std::string&, int timeout_ms) override {
    if (timeout_ms < 0) throw std::runtime_error("Eingabe erwartet, aber kein Terminal da");
    if (timeout_ms > 0) sleep_us(uint64_t(timeout_ms) * 1000);
    return false;
  }
  int columns() override { return kCols; }
  int rows() override { return kRows; }
  bool screen_lost() override { return false; }
  void modes_changed() override {}
};

// A job started in the background waits, stopped by SIGTTOU as a shell job
// expects, until it is brought to the foreground; only then are the
// terminal's settings read and changed.  A job that cannot be stopped (an
// orphaned group) waits without using the processor; SIGTERM still ends it.
void wait_for_foreground() {
  for (;;) {
    pid_t fg = tcgetpgrp(g_fd);
    if (fg < 0 || fg == getpgrp()) return;
    kill(0, SIGTTOU);
    if (tcgetpgrp(g_fd) != getpgrp()) {
      timespec t{0, 100'000'000};
      nanosleep(&t, nullptr);
    }
  }
}

// Takes the terminal's foreground back from a child that took it and ended
// without giving it back (an interactive shell that was killed).
void take_foreground() {
  TtouBlocked quiet;
  if (tcgetpgrp(g_fd) != getpgrp()) tcsetpgrp(g_fd, getpgrp());
}

}  // namespace

// Enter and leave sequences: the alternate screen, and apart from it the
// modes others added.
void build_sequences() {
  std::string leave = "\x1b[0m";
  if (terminal_caps().cursor_shape) leave += "\x1b[0 q";
  leave += "\x1b[?25h\x1b[?1049l";
  set_seq(g_enter, g_enter_len, "\x1b[?1049h\x1b[?25l");
  set_seq(g_leave, g_leave_len, leave);
  set_seq(g_modes_on, g_modes_on_len, terminal_modes_enter());
  set_seq(g_modes_off, g_modes_off_len, terminal_modes_leave());
}

// Async-signal-safe: only write, tcsetattr and the signal mask.
// While input is held our modes are off already: they are left only once.
void leave_terminal() {
  if (!g_active) return;
  TtouBlocked quiet;
  g_active = 0;
  if (!g_held) write_all(g_modes_off, g_modes_off_len);
  write_all(g_leave, g_leave_len);
  tcsetattr(g_fd, TCSADRAIN, &g_saved);
}
void enter_terminal() {
  if (g_active || g_fd < 0) return;
  g_active = 1;  // claimed first: a handler that interrupts us must not enter twice
  tcsetattr(g_fd, TCSADRAIN, &our_settings());
  write_all(g_enter, g_enter_len);
  if (!g_held) write_all(g_modes_on, g_modes_on_len);
  g_lost = 1;
}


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

void outlive_terminal() {
  if (g_fd < 0) return;
  g_outlive = true;
  ::signal(SIGHUP, SIG_IGN);
}

// The terminal handed over to a child program (normal screen, cooked mode)
// and taken back with a full repaint.  The child starts on a blank normal
// screen with the cursor at the top left, as on the blanked PC screen; the
// scrollback stays as it is.
void release_tty() {
  if (g_fd < 0 || !g_active) return;
  present();
  g_handed = 1;
  leave_terminal();
  {
    TtouBlocked quiet;
    static constexpr char kBlank[] = "\x1b[H\x1b[2J";
    write_all(kBlank, sizeof kBlank - 1);
  }
  g_foreground_at_release = tcgetpgrp(g_fd) == getpgrp();
}

void reclaim_tty() {
  if (g_fd < 0) return;
  if (g_handed && g_foreground_at_release) take_foreground();
  g_handed = 0;
  g_winch = 1;  // a resize while the child had the terminal went to the child
  g_held = 0;
  enter_terminal();
  invalidate_screen();
}

// From the choice of a start on, what is typed is the child's: it stays in
// the terminal, unread, and is taken in as the child will read it (its line
// settings, without our mouse and keyboard modes, echoed only once the child
// has the terminal).  Ctrl-C and Ctrl-\ stay keys, as in our own settings.
// The settings change at once, not after the output drained: a key typed
// while the screen is still being sent would else come in under the old ones.
void hold_tty(bool on) {
  if (g_fd < 0 || !g_active || on == bool(g_held)) return;
  TtouBlocked quiet;
  g_held = on;
  tcsetattr(g_fd, TCSANOW, &our_settings());
  if (on) write_all(g_modes_off, g_modes_off_len);
  else write_all(g_modes_on, g_modes_on_len);
}

bool terminal_usable() {
  std::string term = setting("TERM");
  if (term.empty() || term == "dumb") return false;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  termios t;
  bool ok = tcgetattr(fd, &t) == 0;
  ::close(fd);
  return ok;
}


bool open_tty() {
  g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (g_fd >= 0) wait_for_foreground();
  if (g_fd < 0 || tcgetattr(g_fd, &g_saved) != 0) {
    int err = errno;
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
    errno = err;
    return false;
  }
  g_raw = g_saved;
  cfmakeraw(&g_raw);
  // Ctrl-Z still suspends; Ctrl-C and Ctrl-\ arrive as keys.
  g_raw.c_lflag |= ISIG;
  g_raw.c_cc[VINTR] = _POSIX_VDISABLE;
  g_raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  g_hold = g_saved;
  g_hold.c_lflag &= tcflag_t(~(ECHO | ECHONL));
  g_hold.c_cc[VINTR] = _POSIX_VDISABLE;
  g_hold.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_hold.c_oflag = g_raw.c_oflag;  // the screen is ours until the hand-over
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  return true;
}

void close_tty() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  for (int& w : g_wake) {
    if (w >= 0) ::close(w);
    w = -1;
  }
}

void use_tty_backend() {
  use_backend(std::make_unique<TtyBackend>());
  Hooks& h = hooks();
  h.release = release_tty;
  h.reclaim = reclaim_tty;
  h.hold = hold_tty;
}

void use_plain_backend() { use_backend(std::make_unique<PlainBackend>()); }

bool terminal_entered() { return g_active; }
bool terminal_handed() { return g_handed; }

void resume_terminal() {
  if (!g_handed) {
    // Whoever had the terminal meanwhile may have changed its settings.
    if (g_active) tcsetattr(g_fd, TCSADRAIN, &our_settings());
    else enter_terminal();
  }
  terminal_disturbed();
}

void terminal_disturbed() {
  g_lost = 1;
  g_winch = 1;
  wake();
}

void restore_tty_settings() {
  if (g_fd < 0) return;
  TtouBlocked quiet;
  tcsetattr(g_fd, TCSADRAIN, &g_saved);
}

void write_tty(std::string_view bytes) {
  TtouBlocked quiet;
  write_all(bytes.data(), bytes.size());
}

}  // namespace plat
