#include "platform/host.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace plat {

Hooks& hooks() {
  static Hooks h;
  return h;
}

namespace {
std::unique_ptr<Backend>& slot() {
  static std::unique_ptr<Backend> b;
  return b;
}

// The idle rule's memory: empty polls since the last sign of life.
long& empty_polls() {
  static long n = 0;
  return n;
}
void lively() { empty_polls() = 0; }

// When a poll that does not wait looks at the screen and for input again (see poll).
uint64_t& next_look_us() {
  static uint64_t t = 0;
  return t;
}

// In graphics mode the terminal shows the graphics page, not the text page.
bool show_display() {
  const Hooks& h = hooks();
  if (h.graphics) return h.graphics();
  return h.show ? h.show() : false;
}
// Input that ended a wait, handed on at the next poll (see poll).
std::string& held_input() {
  static std::string h;
  return h;
}
// Terminal input to the decoder, after what a wait held back.
void feed(std::string_view in, uint64_t now_us) {
  const Hooks& h = hooks();
  if (!h.feed) return;
  if (!held_input().empty()) h.feed(std::exchange(held_input(), {}), now_us);
  if (!in.empty()) h.feed(in, now_us);
}
void tick(uint64_t now_us) {
  if (hooks().tick) hooks().tick(now_us);
}
InputWait input_wait(uint64_t now_us) {
  return hooks().wait ? hooks().wait(now_us) : InputWait{};
}
// Milliseconds from now until due for a read: 0 when due now, -1 for never.
int timeout_until(uint64_t due_us, uint64_t now_us) {
  if (due_us == kNever) return -1;
  if (due_us <= now_us) return 0;
  uint64_t ms = (due_us - now_us + 999) / 1000;
  return ms > uint64_t(INT_MAX) ? INT_MAX : int(ms);
}
}  // namespace

void redraw_display() {
  if (hooks().redraw) hooks().redraw();
}

void terminal_release() {
  if (hooks().release) hooks().release();
}
void terminal_reclaim() {
  if (hooks().reclaim) hooks().reclaim();
}
void terminal_hold(bool on) {
  if (hooks().hold) hooks().hold(on);
}

namespace {
volatile sig_atomic_t g_child = 0;
}
void set_running_child(int pid) { g_child = pid; }
int running_child() { return g_child; }

Backend& backend() {
  if (!slot()) throw std::logic_error("no platform backend installed");
  return *slot();
}
namespace {
uint64_t g_generation = 0;
}
void reset_pump() {
  ++g_generation;  // the clock's count starts again
  held_input().clear();
  next_look_us() = 0;
  lively();
}
void set_backend(std::unique_ptr<Backend> b) {
  slot() = std::move(b);
  reset_pump();
  redraw_display();
}
bool has_backend() { return static_cast<bool>(slot()); }
uint64_t backend_generation() { return g_generation; }

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void take_input(std::string_view bytes) {
  if (!bytes.empty()) feed(bytes, backend().monotonic_us());
}

void poll(int wait_ms) {
  Backend& b = backend();
  uint64_t now = b.monotonic_us();
  // A run of polls that do not wait looks at the screen and for input once
  // per interval of the backend; a poll that may wait always looks, and
  // shows the screen first, so the program never sleeps over a change.
  // Right after a sign of life the program is likely to draw: the first
  // polls of a run show the screen each time.
  bool look = wait_ms > 0 || empty_polls() >= kIdlePolls || now >= next_look_us();
  if ((look || empty_polls() < kEagerPolls) && show_display()) {
    lively();
    now = b.monotonic_us();
  }
  if (!held_input().empty()) {
    feed({}, now);
    lively();
    tick(now);
    return;
  }
  InputWait w = input_wait(now);
  int timeout = 0;
  if (empty_polls() >= kIdlePolls) timeout = timeout_until(w.due_us, now);
  if (wait_ms > 0) timeout = timeout < 0 ? wait_ms : std::min(timeout, wait_ms);
  // Input the program has no room for yet stays with the terminal.  Between
  // looks the terminal is read only when something falls due: the rest of a
  // sequence is read before its Esc delay runs out.
  std::string in;
  if (!w.full && (look || w.due_us <= now)) {
    if (b.read(in, timeout) || !in.empty()) {
      // Input that ended a wait reaches the program only at the next poll:
      // whoever read the clock before this poll (an event taking its time)
      // then reads it again first, and so counts what the wait let pass.
      if (timeout != 0) held_input() += in;
      else feed(in, b.monotonic_us());
      lively();
    } else {
      ++empty_polls();
    }
    now = b.monotonic_us();
  } else {
    ++empty_polls();
  }
  if (look) next_look_us() = now + b.look_interval_us();
  tick(now);
}

void delay_ms(unsigned ms) {
  Backend& b = backend();
  show_display();
  feed({}, b.monotonic_us());
  uint64_t end = b.monotonic_us() + uint64_t(ms) * 1000;
  bool (*cut)(uint64_t) = hooks().delay_cut;
  for (;;) {
    uint64_t now = b.monotonic_us();
    if (now >= end || (cut && cut(end))) break;
    std::string in;
    uint64_t left = end - now;
    if (b.headless() || input_wait(now).full) {
      b.sleep_us(left);
    } else if (b.read(in, int((left + 999) / 1000))) {
      feed(in, b.monotonic_us());
    }
  }
  tick(b.monotonic_us());
  show_display();
  lively();
}

}  // namespace plat
