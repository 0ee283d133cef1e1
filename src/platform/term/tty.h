// The terminal backend on /dev/tty: raw mode, the alternate screen and the
// program's terminal modes on entering and off on leaving, reads that a
// signal wakes, the terminal handed to a child program and taken back.
// What a signal handler calls here is async-signal-safe.
#pragma once
#include <string>
#include <string_view>

#include "platform/term/renderer.h"

namespace plat {

// From here on the program finishes its work even if the terminal goes away:
// a hang-up no longer ends it; what it writes then goes nowhere and no input
// comes.  Without a terminal (tests) nothing changes.
void outlive_terminal();
// Whether run_program finds a terminal it can drive: TERM set and not
// "dumb", /dev/tty there.
bool terminal_usable();

// Opens /dev/tty once the program is in the terminal's foreground and
// prepares the settings: raw for the program, the line settings without echo
// while a child program is on its way.  On failure errno says why.
bool open_tty();
// Closes the terminal again.
void close_tty();
// Installs the backend on the open terminal, with the hand-over to child
// programs in the hooks.
void use_tty_backend();
// Installs the backend for no terminal at all: the console writes into the
// memory image only, time is the host's, and a wait for input that can never
// come ends the program.
void use_plain_backend();
// What the terminfo entry of term says, read on the open terminal.
TermInfo terminfo_of(const std::string& term);
// Takes the enter and leave sequences from the caps and the terminal modes
// in force (the backend does it again whenever the modes change).
void build_sequences();

void enter_terminal();
void leave_terminal();
// Raw mode and the alternate screen are on.
bool terminal_entered();
// A child program has the terminal.
bool terminal_handed();
// Takes the terminal back from a child program, with a full repaint.
void reclaim_tty();
// After a stop: the program's settings again, whatever the one who had the
// terminal meanwhile left (unless a child program has it), and the screen
// as after terminal_disturbed.
void resume_terminal();
// The picture may be gone and the size changed (a resize, a resume): the
// next update reads the size and sends the whole screen, and a read that
// sleeps wakes.
void terminal_disturbed();
// The terminal's own settings back, as the program found them.
void restore_tty_settings();
// Writes to the terminal even from outside its foreground group.
void write_tty(std::string_view bytes);

}  // namespace plat
