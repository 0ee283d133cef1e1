#include "platform/pc/params.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"

namespace plat {

namespace {
std::string& program_file_override() {
  static std::string p;
  return p;
}
}  // namespace

std::string program_file_host() {
  if (!program_file_override().empty()) return program_file_override();
  // argv[0] may be a bare name found through PATH; the kernel knows the file.
  // Asked once: after the file was replaced (the options block is rewritten
  // that way) the kernel names the old, deleted one.
  static const std::string path = [] {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string s(buf, std::size_t(n));
    const std::string deleted = " (deleted)";
    if (s.size() > deleted.size() && s.compare(s.size() - deleted.size(), deleted.size(), deleted) == 0)
      s.erase(s.size() - deleted.size());
    return s;
  }();
  return path;
}

void set_program_file_host(const std::string& host_path) { program_file_override() = host_path; }

std::string host_file_beside_program(std::string_view cp437_name) {
  const std::string program = program_file_host();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos || cp437_name.empty()) return {};
  const std::string folder = program.substr(0, slash + 1);
  auto regular = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  // The name as spelled needs no listing (a folder may be searchable only).
  const std::string spelled = cp437_to_utf8(cp437_name);
  if (spelled.find('/') != std::string::npos) return {};
  if (regular(folder + spelled)) return folder + spelled;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  // Of several spellings the first in byte order, the same in every run.
  const std::string wanted = upcase_name(cp437_name);
  std::string found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (upcase_name(utf8_to_cp437(name)) != wanted || (!found.empty() && name >= found)) continue;
    if (regular(folder + name)) found = name;
  }
  ::closedir(dir);
  return found.empty() ? std::string() : folder + found;
}

uint16_t PARAMCOUNT() {
  const auto& a = program_arguments();
  return a.empty() ? 0 : uint16_t(a.size() - 1);
}

PStr<255> PARAMSTR(uint16_t i) {
  if (i == 0) {
    if (machine().dos_major < 3) return {};  // DOS 2 does not hand the program its path
    std::string host = program_file_host();
    return host.empty() ? PStr<255>() : PStr<255>(dos_path_of_host(host));
  }
  const auto& a = program_arguments();
  if (i >= a.size()) return {};
  return PStr<255>(utf8_to_cp437(a[i]));
}

}  // namespace plat
