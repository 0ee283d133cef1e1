// DOS dates and times: a host time as the packed date and time of a
// directory entry.
#pragma once
#include <cstdint>
#include <ctime>

namespace plat::dosview {

// Local time, held to 1980-01-01 .. 2107-12-31 23:59:58.
int32_t packed_time_of(time_t t);

}  // namespace plat::dosview
