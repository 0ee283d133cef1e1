#include "platform/pc/keyboard.h"

#include <deque>

#include "platform/memory.h"

namespace plat {

namespace {
constexpr uint16_t kStart = 0x1E, kEnd = 0x3E;  // offsets in segment 40h
constexpr uint16_t kInsKey = 0x5200;

uint16_t next(uint16_t p) { return p + 2 >= kEnd ? kStart : uint16_t(p + 2); }

struct Step {
  bool is_flags;
  uint16_t key;          // key step
  uint8_t mask, value;   // flag step
};

std::deque<Step>& staged() {
  static std::deque<Step> q;
  return q;
}

// How often the flags were read since the last staged change.  A poll may
// pump more than once per reading of the flags, and a mouse event hides an
// Alt change from the poll that read it; without this an Alt tapped quickly
// could go down and up unseen.  Two readings let every poll loop see each
// state; a program that never reads the flags holds nothing back for long.
constexpr int kReadings = 2;
constexpr int kUnreadPumps = 8;
struct FlagReading {
  int reads = kReadings;
  int pumps = 0;
};
FlagReading& reading() {
  static FlagReading r;
  return r;
}
}  // namespace

bool push_key(uint16_t key) {
  uint16_t tail = peekw(bda::kKbdTail);
  if (tail < kStart || tail >= kEnd) tail = kStart;
  uint16_t n = next(tail);
  if (n == peekw(bda::kKbdHead)) return false;
  pokew(0x400 + tail, key);
  pokew(bda::kKbdTail, n);
  // The BIOS keeps the insert toggle itself.
  if (key == kInsKey) set_shift_flags(shift_flags() ^ kbflag::kInsert);
  return true;
}

bool key_waiting() { return peekw(bda::kKbdHead) != peekw(bda::kKbdTail); }

uint16_t pop_key() {
  uint16_t head = peekw(bda::kKbdHead);
  if (head == peekw(bda::kKbdTail)) return 0;
  if (head < kStart || head >= kEnd) head = kStart;
  uint16_t key = peekw(0x400 + head);
  pokew(bda::kKbdHead, next(head));
  return key;
}

uint8_t shift_flags() {
  if (reading().reads < kReadings) ++reading().reads;
  return peekb(bda::kKbdFlags);
}
void set_shift_flags(uint8_t flags) { pokeb(bda::kKbdFlags, flags); }

void stage_key(uint16_t key) {
  if (staged().size() < kStageRoom) staged().push_back({false, key, 0, 0});
}

void stage_flags(uint8_t mask, uint8_t value) {
  uint8_t now = staged_shift_flags();
  if (now == uint8_t((now & ~mask) | (value & mask))) return;
  auto& q = staged();
  // A flag change is never dropped, so a held modifier cannot stick; in a
  // flood it merges into the change before it.
  if (q.size() >= kStageRoom && q.back().is_flags) {
    q.back().value = uint8_t((q.back().value & ~mask) | (value & mask));
    q.back().mask |= mask;
    return;
  }
  q.push_back({true, 0, mask, uint8_t(value & mask)});
}

void apply_staged() {
  auto& q = staged();
  if (!q.empty() && q.front().is_flags) {
    // Alone in its pump and only once the keys before it are read: whoever
    // reads the flags and then the buffer never sees a key out of its state.
    if (key_waiting()) return;
    FlagReading& r = reading();
    if (r.reads < kReadings && ++r.pumps < kUnreadPumps) return;
    set_shift_flags(uint8_t((peekb(bda::kKbdFlags) & ~q.front().mask) | q.front().value));
    q.pop_front();
    r = FlagReading{0, 0};
    return;
  }
  while (!q.empty() && !q.front().is_flags && push_key(q.front().key)) q.pop_front();
}

std::size_t staged_count() { return staged().size(); }
void clear_staged() {
  staged().clear();
  reading() = FlagReading{};
}

uint8_t staged_shift_flags() {
  uint8_t f = peekb(bda::kKbdFlags);
  for (const Step& s : staged())
    if (s.is_flags) f = uint8_t((f & ~s.mask) | s.value);
  return f;
}

}  // namespace plat
