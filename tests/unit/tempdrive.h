// A temporary host folder mounted as drive C: and made current, removed with
// everything in it at the end of the test.  Tests never see other host files.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc/dosfs.h"

namespace testutil {

class TempDrive {
 public:
  explicit TempDrive(char letter = 'C') {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zentrix-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    root_ = tmpl;
    plat::unmount_all_drives();
    plat::mount_drive(letter, root_);
    plat::CHDIR(std::string(1, letter) + ":\\");
  }
  ~TempDrive() {
    plat::unmount_all_drives();
    std::error_code ec;
    // Read-only files and folders must not keep the tree alive.
    // Links are skipped: one may point to itself or out of the folder.
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
      if (!e.is_symlink(ec)) ::chmod(e.path().c_str(), e.is_directory(ec) ? 0755 : 0644);
    std::filesystem::remove_all(root_, ec);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& root() const { return root_; }
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  // A host file with the given bytes; folders on the way are made.
  void file(const std::string& rel, const std::string& bytes = "") const {
    std::filesystem::path p = host(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void dir(const std::string& rel) const { std::filesystem::create_directories(host(rel)); }
  std::string read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }
  // The entry itself, also a symbolic link, whatever it points to.
  bool has_entry(const std::string& rel) const {
    struct stat st;
    return ::lstat(host(rel).c_str(), &st) == 0;
  }
  // Permission bits, of what a link points to; -1 when there is nothing.
  mode_t mode(const std::string& rel) const {
    struct stat st;
    return ::stat(host(rel).c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
  }

 private:
  std::string root_;
};

}  // namespace testutil
