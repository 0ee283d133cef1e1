// The signals of a program on the terminal: Ctrl-Z stops it and gives the
// terminal back until it continues, a resized window is followed, and every
// signal that would end the process ends it through the restore: temporary
// files removed, a running child program hung up, the terminal's settings
// back.  A file size limit and a closed pipe only make the write fail.
#pragma once

namespace plat {

void install_signals();
// Ends the program by sig after the restore, as sig's default would.
// Async-signal-safe.
void end_by_signal(int sig);

}  // namespace plat
