#include "platform/term/signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/tempfile.h"
#include "platform/term/tty.h"

namespace plat {

namespace {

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
  restore_tty_settings();
}

// Takes the signal's own default action now: ending the process, or a stop.
// Async-signal-safe.
void raise_by_default(int sig) {
  signal(sig, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(sig);
}

}  // namespace

// Every other ending signal is blocked while it cleans up (see install_signals).
void end_by_signal(int sig) {
  remove_temporary_files();
  end_child();
  leave_terminal();
  raise_by_default(sig);
}

namespace {

void on_stop(int) {
  int e = errno;
  // With a child program running the terminal is the child's: it stays so.
  bool ours = terminal_entered();
  leave_terminal();
  raise_by_default(SIGTSTP);
  // Resumed here; in an orphaned process group the stop was not even made.
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigaddset(&sa.sa_mask, SIGCONT);
  sigaction(SIGTSTP, &sa, nullptr);
  if (ours) enter_terminal();
  terminal_disturbed();
  errno = e;
}
// Whatever ran meanwhile may have drawn over the screen, and a resize
// meanwhile went to whoever had the terminal.
void on_cont(int) {
  int e = errno;
  resume_terminal();
  errno = e;
}
void on_winch(int) {
  int e = errno;
  terminal_disturbed();
  errno = e;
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

}  // namespace

void install_signals() {
  struct sigaction sa {};
  sa.sa_handler = end_by_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEnding) sigaddset(&sa.sa_mask, sig);
  for (int sig : kEnding) sigaction(sig, &sa, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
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

}  // namespace plat
