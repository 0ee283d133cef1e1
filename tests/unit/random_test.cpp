/*
 * Checks that RANDOM stays within its range, repeats its sequence from an equal seed and gives 0
 * for an empty range, and that RANDOMIZE takes its seed from the clock.
 */
#include "platform/pc/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/term/headless.h"

namespace {

TEST(Random, RangeSeedAndEmptyRange) {
  plat::RANDSEED = 42;
  std::set<int32_t> gesehen;
  std::vector<int32_t> folge;
  for (int i = 0; i < 2000; ++i) {
    int32_t r = plat::RANDOM(25);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 25);
    gesehen.insert(r);
    if (i < 10) folge.push_back(r);
  }
  EXPECT_EQ(gesehen.size(), 25u);
  plat::RANDSEED = 42;
  for (int32_t r : folge) EXPECT_EQ(plat::RANDOM(25), r);
  for (int32_t n : {0, -1, -32768}) EXPECT_EQ(plat::RANDOM(n), 0) << n;
  EXPECT_EQ(plat::RANDOM(1), 0);
}

TEST(Random, SeededFromTheTimeOfDay) {
  auto& h = plat::install_headless();
  h.set_local_time({2026, 12, 18, 5, 10, 0, 0, 0});
  plat::RANDOMIZE();
  uint32_t a = plat::RANDSEED;
  // Only the last field, finer than the seconds, differs, yet the seed must change.
  h.set_local_time({2026, 12, 18, 5, 10, 0, 0, 1});
  plat::RANDOMIZE();
  EXPECT_NE(plat::RANDSEED, a);
}

}  // namespace
