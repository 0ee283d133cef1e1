// Mirrors the displayed text page to the terminal.
#pragma once
#include <string>

namespace plat {

// What the terminal can do, decided once by the backend from TERM, COLORTERM,
// terminfo and the settings.
struct TerminalCaps {
  enum class Colour { ansi16, truecolor, linux8 };
  Colour colour = Colour::ansi16;
  bool rep = false;              // CSI n b repeats the last character
  bool bce = true;               // erasing paints the current background
  bool cursor_shape = true;      // CSI n SP q selects underline or block
  bool blink_as_bright = false;  // attribute bit 7 is a bright background
};

void set_terminal_caps(const TerminalCaps& caps);
const TerminalCaps& terminal_caps();
// The caps a terminal of this TERM / COLORTERM / ZENTRIX_BLINK would have
// (rep from the caller, which may know the terminfo entry).
TerminalCaps caps_from_environment(bool has_rep);

// Writes what changed on the displayed page (and the cursor) since the last
// call, in one write.  Returns true when it wrote anything.
bool present();
// The next present() sends the whole screen (after a resume, a resize, a child).
void invalidate_screen();

// The rows of the displayed page down to the last one in use, as lines for the
// terminal's normal screen (colours, then a reset and CR LF per row).  Empty
// when the page is blank.
std::string final_screen_text();

}  // namespace plat
