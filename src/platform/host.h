// The host behind the DOS services: one backend that carries terminal output,
// terminal input and time.  The terminal backend drives /dev/tty; the headless
// backend (tests) scripts input and runs a virtual clock.
//
// The platform's folders include one way, each only itself and those before it:
//   platform/       this seam and the pump, settings, code page 437, PStr, the
//                   clock, the first megabyte and its heap, the run-time's exit
//                   and the program's arguments
//   platform/pc/    what the BIOS, the mouse driver and DOS answer
//   platform/term/  the terminal: backends, renderer, input decoder, its
//                   protocol (modes, questions and replies), and the
//                   program's entry, signals and faults on it
//   platform/gfx/   the graphics library and its output to the terminal
// Where a lower folder needs a higher one at run time (the pump showing the
// screen and taking input, EXEC handing the terminal over), the higher side
// fills in its fields of Hooks when it starts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct LocalTime {
  int year, month, day, day_of_week;  // day_of_week 0 = Sunday
  int hour, minute, second, hundredths;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Terminal output, one call per update.
  virtual void write(std::string_view bytes) = 0;
  // Appends input bytes that arrive within timeout_ms (0: only what is
  // there; below 0: however long it takes, or until a signal wakes the
  // program).  Returns true when something arrived.
  virtual bool read(std::string& into, int timeout_ms) = 0;
  virtual uint64_t monotonic_us() = 0;
  virtual void sleep_us(uint64_t us) = 0;
  virtual LocalTime local_time() = 0;
  virtual int columns() = 0;
  virtual int rows() = 0;
  virtual bool headless() const = 0;
  // True once after the terminal lost what it showed (resumed, resized).
  virtual bool screen_lost() { return false; }
  // The terminal modes in force changed (see add_terminal_mode).
  virtual void modes_changed() {}
  // How long a run of polls that do not wait may go without looking at the
  // screen and for input: a program polling in a busy loop then compares its
  // screen and asks the terminal once per interval instead of at every poll,
  // and its input and drawing reach the terminal that much later at most.
  virtual uint64_t look_interval_us() const { return 0; }
};

Backend& backend();
// Installs b as it is; the terminal side's use_backend also plugs the
// renderer and the input decoder into the pump.
void set_backend(std::unique_ptr<Backend> b);
bool has_backend();
// Goes up with every backend installed and every reset of the pump: what is
// kept about one backend (the clock's count) belongs to the one in force
// when it was made.
uint64_t backend_generation();
// The pump as a new backend finds it: no input held back, no run of empty
// polls, the clock not yet read.  set_backend does it too.
void reset_pump();

// A moment that never comes.
inline constexpr uint64_t kNever = UINT64_MAX;

// What the input side waits for: the moment the pump must look again when no
// input comes (now_us when something is pending, kNever when nothing is due),
// and whether it holds input it has no room for yet, so that the pump leaves
// further input with the terminal.
struct InputWait {
  uint64_t due_us = kNever;
  bool full = false;
};

// What the seam calls above itself.  Each higher part fills in its fields
// when it starts: the terminal side the pump's and the child program's, the
// speaker the delay's cut, the graphics library its page while in graphics
// mode.  A field left empty does nothing.
struct Hooks {
  // The pump's (the renderer and the input decoder).
  bool (*show)() = nullptr;    // brings the terminal up to date; true when it drew
  void (*redraw)() = nullptr;  // the next show sends the whole screen
  void (*feed)(std::string_view bytes, uint64_t now_us) = nullptr;  // terminal input
  void (*tick)(uint64_t now_us) = nullptr;                          // time passed
  InputWait (*wait)(uint64_t now_us) = nullptr;                     // what is due
  // While set, the pump shows this (the graphics page) instead of the text page.
  bool (*graphics)() = nullptr;
  // While cut(end_us) holds (checked at the start and whenever input came) a
  // delay ends early: a warning tone with keys waiting behind it.
  bool (*delay_cut)(uint64_t end_us) = nullptr;
  // The terminal backend's: hands the terminal to a child program and takes
  // it back; holds its input for a program about to be started.
  void (*release)() = nullptr;
  void (*reclaim)() = nullptr;
  void (*hold)(bool on) = nullptr;
};
Hooks& hooks();

// The next poll sends the whole screen (after a mode change, a child program).
void redraw_display();

// Hands the terminal to a child program and takes it back afterwards.
void terminal_release();
void terminal_reclaim();
// The child program running now (0: none): a signal that ends the program
// ends it first.  Safe to read in a signal handler.
void set_running_child(int pid);
int running_child();
// While on, the terminal's input is left unread for a program about to be
// started, and comes as that program expects it (the line settings it will
// get, none of our own key modes); off gives it back, also when no program
// ran.
void terminal_hold(bool on);

// A variable of the host's environment (TERM, SHELL, ...); empty when unset.
// The program's own ZENTRIX_... settings are read through settings.h.
std::string setting(const char* name);

// Terminal input that arrived outside a poll (beside a reply the terminal
// side waited for): to the input side now, after what a wait held back.
void take_input(std::string_view bytes);

// The pump: every key test, key read, event poll, mouse query and delay comes
// here.  It mirrors the displayed page to the terminal and takes in what the
// terminal sent.  wait_ms > 0 waits that long for input.  After a run of
// empty polls (nothing typed, nothing drawn, no delay) a poll with nothing
// pending sleeps until input comes or something falls due (the Esc delay,
// the next clock tick while a mouse button is held), so a waiting program
// takes no processor time; shorter runs, such as a game's hundred key tests
// in a row, never wait.  Input that ends such a wait reaches the program at
// the next poll, so that an event which read the clock before the wait reads
// it again before it sees the input: it carries the time the input came.
void poll(int wait_ms = 0);

// Waits about ms milliseconds while the terminal stays up to date; the
// delay cut (see Hooks) may end it early.
void delay_ms(unsigned ms);

// Empty polls in a row before the pump sleeps.
inline constexpr long kIdlePolls = 250;
// Empty polls in a row that each show the screen (later ones do so once per
// interval of the backend, see Backend::look_interval_us).
inline constexpr long kEagerPolls = 16;

}  // namespace plat
