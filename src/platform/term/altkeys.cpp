/*
 * Turns the terminal's answers about mode 1036 into at most one call of add_terminal_mode. One
 * function judges a single reply; the other runs it over the whole batch, the last report
 * counting, and picks the leave string from the state found.
 */
#include "platform/term/altkeys.h"

#include <string>
#include <vector>

#include "platform/term/protocol.h"

namespace plat {

namespace {
constexpr int kMetaSendsEscape = 1036;
}  // namespace

ModeReport dec_mode_report(std::string_view reply, int mode) {
  const std::string head = "\x1b[?" + std::to_string(mode) + ";";
  // For mode 1036 the head is 8 bytes, so only a reply of 11 passes: head, one digit, "$y".
  // Testing the size first keeps the digit's index in range.
  if (reply.size() != head.size() + 3 || reply.substr(0, head.size()) != head ||
      reply.substr(head.size() + 1) != "$y")
    return ModeReport::kNone;
  switch (reply[head.size()]) {
    case '0': return ModeReport::kUnknown;
    case '1': return ModeReport::kSet;
    case '2': return ModeReport::kReset;
    case '3': case '4': return ModeReport::kFixed;
    default: return ModeReport::kNone;
  }
}

void take_alt_as_escape(const std::vector<std::string>& replies) {
  ModeReport was = ModeReport::kNone;
  for (const std::string& r : replies)
    if (ModeReport m = dec_mode_report(r, kMetaSendsEscape); m != ModeReport::kNone) was = m;
  switch (was) {
    case ModeReport::kUnknown:
    case ModeReport::kFixed:
      return;  // nothing to change
    case ModeReport::kSet:
      return add_terminal_mode("\x1b[?1036h", "\x1b[?1036h");
    case ModeReport::kReset:
      return add_terminal_mode("\x1b[?1036h", "\x1b[?1036l");
    case ModeReport::kNone:
      return add_terminal_mode("\x1b[?1036h", "");  // what it was is not known
  }
}

}  // namespace plat
