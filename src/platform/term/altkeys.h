// Alt+key as Esc and the key.  xterm sends Alt+F by default as a meta
// character (with UTF-8 U+00E6), which would arrive as a typed character;
// its metaSendsEscape mode (DEC private mode 1036) makes it send Esc and F
// as other terminals do.  The mode is asked for at the start and put back as
// the terminal had it wherever the program leaves the terminal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// What a terminal reports for a DEC private mode (DECRQM, CSI ? Ps ; Pm $ y).
enum class ModeReport { kNone, kUnknown, kSet, kReset, kFixed };
// The report for mode in reply; kNone when reply is no report of that mode.
ModeReport dec_mode_report(std::string_view reply, int mode);

// The question for the terminal's setting of mode 1036 (DECRQM); its reply
// ends in 'y'.
inline constexpr std::string_view kAltAsEscapeQuestion = "\x1b[?1036$p";
// Turns mode 1036 on as a terminal mode (add_terminal_mode) whose leave puts
// back the setting the replies to kAltAsEscapeQuestion report.  A terminal
// that does not know the mode is left alone; one whose answer did not come
// in time, or makes no sense, gets the mode without the way back.
void take_alt_as_escape(const std::vector<std::string>& replies);

}  // namespace plat
