#include "platform/pc/dosattr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/pc/dosfs.h"
#include "platform/pc/hostpath.h"

namespace plat::dosview {

namespace {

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

}  // namespace

uint8_t attributes_of(const std::string& host, const std::string& host_name, const struct stat& st) {
  uint8_t a = stored_bits(host).value_or(unstored_bits(st)) & kept_bits(st);
  if (dot_name(host_name)) a |= HIDDEN;
  // A folder's mode keeps nobody out of it the way READONLY keeps a file.
  if (S_ISDIR(st.st_mode)) return a | DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= READONLY;
  return a;
}

int host_attributes(const std::string& host, uint8_t& attr) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  attr = attributes_of(host, host.substr(host.rfind('/') + 1), st);
  return 0;
}

int set_host_attributes(const std::string& path, uint8_t attr) {
  const char* host = path.c_str();
  struct stat st;
  if (::stat(host, &st) != 0) return dos_error_from_errno(errno);
  const mode_t mode = st.st_mode & 07777;
  uint8_t want = attr & kept_bits(st);
  uint8_t kept = stored_bits(path).value_or(unstored_bits(st)) & kept_bits(st);
  // Read-only is the owner's write bit; the group's and the others' stay.
  // A directory has none: DOS does not keep anyone out of one.
  mode_t m = S_ISDIR(st.st_mode) ? mode : attr & READONLY ? mode & ~mode_t(S_IWUSR) : mode | S_IWUSR;
  if (want == kept && m == mode) return 0;
  // A link's mode and attributes are its target's: changing them would
  // change a file elsewhere.  Only an ARCHIVE that cannot be kept is let go.
  if (is_link(path)) return m != mode || ((want ^ kept) & (HIDDEN | SYSFILE)) ? doserr::kAccessDenied : 0;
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

}  // namespace plat::dosview
