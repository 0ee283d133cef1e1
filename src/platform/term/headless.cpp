/*
 * Runs the program against a script in virtual time. A read looks only at the front chunk, so a
 * late chunk holds back those queued behind it; the read either delivers that chunk whole or moves
 * the clock on and returns false. local_time follows the same clock.
 */
#include "platform/term/headless.h"

#include <stdexcept>

#include "platform/pc/dosenv.h"
#include "platform/term/terminal.h"

namespace plat {

bool HeadlessBackend::read(std::string& into, int timeout_ms) {
  ++reads_;
  if (timeout_ms != 0) ++waits_;
  last_timeout_ms_ = timeout_ms;
  if (script_.empty()) {
    // An empty poll still lets virtual time pass; a wait lasts its timeout,
    // a wait without one a while.
    now_us_ += timeout_ms > 0 ? uint64_t(timeout_ms) * 1000 : timeout_ms < 0 ? kEndlessWaitUs : 1000;
    if (++starved_ > starvation_limit_)
      throw ScriptExhausted("scripted input ran out while the program waits for input");
    return false;
  }
  starved_ = 0;
  Chunk& c = script_.front();
  if (timeout_ms >= 0) {
    uint64_t limit = now_us_ + uint64_t(timeout_ms) * 1000;
    if (c.at_us > limit) {
      // With timeout 0 the limit equals the present time; the step of 100 us lets repeated polls
      // reach the chunk in the end.
      now_us_ = limit > now_us_ ? limit : now_us_ + 100;
      return false;
    }
  }
  if (c.at_us > now_us_) now_us_ = c.at_us;
  into += c.bytes;
  script_.pop_front();
  return true;
}

LocalTime HeadlessBackend::local_time() {
  // The set time runs on with the virtual clock.
  LocalTime t = time_;
  uint64_t elapsed_cs = (now_us_ - time_set_at_us_) / 10000;
  long total = ((t.hour * 60L + t.minute) * 60 + t.second) * 100 + t.hundredths + long(elapsed_cs);
  // Wraps at midnight and leaves the date as set: 23:59:59.50 plus one second gives 00:00:00.50 of
  // the same day.
  total %= 24L * 3600 * 100;
  t.hundredths = int(total % 100);
  t.second = int(total / 100 % 60);
  t.minute = int(total / 6000 % 60);
  t.hour = int(total / 360000);
  return t;
}

HeadlessBackend& install_headless(std::unique_ptr<HeadlessBackend> b, bool monochrome) {
  HeadlessBackend& ref = *b;
  use_backend(std::move(b));
  reset_platform(monochrome);
  start_dos_headless();
  return ref;
}

HeadlessBackend& install_headless(bool monochrome) {
  return install_headless(std::make_unique<HeadlessBackend>(), monochrome);
}

}  // namespace plat
