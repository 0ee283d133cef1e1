// The run-time's pseudo-random numbers: one generator for the whole program,
// seeded from the time of day, giving integers uniformly in 0 .. n - 1.
#pragma once
#include <cstdint>

namespace plat {

// The generator's state; a test that wants a known sequence sets it.
extern uint32_t RANDSEED;

// Seeds the generator from the time of day (hour, minute, second, hundredths).
void RANDOMIZE();
// A uniformly distributed integer from 0 to n - 1; 0 when n is 0 or less.
int32_t RANDOM(int32_t n);

}  // namespace plat
