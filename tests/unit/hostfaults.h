// What the host does to a program that the tests cannot wait for: a write
// that fails part way (a file size limit), a full or a plain small file
// system (a tmpfs or ramfs of its own, where the machine lets the test mount
// one), and a user without root's rights.
#pragma once
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// Writes beyond limit bytes of any file fail with EFBIG while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    l.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_)(int) = nullptr;
};

// A file system of its own in a fresh folder: "tmpfs" with a size option
// ("size=64k"), or "ramfs", which keeps no extended attributes of users.
class SmallMount {
 public:
  SmallMount(const char* type, const char* options) {
    std::string t = (std::filesystem::temp_directory_path() / "zentrix-mount-XXXXXX").string();
    if (!::mkdtemp(t.data())) return;
    path_ = t;
    mounted_ = ::mount(type, path_.c_str(), type, 0, options) == 0;
  }
  ~SmallMount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// The user the rights tests run as: nobody when the tests run as root.
inline constexpr uid_t kNobody = 65534;

// Runs body in a child process as a user without root's rights (root drops
// to nobody there, as setpriv does) and hands back what it found; nothing
// when the child failed.
inline std::optional<std::vector<int>> as_plain_user(const std::function<std::vector<int>()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(3);
    std::vector<int> found = body();
    for (int v : found)
      if (::write(fds[1], &v, sizeof v) != ssize_t(sizeof v)) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::vector<int> found;
  int v;
  while (::read(fds[0], &v, sizeof v) == ssize_t(sizeof v)) found.push_back(v);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return found;
}

// The temporary files of a replacement in a host folder.
inline int temporary_files(const std::string& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zentrix-", 0) == 0) ++n;
  return n;
}

}  // namespace testutil
