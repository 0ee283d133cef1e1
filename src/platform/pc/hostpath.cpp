/*
 * Host paths are joined, cut and compared as plain strings; only is_dir, is_link and real_path ask
 * the file system, and a path that does not exist gives false or an empty string there.
 */
#include "platform/pc/hostpath.h"

#include <sys/stat.h>

#include <cstdlib>

namespace plat::dosview {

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

// The character after root must be a slash, so /home/ab is not inside /home/a. The root "/" ends
// in its own slash and needs the separate test.
bool inside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

}  // namespace plat::dosview
