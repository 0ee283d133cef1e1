// The program in the terminals people run it in, where a pseudo-terminal
// alone would hide what goes wrong: a real xterm under a virtual X server
// (Alt with a letter), GNU screen (a lone Esc) and tmux as the terminal of a
// shell with job control (resizes while stopped or while a child runs).
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dateien.h"
#include "harness.h"
#include "multiplexer.h"
#include "programm.h"

namespace fs = std::filesystem;
using e2e::installed;
using e2e::Private;

namespace {

// Polls pred every 20 ms until it holds or ms have passed.
bool until(const std::function<bool()>& pred, int ms = e2e::kWaitMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string shell_word(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A fresh folder with the program.
class Folder {
 public:
  Folder() {
    std::string t = (fs::temp_directory_path() / "ztermXXXXXX").string();
    path = ::mkdtemp(t.data()) ? t : std::string();
    fs::copy_file(ZENTRIX_EXE, path / "zen-trix.exe");
  }
  ~Folder() {
    std::error_code e;
    fs::remove_all(path, e);
  }
  void script(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << "#!/bin/sh\n" << text;
    fs::permissions(path / name, fs::perms::owner_all);
  }
  fs::path path;
};

// ---- xterm

// A process of the test's own, ended when the test is over.
class Child {
 public:
  // argv run with env added; the write end of a pipe becomes its fd 3.
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& cwd = {}, int fd3 = -1) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (fd3 >= 0) ::dup2(fd3, 3);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!until([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 3000)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t pid_ = -1;
};

// A virtual X server of its own; its display once it is ready.
class XServer {
 public:
  XServer() {
    int p[2];
    if (::pipe(p) != 0) return;
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp",
                                                               "-screen", "0", "1024x768x24"},
                                      std::map<std::string, std::string>{}, std::string(), p[1]);
    ::close(p[1]);
    std::string number;
    pollfd f{p[0], POLLIN, 0};
    char c;
    while (::poll(&f, 1, e2e::kWaitMs) > 0 && ::read(p[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(p[0]);
    if (!number.empty()) display = ":" + number;
  }
  std::string display;

 private:
  std::unique_ptr<Child> server_;
};

// An xterm with its default settings running a command; what the command
// shows is read from the log that script(1) keeps between the two.
class XTerm {
 public:
  XTerm(const XServer& x, const Folder& f, const std::string& command, std::map<std::string, std::string> env)
      : x_(x), log_(f.path / "xterm.log") {
    env.insert({{"DISPLAY", x.display}, {"LC_ALL", "C.UTF-8"}, {"ZENTRIX_SOUND", "none"}});
    term_ = std::make_unique<Child>(
        std::vector<std::string>{"xterm", "-geometry", "80x25+0+0", "-e", "script", "-q", "-f", "-c", command,
                                 log_.string()},
        env, f.path.string());
  }
  // Keys as xdotool names them, typed with the pointer over the window, so
  // that the keyboard goes there.
  void key(const std::string& keys) {
    std::system(("DISPLAY=" + x_.display + " xdotool mousemove 100 100 key " + keys + " >/dev/null 2>&1").c_str());
  }
  // Characters and Enter as keys, as a Terminal takes them.
  void send(std::string_view text) {
    for (char c : text) key(c == '\r' ? std::string("Return") : std::string(1, c));
  }
  bool wait_text(std::string_view text) {
    return until([&] { return screen_text().find(text) != std::string::npos; });
  }
  bool wait_gone(std::string_view text) {
    return until([&] { return screen_text().find(text) == std::string::npos; });
  }
  std::string screen_text() {
    read_log();
    return screen_.screen_text();
  }

 private:
  void read_log() {
    std::string all = e2e::lesen(log_);
    if (seen_ == 0) {
      size_t header = all.find('\n');  // script's own first line
      if (header == std::string::npos) return;
      seen_ = header + 1;
    }
    if (all.size() > seen_) screen_.feed(std::string_view(all).substr(seen_));
    seen_ = std::max(seen_, all.size());
  }
  const XServer& x_;
  fs::path log_;
  std::unique_ptr<Child> term_;
  e2e::Screen screen_{80, 25};
  size_t seen_ = 0;
};

}  // namespace

// xterm sends Alt+F as a character of its own unless asked for Esc and F:
// asked, Alt+F opens the File menu.  While the DOS shell runs and after the
// end the terminal has its own setting back, as it says when asked then.
TEST(RealTerminal, XtermAltWithALetterOpensTheMenuAndItsSettingComesBack) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "script"})
    if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  Folder f;
  // Writes what the terminal reports for mode 1036 into the file $1.
  f.script("ASK.SH",
           "stty raw -echo\n"
           "printf '\\033[?1036$p'\n"
           "timeout --foreground 10 dd bs=1 count=11 of=\"$1\" 2>/dev/null\n"
           "stty sane\n");
  f.script("DOSSH.SH", "exec ./ASK.SH child.txt\n");
  f.script("run.sh", "./zen-trix.exe\n./ASK.SH end.txt\n");
  const std::string kReset = "\x1b[?1036;2$y";  // as xterm starts
  auto report = [&](const char* name) {
    EXPECT_TRUE(until([&] { return fs::exists(f.path / name) && fs::file_size(f.path / name) == 11; })) << name;
    return e2e::lesen(f.path / name);
  };
  XTerm t(x, f, "./run.sh", {{"COMSPEC", "DOSSH.SH"}});
  e2e::zum_menu(t);
  t.key("alt+f");
  ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
  t.key("Escape");
  ASSERT_TRUE(t.wait_gone("Dos Shell")) << t.screen_text();
  t.key("alt+f");
  ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
  t.key("d");
  ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein")) << t.screen_text();
  t.key("Return");
  EXPECT_EQ(report("child.txt"), kReset);
  ASSERT_TRUE(t.wait_text(" F10 oder ALT : Menu")) << t.screen_text();
  t.key("alt+f");  // on again
  ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
  t.key("q");
  EXPECT_EQ(report("end.txt"), kReset);
}

// ---- GNU screen

class UnderScreen : public e2e::Programm {};

// With mouse reporting on, screen holds a lone Esc back until the next key;
// the program leaves the mouse off there, so Esc closes a pull-down by itself.
TEST_F(UnderScreen, EscAloneClosesAPullDown) {
  if (!installed("screen")) GTEST_SKIP() << "screen is not installed";
  Private p;
  std::string conf = p.file("screenrc", "startup_message off\nvbell off\ndefutf8 on\n");
  std::string name = "zentrix" + std::to_string(getpid());
  starten({{"SCREENDIR", p.dir()}, {"STY", ""}, {"TMUX", ""}}, {},
          {"/usr/bin/env", "screen", "-U", "-S", name, "-c", conf});
  for (int i = 0; i < 2; ++i) {
    t.send("\x1bt");
    ASSERT_TRUE(t.wait_text("Filter")) << t.screen_text();
    t.send("\x1b");
    EXPECT_TRUE(t.wait_gone("Filter")) << t.screen_text();
  }
  e2e::waehlen(t, 'f', 'q');
  EXPECT_EQ(t.wait_exit(), 0);
  std::system(("SCREENDIR=" + p.dir() + " screen -S " + name + " -X quit >/dev/null 2>&1").c_str());
}

// ---- tmux as the terminal of a shell with job control

namespace {

// tmux in the terminal, attached, with an interactive shell in the
// program's folder: a resize of the terminal reaches tmux as a resize of a
// user's window does, and tmux passes it on to whoever has the pane.
class Tmux : public e2e::Terminal {
 public:
  explicit Tmux(const Folder& f, std::map<std::string, std::string> env = {}) {
    std::string conf = p_.file("tmux.conf", "set -g status off\nset -sg escape-time 10\n");
    sock_ = p_.file("sock");
    // The session's environment is tmux's own: the shell gets its part here.
    env.insert({{"PS1", "$ "}, {"HISTFILE", "/dev/null"}, {"ZENTRIX_SOUND", "none"}});
    std::string shell = "exec env";
    for (const auto& [k, v] : env) shell += " " + k + "=" + shell_word(v);
    start("/usr/bin/env", {"tmux", "-u", "-S", sock_, "-f", conf, "new-session", shell + " /bin/bash --norc --noprofile -i"},
          {{"TMUX", ""}}, f.path.string());
  }
  ~Tmux() override {
    std::system(("tmux -S " + shell_word(sock_) + " kill-server >/dev/null 2>&1").c_str());
  }
  // A line typed into the shell, or into whatever has the terminal.
  void line(const std::string& text) { send(text + "\r"); }
  // Resizes while the shell has the terminal, and waits until the shell's
  // terminal has the new size (tmux passes it on a little later).
  bool resize_under_the_shell(int cols, int rows) {
    resize(cols, rows);
    const std::string size = std::to_string(rows) + " " + std::to_string(cols);
    for (int i = 0; i < 20; ++i) {
      line("stty size");
      if (wait_text(size, 1000)) return true;
    }
    return false;
  }
  // The shell's prompt on the last line in use.
  bool prompt() {
    return wait_for([&] {
      std::istringstream in(screen_text());
      std::string r, last;
      while (std::getline(in, r))
        if (!r.empty()) last = r;
      return last == "$";
    });
  }

 private:
  Private p_;
  std::string sock_;
};

const char* const kNotice = "mindestens 80";
const char* const kMenuBar = "  File  Test  Options  Rired";

}  // namespace

// A resize while the program is stopped goes to the shell; at fg the program
// reads the size again: a window that shrank gets the notice, one that grew
// back to 80 x 25 the picture, and keys work again.
TEST(Tmux, AResizeWhileStoppedIsSeenAtFg) {
  if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    int cols, rows;
    const char* shown;
  } cases[] = {{"shrunk", 70, 20, kNotice}, {"grown back", 80, 25, kMenuBar}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    Tmux t(f);
    ASSERT_TRUE(t.prompt()) << t.screen_text();
    t.line("./zen-trix.exe");  // alone: a list would go on when it stops
    e2e::zum_menu(t);
    if (c.cols >= 80) {  // stopped while the window is too small
      t.resize(70, 20);
      ASSERT_TRUE(t.wait_text(kNotice)) << t.screen_text();
    }
    t.send("\x1a");
    ASSERT_TRUE(t.wait_text("Stopped")) << t.screen_text();
    ASSERT_TRUE(t.resize_under_the_shell(c.cols, c.rows)) << t.screen_text();
    t.line("fg");
    ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
    if (c.cols < 80) {
      EXPECT_EQ(t.screen_text().find("File  Test"), std::string::npos) << t.screen_text();
      t.resize(80, 25);
      ASSERT_TRUE(t.wait_text(kMenuBar)) << t.screen_text();
    }
    EXPECT_TRUE(t.wait_row(1, kMenuBar)) << t.screen_text();
    t.send("\x1b" "f");  // keys work
    ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
    t.send("q");
    ASSERT_TRUE(t.prompt()) << t.screen_text();
    t.line("echo \"EXIT=$?\"");
    EXPECT_TRUE(t.wait_text("EXIT=0")) << t.screen_text();
  }
}

// A resize while the DOS shell has the terminal goes to that shell; when it
// ends, the program reads the size again.
TEST(Tmux, AResizeWhileTheDosShellRunsIsSeenWhenItEnds) {
  if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed";
  Folder f;
  f.script("DOSSH.SH", "exec /bin/bash --norc --noprofile -i\n");
  Tmux t(f, {{"COMSPEC", "DOSSH.SH"}});
  ASSERT_TRUE(t.prompt()) << t.screen_text();
  t.line("PS1='DOS> ' ./zen-trix.exe; echo \"EXIT=$?\"");
  e2e::zum_menu(t);
  t.send("\x1b" "f");
  ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
  t.send("d");
  ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein")) << t.screen_text();
  t.send("\r");
  ASSERT_TRUE(t.wait_text("DOS>")) << t.screen_text();
  ASSERT_TRUE(t.resize_under_the_shell(70, 20)) << t.screen_text();
  t.line("exit");
  ASSERT_TRUE(t.wait_text(kNotice)) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("File  Test"), std::string::npos) << t.screen_text();
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_row(1, kMenuBar)) << t.screen_text();
  t.send("\x1b" "f");
  ASSERT_TRUE(t.wait_text("Dos Shell")) << t.screen_text();
  t.send("q");
  EXPECT_TRUE(t.wait_text("EXIT=0")) << t.screen_text();
}

#endif
