/*
 * Collects a file's new content in a temporary file in the target's folder, then puts it in place
 * with a single rename. begin opens that file, filled from a descriptor if one is given; the
 * caller writes through fd(), and commit sets owner, mode and attributes, syncs, checks the target
 * again and renames. A commit that returns before the rename leaves the temporary file active,
 * until drop, another begin or the destructor removes it.
 */
#include "platform/pc/replacement.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pc/dosfs.h"
#include "platform/tempfile.h"

namespace plat {

namespace {
mode_t default_mode() {
  // The mask can be read only by setting one, so it is put back at once; a mask of 022 gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int errno_code(int fallback) { return dos_error_from_errno(errno, fallback); }

int write_errno() { return dos_write_error_from_errno(errno); }

std::string folder_of(const std::string& host) {
  std::size_t slash = host.rfind('/');
  // "/a" gives "/", "/x/a" gives "/x", and a bare "a" gives ".". The rename in commit needs both
  // names on one file system.
  return slash == std::string::npos ? std::string(".") : host.substr(0, slash == 0 ? 1 : slash);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Copies the bytes of one descriptor into another from the start; 0 or a DOS error.
int copy_content(int from, int to) {
  char chunk[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(from, chunk, sizeof chunk, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_code(doserr::kDiskRead);
    }
    if (n == 0) break;
    // pwrite may take fewer bytes than asked, so the rest is offered again from where it stopped.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::pwrite(to, chunk + done, size_t(n - done), at + done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return write_errno();
      }
      done += w;
    }
    at += n;
  }
  // Cuts off the tail when the destination was longer, as a linked file written back into may be.
  if (::ftruncate(to, at) != 0) return write_errno();
  return 0;
}

void copy_extended_attributes(int from, int to) {
  ssize_t n = ::flistxattr(from, nullptr, 0);
  if (n <= 0) return;
  std::vector<char> names(std::size_t(n) + 1, '\0');
  n = ::flistxattr(from, names.data(), names.size() - 1);
  if (n <= 0) return;
  std::vector<char> value;
  for (const char* p = names.data(); p < names.data() + n; p += std::strlen(p) + 1) {
    ssize_t v = ::fgetxattr(from, p, nullptr, 0);
    if (v < 0) continue;
    // The spare byte keeps the size above zero for an empty value; with size 0 fgetxattr would
    // only report the length.
    value.resize(std::size_t(v) + 1);
    v = ::fgetxattr(from, p, value.data(), value.size());
    // What the process may not set (another's security label) stays behind.
    if (v >= 0) (void)::fsetxattr(to, p, value.data(), std::size_t(v), 0);
  }
}
}  // namespace

// Where the replacement goes: the file a link names, so the link stays.
std::string replacement_target(const std::string& host) {
  char* r = ::realpath(host.c_str(), nullptr);
  // A file that does not exist yet cannot be resolved and keeps its name as given.
  if (!r) return host;
  std::string s(r);
  std::free(r);
  return s;
}

int Replacement::begin(const std::string& target, int from) {
  drop();
  int t = make_temporary_file(folder_of(target), path_);
  if (t < 0) return errno_code(doserr::kAccessDenied);
  fd_ = t;
  if (from >= 0)
    if (int e = copy_content(from, fd_)) {
      drop();
      return e;
    }
  return 0;
}

int Replacement::commit(const std::string& target, const struct stat* original, int from, bool keep_links) {
  if (original) {
    // Without the right to give the file away, at least the group is tried.
    if (::fchown(fd_, original->st_uid, original->st_gid) != 0) (void)::fchown(fd_, uid_t(-1), original->st_gid);
    // A set-user-ID or set-group-ID program must not change hands.
    struct stat made;
    if ((original->st_mode & (S_ISUID | S_ISGID)) &&
        (::fstat(fd_, &made) != 0 || made.st_uid != original->st_uid || made.st_gid != original->st_gid))
      return doserr::kAccessDenied;
    // Comes after fchown, which can clear the set-ID bits.
    if (::fchmod(fd_, original->st_mode & 07777) != 0) return write_errno();
    copy_extended_attributes(from, fd_);
  } else if (::fchmod(fd_, default_mode()) != 0) {
    return write_errno();
  }
  // The content reaches the disk before the name points to it.
  if (::fsync(fd_) != 0) return write_errno();
  if (original) {
    // Deleted, renamed or replaced meanwhile: what the program wrote does
    // not bring the old file back, nor does it go over another one.
    struct stat now;
    // lstat does not follow links, so a symbolic link now standing at the name counts as another
    // file.
    if (::lstat(target.c_str(), &now) != 0 || !same_file(now, *original)) return doserr::kFileNotFound;
    if (now.st_nlink > 1) {
      if (keep_links) return doserr::kAccessDenied;
      int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return errno_code(doserr::kAccessDenied);
      int e = copy_content(fd_, fd);
      if (!e && ::fsync(fd) != 0) e = write_errno();
      ::close(fd);
      return e;
    }
  }
  if (::rename(path_.c_str(), target.c_str()) != 0) return write_errno();
  forget_temporary_file(path_);
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  return 0;
}

void Replacement::drop() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  forget_temporary_file(path_);
  fd_ = -1;
  path_.clear();
}

}  // namespace plat
