#include "platform/keyboard.h"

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

uint8_t shift_flags() { return peekb(bda::kKbdFlags); }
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
    set_shift_flags(uint8_t((shift_flags() & ~q.front().mask) | q.front().value));
    q.pop_front();
    return;
  }
  while (!q.empty() && !q.front().is_flags && push_key(q.front().key)) q.pop_front();
}

std::size_t staged_count() { return staged().size(); }
void clear_staged() { staged().clear(); }

uint8_t staged_shift_flags() {
  uint8_t f = shift_flags();
  for (const Step& s : staged())
    if (s.is_flags) f = uint8_t((f & ~s.mask) | s.value);
  return f;
}

}  // namespace plat
