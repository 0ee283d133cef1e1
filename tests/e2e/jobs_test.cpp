// The program as a job of an interactive shell: stopped and continued, put in
// the background, and starting programs that take the terminal themselves.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "harness.h"

using e2e::Terminal;

namespace {

const std::string kShowcase = e2e::prog("showcase");
const std::string kKind = e2e::prog("kind");
const char* const kPrompt = "PROMPT> ";

// An interactive shell with job control in the terminal.
class Shell : public Terminal {
 public:
  Shell() {
    start("/bin/bash", {"--norc", "--noprofile", "-i"}, {{"PS1", kPrompt}, {"HISTFILE", "/dev/null"}});
    EXPECT_TRUE(wait_prompt(0)) << screen_text();
  }
  ~Shell() override { send("\x03exit\n"); }
  size_t prompts() const {
    size_t n = 0;
    for (size_t i = output().find(kPrompt); i != std::string::npos; i = output().find(kPrompt, i + 1)) ++n;
    return n;
  }
  bool wait_prompt(size_t seen) { return wait_for([&] { return prompts() > seen; }); }
  // Types a command line and waits for the next prompt.
  bool run(const std::string& line) {
    size_t n = prompts();
    send(line + "\n");
    return wait_prompt(n);
  }
  // The terminal's settings as stty reports them, read through the shell.
  std::string settings() {
    size_t from = output().size();
    run("echo \"<$(stty -g)>\"");
    for (size_t i = output().find('<', from); i != std::string::npos; i = output().find('<', i + 1)) {
      size_t e = output().find_first_not_of("0123456789abcdef:", i + 1);
      if (e != std::string::npos && output()[e] == '>' && e - i > 20) return output().substr(i + 1, e - i - 1);
    }
    return "?";
  }
  // A number written after a word ("PID 123"; the renderer may move over
  // the blank instead of writing it).
  long number_after(const std::string& word) const {
    const std::string& out = output();
    for (size_t i = out.find(word); i != std::string::npos; i = out.find(word, i + 1)) {
      size_t p = i + word.size();
      if (out.compare(p, 1, " ") == 0) ++p;
      else if (out.compare(p, 3, "\x1b[C") == 0) p += 3;
      else continue;
      size_t e = out.find_first_not_of("0123456789", p);
      if (e != p) return std::stol(out.substr(p, e - p));
    }
    return -1;
  }
  // Runs a program until the shell reports what became of a job after from:
  // over empty lines the shell can leave a job's change unseen until it next
  // waits for a command of its own.
  bool wait_report(const std::string& what, size_t from) {
    return wait_for([&] {
      run("/bin/true");
      return output().find(what, from) != std::string::npos;
    });
  }
  size_t count(const std::string& text) const {
    std::string s = screen_text();
    size_t n = 0;
    for (size_t i = s.find(text); i != std::string::npos; i = s.find(text, i + 1)) ++n;
    return n;
  }
  // Brings the stopped job back.  The shell can drop a line typed while it
  // takes the terminal back from a stopped job, so fg is typed again until
  // the shell names the job it continues.
  bool fg(const std::string& job) {
    for (int i = 0; i < 3; ++i) {
      size_t from = output().size();
      send("fg\n");
      if (wait_for([&] { return output().find(job, from) != std::string::npos; }, 5000)) return true;
    }
    return false;
  }
  bool cooked() const { return (tty_modes().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }
};

}  // namespace

// While a started program runs, the terminal is that program's: neither a
// stop and continue of the job nor a SIGCONT sent to us takes it back.
TEST(Jobs, StopAndContinueWhileAChildRunsLeaveTheTerminalToTheChild) {
  Shell sh;
  std::string before = sh.settings();
  sh.send(kKind + " 'C:\\USR\\BIN\\CAT'\n");
  ASSERT_TRUE(sh.wait_for([&] { return sh.number_after("PID") > 0 && !sh.alt_screen() && sh.cooked(); }))
      << sh.screen_text();
  sh.send("eins\n");
  ASSERT_TRUE(sh.wait_for([&] { return sh.count("eins") == 2; })) << sh.screen_text();  // echo and cat
  kill(pid_t(sh.number_after("PID")), SIGCONT);
  sh.send("zwei\n");
  ASSERT_TRUE(sh.wait_for([&] { return sh.count("zwei") == 2; })) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_TRUE(sh.cooked());
  size_t n = sh.prompts();
  sh.send("\x1a");  // Ctrl-Z: the job stops, the shell has the terminal
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  EXPECT_NE(sh.screen_text().find("Stopped"), std::string::npos) << sh.screen_text();
  ASSERT_TRUE(sh.fg("progs/kind")) << sh.screen_text();
  sh.pump(300);
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_TRUE(sh.cooked());
  sh.send("drei\n");
  ASSERT_TRUE(sh.wait_for([&] { return sh.count("drei") == 2; })) << sh.screen_text();
  sh.send("\x04");  // the child ends; the program takes the terminal back
  ASSERT_TRUE(sh.wait_text("Zurück: 0/0")) << sh.screen_text();
  EXPECT_TRUE(sh.alt_screen());
  n = sh.prompts();
  sh.send("x");
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_TRUE(sh.cursor().visible);
  EXPECT_EQ(sh.settings(), before);
}

// A started shell takes the terminal's foreground for itself; killed, it
// cannot give it back, and the program takes it back instead of stopping.
TEST(Jobs, AChildShellKilledLeavesTheProgramRunning) {
  Shell sh;
  std::string before = sh.settings();
  size_t n = sh.prompts();
  sh.send(kKind + " 'C:\\USR\\BIN\\BASH' --norc --noprofile -i\n");
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();  // the inner shell's
  ASSERT_TRUE(sh.run("echo inner $$"));
  long inner = sh.number_after("inner");
  ASSERT_GT(inner, 0) << sh.screen_text();
  kill(pid_t(inner), SIGKILL);
  // Killed by signal 9: the DOS exit code 0209h.
  ASSERT_TRUE(sh.wait_text("Zurück: 0/521")) << sh.screen_text();
  EXPECT_TRUE(sh.alt_screen());
  n = sh.prompts();
  sh.send("x");
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_EQ(sh.settings(), before);
}

// Started in the background the program waits, stopped, without touching the
// terminal; brought to the foreground it runs; a SIGTERM ends it meanwhile.
TEST(Jobs, StartedInTheBackgroundItWaitsForTheForeground) {
  Shell sh;
  std::string before = sh.settings();
  size_t from = sh.output().size();
  ASSERT_TRUE(sh.run(kShowcase + " &"));
  ASSERT_TRUE(sh.wait_report("Stopped", from)) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_EQ(sh.settings(), before);
  ASSERT_TRUE(sh.fg("progs/showcase")) << sh.screen_text();
  ASSERT_TRUE(sh.wait_text("Taste?")) << sh.screen_text();
  EXPECT_TRUE(sh.alt_screen());
  size_t n = sh.prompts();
  sh.send("y");
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  EXPECT_NE(sh.screen_text().find("Fertig: y"), std::string::npos) << sh.screen_text();
  EXPECT_EQ(sh.settings(), before);

  from = sh.output().size();
  ASSERT_TRUE(sh.run(kShowcase + " &"));
  ASSERT_TRUE(sh.wait_report("Stopped", from)) << sh.screen_text();
  from = sh.output().size();
  ASSERT_TRUE(sh.run("kill %1"));
  ASSERT_TRUE(sh.wait_report("Terminated", from)) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_EQ(sh.settings(), before);
}

// Stopped and sent to the background after it took the terminal, the
// program cannot take it again there; a SIGTERM still ends it with the
// terminal restored.
TEST(Jobs, InTheBackgroundASigtermStillRestoresTheTerminal) {
  Shell sh;
  std::string before = sh.settings();
  sh.send(kShowcase + "\n");
  ASSERT_TRUE(sh.wait_text("Taste?")) << sh.screen_text();
  size_t n = sh.prompts();
  sh.send("\x1a");
  ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  size_t from = sh.output().size();
  ASSERT_TRUE(sh.run("bg"));
  // Continued in the background it cannot take the terminal: stopped again.
  ASSERT_TRUE(sh.wait_report("Stopped", from)) << sh.screen_text();
  from = sh.output().size();
  ASSERT_TRUE(sh.run("kill %1"));
  ASSERT_TRUE(sh.wait_report("Terminated", from)) << sh.screen_text();
  EXPECT_FALSE(sh.alt_screen());
  EXPECT_TRUE(sh.cursor().visible);
  EXPECT_EQ(sh.settings(), before);
}

// A resize while the program is stopped goes to the shell, not to the
// program; brought back, it reads the size again: a window that shrank gets
// the size notice, one that grew back gets the picture.
TEST(Jobs, AResizeWhileStoppedIsSeenAtFg) {
  struct Case {
    const char* what;
    int before_cols, before_rows, after_cols, after_rows;
    const char* shown;
  } cases[] = {
      {"shrunk", 80, 25, 70, 20, "mindestens 80"},
      {"grown back", 70, 20, 80, 25, "Taste?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell sh;
    sh.send(kShowcase + "\n");
    ASSERT_TRUE(sh.wait_text("Taste?")) << sh.screen_text();
    sh.resize(c.before_cols, c.before_rows);
    ASSERT_TRUE(sh.wait_text(c.before_cols < 80 ? "mindestens 80" : "Taste?")) << sh.screen_text();
    size_t n = sh.prompts();
    sh.send("\x1a");
    ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
    sh.resize(c.after_cols, c.after_rows);
    ASSERT_TRUE(sh.fg("progs/showcase")) << sh.screen_text();
    ASSERT_TRUE(sh.wait_text(c.shown)) << sh.screen_text();
    if (c.after_cols >= 80) {
      EXPECT_TRUE(sh.wait_for([&] { return sh.row_text(1) == "╔════════════════════════════╗"; }))
          << sh.screen_text();
      n = sh.prompts();
      sh.send("y");  // keys work again
      ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
    } else {
      EXPECT_EQ(sh.screen_text().find("Taste?"), std::string::npos) << sh.screen_text();
      sh.resize(80, 25);
      ASSERT_TRUE(sh.wait_text("Taste?")) << sh.screen_text();
      n = sh.prompts();
      sh.send("y");
      ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
    }
  }
}

// A resize while a started shell has the terminal goes to that shell; when
// it ends, the program reads the size again.
TEST(Jobs, AResizeWhileAChildShellRunsIsSeenWhenItEnds) {
  struct Case {
    const char* what;
    int cols, rows;
    const char* shown;
  } cases[] = {
      {"shrunk", 70, 20, "mindestens 80"},
      {"grown", 100, 30, "Zurück: 0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell sh;
    size_t n = sh.prompts();
    sh.send(kKind + " 'C:\\USR\\BIN\\BASH' --norc --noprofile -i\n");
    ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();  // the inner shell's
    sh.resize(c.cols, c.rows);
    ASSERT_TRUE(sh.run("echo inner"));
    sh.send("exit\n");
    ASSERT_TRUE(sh.wait_text(c.shown)) << sh.screen_text();
    if (c.cols < 80) {
      EXPECT_EQ(sh.screen_text().find("Zurück"), std::string::npos) << sh.screen_text();
      sh.resize(80, 25);
      ASSERT_TRUE(sh.wait_text("Zurück: 0/0")) << sh.screen_text();
    } else {
      EXPECT_TRUE(sh.wait_for([&] { return sh.row_text(1).rfind("Vor dem Start", 0) == 0; })) << sh.screen_text();
    }
    n = sh.prompts();
    sh.send("x");
    ASSERT_TRUE(sh.wait_prompt(n)) << sh.screen_text();
  }
}
