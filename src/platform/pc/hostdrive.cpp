/*
 * Walks DOS paths down host folders, lists a folder for a search and carries out changes to
 * entries. resolve_path splits a path into drive and components, putting the current directory in
 * front of a relative one, and walk looks up each component and checks that the result lies inside
 * the drive's root. A search calls open_listing on a resolved folder and then next_found until it
 * answers false; the Listing between them holds the open directory, the names and the mask. The
 * calls that change entries turn errno into a DOS error.
 */
#include "platform/pc/hostdrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/pc/dosattr.h"
#include "platform/pc/dosnames.h"
#include "platform/pc/dostime.h"
#include "platform/pc/drives.h"
#include "platform/pc/hostpath.h"

namespace plat::dosview {

namespace {

// A search names its first entries one at a time, so that the first answers
// do not wait for the folder.  One that goes on past them lists the whole
// folder: naming the rest in one pass costs less than asking the folder, for
// each name, whether a spelling in other case stands beside it.
constexpr std::size_t kNamedOneByOne = 512;

// Found holds a signed 32-bit size, so a larger file shows as 2147483647 bytes rather than as a
// wrapped number.
int32_t clamp_size(off_t size) { return size > INT32_MAX ? INT32_MAX : int32_t(size); }

// An entry as a search returns it, when the mask wants it.  A link that
// leads out of the drive is no entry of it: nothing could open it.
bool entry_found(const std::string& host, const std::string& host_name, const std::string& dos, uint8_t mask,
                 const std::string& root, Found& f, int dirfd = -1) {
  struct stat st;
  if ((dirfd >= 0 ? ::fstatat(dirfd, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) : ::lstat(host.c_str(), &st)) != 0)
    return false;
  // The stat overwrites st, so attributes, time and size below are those of the link's target. A
  // dangling link is left out too.
  if (S_ISLNK(st.st_mode) && (::stat(host.c_str(), &st) != 0 || !inside(real_path(host), root))) return false;
  uint8_t a = attributes_of(host, host_name, st);
  // Hidden, system and directory entries only when the mask asks for them.
  if ((a & (HIDDEN | SYSFILE | DIRECTORY) & ~mask) != 0) return false;
  f = {a, packed_time_of(st.st_mtime), S_ISDIR(st.st_mode) ? 0 : clamp_size(st.st_size), dos};
  return true;
}

}  // namespace

Resolved walk(int drive, const std::vector<std::string>& comps, bool wants_new, bool follow_last) {
  Resolved r;
  const Drive& d = drives().at(drive);
  std::string host = d.root;
  std::vector<std::string> dos;
  // A stack beside dos, one longer because it starts with the root. ".." pops both, so it leads
  // back to the folder the path came through, even when the last step was a link.
  std::vector<std::string> hosts{host};
  for (std::size_t i = 0; i < comps.size(); ++i) {
    bool last = i + 1 == comps.size();
    const std::string& c = comps[i];
    if (c.empty()) {  // "A\\B", "FILE.TXT\"
      r.error = doserr::kPathNotFound;
      return r;
    }
    if (c == ".") {
      if (last) r.exists = true;
      continue;
    }
    if (c == "..") {
      if (dos.empty()) { r.error = doserr::kPathNotFound; return r; }
      dos.pop_back();
      hosts.pop_back();
      host = hosts.back();
      if (last) r.exists = true;
      continue;
    }
    std::string typed = without_final_dot(c);
    std::string want = upcase_name(typed);
    if (has_wildcards(want) || !is_valid_83(want)) {
      // An impossible name is a missing file when it ends a plain lookup; earlier in the path, or
      // for a name to be created, the path itself is wrong.
      r.error = last && !wants_new ? doserr::kFileNotFound : doserr::kPathNotFound;
      return r;
    }
    // Tested before the folder is opened, so no host entry can stand in for a device. The null
    // device is accepted as the last component alone.
    if (Device dev = device_of(want); dev != Device::None) {
      if (!last || dev == Device::Other) {
        r.error = last ? doserr::kAccessDenied : doserr::kPathNotFound;
        return r;
      }
      r.null_device = r.exists = true;
      r.host = "/dev/null";
      dos.push_back(want);
      r.dos = dos_text(drive, dos);
      if (r.dos.size() > kMaxPath) r.error = doserr::kPathNotFound;
      return r;
    }
    Dir dir;
    if (!open_dir(host, dir)) { r.error = doserr::kPathNotFound; return r; }
    // A folder can be listable and still not let its entries be reached, so the search right is
    // asked separately, for the effective user.
    if (::faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) != 0) {
      r.error = dos_error_from_errno(errno, doserr::kPathNotFound);
      return r;
    }
    std::optional<Hit> hit = lookup(dir, want, typed);
    if (!hit || !hit->live) {
      if (!last) { r.error = doserr::kPathNotFound; return r; }
      r.exists = false;
      // A name given to an entry that is gone still means that host name.
      r.new_name = hit ? hit->host : cp437_to_utf8(typed);
      if (!wants_new) r.error = doserr::kFileNotFound;
      host = join(host, r.new_name);
      dos.push_back(want);
      break;
    }
    host = join(host, hit->host);
    dos.push_back(want);
    hosts.push_back(host);
    if (!last && !is_dir(host)) { r.error = doserr::kPathNotFound; return r; }
    if (last) r.exists = true;
  }
  if (comps.empty()) r.exists = true;
  // Nothing reaches outside the drive's folder, not even through a link.
  bool entry_only = r.exists && !follow_last && !comps.empty() && is_link(host);
  // An existing entry is checked by its own real path. A new name has none yet, and a link wanted
  // as itself may point anywhere, so for these the folder above is checked.
  std::string check = r.exists && !entry_only ? host : parent_of(host);
  std::string real = real_path(check);
  if (real.empty() || !inside(real, d.root)) {
    // An entry that was found but has no real path is denied like one outside the root.
    if (r.exists || !real.empty()) { r.error = doserr::kAccessDenied; }
    else if (!r.error) r.error = doserr::kPathNotFound;
  }
  // Filled in also when the last name was looked up and not found, so the caller still gets the
  // path that was meant.
  r.host = host;
  r.dos = dos_text(drive, dos);
  if (r.dos.size() > kMaxPath) r.error = doserr::kPathNotFound;
  return r;
}

int open_listing(const Resolved& r, std::string_view pattern, uint8_t attr, Listing& l) {
  l.root = drive_root(r.dos[0] - 'A' + 1);
  l.pattern = std::string(pattern);
  l.attr = attr;
  // No directory is opened, so next_found ends at its first call.
  if (attr == VOLUMEID) return 0;
  if (!open_dir(r.host, l.names)) return doserr::kPathNotFound;
  DIR* d = ::opendir(r.host.c_str());
  if (!d) return dos_error_from_errno(errno, doserr::kPathNotFound);
  l.dir.reset(d);
  // Borrowed from l.dir, which owns it; it is valid just as long as that directory stays open.
  l.names.fd = ::dirfd(d);
  if (components_of(r.dos).size() > 0) {  // a subdirectory has its "." and ".."
    Found f;
    // dots[1] is '.' for ".." and the closing zero for ".", which picks the folder above or the
    // folder itself.
    for (const char* dots : {".", ".."})
      if (wildcard_match(pattern, dots) && entry_found(dots[1] ? parent_of(r.host) : r.host, dots, dots, attr, l.root, f))
        l.first.push_back(f);
  }
  return 0;
}

bool next_found(Listing& s, Found& f) {
  if (s.next_first < s.first.size()) {
    f = s.first[s.next_first++];
    return true;
  }
  if (!s.dir) return false;
  while (dirent* e = ::readdir(s.dir.get())) {
    std::string h = e->d_name;
    if (h == "." || h == "..") continue;
    // The count stops at its limit, so the whole folder is named at most once per search: at the
    // 512th entry, and not when the names are complete already.
    if (s.named < kNamedOneByOne && ++s.named == kNamedOneByOne && !complete(s.names)) {
      int err = 0;
      give_all(s.names, err);
    }
    std::string dos = name_of(s.names, h, false);
    // The pattern comes first, so entries it refuses cost no stat.
    if (wildcard_match(s.pattern, dos) && entry_found(join(s.names.path, h), h, dos, s.attr, s.root, f, s.names.fd))
      return true;
  }
  named_all(s.names);
  // Closed at the end, so a further call stops at the test of s.dir above. The borrowed descriptor
  // goes with it, as the host may give its number to another file.
  s.dir.reset();
  s.names.fd = -1;
  return false;
}

bool may_enter(const std::string& host) { return ::faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) == 0; }

int make_folder(const std::string& host) {
  return ::mkdir(host.c_str(), 0777) == 0 ? 0 : dos_error_from_errno(errno);
}

int remove_folder(const std::string& host) { return ::rmdir(host.c_str()) == 0 ? 0 : dos_error_from_errno(errno); }

int remove_entry(const std::string& host) { return ::unlink(host.c_str()) == 0 ? 0 : dos_error_from_errno(errno); }

// The host's rename replaces an existing file silently; a caller that must not overwrite has to
// check the target first.
int rename_entry(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : dos_error_from_errno(errno);
}

int64_t space_of(const std::string& folder, bool free) {
  struct statvfs v;
  if (::statvfs(folder.c_str(), &v) != 0 || v.f_blocks == 0) return -1;
  // Both counts are in units of f_frsize: 1000 blocks of 4096 make 4096000 bytes.
  return int64_t(free ? v.f_bavail : v.f_blocks) * int64_t(v.f_frsize);
}

}  // namespace plat::dosview

namespace plat {

using namespace dosview;

Resolved resolve_path(std::string_view dos_path, bool wants_new, bool follow_last) {
  Resolved r;
  std::string_view rest;
  int drive = split_drive(dos_path, rest);
  if (drive == 0) drive = current_drive();
  if (dos_path.empty() || drive < 0 || !drive_exists(drive)) {
    r.error = doserr::kPathNotFound;
    return r;
  }
  std::vector<std::string> comps;
  // Without a leading separator the path starts at that drive's current directory: with D: in A\B,
  // "D:C" walks A, B, C, and "D:" alone means A\B.
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    comps = drives()[drive].cwd;
    if (!rest.empty())
      for (auto& c : split_components(rest)) comps.push_back(c);
  } else {
    comps = split_components(rest.substr(1));
    // "C:\" leaves one empty part, which stands for the root and must not reach the walk as a
    // component.
    if (comps.size() == 1 && comps[0].empty()) comps.clear();
  }
  return walk(drive, comps, wants_new, follow_last);
}

}  // namespace plat
