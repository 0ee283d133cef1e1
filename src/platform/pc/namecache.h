// The names each host folder has given during the run: pairs of a host name
// and its DOS name, found from either side, kept for the folder itself (its
// device and inode), so every path that leads there agrees.  Once every entry
// of a folder has been named, its table stands for the folder for as long as
// the folder is unchanged (its change time and inode): a name it lacks is
// then looked up without reading the folder again.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace plat::dosview {

// A folder as its own entry shows it: a name that comes or goes changes its
// times, a folder made anew has another inode.
struct Stamp {
  ino_t ino = 0;
  struct timespec ctime {}, mtime {};
};

struct DirNames;

// A host folder as the names see it: its path, its table, and its stamp
// when it was opened (settled when that shows every change after it).
struct Dir {
  std::string path;
  DirNames* names = nullptr;
  Stamp stamp;
  bool settled = false;
  int fd = -1;  // the folder held open by a search: its names are looked at through it
};

// The folder's table and stamp; false when it is no folder.
bool open_dir(const std::string& path, Dir& d);
// Every entry of the folder has been named since it was opened: its table is
// complete for as long as the folder stays as it was.
void named_all(const Dir& d);
bool complete(const Dir& d);
// The folder has an entry of that host name now.
bool live(const Dir& d, const std::string& host_name);
// The DOS name of an entry the folder has, given now when it has none yet.
// A valid 8.3 name is its own unless it is taken; of names that differ only
// in case the first in byte order has it (in_order: the caller gives names
// in byte order, so an earlier variant had its turn; else the spelling in
// upper case, which sorts first, is asked for).  A holder that is gone
// leaves its own 8.3 name to a case variant of it (a file written again as
// "README.TXT" after "readme.txt"); an alias stays.  Every other name gets
// its alias.
std::string name_of(const Dir& d, const std::string& h, bool in_order);
// Gives every entry of the folder its name, the new ones in byte order;
// false (err set) when the folder cannot be listed.
bool give_all(const Dir& d, int& err);

// The host entry a DOS name means in a folder: the one it was given to (that
// entry may be gone since), else one that is given it now.  The folder is
// listed only when its table is not complete for it as it stands.  A folder
// that cannot be listed is asked for the name as typed, in upper and in lower
// case; so is one whose table is complete, in case its times missed a change.
struct Hit {
  std::string host;
  bool live = false;
};
std::optional<Hit> lookup(const Dir& d, const std::string& want, const std::string& typed);

// Forgets every table (the drives are gone).
void forget_names();

}  // namespace plat::dosview
