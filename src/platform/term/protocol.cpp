/*
 * Keeps the mode strings to send on entering and leaving the terminal, and puts questions to the
 * terminal. All questions go through terminal_replies, which separates the wanted replies from
 * other bytes and hands those on with take_input, so that keys typed during a wait are not lost.
 */
#include "platform/term/protocol.h"

#include <cstdint>

#include "platform/host.h"
#include "platform/term/escape.h"

namespace plat {

namespace {
struct Modes {
  std::string enter, leave;
};
Modes& modes() {
  static Modes m;
  return m;
}
}  // namespace

// Adding A/a and then B/b gives enter "AB" and leave "ba". Without a backend the strings are only
// recorded.
void add_terminal_mode(std::string_view enter, std::string_view leave) {
  modes().enter += enter;
  modes().leave.insert(0, leave);  // left in the reverse order
  if (has_backend()) {
    backend().write(enter);
    backend().modes_changed();
  }
}
std::string terminal_modes_enter() { return modes().enter; }
std::string terminal_modes_leave() { return modes().leave; }
void reset_terminal_modes() { modes() = {}; }

std::vector<std::string> terminal_replies(std::string_view request, std::string_view final_bytes,
                                          std::string_view stop_bytes, int timeout_ms) {
  Backend& b = backend();
  b.write(request);
  std::string buf, other;
  // One deadline for the whole exchange: arriving bytes do not extend it, and replies collected by
  // then are still returned.
  uint64_t end = b.monotonic_us() + uint64_t(timeout_ms) * 1000;
  std::vector<std::string> replies;
  bool done = false;
  while (!done) {
    uint64_t now = b.monotonic_us();
    if (now >= end) break;
    // Rounded up, so that 300 µs left waits 1 ms instead of spinning with a timeout of 0.
    if (!b.read(buf, int((end - now + 999) / 1000))) continue;
    size_t i = 0;
    while (i < buf.size()) {
      if (buf[i] != '\x1b') { other += buf[i++]; continue; }
      EscapeScan e = scan_escape(buf, i);
      if (e.status == EscapeStatus::kIncomplete) break;  // wait for the rest
      std::string seq = buf.substr(i, e.length);
      i += e.length;
      // Once a stop byte was seen, the rest of the buffer is still scanned, but all of it goes to
      // the input.
      if (!done && e.status == EscapeStatus::kComplete && e.kind != EscapeKind::kPair &&
          final_bytes.find(seq.back()) != std::string_view::npos) {
        done = stop_bytes.find(seq.back()) != std::string_view::npos;
        replies.push_back(std::move(seq));
      } else {
        other += seq;  // a key, or a reply cut off: the decoder has the last word
      }
    }
    buf.erase(0, i);
  }
  // What is left here is a sequence still incomplete at the end; the input decoder may yet see its
  // remainder.
  other += buf;
  take_input(other);
  return replies;
}

std::vector<std::string> probe_terminal(std::string_view questions, std::string_view final_bytes) {
  return terminal_replies(std::string(questions) + "\x1b[c", std::string(final_bytes) + "c", "c",
                          kProbeTimeoutMs);
}

std::string terminal_query(std::string_view request, std::string_view final_bytes, int timeout_ms) {
  // With the same set for final and stop bytes, the first match ends the wait, so there is at most
  // one reply.
  std::vector<std::string> r = terminal_replies(request, final_bytes, final_bytes, timeout_ms);
  return r.empty() ? std::string() : r.front();
}

}  // namespace plat
