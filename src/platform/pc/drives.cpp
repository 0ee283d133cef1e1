/*
 * Keeps the table of mounted drives and the current drive, and turns paths between their DOS and
 * host forms. Mounting stores a folder's real path, and a host path finds its way back through the
 * drive whose root holds it, each entry below that root being named in turn. The drives have to be
 * mounted before the start directory is entered, since that step looks for a drive to hold it and
 * then sets the current drive and its directory.
 */
#include "platform/pc/drives.h"

#include "platform/pc/country.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/hostpath.h"
#include "platform/pc/namecache.h"

namespace plat {

namespace dosview {

namespace {
// Counted from 1 for A:, so 3 is C:.
int cur_drive = 3;
}  // namespace

std::map<int, Drive>& drives() {
  static std::map<int, Drive> d;
  return d;
}

void set_current_drive(int drive) { cur_drive = drive; }

// With C: on "/" and D: on "/home/u", the path "/home/u/x" belongs to D:. Of two drives on the
// same folder the lower letter stays, because just a longer root replaces it.
int drive_holding(const std::string& real) {
  int best = 0;
  std::size_t best_len = 0;
  for (auto& [n, d] : drives())
    if (!real.empty() && inside(real, d.root) && (best == 0 || d.root.size() > best_len)) {
      best = n;
      best_len = d.root.size();
    }
  return best;
}

void forget_drives() {
  drives().clear();
  cur_drive = 3;
}

int split_drive(std::string_view path, std::string_view& rest) {
  if (path.size() >= 2 && path[1] == ':') {
    uint8_t c = dos_upcase(uint8_t(path[0]));
    rest = path.substr(2);
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    // A colon after something that is no letter; callers must tell this from 0, where no drive was
    // given.
    return -1;
  }
  rest = path;
  return 0;
}

std::vector<std::string> split_components(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Pushed even when empty, so "A\" gives "A" and "" and the walk can refuse the closing
  // separator.
  parts.push_back(cur);
  return parts;
}

std::vector<std::string> components_of(const std::string& dos) {
  std::string_view rest;
  split_drive(dos, rest);
  // Skips the root separator, which must be there: on a bare "C:" substr would throw.
  auto comps = split_components(rest.substr(1));
  if (comps.size() == 1 && comps[0].empty()) comps.clear();
  return comps;
}

std::string dos_text(int drive, const std::vector<std::string>& comps) {
  std::string s(1, char('A' + drive - 1));
  s += ":\\";
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i) s += '\\';
    s += comps[i];
  }
  return s;
}

}  // namespace dosview

using namespace dosview;

// The start directory through the drives; a drive of its own when it has no
// DOS path there or one deeper than DOS goes.
void dosview::enter_start_directory(const std::string& host_cwd) {
  std::string real = real_path(host_cwd);
  std::string dos = real.empty() ? std::string() : dos_path_of_host(real);
  if (!real.empty() && (dos.empty() || dos.size() > kMaxDirectory)) {
    for (char letter = 'D'; letter <= 'Z'; ++letter)
      if (!drive_exists(letter - 'A' + 1)) {
        // The folder above becomes the root, so the start directory is a single component below it
        // and its DOS path stays short.
        mount_drive(letter, parent_of(real));
        break;
      }
    dos = dos_path_of_host(real);
  }
  if (dos.empty() || dos.size() > kMaxDirectory) {
    // The start directory cannot be used, so the current drive moves to the first mounted one if
    // its own letter has no drive.
    if (!drives().empty() && !drives().count(cur_drive)) cur_drive = drives().begin()->first;
    return;
  }
  std::string_view rest;
  cur_drive = split_drive(dos, rest);
  drives()[cur_drive].cwd = components_of(dos);
}

bool mount_drive(char letter, const std::string& host_folder) {
  uint8_t c = dos_upcase(uint8_t(letter));
  if (c < 'A' || c > 'Z') return false;
  std::string real = real_path(host_folder);
  if (real.empty() || !is_dir(real)) return false;
  // Replaces a drive already on this letter and puts its current directory at the root.
  drives()[c - 'A' + 1] = Drive{real, {}};
  return true;
}

bool dosview::mount_mapping(const std::vector<DriveMapping>& mapping, bool map_root_as_c) {
  if (map_root_as_c) mount_drive('C', "/");
  bool ok = true;
  // The mount stands before ok in the expression, so one failure does not keep the later drives
  // from being mounted.
  for (const DriveMapping& d : mapping) ok = mount_drive(d.letter, d.folder) && ok;
  return ok;
}

bool drive_exists(int drive) { return drives().count(drive) != 0; }
int current_drive() { return cur_drive; }
std::string drive_root(int drive) {
  auto it = drives().find(drive);
  return it == drives().end() ? std::string() : it->second.root;
}

std::string dos_path_of_host(const std::string& host_path) {
  std::string real = real_path(host_path);
  int best = drive_holding(real);
  if (!best) return {};
  const std::string& root = drives()[best].root;
  // For root "/home" and path "/home/u/x" this cuts six characters and leaves "u/x"; a path equal
  // to the root leaves nothing.
  std::string rest = real.substr(root == "/" ? 1 : root.size() + (real.size() > root.size() ? 1 : 0));
  std::vector<std::string> comps;
  std::string host = root;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    std::size_t slash = rest.find('/', pos);
    std::string name = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    // Named by the entry itself: the folder above need not be listable.
    Dir dir;
    if (!open_dir(host, dir)) return {};
    comps.push_back(name_of(dir, name, false));
    host = join(host, name);
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  std::string dos = dos_text(best, comps);
  return dos.size() > kMaxPath ? std::string() : dos;
}

}  // namespace plat
