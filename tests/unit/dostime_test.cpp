// The DOS view: packed DOS dates and times.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

// The high 16 bits hold the date (7 for years from 1980, 4 for the month, 5 for the day), the low
// 16 the time (5 hour, 6 minute, 5 for half the seconds). So 0x1E65 is year 15, month 3, day 5,
// and 0x4A6B is 9:19 with 11 for 22 seconds.
TEST(DosTime, PackAndUnpack) {
  struct Case {
    int32_t packed;
    DateTime dt;
  } cases[] = {
      {0x00210000, {1980, 1, 1, 0, 0, 0}},
      {int32_t(0x1E654A6Bu), {1995, 3, 5, 9, 19, 22}},
      {int32_t(0xFF9FBF7Du), {2107, 12, 31, 23, 59, 58}},
  };
  for (auto& c : cases) {
    DateTime dt;
    UNPACKTIME(c.packed, dt);
    EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
              std::tie(c.dt.Year, c.dt.Month, c.dt.Day, c.dt.Hour, c.dt.Min, c.dt.Sec));
    int32_t p;
    PACKTIME(c.dt, p);
    EXPECT_EQ(p, c.packed);
  }
  // Zero, as an empty entry has it.
  DateTime dt;
  // Month and day come out as 0: unpacking splits the bits without correcting them.
  UNPACKTIME(0, dt);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(0), uint16_t(0)));
}

TEST_F(DosFs, DatesBeyond2107AreHeldAt2107) {
  drive->file("future.txt", "x");
  struct tm tm {};
  tm.tm_year = 2200 - 1900;
  tm.tm_mon = 5;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  struct utimbuf ut {std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(::utime(drive->host("future.txt").c_str(), &ut), 0);
  SearchRec s;
  FINDFIRST("FUTURE.TXT", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  DateTime dt;
  UNPACKTIME(s.Time, dt);
  // Not the year alone is held: 1 June 2200 becomes the last moment the packed form can tell.
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
            std::make_tuple(uint16_t(2107), uint16_t(12), uint16_t(31), uint16_t(23), uint16_t(59), uint16_t(58)));
}

}  // namespace
