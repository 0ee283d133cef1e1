#include "platform/host.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/input.h"
#include "platform/renderer.h"

namespace plat {

namespace {
std::unique_ptr<Backend>& slot() {
  static std::unique_ptr<Backend> b;
  return b;
}
}  // namespace

Backend& backend() {
  if (!slot()) throw std::logic_error("no platform backend installed");
  return *slot();
}
void set_backend(std::unique_ptr<Backend> b) { slot() = std::move(b); }
bool has_backend() { return static_cast<bool>(slot()); }

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void poll(int wait_ms) {
  Backend& b = backend();
  present();
  std::string in;
  if (b.read(in, wait_ms) || !in.empty()) input_feed(in, b.monotonic_us());
  input_tick(b.monotonic_us());
}

void delay_ms(unsigned ms) {
  Backend& b = backend();
  present();
  uint64_t end = b.monotonic_us() + uint64_t(ms) * 1000;
  for (;;) {
    uint64_t now = b.monotonic_us();
    if (now >= end) break;
    std::string in;
    uint64_t left = end - now;
    if (b.headless()) {
      b.sleep_us(left);
    } else if (b.read(in, int((left + 999) / 1000))) {
      input_feed(in, b.monotonic_us());
    }
  }
  input_tick(b.monotonic_us());
  present();
}

}  // namespace plat
