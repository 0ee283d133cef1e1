/*
 * Registers the renderer's and input decoder's functions as pump hooks, then passes on ownership
 * of the backend.
 */
#include "platform/term/terminal.h"

#include "platform/term/input.h"
#include "platform/term/renderer.h"

namespace plat {

void use_backend(std::unique_ptr<Backend> b) {
  set_pump_hooks({present, invalidate_screen, input_feed, input_tick, input_wait});
  set_backend(std::move(b));
}

}  // namespace plat
