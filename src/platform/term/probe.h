// What the program asks the terminal at the start, all in one probe.
#pragma once
#include "platform/term/renderer.h"

namespace plat {

// Asks, in one write and with one wait (probe_terminal): whether the
// terminal has the kitty keyboard protocol (its answer goes to the input
// decoder as input, as a late one would), its setting of Alt as Esc (then
// turned on, see altkeys.h), and under a tmux that repeats only ASCII its
// version, after which caps may repeat every character.  The Linux console
// is asked only what it knows: it would print the rest of the questions.
void probe_at_start(TerminalCaps& caps);

}  // namespace plat
