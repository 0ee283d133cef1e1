#include "platform/pc/mousedrv.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

#include "platform/host.h"
#include "platform/memory.h"
#include "platform/settings.h"

namespace plat {

namespace {

MouseState& st() {
  static MouseState s;
  return s;
}

struct Report {
  uint16_t x, y, buttons;
};
struct Reports {
  std::deque<Report> queue;
  bool seen = true;  // the driver's current report was asked for
};
Reports& reports() {
  static Reports r;
  return r;
}
constexpr std::size_t kQueueRoom = 64;
// Empty lets the settings decide; a value wins over both ZENTRIX_MOUSE and TERM.
std::optional<bool>& wanted_override() {
  static std::optional<bool> w;
  return w;
}
}  // namespace

bool mouse_wanted() {
  if (wanted_override()) return *wanted_override();
  MouseSetting asked = mouse_setting();
  if (asked != MouseSetting::automatic) return asked == MouseSetting::on;
  // Terminals known to send no mouse reports.
  std::string name = setting("TERM");
  if (name.empty() || name == "dumb" || name == "linux" || name.rfind("vt5", 0) == 0) return false;
  // GNU screen holds a lone Esc back while any mouse tracking mode is on,
  // until the next key comes, so Esc would close nothing: no mouse there
  // unless asked for.  Inside tmux TERM says screen too, but $TMUX is set.
  bool screen = !setting("STY").empty() || (name.rfind("screen", 0) == 0 && setting("TMUX").empty());
  return !screen;
}

std::string mouse_terminal_start() {
  // Button and all-motion tracking, SGR encoding (1006), 1015 as a fallback.
  return mouse_wanted() ? "\x1b[?1000h\x1b[?1003h\x1b[?1015h\x1b[?1006h" : "";
}
std::string mouse_terminal_end() {
  return mouse_wanted() ? "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1000l" : "";
}

int mouse_reset() {
  MouseState& s = st();
  bool was_reported = s.reported;
  s = MouseState{};
  s.present = mouse_wanted();
  // Survives the reset because pointer_overlay shows nothing until a report has come.
  s.reported = was_reported;
  return s.present ? 2 : 0;
}

void mouse_show() {
  // Shows stop counting at 0 while hides add up: two hides from 0 give -2, and two shows are then
  // needed.
  if (st().present && st().pointer_counter < 0) ++st().pointer_counter;
}
void mouse_hide() {
  if (st().present) --st().pointer_counter;
}

void mouse_position(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  if (!st().present) return;
  // Releases the next queued report to mouse_apply_reports.
  reports().seen = true;
  buttons = st().buttons;
  x = st().x;
  y = st().y;
}

void mouse_text_pointer(uint16_t kind, uint16_t screen_mask, uint16_t pointer_mask) {
  if (!st().present) return;
  st().kind = kind;
  st().screen_mask = screen_mask;
  st().pointer_mask = pointer_mask;
}

// Reports give absolute cells, so the ratio only is recorded.
void mouse_ratio(uint16_t horizontal, uint16_t vertical) {
  if (!st().present) return;
  st().ratio_h = horizontal;
  st().ratio_v = vertical;
}

uint16_t mouse_state_size() { return st().present ? uint16_t(sizeof(MouseState)) : 0; }

void mouse_save_state(uint8_t* buffer) {
  // Copies the raw struct, so the buffer must hold mouse_state_size() bytes.
  if (st().present && buffer) std::memcpy(buffer, &st(), sizeof(MouseState));
}

void mouse_restore_state(const uint8_t* buffer) {
  if (!st().present || !buffer) return;
  MouseState saved;
  std::memcpy(&saved, buffer, sizeof(MouseState));
  // Where the mouse is and what the terminal did stay as they are now.
  saved.x = st().x;
  saved.y = st().y;
  saved.buttons = st().buttons;
  saved.pointer_x = st().pointer_x;
  saved.pointer_y = st().pointer_y;
  saved.reported = st().reported;
  saved.present = true;
  st() = saved;
}

const MouseState& mouse_state() { return st(); }

void mouse_report(int column, int row, uint16_t buttons) {
  st().reported = true;
  column = std::clamp(column, 1, kCols);
  row = std::clamp(row, 1, kRows);
  // Column 80 becomes x 632 and row 25 becomes y 192, the cell's top left pixel.
  Report r{uint16_t((column - 1) * 8), uint16_t((row - 1) * 8), buttons};
  st().pointer_x = r.x;
  st().pointer_y = r.y;
  auto& q = reports().queue;
  if (q.empty() && reports().seen) {
    reports().queue.push_back(r);
    mouse_apply_reports();
    return;
  }
  // A report merges only if the one before the newest has the same buttons too. With buttons 0
  // held and a press queued at x 80, a drag to 88 is appended, so the press keeps its place; a
  // further drag to 96 replaces 88.
  uint16_t before_back = q.size() >= 2 ? q[q.size() - 2].buttons : st().buttons;
  if (!q.empty() && q.back().buttons == buttons && before_back == buttons) {
    q.back() = r;  // a move: only the newest place matters
    return;
  }
  // Bounds the queue when nobody polls; the oldest report goes, so the newest state is kept.
  if (q.size() >= kQueueRoom) q.pop_front();
  q.push_back(r);
}

void mouse_apply_reports() {
  Reports& r = reports();
  if (r.queue.empty() || !r.seen) return;
  const Report& n = r.queue.front();
  st().x = n.x;
  st().y = n.y;
  st().buttons = n.buttons;
  // n refers into the queue, so the pop must follow the copies.
  r.queue.pop_front();
  // Without a driver nobody asks, so nothing waits.
  r.seen = !st().present;
}

PointerOverlay pointer_overlay() {
  const MouseState& s = st();
  PointerOverlay o;
  o.visible = s.present && s.reported && s.pointer_counter >= 0 && s.kind == 0;
  o.column = s.pointer_x / 8 + 1;
  o.row = s.pointer_y / 8 + 1;
  o.screen_mask = s.screen_mask;
  o.pointer_mask = s.pointer_mask;
  return o;
}

void mouse_driver_reset(std::optional<bool> wanted) {
  wanted_override() = wanted;
  st() = MouseState{};
  reports() = Reports{};
}

}  // namespace plat
