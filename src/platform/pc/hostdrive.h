// A host folder as a drive, the one kind of drive there is: a DOS path
// walked from the drive's folder down to the host entry it names, a folder
// listed entry by entry as a directory search sees it, and what the DOS
// calls do to the entries.  Nothing reaches outside the drive's folder, not
// even through a link.
#pragma once
#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/dosfs.h"
#include "platform/pc/namecache.h"

namespace plat::dosview {

// Walks components from a drive's root; wants_new lets the last be missing
// (see resolve_path).
Resolved walk(int drive, const std::vector<std::string>& comps, bool wants_new, bool follow_last);

// An entry as a directory search gives it.
struct Found {
  uint8_t attr;
  int32_t time;
  int32_t size;
  std::string name;
};

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// A folder listed as it is read: each entry is named, matched and looked at
// when it comes.
struct Listing {
  std::unique_ptr<DIR, DirCloser> dir;
  Dir names;
  std::string root;  // of the drive searched
  std::string pattern;
  uint8_t attr = 0;
  std::vector<Found> first;  // "." and ".." of a subdirectory
  std::size_t next_first = 0;
  std::size_t named = 0;  // entries named one by one so far
};

// Starts the listing of the folder r names (a directory, found): 0 or a DOS
// error.  A subdirectory gives "." and ".." first; a search for the volume
// label alone lists nothing.
int open_listing(const Resolved& r, std::string_view pattern, uint8_t attr, Listing& l);
// The next entry that the pattern and the mask want; false at the end.
bool next_found(Listing& l, Found& f);

// What the DOS calls do to the host entries their paths lead to (host: the
// path resolve_path gave); 0 or a DOS error.
bool may_enter(const std::string& host);  // a folder this user may search
int make_folder(const std::string& host);
int remove_folder(const std::string& host);
int remove_entry(const std::string& host);  // a link goes as a link
int rename_entry(const std::string& from, const std::string& to);
// Bytes on the file system that holds the folder, free (for this user) or
// in all; -1 when it cannot be measured.
int64_t space_of(const std::string& folder, bool free);

}  // namespace plat::dosview
