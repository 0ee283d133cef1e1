#include "platform/clock.h"

#include "platform/host.h"
#include "platform/memory.h"

namespace plat {

uint32_t update_ticks() {
  LocalTime t = backend().local_time();
  uint64_t cs = ((uint64_t(t.hour) * 60 + uint64_t(t.minute)) * 60 + uint64_t(t.second)) * 100 +
                uint64_t(t.hundredths);
  uint32_t ticks = uint32_t(cs * kTicksPerDay / 8640000);
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;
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

}  // namespace plat
