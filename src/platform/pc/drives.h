// The drive table: which letter is which host folder, the current drive and
// each drive's current directory, and DOS paths taken apart into a drive and
// components and put together again.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace plat::dosview {

struct Drive {
  std::string root;               // host folder, real path, no trailing slash except "/"
  std::vector<std::string> cwd;   // DOS components below the root, upper case
};

std::map<int, Drive>& drives();
void set_current_drive(int drive);
// The drive whose folder holds a real host path most closely; 0 for none.
int drive_holding(const std::string& real);
// Removes every drive; C: is current again.
void forget_drives();
// Mounts C: on the host root (map_root_as_c) and the drives of the mapping
// (see mount_drives); false when a folder cannot be mounted.
bool mount_mapping(const std::vector<DriveMapping>& mapping, bool map_root_as_c);
// The start directory through the drives; a drive of its own when it has no
// DOS path there or one deeper than DOS goes.
void enter_start_directory(const std::string& host_cwd);

// Splits "X:rest" into a drive number (0 = none given) and the rest.
int split_drive(std::string_view path, std::string_view& rest);
// The components of a path ("A\\B" -> A, B; an empty one where two
// separators meet or one ends the path).
std::vector<std::string> split_components(std::string_view s);
// The components of a DOS path after its drive and root ("X:\A\B" -> A, B).
std::vector<std::string> components_of(const std::string& dos);
// "C:\\" and the components joined by "\\".
std::string dos_text(int drive, const std::vector<std::string>& comps);

}  // namespace plat::dosview
