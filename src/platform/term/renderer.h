// Mirrors the displayed text page to the terminal.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// What the terminal can do, decided once by the backend from TERM, COLORTERM,
// terminfo, the multiplexer it runs in and the settings.
struct TerminalCaps {
  enum class Colour { ansi16, truecolor, linux8 };
  Colour colour = Colour::ansi16;
  bool rep = false;              // CSI n b repeats the last character
  bool rep_ascii_only = false;   // ... but only an ASCII one (tmux up to 3.3)
  bool bce = true;               // erasing paints the current background
  bool cursor_shape = true;      // CSI n SP q selects underline or block
  bool blink_as_bright = false;  // attribute bit 7 is a bright background
};

void set_terminal_caps(const TerminalCaps& caps);
const TerminalCaps& terminal_caps();

// What the terminfo entry of TERM says.
struct TermInfo {
  bool rep = false;
  bool bce = false;
};
// The caps a terminal of this TERM / COLORTERM / TMUX / STY / ZENTRIX_BLINK /
// ZENTRIX_REP with this terminfo entry has.  Inside tmux erasing paints the
// background whatever the entry says, and only ASCII characters are
// repeated; GNU screen repeats nothing and erases in the default background
// unless told otherwise, so there the program writes blanks.
TerminalCaps caps_from_environment(const TermInfo& entry);
// Whether a multiplexer that named itself so (the reply to XTVERSION,
// DCS > | name version ST) repeats every character, not only ASCII.
bool repeats_any_character(std::string_view xtversion_reply);

// Writes what changed on the displayed page (and the cursor) since the last
// call, in one write.  Returns true when it wrote anything.
bool present();
// The next present() sends the whole screen (after a resume, a resize, a child).
void invalidate_screen();
// Whether the terminal shows the notice that it is smaller than 80 x 25
// instead of the screen.
bool size_notice_shown();
// Nothing known about the terminal: the plain caps, nothing shown yet.
void reset_renderer();

// The rows of the displayed page down to the last one in use, as lines for the
// terminal's normal screen (colours, then a reset and CR LF per row), or
// plain (text and LF, trailing blanks cut).  Empty when the page is blank.
std::string final_screen_text(bool colours = true);

}  // namespace plat
