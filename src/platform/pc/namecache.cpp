#include "platform/pc/namecache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/pc/dosfs.h"
#include "platform/pc/dosnames.h"
#include "platform/pc/hostpath.h"

namespace plat::dosview {

namespace {
bool operator==(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool operator==(const Stamp& a, const Stamp& b) { return a.ino == b.ino && a.ctime == b.ctime && a.mtime == b.mtime; }
}  // namespace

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

namespace {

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

// Keyed by the directory itself, so every path that leads there agrees.
std::map<std::pair<dev_t, ino_t>, DirNames>& dir_names() {
  static std::map<std::pair<dev_t, ino_t>, DirNames> t;
  return t;
}

// The alias found is given to the host name: the first of its counters that
// the folder has not given yet.
std::string take_alias(const std::string& host_name, NamePairs& t) {
  for (int n = 1;; ++n) {
    std::string name = alias_of(host_name, n);
    if (!t.by_dos(name)) return t.add(host_name, name).dos;
  }
}

Stamp stamp_of(const struct stat& st) { return {st.st_ino, st.st_ctim, st.st_mtim}; }

}  // namespace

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

void forget_names() { dir_names().clear(); }

}  // namespace plat::dosview
