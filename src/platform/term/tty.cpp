#include "platform/term/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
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
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/mousedrv.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/tempfile.h"
#include "platform/term/probe.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"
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

// A fault of the program (division by zero, a bad access, the stack) leaves
// the signal handler for the fatal path at the program's entry.
sigjmp_buf g_fault_jump;
volatile sig_atomic_t g_fault_armed = 0;
volatile sig_atomic_t g_fault_code = 0;
uintptr_t g_stack_top = 0, g_stack_limit = 0;  // 0: no limit known
alignas(16) char g_signal_stack[64 * 1024];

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
const termios& our_settings() { return g_held ? g_hold : g_raw; }
void enter_terminal() {
  if (g_active || g_fd < 0) return;
  g_active = 1;  // claimed first: a handler that interrupts us must not enter twice
  tcsetattr(g_fd, TCSADRAIN, &our_settings());
  write_all(g_enter, g_enter_len);
  if (!g_held) write_all(g_modes_on, g_modes_on_len);
  g_lost = 1;
}

// A child program that is running when the program ends is hung up as its
// terminal would be (its whole process group when it made one of its own, as
// an interactive shell does); one that has not ended within a second is
// killed.  The terminal then gets its settings back.  Async-signal-safe.
void end_child() {
  pid_t child = running_child();
  if (child <= 0) return;
  pid_t group = getpgid(child);
  pid_t whom = group > 0 && group != getpgrp() ? -group : child;
  kill(whom, SIGHUP);
  kill(whom, SIGCONT);  // a stopped child takes the hang-up too
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(child, nullptr, WNOHANG) == child;
    if (!ended) {
      timespec t{0, 10'000'000};
      nanosleep(&t, nullptr);
    }
  }
  if (!ended) {
    kill(whom, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  set_running_child(0);
  if (g_fd >= 0) {
    TtouBlocked quiet;
    tcsetattr(g_fd, TCSADRAIN, &g_saved);
  }
}

// The signals that end the program: every other of them blocked while it
// cleans up, then it ends by the signal itself.
void on_fatal(int sig) {
  remove_temporary_files();
  end_child();
  leave_terminal();
  signal(sig, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(sig);
}
void on_stop(int) {
  int e = errno;
  // With a child program running the terminal is the child's: it stays so.
  bool ours = g_active;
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
  if (ours) enter_terminal();
  wake();
  errno = e;
}
void on_cont(int) {
  int e = errno;
  if (!g_handed) {
    // Whoever had the terminal meanwhile may have changed its settings.
    if (g_active) tcsetattr(g_fd, TCSADRAIN, &our_settings());
    else enter_terminal();
  }
  g_lost = 1;  // whatever ran meanwhile may have drawn over the screen
  g_winch = 1;  // and a resize meanwhile went to whoever had the terminal
  wake();
  errno = e;
}
void on_winch(int) {
  g_winch = 1;
  g_lost = 1;
  wake();
}

// A fault near the stack pointer or in the guard area below the stack is the
// stack running out.
bool stack_fault(uintptr_t addr, void* context) {
  constexpr uintptr_t kNear = 64 * 1024;
  uintptr_t sp = 0;
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  sp = uintptr_t(uc->uc_mcontext.sp);
#else
  (void)uc;
#endif
  if (sp && addr + kNear >= sp && addr <= sp + kNear) return true;
  if (!g_stack_limit || addr >= g_stack_top) return false;
  uintptr_t bottom = g_stack_top - std::min(g_stack_top, g_stack_limit);
  return addr + 16 * kNear >= bottom && addr <= bottom + 4 * kNear;
}

void on_fault(int sig, siginfo_t* info, void* context) {
  // Sent by someone else (kill, raise) or outside the program: the plain end.
  if (!g_fault_armed || info->si_code <= 0) return on_fatal(sig);
  g_fault_armed = 0;
  if (sig == SIGFPE) g_fault_code = 200;
  else if (sig == SIGSEGV && stack_fault(uintptr_t(info->si_addr), context)) g_fault_code = 202;
  else g_fault_code = 204;
  siglongjmp(g_fault_jump, 1);
}

// Every signal whose default ends the process ends the program through the
// restore; a file size limit and a closed pipe only make the write fail,
// which the program reports as a failed write.
constexpr int kEnding[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGILL,  SIGXCPU, SIGVTALRM,
                           SIGPROF, SIGUSR1, SIGUSR2, SIGSYS,    SIGTRAP, SIGALRM, SIGPOLL,
#ifdef SIGSTKFLT
                           SIGSTKFLT,
#endif
#ifdef SIGPWR
                           SIGPWR,
#endif
};

void install_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_fatal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEnding) sigaddset(&sa.sa_mask, sig);
  for (int sig : kEnding) sigaction(sig, &sa, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  // Faults run on a stack of their own: the program's may be used up.
  stack_t ss{};
  ss.ss_sp = g_signal_stack;
  ss.ss_size = sizeof g_signal_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction fault {};
  fault.sa_sigaction = on_fault;
  fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) sigaction(sig, &fault, nullptr);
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

// Where the program's stack ends, for telling a stack overflow from another fault.
void note_stack(const void* top) {
  g_stack_top = uintptr_t(top);
  rlimit r{};
  g_stack_limit = getrlimit(RLIMIT_STACK, &r) == 0 && r.rlim_cur != RLIM_INFINITY ? uintptr_t(r.rlim_cur) : 0;
}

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

void at_exit_restore() { leave_terminal(); }

std::string program_name(const char* argv0) {
  std::string n = argv0 ? argv0 : "zentrix";
  size_t s = n.find_last_of('/');
  return s == std::string::npos ? n : n.substr(s + 1);
}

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

// Runs f to the program's end (halt); an exception that escapes ends it too.
int run_to_end(const std::function<void()>& f, std::string& failure) {
  try {
    f();
    halt(0);
  } catch (const ProgramExit& e) {
    return e.code;
  } catch (const std::bad_alloc&) {
    // The memory ran out: the run-time's heap overflow.
    return run_to_end([] { run_fault(203); }, failure);
  } catch (const std::exception& e) {
    failure = e.what();
    return 1;
  } catch (...) {
    failure = "unbekannte Ausnahme";
    return 1;
  }
}

// The run-time's own report of an error that no exit procedure reported.
std::string runtime_error_line(int code) {
  if (!error_address()) return {};
  uint32_t a = *error_address() == kUnknownErrorAddress ? 0 : *error_address();
  char b[64];
  std::snprintf(b, sizeof b, "Runtime error %d at %04X:%04X.\r\n", code, unsigned(a >> 16),
                unsigned(a & 0xFFFF));
  return b;
}

void start_machine() {
  reset_platform(monochrome_requested());
  start_dos_host(program_arguments());
}

}  // namespace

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

namespace {

// Looked at before anything else: a setting that cannot be used ends the
// start with a line naming it.
bool settings_usable(const std::string& name) {
  std::string problem = settings_problem();
  if (problem.empty()) return true;
  std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
  return false;
}

// Why the terminal cannot be had, for the usual reasons in German too.
std::string reason_of(int err) {
  switch (err) {
    case ENXIO:
    case ENODEV: return "kein solches Gerät";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "nicht vorhanden";
    case ENOTTY: return "kein Terminal-Gerät";
    case EIO: return "Ein-/Ausgabefehler";
    default: return std::strerror(err);
  }
}

}  // namespace

int run_without_terminal(int argc, char** argv, const std::function<void(int, char**)>& body) {
  std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  if (!settings_usable(name)) return 2;
  set_program_arguments(std::vector<std::string>(argv, argv + argc));
  use_backend(std::make_unique<PlainBackend>());
  start_machine();
  std::string failure;
  int code = run_to_end([&] { body(argc, argv); }, failure);
  std::string text = final_screen_text(false) + runtime_error_line(code);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  set_backend(nullptr);
  if (!failure.empty()) std::fprintf(stderr, "%s: interner Fehler: %s\n", name.c_str(), failure.c_str());
  return code;
}

int run_program(int argc, char** argv, const std::function<void(int, char**)>& body) {
  std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  if (!settings_usable(name)) return 2;
  set_program_arguments(std::vector<std::string>(argv, argv + argc));
  std::string term = setting("TERM");
  if (term.empty() || term == "dumb") {
    std::fprintf(stderr, "%s: TERM ist nicht gesetzt oder \"dumb\"; gebraucht wird ein Terminal mit Farben und Cursorsteuerung.\n",
                 name.c_str());
    return 1;
  }
  g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (g_fd >= 0) wait_for_foreground();
  if (g_fd < 0 || tcgetattr(g_fd, &g_saved) != 0) {
    std::fprintf(stderr, "%s: kein Terminal: /dev/tty ist nicht zu öffnen (%s).\n", name.c_str(),
                 reason_of(errno).c_str());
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
  g_hold = g_saved;
  g_hold.c_lflag &= tcflag_t(~(ECHO | ECHONL));
  g_hold.c_cc[VINTR] = _POSIX_VDISABLE;
  g_hold.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_hold.c_oflag = g_raw.c_oflag;  // the screen is ours until the hand-over
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;

  use_backend(std::make_unique<TtyBackend>());
  Hooks& h = hooks();
  h.release = release_tty;
  h.reclaim = reclaim_tty;
  h.hold = hold_tty;
  start_machine();
  TerminalCaps caps = caps_from_environment(terminfo_of(term));
  set_terminal_caps(caps);
  if (mouse_wanted()) add_terminal_mode(mouse_terminal_start(), mouse_terminal_end());
  build_sequences();
  install_signals();
  std::atexit(at_exit_restore);
  enter_terminal();
  probe_at_start(caps);
  set_terminal_caps(caps);

  char top;
  note_stack(&top);
  std::string failure;
  int code;
  if (sigsetjmp(g_fault_jump, 1) == 0) {
    g_fault_armed = 1;
    code = run_to_end([&] { body(argc, argv); }, failure);
  } else {
    // Back from a fault: through the one fatal path, on the terminal.
    if (g_handed) reclaim_tty();
    int fault = g_fault_code;
    code = run_to_end([fault] { run_fault(fault); }, failure);
  }
  g_fault_armed = 0;
  std::string last = final_screen_text() + runtime_error_line(code);
  leave_terminal();
  {
    TtouBlocked quiet;
    write_all(last.data(), last.size());
  }
  ::close(g_fd);
  g_fd = -1;
  for (int& w : g_wake) {
    if (w >= 0) ::close(w);
    w = -1;
  }
  set_backend(nullptr);
  if (!failure.empty()) std::fprintf(stderr, "%s: interner Fehler: %s\n", name.c_str(), failure.c_str());
  return code;
}

}  // namespace plat
