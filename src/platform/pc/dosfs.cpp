#include "platform/pc/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pc/country.h"
#include "platform/pc/ioresult.h"

namespace plat {

int16_t DOSERROR = 0;

namespace {

struct Drive {
  std::string root;               // host folder, real path, no trailing slash except "/"
  std::vector<std::string> cwd;   // DOS components below the root, upper case
};

std::map<int, Drive>& drives() {
  static std::map<int, Drive> d;
  return d;
}
int cur_drive = 3;

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string parent_of(const std::string& host) {
  std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? std::string() : host.substr(0, slash == 0 ? 1 : slash);
}

bool is_dir(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_link(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string real_path(const std::string& p) {
  char* r = ::realpath(p.c_str(), nullptr);
  if (!r) return {};
  std::string s(r);
  std::free(r);
  return s;
}

bool inside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The drive whose folder holds a real host path most closely; 0 for none.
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

// Characters DOS allows in a name besides letters, digits and 80h..FFh.
bool name_char(uint8_t c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
}

// Strict host -> code page 437: nothing for a name with a character that has
// no place there or with broken UTF-8.
std::optional<std::string> host_to_cp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = detail::decode_utf8(utf8.data(), utf8.size(), i);
    int b = c < 0x80 ? int(c) : unicode_to_cp437(c);
    if (b < 0 || c == 0xFFFD) return std::nullopt;
    out += char(b);
  }
  return out;
}

// Every character that cannot be in a DOS name becomes "_", for the alias.
std::string host_to_alias_chars(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = detail::decode_utf8(utf8.data(), utf8.size(), i);
    int b = c < 0x80 ? int(c) : unicode_to_cp437(c);
    if (b == '.' || b == ' ') { out += char(b); continue; }
    uint8_t u = b < 0 ? '_' : dos_upcase(uint8_t(b));
    out += name_char(u) ? char(u) : '_';
  }
  return out;
}

// The devices DOS has in every directory, whatever the extension.
enum class Device { None, Null, Other };
Device device_of(std::string_view up83) {
  std::string_view base = up83.substr(0, up83.find('.'));
  if (base == "NUL") return Device::Null;
  for (const char* n : {"CON", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"})
    if (base == n) return Device::Other;
  return Device::None;
}

// A folder as its own entry shows it: a name that comes or goes changes its
// times, a folder made anew has another inode.
struct Stamp {
  ino_t ino = 0;
  struct timespec ctime {}, mtime {};
};
bool operator==(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool operator==(const Stamp& a, const Stamp& b) { return a.ino == b.ino && a.ctime == b.ctime && a.mtime == b.mtime; }

// A file system keeps a folder's times only to its own step (two seconds on
// FAT), and changes within the step of the time already there do not show.
// A stamp shows every later change once its times are older than one step
// before the moment it was read.
constexpr time_t kTimeStepSeconds = 2;
bool settled(const Stamp& st, const struct timespec& read_at) {
  auto old = [&](const struct timespec& t) {
    return t.tv_sec < read_at.tv_sec - kTimeStepSeconds ||
           (t.tv_sec == read_at.tv_sec - kTimeStepSeconds && t.tv_nsec <= read_at.tv_nsec);
  };
  return old(st.ctime) && old(st.mtime);
}

// Pairs of a host name and its DOS name, each found from either side.  Kept
// flat (the pairs in order of giving, two open-addressed indexes of them)
// because the first listing of a folder names every entry it has.
class NamePairs {
 public:
  struct Pair {
    std::string host, dos;
  };
  const Pair* by_host(std::string_view host) const { return at(find(by_host_, host, &Pair::host)); }
  const Pair* by_dos(std::string_view dos) const { return at(find(by_dos_, dos, &Pair::dos)); }
  // Neither name is in the table yet.
  const Pair& add(std::string host, std::string dos) {
    pairs_.push_back({std::move(host), std::move(dos)});
    enter(by_host_, pairs_.size() - 1, &Pair::host);
    enter(by_dos_, pairs_.size() - 1, &Pair::dos);
    return pairs_.back();
  }
  // A DOS name in the table passes to a host name that has none; the host
  // name it had is forgotten.
  void rehost(std::string_view dos, std::string host) {
    std::size_t n = find(by_dos_, dos, &Pair::dos);
    by_host_.slots[slot(by_host_, n, &Pair::host)] = kGone;
    pairs_[n].host = std::move(host);
    enter(by_host_, n, &Pair::host);
  }

 private:
  // A slot holds the upper half of the name's hash and the pair's number + 1;
  // 0 is free, kGone a pair that left (probing goes on past it).
  static constexpr uint64_t kNumberBits = 0xFFFFFFFFu;
  static constexpr uint64_t kGone = kNumberBits;
  static constexpr std::size_t kNone = SIZE_MAX;
  struct Index {
    std::vector<uint64_t> slots;
    std::size_t used = 0;  // taken or gone
  };
  using Member = std::string Pair::*;

  static uint64_t hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
  static uint64_t tag(uint64_t h) { return h & ~kNumberBits; }
  const Pair* at(std::size_t n) const { return n == kNone ? nullptr : &pairs_[n]; }

  // The number of the pair whose name it is, or kNone.
  std::size_t find(const Index& x, std::string_view name, Member m) const {
    if (x.slots.empty()) return kNone;
    uint64_t h = hash(name);
    for (std::size_t i = h & (x.slots.size() - 1);; i = (i + 1) & (x.slots.size() - 1)) {
      uint64_t v = x.slots[i];
      if (v == 0) return kNone;
      if (v != kGone && (v & ~kNumberBits) == tag(h) && pairs_[(v & kNumberBits) - 1].*m == name)
        return std::size_t((v & kNumberBits) - 1);
    }
  }
  // Where pair n stands in the index.
  std::size_t slot(const Index& x, std::size_t n, Member m) const {
    std::size_t i = hash(pairs_[n].*m) & (x.slots.size() - 1);
    while ((x.slots[i] & kNumberBits) != n + 1 || x.slots[i] == kGone) i = (i + 1) & (x.slots.size() - 1);
    return i;
  }

  void enter(Index& x, std::size_t n, Member m) {
    if ((x.used + 1) * 2 <= x.slots.size()) return place(x, n, m);  // at most half full: short probes
    x.slots.assign(std::max<std::size_t>(64, x.slots.size() * 2), 0);
    x.used = 0;
    for (std::size_t k = 0; k < pairs_.size(); ++k) place(x, k, m);
  }
  void place(Index& x, std::size_t n, Member m) {
    uint64_t h = hash(pairs_[n].*m);
    std::size_t i = h & (x.slots.size() - 1);
    while (x.slots[i] != 0) i = (i + 1) & (x.slots.size() - 1);
    x.slots[i] = tag(h) | (n + 1);
    ++x.used;
  }

  std::deque<Pair> pairs_;  // in the order given; stays where it is as it grows
  Index by_host_, by_dos_;
};

// The DOS names one host directory has been given during this run.  A name,
// once given, keeps meaning its host name even when that entry is gone, so a
// newcomer beside it never takes it over.
struct DirNames {
  NamePairs pairs;
  // The folder as it stood when every entry it had was named: while it stands
  // so, a DOS name not given here names nothing in it.
  std::optional<Stamp> complete;
};

// Keyed by the directory itself, so every path that leads there agrees.
std::map<std::pair<dev_t, ino_t>, DirNames>& dir_names() {
  static std::map<std::pair<dev_t, ino_t>, DirNames> t;
  return t;
}

// A host name's own 8.3 name, upper case; empty when it has none (a device
// name is no name of a file).
std::string own_name(const std::string& host_name) {
  auto cp = host_to_cp437(host_name);
  if (!cp) return {};
  std::string up = upcase_name(*cp);
  return is_valid_83(up) && device_of(up) == Device::None ? up : std::string();
}

// 16 bits of an FNV-1a hash of the host name's bytes.
uint16_t name_hash(std::string_view host_name) {
  uint32_t h = 2166136261u;
  for (char c : host_name) h = (h ^ uint8_t(c)) * 16777619u;
  return uint16_t((h >> 16) ^ h);
}

// The alias of a host name depends on that name alone (two of its characters
// and a hash of all of it), so it is the same beside any neighbours and in
// every run; only when the directory has given it already does ~1 count on.
// The alias found is given to the host name.
std::string take_alias(const std::string& host_name, NamePairs& t) {
  std::string s = host_to_alias_chars(host_name);
  std::size_t lead = s.find_first_not_of('.');
  s = lead == std::string::npos ? std::string() : s.substr(lead);
  std::string base, ext;
  std::size_t dot = s.rfind('.');
  std::string b = dot == std::string::npos ? s : s.substr(0, dot);
  std::string e = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  for (char c : b)
    if (c != '.' && c != ' ' && base.size() < 2) base += c;
  for (char c : e)
    if (c != ' ' && ext.size() < 3) ext += c;
  if (base.empty()) base = "_";
  static const char hex[] = "0123456789ABCDEF";
  uint16_t h = name_hash(host_name);
  for (int shift = 12; shift >= 0; shift -= 4) base += hex[(h >> shift) & 15];
  for (int n = 1;; ++n) {
    std::string tail = "~" + std::to_string(n);
    std::string name = base.substr(0, 8 - tail.size()) + tail;
    if (!ext.empty()) name += "." + ext;
    if (!t.by_dos(name)) return t.add(host_name, name).dos;
  }
}

// A host folder as the names see it: its path, its table, and its stamp
// when it was opened (settled when that shows every change after it).
struct Dir {
  std::string path;
  DirNames* names = nullptr;
  Stamp stamp;
  bool settled = false;
  int fd = -1;  // the folder held open by a search: its names are looked at through it
};

Stamp stamp_of(const struct stat& st) { return {st.st_ino, st.st_ctim, st.st_mtim}; }

bool open_dir(const std::string& path, Dir& d) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);  // the clock the file systems stamp with
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  d.path = path;
  d.names = &dir_names()[{st.st_dev, st.st_ino}];
  d.stamp = stamp_of(st);
  d.settled = settled(d.stamp, now);
  return true;
}

// Every entry of the folder has been named since it was opened: its table is
// complete for as long as the folder stays as it was.
void named_all(const Dir& d) {
  struct stat st;
  if (d.settled && ::stat(d.path.c_str(), &st) == 0 && stamp_of(st) == d.stamp) d.names->complete = d.stamp;
}

bool complete(const Dir& d) { return d.names->complete && *d.names->complete == d.stamp; }

bool live(const Dir& d, const std::string& host_name) {
  struct stat st;
  if (d.fd >= 0) return ::fstatat(d.fd, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  return ::lstat(join(d.path, host_name).c_str(), &st) == 0;
}

// The DOS name of an entry the folder has, given now when it has none yet.
// A valid 8.3 name is its own unless it is taken; of names that differ only
// in case the first in byte order has it (in_order: the caller gives names
// in byte order, so an earlier variant had its turn; else the spelling in
// upper case, which sorts first, is asked for).  A holder that is gone
// leaves its own 8.3 name to a case variant of it (a file written again as
// "README.TXT" after "readme.txt"); an alias stays.  Every other name gets
// its alias.
std::string name_of(const Dir& d, const std::string& h, bool in_order) {
  NamePairs& t = d.names->pairs;
  if (const NamePairs::Pair* given = t.by_host(h)) return given->dos;
  std::string own = own_name(h);
  if (!own.empty()) {
    const NamePairs::Pair* held = t.by_dos(own);
    if (!held) {
      std::string upper = cp437_to_utf8(own);
      if (in_order || upper >= h || !live(d, upper) || t.by_host(upper)) return t.add(h, own).dos;
      t.add(upper, own);
    } else if (!live(d, held->host) && own_name(held->host) == own) {
      t.rehost(own, h);
      return own;
    }
  }
  return take_alias(h, t);
}

// Gives every entry of the folder its name, the new ones in byte order;
// false (err set) when the folder cannot be listed.
bool give_all(const Dir& d, int& err) {
  DIR* dir = ::opendir(d.path.c_str());
  if (!dir) {
    err = dos_error_from_errno(errno, doserr::kPathNotFound);
    return false;
  }
  std::vector<std::string> fresh;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && !d.names->pairs.by_host(n)) fresh.push_back(std::move(n));
  }
  ::closedir(dir);
  std::sort(fresh.begin(), fresh.end());
  for (const auto& h : fresh) name_of(d, h, true);
  named_all(d);
  return true;
}

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// The host entry a DOS name means in a folder: the one it was given to (that
// entry may be gone since), else one that is given it now.  The folder is
// listed only when its table is not complete for it as it stands.  A folder
// that cannot be listed is asked for the name as typed, in upper and in lower
// case; so is one whose table is complete, in case its times missed a change.
struct Hit {
  std::string host;
  bool live = false;
};
std::optional<Hit> lookup(const Dir& d, const std::string& want, const std::string& typed) {
  const NamePairs& t = d.names->pairs;
  const NamePairs::Pair* given = t.by_dos(want);
  if (given && live(d, given->host)) return Hit{given->host, true};
  int err = 0;
  if (complete(d) || !give_all(d, err))
    for (const std::string& spelling : {cp437_to_utf8(typed), cp437_to_utf8(want), cp437_to_utf8(ascii_lower(want))})
      if (live(d, spelling) && name_of(d, spelling, false) == want) return Hit{spelling, true};
  given = t.by_dos(want);
  if (!given) return std::nullopt;
  return Hit{given->host, live(d, given->host)};
}

// A name as typed, in the form it is looked up with; "FOO." is "FOO".
std::string without_final_dot(std::string_view typed) {
  std::string s(typed);
  if (s.size() > 1 && s.back() == '.' && s.find('.') == s.size() - 1) s.pop_back();
  return s;
}

bool has_wildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Splits "X:rest" into a drive number (0 = none given) and the rest.
int split_drive(std::string_view path, std::string_view& rest) {
  if (path.size() >= 2 && path[1] == ':') {
    uint8_t c = dos_upcase(uint8_t(path[0]));
    rest = path.substr(2);
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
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
  parts.push_back(cur);
  return parts;
}

// The components of a DOS path after its drive and root ("X:\A\B" -> A, B).
std::vector<std::string> components_of(const std::string& dos) {
  std::string_view rest;
  split_drive(dos, rest);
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

// --- Attributes ------------------------------------------------------------

constexpr char kDosAttrib[] = "user.DOSATTRIB";
constexpr uint8_t kStoredBits = HIDDEN | SYSFILE | ARCHIVE;

// HIDDEN, SYSTEM and ARCHIVE as the file keeps them ("0x20"); nothing when
// it keeps none.
std::optional<uint8_t> stored_bits(const std::string& host) {
  char buf[64];
  ssize_t n = ::getxattr(host.c_str(), kDosAttrib, buf, sizeof buf - 1);
  if (n < 3 || buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return std::nullopt;
  buf[n] = 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(buf + 2, &end, 16);
  if (end == buf + 2) return std::nullopt;
  return uint8_t(v & kStoredBits);
}

// What a file shows where nothing is kept: a regular file ARCHIVE, a device
// or FIFO SYSTEM.
uint8_t unstored_bits(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return ARCHIVE;
  return S_ISDIR(st.st_mode) ? 0 : SYSFILE;
}

bool dot_name(const std::string& host_name) {
  return !host_name.empty() && host_name[0] == '.' && host_name != "." && host_name != "..";
}

// What a file's attribute byte can keep: a directory is DIRECTORY with
// HIDDEN and SYSTEM at most, as nothing a DOS user does sets more on one.
uint8_t kept_bits(const struct stat& st) { return S_ISDIR(st.st_mode) ? HIDDEN | SYSFILE : kStoredBits; }

uint8_t attributes_of(const std::string& host, const std::string& host_name, const struct stat& st) {
  uint8_t a = stored_bits(host).value_or(unstored_bits(st)) & kept_bits(st);
  if (dot_name(host_name)) a |= HIDDEN;
  // A folder's mode keeps nobody out of it the way READONLY keeps a file.
  if (S_ISDIR(st.st_mode)) return a | DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= READONLY;
  return a;
}

int32_t packed_time_of(time_t t) {
  struct tm tm {};
  ::localtime_r(&t, &tm);
  DateTime dt;
  if (tm.tm_year + 1900 < 1980) {
    dt = {1980, 1, 1, 0, 0, 0};
  } else if (tm.tm_year + 1900 > 2107) {
    dt = {2107, 12, 31, 23, 59, 58};
  } else {
    dt = {uint16_t(tm.tm_year + 1900), uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_mday),
          uint16_t(tm.tm_hour), uint16_t(tm.tm_min), uint16_t(tm.tm_sec)};
  }
  int32_t p;
  PACKTIME(dt, p);
  return p;
}

// Walks components from a drive's root; wants_new lets the last be missing.
Resolved walk(int drive, const std::vector<std::string>& comps, bool wants_new, bool follow_last) {
  Resolved r;
  const Drive& d = drives().at(drive);
  std::string host = d.root;
  std::vector<std::string> dos;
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
      r.error = last && !wants_new ? doserr::kFileNotFound : doserr::kPathNotFound;
      return r;
    }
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
  std::string check = r.exists && !entry_only ? host : parent_of(host);
  std::string real = real_path(check);
  if (real.empty() || !inside(real, d.root)) {
    if (r.exists || !real.empty()) { r.error = doserr::kAccessDenied; }
    else if (!r.error) r.error = doserr::kPathNotFound;
  }
  r.host = host;
  r.dos = dos_text(drive, dos);
  if (r.dos.size() > kMaxPath) r.error = doserr::kPathNotFound;
  return r;
}

// --- Search state ------------------------------------------------------------

struct Found {
  uint8_t attr;
  int32_t time;
  int32_t size;
  std::string name;
};

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// A search reads its folder as it goes: each entry is named, matched and
// looked at when it comes.
struct Search {
  std::unique_ptr<DIR, DirCloser> dir;
  Dir names;
  std::string root;  // of the drive searched
  std::string pattern;
  uint8_t attr = 0;
  std::vector<Found> first;  // "." and ".." of a subdirectory
  std::size_t next_first = 0;
  std::size_t named = 0;  // entries named one by one so far
};

// A search names its first entries one at a time, so that the first answers
// do not wait for the folder.  One that goes on past them lists the whole
// folder: naming the rest in one pass costs less than asking the folder, for
// each name, whether a spelling in other case stands beside it.
constexpr std::size_t kNamedOneByOne = 512;

std::map<uint32_t, Search>& searches() {
  static std::map<uint32_t, Search> s;
  return s;
}
uint32_t next_search_id = 1;
constexpr std::size_t kMaxSearches = 64;

void fill_record(SearchRec& s, const Found& f) {
  s.Attr = f.attr;
  s.Time = f.time;
  s.Size = f.size;
  s.Name.assign(f.name);
}

int32_t clamp_size(off_t size) { return size > INT32_MAX ? INT32_MAX : int32_t(size); }

// An entry as a search returns it, when the mask wants it.  A link that
// leads out of the drive is no entry of it: nothing could open it.
bool entry_found(const std::string& host, const std::string& host_name, const std::string& dos, uint8_t mask,
                 const std::string& root, Found& f, int dirfd = -1) {
  struct stat st;
  if ((dirfd >= 0 ? ::fstatat(dirfd, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) : ::lstat(host.c_str(), &st)) != 0)
    return false;
  if (S_ISLNK(st.st_mode) && (::stat(host.c_str(), &st) != 0 || !inside(real_path(host), root))) return false;
  uint8_t a = attributes_of(host, host_name, st);
  // Hidden, system and directory entries only when the mask asks for them.
  if ((a & (HIDDEN | SYSFILE | DIRECTORY) & ~mask) != 0) return false;
  f = {a, packed_time_of(st.st_mtime), S_ISDIR(st.st_mode) ? 0 : clamp_size(st.st_size), dos};
  return true;
}

bool next_found(Search& s, Found& f) {
  if (s.next_first < s.first.size()) {
    f = s.first[s.next_first++];
    return true;
  }
  if (!s.dir) return false;
  while (dirent* e = ::readdir(s.dir.get())) {
    std::string h = e->d_name;
    if (h == "." || h == "..") continue;
    if (s.named < kNamedOneByOne && ++s.named == kNamedOneByOne && !complete(s.names)) {
      int err = 0;
      give_all(s.names, err);
    }
    std::string dos = name_of(s.names, h, false);
    if (wildcard_match(s.pattern, dos) && entry_found(join(s.names.path, h), h, dos, s.attr, s.root, f, s.names.fd))
      return true;
  }
  named_all(s.names);
  s.dir.reset();
  s.names.fd = -1;
  return false;
}

// The start directory through the drives; a drive of its own when it has no
// DOS path there or one deeper than DOS goes.
void enter_start_directory(const std::string& host_cwd) {
  std::string real = real_path(host_cwd);
  std::string dos = real.empty() ? std::string() : dos_path_of_host(real);
  if (!real.empty() && (dos.empty() || dos.size() > kMaxDirectory)) {
    for (char letter = 'D'; letter <= 'Z'; ++letter)
      if (!drive_exists(letter - 'A' + 1)) {
        mount_drive(letter, parent_of(real));
        break;
      }
    dos = dos_path_of_host(real);
  }
  if (dos.empty() || dos.size() > kMaxDirectory) {
    if (!drives().empty() && !drives().count(cur_drive)) cur_drive = drives().begin()->first;
    return;
  }
  std::string_view rest;
  cur_drive = split_drive(dos, rest);
  drives()[cur_drive].cwd = components_of(dos);
}

}  // namespace

// --- Drives ----------------------------------------------------------------

bool mount_drive(char letter, const std::string& host_folder) {
  uint8_t c = dos_upcase(uint8_t(letter));
  if (c < 'A' || c > 'Z') return false;
  std::string real = real_path(host_folder);
  if (real.empty() || !is_dir(real)) return false;
  drives()[c - 'A' + 1] = Drive{real, {}};
  return true;
}

void unmount_all_drives() {
  drives().clear();
  searches().clear();
  dir_names().clear();
  cur_drive = 3;
}

bool mount_drives(std::string_view mapping, const std::string& host_cwd, bool map_root_as_c,
                  std::string* bad_entry) {
  unmount_all_drives();
  if (map_root_as_c) mount_drive('C', "/");
  bool ok = true;
  std::size_t pos = 0;
  while (pos < mapping.size()) {
    std::size_t comma = mapping.find(',', pos);
    std::string_view item = mapping.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    if (!item.empty()) {
      bool usable = item.size() >= 3 && item[1] == '=' && item[2] == '/' && mount_drive(item[0], std::string(item.substr(2)));
      if (!usable && ok && bad_entry) *bad_entry = std::string(item);
      ok = ok && usable;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  enter_start_directory(host_cwd);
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

// --- Names ---------------------------------------------------------------

std::string upcase_name(std::string_view cp437) {
  std::string s(cp437);
  for (char& c : s) c = char(dos_upcase(uint8_t(c)));
  return s;
}

bool is_valid_83(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  std::size_t dot = n.find('.');
  std::string_view base = n.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!name_char(uint8_t(c))) return false;
  for (char c : ext)
    if (!name_char(uint8_t(c))) return false;
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Both sides in the 11-character form of a directory entry.
  auto expand = [](std::string_view part, std::size_t width, std::string& out) {
    std::size_t k = 0;
    for (char c : part) {
      if (c == '*') {
        while (k < width) { out += '?'; ++k; }
        return true;
      }
      if (k == width) return false;  // too long: names no 8.3 name
      out += c;
      ++k;
    }
    while (k < width) { out += ' '; ++k; }
    return true;
  };
  auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
    if (s == "." || s == "..") { base = s; ext = {}; return; }
    std::size_t dot = s.find('.');
    base = s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  };
  std::string p, n;
  std::string up = upcase_name(pattern);
  std::string_view pb, pe, nb, ne;
  split(up, pb, pe);
  split(name, nb, ne);
  if (!expand(pb, 8, p) || !expand(pe, 3, p)) return false;
  if (!expand(nb, 8, n) || !expand(ne, 3, n)) return false;
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

Resolved resolve_path(std::string_view dos_path, bool wants_new, bool follow_last) {
  Resolved r;
  std::string_view rest;
  int drive = split_drive(dos_path, rest);
  if (drive == 0) drive = cur_drive;
  if (dos_path.empty() || drive < 0 || !drive_exists(drive)) {
    r.error = doserr::kPathNotFound;
    return r;
  }
  std::vector<std::string> comps;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    comps = drives()[drive].cwd;
    if (!rest.empty())
      for (auto& c : split_components(rest)) comps.push_back(c);
  } else {
    comps = split_components(rest.substr(1));
    if (comps.size() == 1 && comps[0].empty()) comps.clear();
  }
  return walk(drive, comps, wants_new, follow_last);
}

// --- Search ----------------------------------------------------------------

void FINDFIRST(std::string_view path, uint8_t attr, SearchRec& s) {
  std::memset(s.Fill, 0, sizeof s.Fill);
  std::size_t cut = path.find_last_of("\\/:");
  std::string_view dir = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
  std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string dirpath(dir);
  if (dirpath.size() > 1 && (dirpath.back() == '\\' || dirpath.back() == '/') &&
      dirpath[dirpath.size() - 2] != ':')
    dirpath.pop_back();
  Resolved r = resolve_path(dirpath.empty() ? std::string_view(".") : std::string_view(dirpath));
  if (r.error || !r.exists || !is_dir(r.host)) {
    DOSERROR = r.error == doserr::kAccessDenied ? doserr::kAccessDenied : doserr::kPathNotFound;
    return;
  }
  // The pattern is a full path as well, held to the same limit.
  if (r.dos.size() + (r.dos.back() == '\\' ? 0 : 1) + pattern.size() > kMaxPath) {
    DOSERROR = doserr::kPathNotFound;
    return;
  }
  Search search;
  search.root = drive_root(r.dos[0] - 'A' + 1);
  search.pattern = std::string(pattern);
  search.attr = attr;
  if (attr != VOLUMEID) {
    if (!open_dir(r.host, search.names)) {
      DOSERROR = doserr::kPathNotFound;
      return;
    }
    DIR* d = ::opendir(r.host.c_str());
    if (!d) {
      DOSERROR = int16_t(dos_error_from_errno(errno, doserr::kPathNotFound));
      return;
    }
    search.dir.reset(d);
    search.names.fd = ::dirfd(d);
    if (components_of(r.dos).size() > 0) {  // a subdirectory has its "." and ".."
      Found f;
      for (const char* dots : {".", ".."})
        if (wildcard_match(pattern, dots) &&
            entry_found(dots[1] ? parent_of(r.host) : r.host, dots, dots, attr, search.root, f))
          search.first.push_back(f);
    }
  }
  Found f;
  if (!next_found(search, f)) {
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  uint32_t id = next_search_id++;
  if (next_search_id == 0) next_search_id = 1;
  s.Fill[0] = 'Z';
  std::memcpy(s.Fill + 1, &id, sizeof id);
  fill_record(s, f);
  auto& all = searches();
  all[id] = std::move(search);
  while (all.size() > kMaxSearches) all.erase(all.begin());
  DOSERROR = 0;
}

void FINDNEXT(SearchRec& s) {
  uint32_t id;
  std::memcpy(&id, s.Fill + 1, sizeof id);
  auto it = searches().find(id);
  Found f;
  if (s.Fill[0] != 'Z' || it == searches().end() || !next_found(it->second, f)) {
    if (it != searches().end()) searches().erase(it);
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  fill_record(s, f);
  DOSERROR = 0;
}

void UNPACKTIME(int32_t packed, DateTime& dt) {
  uint32_t p = uint32_t(packed);
  uint16_t date = uint16_t(p >> 16), time = uint16_t(p);
  dt.Year = uint16_t((date >> 9) + 1980);
  dt.Month = (date >> 5) & 15;
  dt.Day = date & 31;
  dt.Hour = time >> 11;
  dt.Min = (time >> 5) & 63;
  dt.Sec = uint16_t((time & 31) * 2);
}

void PACKTIME(const DateTime& dt, int32_t& packed) {
  uint32_t date = (uint32_t(dt.Year - 1980) << 9) | ((dt.Month & 15u) << 5) | (dt.Day & 31u);
  uint32_t time = (uint32_t(dt.Hour & 31u) << 11) | ((dt.Min & 63u) << 5) | ((dt.Sec / 2u) & 31u);
  packed = int32_t((date << 16) | (time & 0xFFFF));
}

// --- Paths -----------------------------------------------------------------

PStr<79> FEXPAND(std::string_view path) {
  std::string up = upcase_name(path);
  std::string_view rest;
  int drive = split_drive(up, rest);
  if (drive <= 0) drive = cur_drive;
  std::vector<std::string> comps;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute && drive_exists(drive)) comps = drives()[drive].cwd;
  std::vector<std::string> parts = split_components(absolute ? rest.substr(1) : rest);
  bool trailing = parts.back().empty();
  for (auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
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
  std::size_t cut = path.find_last_of("\\:");
  std::size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  dir.assign(path.substr(0, start));
  std::string_view rest = path.substr(start);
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
  if (is_file(path)) return PStr<79>(path);
  std::size_t pos = 0;
  while (pos < dirlist.size()) {
    std::size_t semi = dirlist.find(';', pos);
    std::string d(dirlist.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos));
    if (!d.empty()) {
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
  int d = drive == 0 ? cur_drive : drive;
  if (io_pending()) return;
  auto it = drives().find(d);
  dir.assign(dos_text(d, it == drives().end() ? std::vector<std::string>() : it->second.cwd));
}

void CHDIR(std::string_view path) {
  if (io_pending()) return;
  std::string_view rest;
  int drive = split_drive(path, rest);
  if (drive != 0 && (drive < 0 || !drive_exists(drive))) return io_fail(doserr::kInvalidDrive);
  if (drive != 0 && rest.empty()) {
    cur_drive = drive;
    return;
  }
  Resolved r = resolve_path(path);
  if (r.error || !r.exists || r.null_device || !is_dir(r.host) || r.dos.size() > kMaxDirectory) {
    return io_fail(r.error == doserr::kAccessDenied ? doserr::kAccessDenied : doserr::kPathNotFound);
  }
  if (::faccessat(AT_FDCWD, r.host.c_str(), X_OK, AT_EACCESS) != 0) return io_fail(doserr::kAccessDenied);
  std::string_view drest;
  int d = split_drive(r.dos, drest);
  drives()[d].cwd = components_of(r.dos);
  if (drive != 0) cur_drive = drive;
}

void MKDIR(std::string_view path) {
  if (io_pending()) return;
  Resolved r = resolve_path(path, true);
  if (r.error) return io_fail(r.error);
  if (r.exists) return io_fail(doserr::kAccessDenied);
  // A directory nobody could make current is not made.
  if (r.dos.size() > kMaxDirectory) return io_fail(doserr::kPathNotFound);
  if (::mkdir(r.host.c_str(), 0777) != 0) return io_fail(dos_error_from_errno(errno));
}

void RMDIR(std::string_view path) {
  if (io_pending()) return;
  Resolved r = resolve_path(path);
  if (r.error || !r.exists) return io_fail(r.error == doserr::kFileNotFound ? doserr::kPathNotFound : r.error);
  if (r.null_device || !is_dir(r.host)) return io_fail(doserr::kPathNotFound);
  std::string_view rest;
  int d = split_drive(r.dos, rest);
  if (rest.size() <= 1) return io_fail(doserr::kAccessDenied);  // the root
  for (auto& [n, drv] : drives())
    if (n == d && r.dos == dos_text(n, drv.cwd)) return io_fail(doserr::kCurrentDirectory);
  if (::rmdir(r.host.c_str()) != 0) return io_fail(dos_error_from_errno(errno));
}

// --- Disk space, attributes, delete -------------------------------------------

namespace {
int64_t disk_measure(uint8_t drive, bool free) {
  int d = drive == 0 ? cur_drive : drive;
  auto it = drives().find(d);
  if (it == drives().end()) return -1;
  struct statvfs v;
  if (::statvfs(it->second.root.c_str(), &v) != 0 || v.f_blocks == 0) return -1;
  return int64_t(free ? v.f_bavail : v.f_blocks) * int64_t(v.f_frsize);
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
  struct stat st;
  if (::stat(r.host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  attr = attributes_of(r.host, r.host.substr(r.host.rfind('/') + 1), st);
  return 0;
}

int set_attributes(std::string_view path, uint8_t attr) {
  if (attr & (DIRECTORY | VOLUMEID)) return doserr::kAccessDenied;
  Resolved r = resolve_path(path);
  if (r.error) return r.error;
  if (r.null_device) return doserr::kAccessDenied;
  const char* host = r.host.c_str();
  struct stat st;
  if (::stat(host, &st) != 0) return dos_error_from_errno(errno);
  const mode_t mode = st.st_mode & 07777;
  uint8_t want = attr & kept_bits(st);
  uint8_t kept = stored_bits(r.host).value_or(unstored_bits(st)) & kept_bits(st);
  // Read-only is the owner's write bit; the group's and the others' stay.
  // A directory has none: DOS does not keep anyone out of one.
  mode_t m = S_ISDIR(st.st_mode) ? mode : attr & READONLY ? mode & ~mode_t(S_IWUSR) : mode | S_IWUSR;
  if (want == kept && m == mode) return 0;
  // A link's mode and attributes are its target's: changing them would
  // change a file elsewhere.  Only an ARCHIVE that cannot be kept is let go.
  if (is_link(r.host)) return m != mode || ((want ^ kept) & (HIDDEN | SYSFILE)) ? doserr::kAccessDenied : 0;
  if (want != kept) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", unsigned(want));
    int rc = ::setxattr(host, kDosAttrib, text, std::strlen(text), 0);
    // Its owner may write a read-only file's attribute once the file lets it.
    if (rc != 0 && errno == EACCES && !(mode & S_IWUSR) && ::chmod(host, mode | S_IWUSR) == 0) {
      rc = ::setxattr(host, kDosAttrib, text, std::strlen(text), 0);
      ::chmod(host, mode);
    }
    if (rc != 0 && ((want ^ kept) & (HIDDEN | SYSFILE))) return doserr::kAccessDenied;
  }
  if (m != mode && ::chmod(host, m) != 0) return dos_error_from_errno(errno);
  return 0;
}

int delete_file(std::string_view path) {
  Resolved r = resolve_path(path, false, false);
  if (r.error) return r.error;
  if (r.null_device) return doserr::kAccessDenied;
  // A link goes as a link; its target is neither looked at nor touched.
  if (!is_link(r.host)) {
    uint8_t a = 0;
    if (int e = get_attributes(path, a)) return e;
    if (a & (DIRECTORY | READONLY)) return doserr::kAccessDenied;
  }
  if (::unlink(r.host.c_str()) != 0) return dos_error_from_errno(errno);
  return 0;
}

int rename_file(std::string_view from, std::string_view to) {
  Resolved a = resolve_path(from);
  if (a.error) return a.error;
  Resolved b = resolve_path(to, true);
  if (b.error) return b.error;
  if (a.null_device || b.null_device) return doserr::kAccessDenied;
  if (a.dos.substr(0, 2) != b.dos.substr(0, 2)) return doserr::kNotSameDevice;
  if (b.exists) return doserr::kAccessDenied;
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) return dos_error_from_errno(errno);
  return 0;
}

int dos_error_from_errno(int err, int fallback) {
  switch (err) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return doserr::kPathNotFound;
    case EMFILE: case ENFILE: return doserr::kTooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EEXIST: case ENOTEMPTY:
    case EBUSY:
      return doserr::kAccessDenied;
    case ENOMEM: return doserr::kNotEnoughMemory;
    case EXDEV: return doserr::kNotSameDevice;
    case ENOSPC: case EFBIG: case EDQUOT: return doserr::kDiskWrite;
    case EIO: return doserr::kDiskRead;
    default: return fallback;
  }
}

int dos_write_error_from_errno(int err) {
  return err == EIO ? doserr::kDiskWrite : dos_error_from_errno(err, doserr::kDiskWrite);
}

}  // namespace plat
