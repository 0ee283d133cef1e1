#include "platform/pc/random.h"

#include "platform/pc/dosenv.h"

namespace plat {

uint32_t RANDSEED = 0;

void RANDOMIZE() {
  uint16_t h, m, s, hs;
  GETTIME(h, m, s, hs);
  RANDSEED = uint32_t(h) << 24 | uint32_t(m) << 16 | uint32_t(s) << 8 | hs;
}

int32_t RANDOM(int32_t n) {
  // A linear congruential step; the high bits of the product scale the state
  // to the range without the bias of a remainder.
  RANDSEED = RANDSEED * 134775813u + 1u;
  if (n <= 0) return 0;
  return int32_t((uint64_t(RANDSEED) * uint64_t(n)) >> 32);
}

}  // namespace plat
