/*
 * Runs a program on a pseudo-terminal and keeps a libvterm emulator in step with what it writes.
 * Bytes flow through pump: it reads the master side, appends them to output_ and feeds them to the
 * emulator, whose callbacks update the cursor and modes and write the emulator's own replies back
 * to the program. The waiting calls are pump with a condition on the screen, so the screen
 * advances only while one of them runs. start comes first; wait_exit reaps the child, and the
 * destructor kills one not yet reaped. run_detached does without terminal and emulator and
 * collects two pipes instead.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// Monotonic, so that setting the system clock can neither shorten nor stretch a deadline.
long long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The value is a union: the property decides whether boolean or number may be read.
int cb_settermprop(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_ALTSCREEN || prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<Screen*>(user)->on_prop(prop, val->boolean);
  else if (prop == VTERM_PROP_CURSORSHAPE)
    static_cast<Screen*>(user)->on_prop(prop, val->number);
  return 1;
}
int cb_movecursor(VTermPos pos, VTermPos, int visible, void* user) {
  static_cast<Screen*>(user)->on_cursor(pos.row, pos.col, visible);
  return 1;
}
void cb_output(const char* s, size_t len, void* user) { static_cast<Screen*>(user)->on_output(s, len); }

// Filled by position, so the order must match libvterm's struct. It is static because libvterm
// keeps the pointer, not a copy.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, cb_movecursor, cb_settermprop, nullptr, nullptr, nullptr, nullptr,
};

void apply_env(const std::map<std::string, std::string>& env) {
  for (auto& [k, v] : env) {
    if (v.empty()) unsetenv(k.c_str());
    else setenv(k.c_str(), v.c_str(), 1);
  }
}

// Runs in the forked child, hence _exit: exit would run the test process's exit handlers and flush
// its copied stdio buffers a second time.
[[noreturn]] void exec_child(const std::string& path, const std::vector<std::string>& args,
                             const std::string& cwd) {
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  rlimit no_core{0, 0};  // crashes under test leave no core files
  setrlimit(RLIMIT_CORE, &no_core);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

}  // namespace

std::string prog(const std::string& name) { return std::string(ZENTRIX_E2E_PROGS) + "/" + name; }

Screen::Screen(int cols, int rows) : cols_(cols), rows_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, cb_output, this);
  screen_ = vterm_obtain_screen(vt_);
  // Callbacks are set before the reset, so that the properties the reset announces already reach
  // on_prop.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Without this libvterm ignores a program's switch to the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void Screen::resize(int cols, int rows) {
  cols_ = cols, rows_ = rows;
  vterm_set_size(vt_, rows, cols);
}

Terminal::~Terminal() {
  // Once reaped, the pid may belong to another process, so exited_ guards the kill. The waitpid
  // leaves no zombie behind.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void Terminal::start(const std::string& path, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd) {
  winsize ws{};
  ws.ws_col = uint16_t(cols_);
  ws.ws_row = uint16_t(rows_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  // Read before the child runs: once it runs it may have switched to raw mode.
  tcgetattr(slave, &initial_);
  slave_name_ = ptsname(master_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    // Makes the slave the controlling terminal and descriptors 0, 1 and 2 of a new session.
    if (login_tty(slave) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    // After the defaults above, so that the caller's entries win.
    apply_env(env);
    exec_child(path, args, cwd);
  }
  // An open slave here would keep the master from ever reporting the hang-up when the program
  // ends.
  close(slave);
  // Non-blocking, so that send can turn to reading when the terminal's input is full.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs started later must not inherit the master, or hang_up would not really close this
  // terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

void Terminal::send(std::string_view bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t w = write(master_, bytes.data() + off, bytes.size() - off);
    if (w < 0) {
      // The program may itself be stuck writing output nobody reads; pumping lets it go on and
      // take its input.
      if (errno == EAGAIN || errno == EINTR) { pump(5); continue; }
      return;
    }
    off += size_t(w);
  }
}


// The condition is tested before the deadline, so even ms = 0 tests it. Without one, running out
// of time counts as success. After hang_up master_ is -1, which poll ignores, so the call merely
// lets the time pass.
bool Terminal::pump(int ms, const std::function<bool()>& pred) {
  long long end = now_ms() + ms;
  for (;;) {
    if (pred && pred()) return true;
    long long left = end - now_ms();
    if (left <= 0) return pred ? pred() : true;
    pollfd p{master_, POLLIN, 0};
    // Slices of at most 20 ms, because a condition may change without output, as in wait_taken.
    int r = ::poll(&p, 1, int(left < 20 ? left : 20));
    // Input is tested before the hang-up, so the last bytes of an ended program are still read.
    if (r > 0 && (p.revents & POLLIN)) {
      char buf[8192];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        output_.append(buf, size_t(n));
        // Answered in order, before the emulator answers what follows.
        for (size_t q; !area_reply_.empty() && (q = output_.find("\x1b[14t", area_asked_)) != std::string::npos;) {
          // Moved on before sending, since send may call pump, which would find the same question
          // again. A question at offset 100 moves this to 105. Searching output_ rather than buf
          // also finds one split between two reads.
          area_asked_ = q + 5;
          send(area_reply_);
        }
        feed(std::string_view(buf, size_t(n)));
      }
    } else if (r > 0 && (p.revents & (POLLHUP | POLLERR))) {
      // wait_exit calls pump repeatedly until the child can be reaped; the pause keeps that loop
      // from spinning.
      if (!exited_) {
        // The program is gone; only its last bytes may be left.
        ::poll(nullptr, 0, 5);
      }
      if (pred) return pred();
      return true;
    }
  }
}

// Rows are joined by newlines and lose their trailing blanks, so text running over a row's end is
// not found.
bool Terminal::wait_text(std::string_view text, int ms) {
  return pump(ms, [&] { return screen_text().find(text) != std::string::npos; });
}

// True at once if the text has not appeared yet, so wait for it to appear first.
bool Terminal::wait_gone(std::string_view text, int ms) {
  return pump(ms, [&] { return screen_text().find(text) == std::string::npos; });
}

bool Terminal::wait_row(int row, std::string_view text, int ms) {
  return pump(ms, [&] { return row_text(row).find(text) != std::string::npos; });
}

bool Terminal::choose(char title, char item) {
  std::string before = screen_text();
  send(std::string("\x1b") + title);
  // Any change of the screen counts as opened, and the item is sent even if none came.
  bool opened = pump(kWaitMs, [&] { return screen_text() != before; });
  send(std::string(1, item));
  return opened;
}

bool Terminal::confirm(std::string_view text, int ms) {
  if (!wait_text(text, ms)) return false;
  send("\r");
  return wait_gone(text);
}

bool Terminal::wait_taken(int ms) {
  // Bytes still waiting on the program's side of the terminal.
  auto unread = [&] {
    // O_NOCTTY keeps this from becoming the test's own controlling terminal. It is closed after
    // each look, so that the hang-up can still be seen.
    int fd = ::open(slave_name_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) n = 0;
    ::close(fd);
    return n;
  };
  bool taken = pump(kWaitMs, [&] { return unread() == 0; });
  pump(ms);
  return taken;
}

int Terminal::wait_exit(int ms) {
  long long end = now_ms() + ms;
  while (!exited_) {
    // Keeps reading while it waits: a program blocked on a full terminal would never end.
    pump(10);
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      // Exit code 200 gives 200, death by SIGKILL (9) gives 137.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      break;
    }
    if (now_ms() > end) return -1;
  }
  // Collects what was written just before the end, so that the screen is complete for the checks
  // that follow.
  pump(50);
  return status_;
}

void Terminal::signal(int sig) { kill(pid_, sig); }

void Terminal::hang_up() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing the descriptor twice and on_output from writing to it.
  master_ = -1;
}

namespace {
// Calls f(prefix, parameters, final) for each control sequence in out.
template <class F>
void each_csi(const std::string& out, F f) {
  // "\x1b[?1000;1006h" yields '?', "1000;1006" and 'h'. A sequence cut off at the end of the
  // output is passed over.
  for (size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 2)) {
    size_t j = i + 2;
    char prefix = 0;
    if (j < out.size() && (out[j] == '?' || out[j] == '>' || out[j] == '<' || out[j] == '=')) prefix = out[j++];
    size_t k = j;
    while (k < out.size() && (std::isdigit(uint8_t(out[k])) || out[k] == ';')) ++k;
    if (k < out.size()) f(prefix, out.substr(j, k - j), out[k]);
  }
}
}  // namespace

bool Terminal::private_mode_on(int n) const {
  bool on = false;
  each_csi(output_, [&](char prefix, const std::string& params, char final) {
    if (prefix != '?' || (final != 'h' && final != 'l')) return;
    size_t p = 0;
    // For "1000;1006" p goes 0, 5, 10 and stops past the size of 9. The last setting of a mode in
    // the output decides.
    while (p <= params.size()) {
      size_t e = params.find(';', p);
      if (e == std::string::npos) e = params.size();
      if (std::atoi(params.substr(p, e - p).c_str()) == n) on = final == 'h';
      p = e + 1;
    }
  });
  return on;
}

int Terminal::kitty_modes_pushed() const {
  int pushed = 0;
  each_csi(output_, [&](char prefix, const std::string& params, char final) {
    if (final != 'u') return;
    if (prefix == '>') ++pushed;
    // A pop without a number takes one mode off, "\x1b[<3u" takes three.
    if (prefix == '<') pushed -= params.empty() ? 1 : std::max(1, std::atoi(params.c_str()));
  });
  return std::max(pushed, 0);
}

void Terminal::resize(int cols, int rows) {
  // The emulator first: the program redraws on SIGWINCH, and that output must meet the new size.
  Screen::resize(cols, rows);
  report_size(cols, rows);
}

void Terminal::report_size(int cols, int rows) {
  winsize ws{};
  ws.ws_col = uint16_t(cols);
  ws.ws_row = uint16_t(rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

termios Terminal::tty_modes() const {
  termios t{};
  // On Linux the master reports the slave's settings, so this works after the program has ended
  // too.
  tcgetattr(master_, &t);
  return t;
}

void Screen::on_prop(int prop, int value) {
  if (prop == VTERM_PROP_ALTSCREEN) alt_screen_ = value;
  if (prop == VTERM_PROP_CURSORVISIBLE) cursor_.visible = value;
  if (prop == VTERM_PROP_CURSORSHAPE) cursor_shape_ = value;
}
void Screen::on_cursor(int row, int col, bool visible) {
  // libvterm counts from 0, the tests from 1.
  cursor_.row = row + 1;
  cursor_.col = col + 1;
  cursor_.visible = visible;
}
void Terminal::on_output(const char* s, size_t n) {
  // Replies of the emulator (device attributes, cursor reports) go back.
  if (master_ >= 0) (void)!write(master_, s, n);
}

Cell Screen::cell(int col, int row) const {
  VTermScreenCell c{};
  Cell out;
  // A position outside the screen gives a default blank cell.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) return out;
  out.ch = c.chars[0] ? char32_t(c.chars[0]) : U' ';
  auto colour = [](const VTermColor& v, bool fg, int& idx, int32_t& rgb) {
    // A default colour leaves both index and rgb at -1. Red 0x12, green 0x34, blue 0x56 becomes
    // 0x123456, and black is 0, distinct from -1.
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&v) : VTERM_COLOR_IS_DEFAULT_BG(&v)) return;
    if (VTERM_COLOR_IS_INDEXED(&v)) idx = v.indexed.idx;
    else rgb = (v.rgb.red << 16) | (v.rgb.green << 8) | v.rgb.blue;
  };
  colour(c.fg, true, out.fg, out.fg_rgb);
  colour(c.bg, false, out.bg, out.bg_rgb);
  out.bold = c.attrs.bold;
  out.blink = c.attrs.blink;
  out.underline = c.attrs.underline != 0;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string Screen::row_text(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) {
    char32_t u = cell(c, row).ch;
    if (u < 0x80) s += char(u);
    else if (u < 0x800) { s += char(0xC0 | (u >> 6)); s += char(0x80 | (u & 0x3F)); }
    else if (u < 0x10000) {
      // Three bytes: U+2592 becomes E2 96 92.
      s += char(0xE0 | (u >> 12)); s += char(0x80 | ((u >> 6) & 0x3F)); s += char(0x80 | (u & 0x3F));
    } else {
      s += char(0xF0 | (u >> 18)); s += char(0x80 | ((u >> 12) & 0x3F));
      s += char(0x80 | ((u >> 6) & 0x3F)); s += char(0x80 | (u & 0x3F));
    }
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Screen::screen_text() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) s += '\n';
    s += row_text(r);
  }
  return s;
}

int run_detached(const std::string& path, const std::map<std::string, std::string>& env,
                 std::string& err) {
  std::string out;
  return run_detached(path, {}, env, {}, out, err);
}

int run_detached(const std::string& path, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& cwd,
                 std::string& out, std::string& err) {
  int errfd[2], outfd[2];
  if (pipe(errfd) != 0) return -1;
  if (pipe(outfd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    dup2(errfd[1], 2);
    dup2(outfd[1], 1);
    for (int fd : {errfd[0], errfd[1], outfd[0], outfd[1]}) close(fd);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    apply_env(env);
    exec_child(path, args, cwd);
  }
  // While the parent held the write ends, its reads would never see the end of the output.
  close(errfd[1]);
  close(outfd[1]);
  // Both pipes at once, so that neither can fill up while the other is read.
  pollfd p[2] = {{outfd[0], POLLIN, 0}, {errfd[0], POLLIN, 0}};
  std::string* into[2] = {&out, &err};
  int open_pipes = 2;
  while (open_pipes > 0 && ::poll(p, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      // At the end of a pipe poll may report POLLHUP alone; the read then gives 0 and the pipe is
      // closed.
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, size_t(n));
      } else {
        close(p[i].fd);
        // poll skips negative descriptors, so the other pipe can be waited for alone.
        p[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int st = 0;
  // Only after both pipes are drained, as a child blocked on a full pipe could not end. There is
  // no time limit here.
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace e2e
