/*
 * Converts between DateTime and the packed 32-bit DOS form, date in the high half and time in the
 * low, and brings host times into that form.
 */
#include "platform/pc/dostime.h"

#include "platform/pc/dosfs.h"

namespace plat {

void UNPACKTIME(int32_t packed, DateTime& dt) {
  uint32_t p = uint32_t(packed);
  uint16_t date = uint16_t(p >> 16), time = uint16_t(p);
  dt.Year = uint16_t((date >> 9) + 1980);
  dt.Month = (date >> 5) & 15;
  dt.Day = date & 31;
  dt.Hour = time >> 11;
  dt.Min = (time >> 5) & 63;
  dt.Sec = uint16_t((time & 31) * 2);
}

void PACKTIME(const DateTime& dt, int32_t& packed) {
  // 2024-03-05 gives 44 << 9 | 3 << 5 | 5 = 22629.
  uint32_t date = (uint32_t(dt.Year - 1980) << 9) | ((dt.Month & 15u) << 5) | (dt.Day & 31u);
  // Seconds are stored halved: 59 becomes 29 and unpacks as 58.
  uint32_t time = (uint32_t(dt.Hour & 31u) << 11) | ((dt.Min & 63u) << 5) | ((dt.Sec / 2u) & 31u);
  packed = int32_t((date << 16) | (time & 0xFFFF));
}

int32_t dosview::packed_time_of(time_t t) {
  struct tm tm {};
  ::localtime_r(&t, &tm);
  DateTime dt;
  // Seven bits of year counted from 1980 end at 2107, so times outside are held to the nearer end.
  if (tm.tm_year + 1900 < 1980) {
    dt = {1980, 1, 1, 0, 0, 0};
  } else if (tm.tm_year + 1900 > 2107) {
    dt = {2107, 12, 31, 23, 59, 58};
  } else {
    dt = {uint16_t(tm.tm_year + 1900), uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_mday),
          uint16_t(tm.tm_hour), uint16_t(tm.tm_min), uint16_t(tm.tm_sec)};
  }
  int32_t p;
  PACKTIME(dt, p);
  return p;
}

}  // namespace plat
