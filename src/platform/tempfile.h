// The temporary files a replacement is written into, beside the file it
// replaces: ".zentrix-" and six characters.  Each is known from its making
// until it was renamed into place or removed, so that the ways out the
// program takes without unwinding (a signal, a lost terminal) can remove it;
// what a kill leaves is removed by a later start.
#pragma once
#include <string>

namespace plat {

// Makes an empty temporary file in dir (no trailing slash needed); returns
// its descriptor (close-on-exec) and fills path, or -1 with errno set.
int make_temporary_file(const std::string& dir, std::string& path);
// The file is in place or gone: nothing to remove any more.
void forget_temporary_file(const std::string& path);
// Removes every temporary file still known.  Safe in a signal handler.
void remove_temporary_files();
// Removes the temporary files of this user in dir that were last written
// more than older_than_s seconds ago: those a killed run left behind.
void remove_stale_temporary_files(const std::string& dir, int older_than_s = 60);

}  // namespace plat
