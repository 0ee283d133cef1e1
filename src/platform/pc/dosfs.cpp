#include "platform/pc/dosfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <ctime>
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

struct Entry {
  std::string host;  // host name
  std::string dos;   // 8.3 name, upper case
};

// The DOS names one host directory has been given during this run.  A name,
// once given, keeps meaning its host name even when that entry is gone, so a
// newcomer beside it never takes it over.
struct DirNames {
  std::map<std::string, std::string> dos_of;   // host name -> DOS name
  std::map<std::string, std::string> host_of;  // DOS name -> host name
  void give(const std::string& host, const std::string& dos) {
    dos_of[host] = dos;
    host_of[dos] = host;
  }
};

// Keyed by the directory itself, so every path that leads there agrees.
std::map<std::pair<dev_t, ino_t>, DirNames>& dir_names() {
  static std::map<std::pair<dev_t, ino_t>, DirNames> t;
  return t;
}

// A host name's own 8.3 name, upper case; empty when it has none.
std::string own_name(const std::string& host_name) {
  auto cp = host_to_cp437(host_name);
  if (!cp) return {};
  std::string up = upcase_name(*cp);
  return is_valid_83(up) ? up : std::string();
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
std::string alias_for(const std::string& host_name, const DirNames& given) {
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
    if (!given.host_of.count(name)) return name;
  }
}

// The DOS names of the entries a host directory has now, in host byte order.
// Names it has not had before are given theirs: a valid 8.3 name keeps it
// unless it is taken (of names that differ only in case, the first in byte
// order has it), every other name gets its alias.  names: the directory's
// table, with the names of entries that are gone.
int map_directory(const std::string& host_dir, std::vector<Entry>& out, const DirNames** names = nullptr) {
  out.clear();
  DIR* d = ::opendir(host_dir.c_str());
  if (!d) return dos_error_from_errno(errno, doserr::kPathNotFound);
  struct stat st;
  if (::fstat(::dirfd(d), &st) != 0) {
    int e = dos_error_from_errno(errno, doserr::kPathNotFound);
    ::closedir(d);
    return e;
  }
  std::vector<std::string> hosts;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") hosts.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(hosts.begin(), hosts.end());
  DirNames& t = dir_names()[{st.st_dev, st.st_ino}];
  // A holder that is gone leaves its own 8.3 name to a case variant of it (a
  // file written again as "README.TXT" after "readme.txt"); an alias stays.
  auto free_for = [&](const std::string& up) {
    auto held = t.host_of.find(up);
    if (held == t.host_of.end()) return true;
    if (std::binary_search(hosts.begin(), hosts.end(), held->second) || own_name(held->second) != up) return false;
    t.dos_of.erase(held->second);
    return true;
  };
  for (auto& h : hosts)
    if (!t.dos_of.count(h)) {
      std::string up = own_name(h);
      if (!up.empty() && free_for(up)) t.give(h, up);
    }
  for (auto& h : hosts)
    if (!t.dos_of.count(h)) t.give(h, alias_for(h, t));
  out.reserve(hosts.size());
  for (auto& h : hosts) out.push_back({h, t.dos_of[h]});
  if (names) *names = &t;
  return 0;
}

// A name as typed, in the form it is looked up with; "FOO." is "FOO".
std::string lookup_form(std::string_view typed) {
  std::string up = upcase_name(typed);
  if (up.size() > 1 && up.back() == '.' && up.find('.') == up.size() - 1) up.pop_back();
  return up;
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

std::string dos_text(int drive, const std::vector<std::string>& comps) {
  std::string s(1, char('A' + drive - 1));
  s += ":\\";
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i) s += '\\';
    s += comps[i];
  }
  return s;
}

uint8_t attributes_of(const std::string& host_name, const struct stat& st) {
  uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= DIRECTORY;
  else if (S_ISREG(st.st_mode)) a |= ARCHIVE;
  else a |= SYSFILE;
  if (!host_name.empty() && host_name[0] == '.' && host_name != "." && host_name != "..") a |= HIDDEN;
  if (!S_ISDIR(st.st_mode)) {
    mode_t w = st.st_uid == ::geteuid() ? S_IWUSR : st.st_gid == ::getegid() ? S_IWGRP : S_IWOTH;
    if (!(st.st_mode & w)) a |= READONLY;
  }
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
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    bool last = i + 1 == comps.size();
    const std::string& c = comps[i];
    if (c.empty() || c == ".") {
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
    std::string want = lookup_form(c);
    const DirNames* names = nullptr;
    if (int e = map_directory(host, entries, &names)) { r.error = e; return r; }
    auto given = names->host_of.find(want);
    bool live = given != names->host_of.end() &&
                std::binary_search(entries.begin(), entries.end(), Entry{given->second, want},
                                   [](const Entry& a, const Entry& b) { return a.host < b.host; });
    if (!live) {
      if (!last) { r.error = doserr::kPathNotFound; return r; }
      if (given == names->host_of.end() && (has_wildcards(want) || !is_valid_83(want))) {
        r.error = wants_new ? doserr::kPathNotFound : doserr::kFileNotFound;
        return r;
      }
      r.exists = false;
      // A name given to an entry that is gone still means that host name.
      r.new_name = given != names->host_of.end() ? given->second
                                                 : cp437_to_utf8(c.back() == '.' ? c.substr(0, c.size() - 1) : c);
      if (!wants_new) { r.error = doserr::kFileNotFound; }
      host = join(host, r.new_name);
      dos.push_back(want);
      break;
    }
    host = join(host, given->second);
    dos.push_back(want);
    hosts.push_back(host);
    if (!last && !is_dir(host)) { r.error = doserr::kPathNotFound; return r; }
    if (last) r.exists = true;
  }
  if (comps.empty()) r.exists = true;
  // Nothing reaches outside the drive's folder, not even through a link.
  bool entry_only = r.exists && !follow_last && !comps.empty() && is_link(host);
  std::string check = r.exists && !entry_only ? host : host.substr(0, host.rfind('/') == 0 ? 1 : host.rfind('/'));
  std::string real = real_path(check);
  if (real.empty() || !inside(real, d.root)) {
    if (r.exists || !real.empty()) { r.error = doserr::kAccessDenied; }
    else if (!r.error) r.error = doserr::kPathNotFound;
  }
  r.host = host;
  r.dos = dos_text(drive, dos);
  return r;
}

struct Found {
  uint8_t attr;
  int32_t time;
  int32_t size;
  std::string name;
};

struct Search {
  std::vector<Found> found;
  std::size_t next = 0;
};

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

bool mount_drives(std::string_view mapping, const std::string& host_cwd, bool map_root_as_c) {
  unmount_all_drives();
  if (map_root_as_c) mount_drive('C', "/");
  bool ok = true;
  std::size_t pos = 0;
  while (pos <= mapping.size() && !mapping.empty()) {
    std::size_t comma = mapping.find(',', pos);
    std::string_view item = mapping.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    if (!item.empty()) {
      if (item.size() < 3 || item[1] != '=' || !mount_drive(item[0], std::string(item.substr(2)))) ok = false;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  // The start directory is the host's, through the drive that holds it best.
  std::string real = real_path(host_cwd);
  int best = 0;
  std::size_t best_len = 0;
  for (auto& [n, d] : drives())
    if (!real.empty() && inside(real, d.root) && (best == 0 || d.root.size() > best_len)) {
      best = n;
      best_len = d.root.size();
    }
  if (best) {
    cur_drive = best;
    std::string dos = dos_path_of_host(real);
    std::string_view rest;
    split_drive(dos, rest);
    auto comps = split_components(rest.substr(1));
    if (comps.size() == 1 && comps[0].empty()) comps.clear();
    drives()[best].cwd = comps;
  } else if (!drives().empty() && !drives().count(cur_drive)) {
    cur_drive = drives().begin()->first;
  }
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
  if (real.empty()) return {};
  int best = 0;
  std::size_t best_len = 0;
  for (auto& [n, d] : drives())
    if (inside(real, d.root) && (best == 0 || d.root.size() > best_len)) {
      best = n;
      best_len = d.root.size();
    }
  if (!best) return {};
  const std::string& root = drives()[best].root;
  std::string rest = real.substr(root == "/" ? 1 : root.size() + (real.size() > root.size() ? 1 : 0));
  std::vector<std::string> comps;
  std::string host = root;
  std::vector<Entry> entries;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    std::size_t slash = rest.find('/', pos);
    std::string name = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (map_directory(host, entries)) return {};
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.host == name; });
    if (it == entries.end()) return {};
    comps.push_back(it->dos);
    host = join(host, name);
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return dos_text(best, comps);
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
  std::string_view rest;
  int drive = split_drive(dos_path, rest);
  if (drive == 0) drive = cur_drive;
  Resolved r;
  if (drive < 0 || !drive_exists(drive)) {
    r.error = doserr::kPathNotFound;
    return r;
  }
  std::vector<std::string> comps;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    comps = drives()[drive].cwd;
    for (auto& c : split_components(rest)) comps.push_back(c);
  } else {
    comps = split_components(rest.substr(1));
  }
  while (!comps.empty() && comps.back().empty() && comps.size() > 1) comps.pop_back();
  if (comps.size() == 1 && comps[0].empty()) comps.clear();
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
  Search search;
  // Hidden, system and directory entries only when the mask asks for them.
  auto wanted = [&](uint8_t a) { return (a & (HIDDEN | SYSFILE | DIRECTORY) & ~attr) == 0; };
  auto add = [&](const std::string& host, const std::string& host_name, const std::string& dos) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return;
    uint8_t a = attributes_of(host_name, st);
    if (!wanted(a) || !wildcard_match(pattern, dos)) return;
    search.found.push_back({a, packed_time_of(st.st_mtime), S_ISDIR(st.st_mode) ? 0 : clamp_size(st.st_size), dos});
  };
  if (attr != VOLUMEID) {
    std::string_view rest;
    split_drive(r.dos, rest);
    if (rest.size() > 1) {  // a subdirectory has its "." and ".."
      add(r.host, ".", ".");
      add(r.host.substr(0, r.host.rfind('/') == 0 ? 1 : r.host.rfind('/')), "..", "..");
    }
    std::vector<Entry> entries;
    if (int e = map_directory(r.host, entries)) {
      DOSERROR = int16_t(e);
      return;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.dos < b.dos; });
    for (auto& e : entries) add(join(r.host, e.host), e.host, e.dos);
  }
  if (search.found.empty()) {
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  uint32_t id = next_search_id++;
  if (next_search_id == 0) next_search_id = 1;
  s.Fill[0] = 'Z';
  std::memcpy(s.Fill + 1, &id, sizeof id);
  fill_record(s, search.found[0]);
  search.next = 1;
  auto& all = searches();
  all[id] = std::move(search);
  while (all.size() > kMaxSearches) all.erase(all.begin());
  DOSERROR = 0;
}

void FINDNEXT(SearchRec& s) {
  uint32_t id;
  std::memcpy(&id, s.Fill + 1, sizeof id);
  auto it = searches().find(id);
  if (s.Fill[0] != 'Z' || it == searches().end() || it->second.next >= it->second.found.size()) {
    if (it != searches().end()) searches().erase(it);
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  fill_record(s, it->second.found[it->second.next++]);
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
  return PStr<79>(s);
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
    return !r.error && r.exists && !is_dir(r.host);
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
  if (r.error || !r.exists || !is_dir(r.host)) {
    return io_fail(r.error == doserr::kAccessDenied ? doserr::kAccessDenied : doserr::kPathNotFound);
  }
  if (::access(r.host.c_str(), X_OK) != 0) return io_fail(doserr::kAccessDenied);
  std::string_view drest;
  int d = split_drive(r.dos, drest);
  auto comps = split_components(drest.substr(1));
  if (comps.size() == 1 && comps[0].empty()) comps.clear();
  drives()[d].cwd = comps;
  if (drive != 0) cur_drive = drive;
}

void MKDIR(std::string_view path) {
  if (io_pending()) return;
  Resolved r = resolve_path(path, true);
  if (r.error) return io_fail(r.error);
  if (r.exists) return io_fail(doserr::kAccessDenied);
  if (::mkdir(r.host.c_str(), 0777) != 0) return io_fail(dos_error_from_errno(errno));
}

void RMDIR(std::string_view path) {
  if (io_pending()) return;
  Resolved r = resolve_path(path);
  if (r.error || !r.exists) return io_fail(r.error == doserr::kFileNotFound ? doserr::kPathNotFound : r.error);
  if (!is_dir(r.host)) return io_fail(doserr::kPathNotFound);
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
  if (path.empty()) return doserr::kPathNotFound;
  Resolved r = resolve_path(path);
  if (r.error) return r.error;
  struct stat st;
  if (::stat(r.host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  attr = attributes_of(r.host.substr(r.host.rfind('/') + 1), st);
  return 0;
}

int set_attributes(std::string_view path, uint8_t attr) {
  if (attr & (DIRECTORY | VOLUMEID)) return doserr::kAccessDenied;
  Resolved r = resolve_path(path);
  if (r.error) return r.error;
  struct stat st;
  if (::stat(r.host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  // Only read-only has a host counterpart: the write permissions.
  mode_t m = st.st_mode & 07777;
  if (attr & READONLY) m &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else if (!S_ISDIR(st.st_mode) && !(m & S_IWUSR)) m |= S_IWUSR;
  if (m == (st.st_mode & 07777)) return 0;
  // A link's mode is its target's: changing it would change a file elsewhere.
  if (is_link(r.host)) return doserr::kAccessDenied;
  if (::chmod(r.host.c_str(), m) != 0) return dos_error_from_errno(errno);
  return 0;
}

int delete_file(std::string_view path) {
  Resolved r = resolve_path(path, false, false);
  if (r.error) return r.error;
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

}  // namespace plat
