// Where an escape sequence from the terminal ends.  The key decoder and the
// wait for a terminal's reply both cut their input here, so a reply, a key
// and a paste are cut at the same place by both.
#pragma once
#include <cstddef>
#include <string_view>

namespace plat {

// What follows the ESC.
enum class EscapeKind {
  kControl,  // ESC [ (CSI) or ESC O (SS3): parameter and intermediate bytes, a final byte
  kString,   // ESC P (DCS), ESC ] (OSC), ESC _ (APC): text up to ST (ESC \) or BEL
  kPair,     // ESC and one byte of anything else; an ESC before an ESC stands alone
};

enum class EscapeStatus {
  kComplete,    // length bytes are the sequence
  kIncomplete,  // length bytes are all there is and may still become one
  kBroken,      // a byte that cannot belong to it follows length bytes: it ends before that byte
  kOverlong,    // longer than any a terminal sends: length bytes read, the rest belongs to it too
};

struct EscapeScan {
  EscapeKind kind;
  EscapeStatus status;
  std::size_t length;  // counted from where the scan began
};

// Bytes after ESC [ or ESC O, and after a string's introducer, that make a
// sequence overlong.
inline constexpr std::size_t kMaxControlBytes = 64;
inline constexpr std::size_t kMaxStringBytes = 4096;

// The sequence whose ESC is s[i].  In a control sequence without a private
// marker (< = > ?) a '$' is its final byte, as rxvt ends its Shift keys with
// it; after a marker it is an intermediate (CSI ? 2026 ; 2 $ y).
EscapeScan scan_escape(std::string_view s, std::size_t i);
// The rest of an overlong sequence of that kind from s[i], without a limit:
// complete at its end, broken before a byte that cannot belong to it,
// incomplete while it goes on.
EscapeScan scan_rest(EscapeKind kind, std::string_view s, std::size_t i);

}  // namespace plat
