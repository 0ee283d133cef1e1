/*
 * Makes uniquely named files and records their paths in a fixed table, so cleanup on the way out
 * needs no allocation or directory scan. A caller forgets a file once it is renamed or removed.
 * Files of a dead process are in no table, so a directory scan finds them by name, owner and age.
 */
#include "platform/tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace plat {

namespace {

constexpr char kPrefix[] = ".zentrix-";
constexpr std::size_t kPrefixLen = sizeof kPrefix - 1;
constexpr std::size_t kRandomLen = 6;  // mkstemp's XXXXXX

// Plain data, so that a signal handler may walk it: a slot is filled before
// it is marked used and unmarked before it is reused.
struct Slot {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
Slot slots[16];

// The prefix has 9 characters, so only 15-character names such as .zentrix-a1B2c3 pass.
bool ours(const char* name) {
  if (std::strncmp(name, kPrefix, kPrefixLen) != 0 || std::strlen(name) != kPrefixLen + kRandomLen) return false;
  for (const char* p = name + kPrefixLen; *p; ++p) {
    char c = *p;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

int make_temporary_file(const std::string& dir, std::string& path) {
  std::string buf = dir;
  if (buf.empty() || buf.back() != '/') buf += '/';
  buf += kPrefix;
  buf.append(kRandomLen, 'X');
  // mkostemp overwrites the X's in buf with the chosen name, so path is set only after it
  // succeeds.
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  path = buf;
  if (buf.size() < PATH_MAX)
    for (Slot& s : slots)
      if (!s.used) {
        std::memcpy(s.path, buf.c_str(), buf.size() + 1);
        s.used = 1;
        break;
      }
  return fd;
}

void forget_temporary_file(const std::string& path) {
  for (Slot& s : slots)
    if (s.used && path == s.path) {
      s.used = 0;
      return;
    }
}

void remove_temporary_files() {
  for (Slot& s : slots)
    if (s.used) {
      ::unlink(s.path);
      s.used = 0;
    }
}

void remove_stale_temporary_files(const std::string& dir, int older_than_s) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    if (!ours(e->d_name)) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // With a limit of 60, a file 60 seconds old stays and one of 61 goes.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime <= older_than_s) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace plat
