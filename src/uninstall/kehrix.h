// The uninstaller: after one question it deletes the installation's files
// from the current directory, removes the installation directory from its
// parent and says so.
#pragma once

namespace kehrix {

// The whole program; every failure is silent.
void KEHRIX();

}  // namespace kehrix
