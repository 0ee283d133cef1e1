// The host behind the DOS services: one backend that carries terminal output,
// terminal input and time.  The terminal backend drives /dev/tty; the headless
// backend (tests) scripts input and runs a virtual clock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

struct LocalTime {
  int year, month, day, day_of_week;  // day_of_week 0 = Sunday
  int hour, minute, second, hundredths;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Terminal output, one call per update.
  virtual void write(std::string_view bytes) = 0;
  // Appends input bytes that arrive within timeout_ms (0: only what is there).
  // Returns true when something arrived.
  virtual bool read(std::string& into, int timeout_ms) = 0;
  virtual uint64_t monotonic_us() = 0;
  virtual void sleep_us(uint64_t us) = 0;
  virtual LocalTime local_time() = 0;
  virtual int columns() = 0;
  virtual int rows() = 0;
  virtual bool headless() const = 0;
};

Backend& backend();
void set_backend(std::unique_ptr<Backend> b);
bool has_backend();

// A ZENTRIX_... setting from the environment; empty when unset.
std::string setting(const char* name);

// The pump: every key test, key read, event poll, mouse query and delay comes
// here.  It mirrors the displayed page to the terminal and takes in what the
// terminal sent.  wait_ms > 0 waits that long for input.
void poll(int wait_ms = 0);

// Waits about ms milliseconds while the terminal stays up to date.
void delay_ms(unsigned ms);

}  // namespace plat
