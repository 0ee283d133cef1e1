// The uninstaller: after one question it deletes the installation's files
// from the current directory, removes the installation directory from its
// parent and says so.
#pragma once

namespace kehrix {

// The whole program; every failure is silent.  Ctrl-C, Ctrl-Break or the
// end of input at the question end it with ABBRUCHCODE and nothing deleted.
void KEHRIX();
inline constexpr int ABBRUCHCODE = 255;

}  // namespace kehrix
