#include "platform/clock.h"

#include "platform/host.h"
#include "platform/memory.h"

namespace plat {

namespace {

constexpr uint64_t kUsPerDay = 86'400'000'000u;
constexpr uint64_t kCheckEveryUs = 1'000'000;
constexpr uint32_t kDriftTicks = 18;  // about a second

// Where the count stood at a moment of the monotonic clock of one backend.
struct Anchor {
  bool set = false;
  uint64_t mono_us = 0;
  uint32_t ticks = 0;
  uint64_t checked_us = 0;  // when the local time was last looked at
  uint64_t generation = 0;  // the backend whose clock it is
};
Anchor& anchor() {
  static Anchor a;
  if (a.generation != backend_generation()) a = {false, 0, 0, 0, backend_generation()};
  return a;
}

uint32_t local_ticks(const LocalTime& t) {
  uint64_t cs = ((uint64_t(t.hour) * 60 + uint64_t(t.minute)) * 60 + uint64_t(t.second)) * 100 +
                uint64_t(t.hundredths);
  uint32_t ticks = uint32_t(cs * kTicksPerDay / 8640000);
  return ticks >= kTicksPerDay ? kTicksPerDay - 1 : ticks;
}

// Ticks passed since the anchor (not yet wrapped at midnight).
uint64_t ticks_since(const Anchor& a, uint64_t now_us) {
  return uint64_t((unsigned __int128)(now_us - a.mono_us) * kTicksPerDay / kUsPerDay);
}

uint32_t count_at(const Anchor& a, uint64_t now_us) {
  return uint32_t((a.ticks + ticks_since(a, now_us)) % kTicksPerDay);
}

uint32_t ticks_now() {
  Backend& b = backend();
  // A test's clock runs with its virtual time and is set at will: it is read
  // as it is, to the hundredth.
  if (b.headless()) return local_ticks(b.local_time());
  uint64_t now = b.monotonic_us();
  Anchor& a = anchor();
  if (!a.set || now - a.checked_us >= kCheckEveryUs) {
    a.checked_us = now;
    uint32_t local = local_ticks(b.local_time());
    uint32_t d = a.set ? (local + kTicksPerDay - count_at(a, now)) % kTicksPerDay : 0;
    if (!a.set || (d > kDriftTicks && kTicksPerDay - d > kDriftTicks)) a = {true, now, local, now, a.generation};
  }
  return count_at(a, now);
}

}  // namespace

uint32_t update_ticks() {
  uint32_t ticks = ticks_now();
  // The count falling by more than half a day means the day rolled over (a
  // small step back is the host clock being set).
  uint32_t before = uint32_t(peekw(bda::kTicks)) | (uint32_t(peekw(bda::kTicks + 2)) << 16);
  if (before > ticks + kTicksPerDay / 2) pokeb(bda::kMidnight, 1);
  pokew(bda::kTicks, uint16_t(ticks));
  pokew(bda::kTicks + 2, uint16_t(ticks >> 16));
  return ticks;
}

uint8_t read_ticks(uint32_t& ticks) {
  ticks = update_ticks();
  uint8_t flag = peekb(bda::kMidnight);
  pokeb(bda::kMidnight, 0);
  return flag;
}

uint64_t next_tick_us(uint64_t now_us) {
  Backend& b = backend();
  if (b.headless()) {
    // The hundredth the next tick begins in; within the current one the
    // pump looks again without waiting.
    uint32_t next = local_ticks(b.local_time()) + 1;
    uint64_t cs_next = (uint64_t(next) * 8640000 + kTicksPerDay - 1) / kTicksPerDay;
    LocalTime t = b.local_time();
    uint64_t cs = ((uint64_t(t.hour) * 60 + uint64_t(t.minute)) * 60 + uint64_t(t.second)) * 100 +
                  uint64_t(t.hundredths);
    return now_us + (cs_next > cs + 1 ? (cs_next - cs - 1) * 10'000 : 0);
  }
  Anchor& a = anchor();
  if (!a.set || now_us < a.mono_us) return now_us;
  uint64_t next = ticks_since(a, now_us) + 1;
  // The first microsecond at which that many ticks have passed.
  uint64_t at = uint64_t(((unsigned __int128)next * kUsPerDay + kTicksPerDay - 1) / kTicksPerDay);
  return a.mono_us + at;
}

}  // namespace plat
