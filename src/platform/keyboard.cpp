#include "platform/keyboard.h"

#include "platform/memory.h"

namespace plat {

namespace {
constexpr uint16_t kStart = 0x1E, kEnd = 0x3E;  // offsets in segment 40h
uint16_t next(uint16_t p) { return p + 2 >= kEnd ? kStart : uint16_t(p + 2); }
}  // namespace

bool push_key(uint16_t key) {
  uint16_t tail = peekw(bda::kKbdTail);
  if (tail < kStart || tail >= kEnd) tail = kStart;
  uint16_t n = next(tail);
  if (n == peekw(bda::kKbdHead)) return false;
  pokew(0x400 + tail, key);
  pokew(bda::kKbdTail, n);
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

}  // namespace plat
