#include "platform/pc/hostfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/pc/dosfs.h"

namespace plat {

namespace {
int errno_code(int fallback) { return dos_error_from_errno(errno, fallback); }

int write_errno() { return dos_write_error_from_errno(errno); }
}  // namespace

HostFile::~HostFile() { discard(); }

void HostFile::reset_state() {
  fd_ = -1;
  target_.clear();
  original_ = {};
  existed_ = emptied_ = writable_ = null_ = keep_links_ = false;
  failure_ = 0;
}

int HostFile::open_existing(std::string_view dos_name, bool for_writing) {
  discard();
  Resolved r = resolve_path(dos_name);
  if (r.error) return r.error;
  if (r.null_device) return open_null();
  return open_file(r.host, for_writing);
}

int HostFile::open_host(const std::string& host_path, bool for_writing, bool keep_links) {
  discard();
  if (host_path.empty()) return doserr::kFileNotFound;
  keep_links_ = keep_links;
  return open_file(host_path, for_writing);
}

// An existing regular file; for writing only when it is not read-only (not
// even for root) and the host lets this user write it.
int HostFile::open_file(const std::string& host, bool for_writing) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return errno_code(doserr::kFileNotFound);
  if (!S_ISREG(st.st_mode)) return doserr::kAccessDenied;
  // A running executable may answer ETXTBSY: it is replaced, never written into.
  if (for_writing && (!(st.st_mode & S_IWUSR) ||
                      (::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0 && errno != ETXTBSY)))
    return doserr::kAccessDenied;
  // Without waiting: a FIFO or a device put in its place since the stat must
  // not hang the open, and is refused as above.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno_code(doserr::kAccessDenied);
  int e = ::fstat(fd, &original_) != 0 ? errno_code(doserr::kDiskRead)
          : !S_ISREG(original_.st_mode)   ? doserr::kAccessDenied
                                          : 0;
  if (e) {
    ::close(fd);
    return e;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  target_ = replacement_target(host);
  existed_ = true;
  writable_ = for_writing;
  return 0;
}

int HostFile::open_null() {
  int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno_code(doserr::kAccessDenied);
  fd_ = fd;
  null_ = writable_ = true;
  return 0;
}

int HostFile::create(std::string_view dos_name) {
  discard();
  Resolved r = resolve_path(dos_name, true);
  if (r.error) return r.error;
  if (r.null_device) return open_null();
  return create_file(r.host, r.exists);
}

int HostFile::create_host(const std::string& host_path, bool keep_links) {
  discard();
  if (host_path.empty()) return doserr::kPathNotFound;
  keep_links_ = keep_links;
  struct stat st;
  return create_file(host_path, ::lstat(host_path.c_str(), &st) == 0);
}

// Emptied at once as far as the program sees; the old content stays on
// disk until close puts the new one in its place.
int HostFile::create_file(const std::string& host, bool exists) {
  if (exists) {
    if (int e = open_file(host, true)) return e;
    emptied_ = true;
  } else {
    target_ = host;
    writable_ = true;
  }
  return make_writable();
}

int HostFile::failed(int code) {
  if (!failure_) failure_ = code;
  return code;
}
// The first write that changes something: a temporary file beside the
// target takes the content.
int HostFile::make_writable() {
  if (repl_.active()) return 0;
  if (!writable_) return doserr::kAccessDenied;
  if (failure_) return failure_;
  struct stat now;
  if (keep_links_ && existed_ && ::fstat(fd_, &now) == 0 && now.st_nlink > 1) return doserr::kAccessDenied;
  return repl_.begin(target_, existed_ && !emptied_ ? fd_ : -1);
}

// True when the file holds these bytes at pos already.
bool HostFile::holds(int64_t pos, const void* buf, std::size_t n) {
  char chunk[4096];
  const char* want = static_cast<const char*>(buf);
  for (std::size_t done = 0; done < n;) {
    std::size_t k = std::min(n - done, sizeof chunk);
    std::size_t got = 0;
    if (read_at(pos + int64_t(done), chunk, k, got) != 0 || got != k || std::memcmp(chunk, want + done, k) != 0)
      return false;
    done += k;
  }
  return true;
}

int HostFile::close() {
  int err = failure_;
  if (repl_.active() && !err) err = repl_.commit(target_, existed_ ? &original_ : nullptr, fd_, keep_links_);
  repl_.drop();
  if (fd_ >= 0) ::close(fd_);
  reset_state();
  return err;
}

bool with_invoker_rights(const std::function<bool()>& body) {
  uid_t real, effective, saved;
  if (::getresuid(&real, &effective, &saved) != 0 || real == effective) return false;
  if (::seteuid(real) != 0) return false;
  struct Back {
    uid_t uid;
    // The saved set-user-ID allows it; running on with the wrong rights would not do.
    ~Back() {
      if (::seteuid(uid) != 0) std::abort();
    }
  } back{effective};
  return body();
}

void HostFile::discard() {
  repl_.drop();
  if (fd_ >= 0) ::close(fd_);
  reset_state();
}

int HostFile::read_at(int64_t pos, void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  int fd = repl_.active() ? repl_.fd() : fd_;
  if (fd < 0) return doserr::kNotOpen;
  while (got < n) {
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + got, n - got, off_t(pos + int64_t(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno_code(doserr::kDiskRead);
    }
    if (r == 0) break;
    got += std::size_t(r);
  }
  return 0;
}

int HostFile::write_at(int64_t pos, const void* buf, std::size_t n) {
  if (null_) return 0;
  if (failure_) return failure_;
  // Bytes the file holds already need no replacement.
  if (!repl_.active() && existed_ && !emptied_ && holds(pos, buf, n)) return 0;
  if (int e = make_writable()) return failed(e);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(repl_.fd(), static_cast<const char*>(buf) + done, n - done, off_t(pos + int64_t(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return failed(write_errno());
    }
    done += std::size_t(r);
  }
  return 0;
}

int HostFile::size(int64_t& out) {
  int fd = repl_.active() ? repl_.fd() : fd_;
  struct stat st;
  if (fd < 0) return doserr::kNotOpen;
  if (::fstat(fd, &st) != 0) return errno_code(doserr::kDiskRead);
  out = st.st_size;
  return 0;
}

int HostFile::truncate_at(int64_t pos) {
  if (null_) return 0;
  if (failure_) return failure_;
  int64_t now = 0;
  if (!repl_.active() && existed_ && !emptied_ && size(now) == 0 && now == pos) return 0;
  if (int e = make_writable()) return failed(e);
  if (::ftruncate(repl_.fd(), off_t(pos)) != 0) return failed(write_errno());
  return 0;
}

}  // namespace plat
