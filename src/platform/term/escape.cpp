/*
 * Finds the end of one escape sequence without consuming or storing anything. scan_escape picks
 * the kind from the byte after the ESC and hands the body to one of two loops; scan_rest enters
 * the same loops in mid-sequence. No state is kept between calls, so an incomplete sequence is
 * scanned again from its ESC once more bytes are there.
 */
#include "platform/term/escape.h"

#include <cstdint>
#include <limits>

namespace plat {

namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// The body of a control sequence from s[j]; from is where the length counts,
// max the length that makes it overlong.
EscapeScan control_body(std::string_view s, std::size_t from, std::size_t j, std::size_t max,
                        bool dollar_ends) {
  constexpr EscapeKind k = EscapeKind::kControl;
  for (; j < s.size(); ++j) {
    const uint8_t c = uint8_t(s[j]);
    // The end is tested before the limit: with max 66, a final byte as the 64th after ESC [ still
    // completes the sequence, while a parameter byte there makes it overlong.
    if ((c >= 0x40 && c <= 0x7E) || (c == '$' && dollar_ends)) return {k, EscapeStatus::kComplete, j + 1 - from};
    if (c < 0x20 || c > 0x3F) return {k, EscapeStatus::kBroken, j - from};
    if (j + 1 - from >= max) return {k, EscapeStatus::kOverlong, j + 1 - from};
  }
  return {k, EscapeStatus::kIncomplete, s.size() - from};
}

EscapeScan string_body(std::string_view s, std::size_t from, std::size_t j, std::size_t max) {
  constexpr EscapeKind k = EscapeKind::kString;
  for (; j < s.size(); ++j) {
    if (s[j] == '\a') return {k, EscapeStatus::kComplete, j + 1 - from};
    if (s[j] == '\x1b') {
      // An ESC as the last byte may be the first half of ST, so the string counts as incomplete,
      // not broken.
      if (j + 1 >= s.size()) break;
      if (s[j + 1] == '\\') return {k, EscapeStatus::kComplete, j + 2 - from};
      return {k, EscapeStatus::kBroken, j - from};  // the ESC begins the next one
    }
    if (j + 1 - from >= max) return {k, EscapeStatus::kOverlong, j + 1 - from};
  }
  return {k, EscapeStatus::kIncomplete, s.size() - from};
}

bool private_marker(uint8_t c) { return c >= '<' && c <= '?'; }

}  // namespace

EscapeScan scan_escape(std::string_view s, std::size_t i) {
  if (i + 1 >= s.size()) return {EscapeKind::kPair, EscapeStatus::kIncomplete, s.size() - i};
  const char k = s[i + 1];
  if (k == '[' || k == 'O') {
    const std::size_t body = i + 2;
    const bool dollar_ends = body >= s.size() || !private_marker(uint8_t(s[body]));
    return control_body(s, i, body, 2 + kMaxControlBytes, dollar_ends);
  }
  if (k == 'P' || k == ']' || k == '_') return string_body(s, i, i + 2, 2 + kMaxStringBytes);
  // Length 1 leaves the second ESC to begin a scan of its own.
  if (k == '\x1b') return {EscapeKind::kPair, EscapeStatus::kComplete, 1};
  return {EscapeKind::kPair, EscapeStatus::kComplete, 2};
}

EscapeScan scan_rest(EscapeKind kind, std::string_view s, std::size_t i) {
  switch (kind) {
    // Counting starts at s[i] itself, so the length is 0 when that very byte cannot belong to the
    // sequence.
    case EscapeKind::kControl: return control_body(s, i, i, kUnlimited, false);
    case EscapeKind::kString: return string_body(s, i, i, kUnlimited);
    case EscapeKind::kPair: break;
  }
  return {kind, EscapeStatus::kComplete, 0};
}

}  // namespace plat
