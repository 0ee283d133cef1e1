// Runs a program in a pseudo-terminal and reads its screen through libvterm:
// characters, colours, attributes, cursor, and what is left after it ends.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// One cell as the terminal emulator holds it.  Colours are palette indices
// (0..15, -1 for the terminal's default) or, for 24-bit colours, rgb >= 0.
struct Cell {
  char32_t ch = U' ';
  int fg = -1, bg = -1;
  int32_t fg_rgb = -1, bg_rgb = -1;
  bool bold = false, blink = false, underline = false, reverse = false;
};

struct Cursor {
  int col, row;  // 1-based
  bool visible;
};

// A terminal emulator fed with bytes: what a terminal would show.
class Screen {
 public:
  explicit Screen(int cols = 80, int rows = 25);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void feed(std::string_view bytes);
  void resize(int cols, int rows);
  // Only the size the pseudo-terminal reports changes, the emulator stays as
  // it is: for sizes no emulator takes (0 x 0, 10000 x 10000).
  void report_size(int cols, int rows);
  Cell cell(int col, int row) const;     // 1-based
  std::string row_text(int row) const;   // UTF-8, trailing blanks cut
  std::string screen_text() const;       // all rows joined by '\n'
  Cursor cursor() const { return cursor_; }
  int cursor_shape() const { return cursor_shape_; }  // 1 block, 2 underline, 3 bar
  bool alt_screen() const { return alt_screen_; }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // For the callbacks of libvterm.
  void on_prop(int prop, int value);
  void on_cursor(int row, int col, bool visible);
  virtual void on_output(const char*, size_t) {}

 protected:
  int cols_, rows_;

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  Cursor cursor_{1, 1, true};
  int cursor_shape_ = 1;
  bool alt_screen_ = false;
};

// How long a test waits for what it expects: generous, because a loaded
// machine may hold the program back for seconds; only a failing test waits
// this long.
constexpr int kWaitMs = 20000;

// A program in a pseudo-terminal, with a Screen behind it.
class Terminal : public Screen {
 public:
  explicit Terminal(int cols = 80, int rows = 25) : Screen(cols, rows) {}
  ~Terminal() override;

  // Starts path in the terminal; env entries override (an empty value unsets).
  // TERM is xterm-256color unless env says otherwise.
  void start(const std::string& path, const std::vector<std::string>& args = {},
             const std::map<std::string, std::string>& env = {}, const std::string& cwd = {});

  void send(std::string_view bytes);
  // Answers the question for the text area's size in pixels (CSI 14 t) as a
  // terminal of w x h pixels would; without it the question goes unanswered.
  void answer_text_area(int w, int h) { area_reply_ = "\x1b[4;" + std::to_string(h) + ";" + std::to_string(w) + "t"; }
  // Reads output for up to ms milliseconds (until pred holds, when given).
  bool pump(int ms, const std::function<bool()>& pred = {});
  // Waits until pred holds.
  bool wait_for(const std::function<bool()>& pred, int ms = kWaitMs) { return pump(ms, pred); }
  // Waits until the screen shows text (UTF-8) somewhere.
  bool wait_text(std::string_view text, int ms = kWaitMs);
  // Waits until text is nowhere on the screen.
  bool wait_gone(std::string_view text, int ms = kWaitMs);
  // Waits until row (1-based) shows text somewhere.
  bool wait_row(int row, std::string_view text, int ms = kWaitMs);
  // Waits until the program has read everything sent to it, then lets it
  // run for ms more: for keys that show nothing, such as a lone Esc, whose
  // meaning depends on what follows and when.
  bool wait_taken(int ms = 300);
  // Alt with a title's hotkey, as a terminal sends it (ESC prefix), then,
  // once the screen shows the pull-down, an item's hotkey.  False when the
  // screen never changed.
  bool choose(char title, char item);
  // Waits for a message box that shows text, closes it with Enter and waits
  // until the text is gone.  False when either wait ran out.
  bool confirm(std::string_view text, int ms = kWaitMs);
  // Waits for the end; exit code, or 128 + signal; -1 on timeout.
  int wait_exit(int ms = kWaitMs);
  void signal(int sig);
  // Closes the terminal under the program, as when its window is closed.
  void hang_up();
  // Resizes the pseudo-terminal (the program gets SIGWINCH).
  void resize(int cols, int rows);
  // Only the size the pseudo-terminal reports changes, the emulator stays as
  // it is: for sizes no emulator takes (0 x 0, 10000 x 10000).
  void report_size(int cols, int rows);

  const std::string& output() const { return output_; }  // every byte the program wrote
  // Whether the program left the DEC private mode n on (mouse reporting 1000
  // to 1015, bracketed paste 2004), and how many kitty keyboard modes it
  // pushed and did not pop: read from what it wrote.
  bool private_mode_on(int n) const;
  int kitty_modes_pushed() const;
  termios tty_modes() const;            // the terminal's line settings now
  // The line settings the program found at its start, before it changed them.
  termios initial_modes() const { return initial_; }
  pid_t pid() const { return pid_; }

  void on_output(const char* s, size_t n) override;

 private:
  int master_ = -1;
  std::string slave_name_;
  pid_t pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  std::string output_;
  termios initial_{};
  std::string area_reply_;
  size_t area_asked_ = 0;  // output_ up to here has been looked through for the question
};

// Runs path without a pseudo-terminal and without a controlling terminal;
// returns the exit code and fills err with what it wrote to stderr.
int run_detached(const std::string& path, const std::map<std::string, std::string>& env,
                 std::string& err);
// The same with arguments, in a directory, and what it wrote to stdout too.
int run_detached(const std::string& path, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& cwd,
                 std::string& out, std::string& err);

// Where the test programs are built.
std::string prog(const std::string& name);

}  // namespace e2e
