#include "platform/term/probe.h"

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/term/altkeys.h"
#include "platform/term/protocol.h"

namespace plat {

void probe_at_start(TerminalCaps& caps) {
  // The console takes CSI ? u for "restore cursor" and shows the '$p' of DECRQM.
  const bool console = setting("TERM") == "linux";
  const bool multiplexer = caps.rep && caps.rep_ascii_only;
  std::string questions;
  if (!console) questions += "\x1b[?u";
  if (!console) questions += kAltAsEscapeQuestion;
  if (multiplexer) questions += "\x1b[>q";  // XTVERSION, answered as DCS > | name version ST
  if (questions.empty()) return;
  const std::vector<std::string> replies = probe_terminal(questions, "y\\");
  if (!console) take_alt_as_escape(replies);
  if (multiplexer)
    for (const std::string& r : replies)
      if (repeats_any_character(r)) caps.rep_ascii_only = false;
}

}  // namespace plat
