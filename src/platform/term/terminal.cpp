/*
 * Plugs renderer and input decoder into the pump's hooks for a new backend, and resets platform
 * state by calling each module's own reset in turn.
 */
#include "platform/term/terminal.h"

#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/pc/speaker.h"
#include "platform/runtime.h"
#include "platform/term/input.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"

namespace plat {

void use_backend(std::unique_ptr<Backend> b) {
  Hooks& h = hooks();
  // The release, reclaim and hold hooks stay untouched here; use_tty_backend sets them after this
  // call.
  h.show = present;
  h.redraw = invalidate_screen;
  h.feed = input_feed;
  h.tick = input_tick;
  h.wait = input_wait;
  reset_terminal_modes();  // they were the last terminal's
  set_backend(std::move(b));
}

void reset_platform(bool monochrome) {
  reset_pump();
  reset_terminal_modes();
  reset_runtime();
  heap_set_limit(kNoHeapLimit);
  reset_memory(monochrome);
  clear_staged();
  mouse_driver_reset();
  speaker_reset();
  input_reset();
  // Drops the terminal's caps too, so set them again before build_sequences, which reads
  // cursor_shape.
  reset_renderer();
  crt::reset_console();
}

}  // namespace plat
