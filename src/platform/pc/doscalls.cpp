// The DOS calls on paths, directories, disk space and attributes, through
// the drives.
#include "platform/pc/dosattr.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/dossearch.h"
#include "platform/pc/drives.h"
#include "platform/pc/hostdrive.h"
#include "platform/pc/hostpath.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/namecache.h"

namespace plat {

using namespace dosview;

void unmount_all_drives() {
  forget_drives();
  forget_searches();
  forget_names();
}

// The start directory is entered even when part of the mapping failed; the result speaks only for
// the mapping.
bool mount_drives(const std::vector<DriveMapping>& mapping, const std::string& host_cwd, bool map_root_as_c) {
  unmount_all_drives();
  bool ok = mount_mapping(mapping, map_root_as_c);
  enter_start_directory(host_cwd);
  return ok;
}

// --- Paths -----------------------------------------------------------------

PStr<79> FEXPAND(std::string_view path) {
  // Works on the text alone: the host is never asked whether the result exists. With DOS as the
  // drive's current directory, "..\A.TXT" starts from the list DOS, loses it to ".." and ends with
  // A.TXT under the root.
  std::string up = upcase_name(path);
  std::string_view rest;
  int drive = split_drive(up, rest);
  // Zero means no drive letter and a negative value a bad one; both fall back to the current
  // drive.
  if (drive <= 0) drive = current_drive();
  std::vector<std::string> comps;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute && drive_exists(drive)) comps = drives()[drive].cwd;
  std::vector<std::string> parts = split_components(absolute ? rest.substr(1) : rest);
  // An empty last part marks a path that ended in a separator. It is noted here because the loop
  // drops empty parts.
  bool trailing = parts.back().empty();
  for (auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      // At the root ".." has nothing to remove and is ignored.
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    comps.push_back(p);
  }
  std::string s = dos_text(drive, comps);
  if (trailing && !comps.empty()) s += '\\';
  // Cut, it would name another file.
  return s.size() > kMaxPath ? PStr<79>() : PStr<79>(s);
}

void FSPLIT(std::string_view path, PStr<67>& dir, PStr<8>& name, PStr<4>& ext) {
  // Only the backslash and the colon end the directory part, and it keeps that last character, so
  // dir, name and ext joined give the path again. "C:\DOS\EDIT.COM" splits into "C:\DOS\", "EDIT"
  // and ".COM".
  std::size_t cut = path.find_last_of("\\:");
  std::size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  dir.assign(path.substr(0, start));
  std::string_view rest = path.substr(start);
  // The last dot counts: "A.B.C" has the extension ".C". Without a dot the extension is empty.
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) dot = rest.size();
  name.assign(rest.substr(0, dot));
  ext.assign(rest.substr(dot));
}

PStr<79> FSEARCH(std::string_view path, std::string_view dirlist) {
  auto is_file = [](std::string_view p) {
    Resolved r = resolve_path(p);
    return !r.error && r.exists && !r.null_device && !is_dir(r.host);
  };
  // The path as given comes first, so a file found that way hides those in the listed directories.
  if (is_file(path)) return PStr<79>(path);
  std::size_t pos = 0;
  while (pos < dirlist.size()) {
    std::size_t semi = dirlist.find(';', pos);
    std::string d(dirlist.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos));
    if (!d.empty()) {
      // "C:\DOS" needs a separator before the name. "C:" must stay as it is, since a backslash
      // would turn the drive's current directory into its root.
      if (d.back() != '\\' && d.back() != ':') d += '\\';
      std::string cand = d + std::string(path);
      if (is_file(cand)) return PStr<79>(cand);
    }
    if (semi == std::string_view::npos) break;
    pos = semi + 1;
  }
  return {};
}

// --- Directories -----------------------------------------------------------

void GETDIR(uint8_t drive, PStr<255>& dir) {
  // Drive 0 is the current one. While an earlier I/O error is pending dir stays untouched; a drive
  // that is not mapped gives its bare root and raises no error.
  int d = drive == 0 ? current_drive() : drive;
  if (io_pending()) return;
  auto it = drives().find(d);
  dir.assign(dos_text(d, it == drives().end() ? std::vector<std::string>() : it->second.cwd));
}

void CHDIR(std::string_view path) {
  if (io_pending()) return;
  std::string_view rest;
  int drive = split_drive(path, rest);
  if (drive != 0 && (drive < 0 || !drive_exists(drive))) return io_fail(doserr::kInvalidDrive);
  // A bare "D:" only switches drives; the current directory of D: stays what it was.
  if (drive != 0 && rest.empty()) {
    set_current_drive(drive);
    return;
  }
  Resolved r = resolve_path(path);
  // Apart from a denied access, each way of not being a usable directory is reported as path not
  // found, including a DOS path longer than a current directory may be.
  if (r.error || !r.exists || r.null_device || !is_dir(r.host) || r.dos.size() > kMaxDirectory) {
    return io_fail(r.error == doserr::kAccessDenied ? doserr::kAccessDenied : doserr::kPathNotFound);
  }
  if (!may_enter(r.host)) return io_fail(doserr::kAccessDenied);
  std::string_view drest;
  int d = split_drive(r.dos, drest);
  // The resolved path is absolute, so a relative argument is stored as its full list of
  // components, under the drive the resolved path names.
  drives()[d].cwd = components_of(r.dos);
  // Reached only after every check has passed, so a failed call changes neither the directory nor
  // the drive.
  if (drive != 0) set_current_drive(drive);
}

void MKDIR(std::string_view path) {
  if (io_pending()) return;
  // Passing true lets the last component be one that does not exist yet, as rename_file does for
  // its target; a name already there is refused below.
  Resolved r = resolve_path(path, true);
  if (r.error) return io_fail(r.error);
  if (r.exists) return io_fail(doserr::kAccessDenied);
  // A directory nobody could make current is not made.
  if (r.dos.size() > kMaxDirectory) return io_fail(doserr::kPathNotFound);
  if (int e = make_folder(r.host)) return io_fail(e);
}

void RMDIR(std::string_view path) {
  if (io_pending()) return;
  Resolved r = resolve_path(path);
  if (r.error || !r.exists) return io_fail(r.error == doserr::kFileNotFound ? doserr::kPathNotFound : r.error);
  if (r.null_device || !is_dir(r.host)) return io_fail(doserr::kPathNotFound);
  std::string_view rest;
  int d = split_drive(r.dos, rest);
  // For the root nothing but the separator follows the drive letter.
  if (rest.size() <= 1) return io_fail(doserr::kAccessDenied);  // the root
  for (auto& [n, drv] : drives())
    if (n == d && r.dos == dos_text(n, drv.cwd)) return io_fail(doserr::kCurrentDirectory);
  if (int e = remove_folder(r.host)) return io_fail(e);
}

// --- Disk space, attributes, delete -------------------------------------------

namespace {
int64_t disk_measure(uint8_t drive, bool free) {
  // Drive 0 is the current one, and -1 answers for a drive that is not mapped.
  auto it = drives().find(drive == 0 ? current_drive() : drive);
  return it == drives().end() ? -1 : space_of(it->second.root, free);
}
}  // namespace

int64_t DISKFREE(uint8_t drive) { return disk_measure(drive, true); }
int64_t DISKSIZE(uint8_t drive) { return disk_measure(drive, false); }

int get_attributes(std::string_view path, uint8_t& attr) {
  Resolved r = resolve_path(path);
  if (r.error) return r.error;
  if (r.null_device) {
    attr = 0;
    return 0;
  }
  return host_attributes(r.host, attr);
}

int set_attributes(std::string_view path, uint8_t attr) {
  // These two bits are refused before the path is resolved, so this error wins over a missing
  // file.
  if (attr & (DIRECTORY | VOLUMEID)) return doserr::kAccessDenied;
  Resolved r = resolve_path(path);
  if (r.error) return r.error;
  if (r.null_device) return doserr::kAccessDenied;
  return set_host_attributes(r.host, attr);
}

int delete_file(std::string_view path) {
  Resolved r = resolve_path(path, false, false);
  if (r.error) return r.error;
  if (r.null_device) return doserr::kAccessDenied;
  // A link goes as a link; its target is neither looked at nor touched.
  if (!is_link(r.host)) {
    // get_attributes resolves the path anew and reports the DOS view, so directories and read-only
    // files are refused before anything is removed.
    uint8_t a = 0;
    if (int e = get_attributes(path, a)) return e;
    if (a & (DIRECTORY | READONLY)) return doserr::kAccessDenied;
  }
  return remove_entry(r.host);
}

int rename_file(std::string_view from, std::string_view to) {
  Resolved a = resolve_path(from);
  if (a.error) return a.error;
  Resolved b = resolve_path(to, true);
  if (b.error) return b.error;
  if (a.null_device || b.null_device) return doserr::kAccessDenied;
  // The first two characters are the drive letter and the colon. A rename may move a file between
  // directories but not between drives.
  if (a.dos.substr(0, 2) != b.dos.substr(0, 2)) return doserr::kNotSameDevice;
  // An existing target is never replaced.
  if (b.exists) return doserr::kAccessDenied;
  return rename_entry(a.host, b.host);
}

}  // namespace plat
