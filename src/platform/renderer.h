// Mirrors the displayed text page to the terminal.
#pragma once

namespace plat {

// Writes what changed on the displayed page (and the cursor) since the last call.
void present();
// The next present() sends the whole screen (after a resume, a resize, a child).
void invalidate_screen();

}  // namespace plat
