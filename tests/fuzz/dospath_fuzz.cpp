// Feeds arbitrary bytes as DOS paths to the path services: FEXPAND, FSPLIT,
// the name lookup behind every file operation, the attributes and the
// directory search.  Whatever the path, nothing crashes, no result is
// longer than DOS allows, and nothing found lies outside its drive's folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzzordner.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/term/headless.h"

namespace {

std::string ordner;  // the host folder behind drive C:; D: is its folder "d"

void datei(const std::string& rel) {
  std::FILE* f = std::fopen((ordner + "/" + rel).c_str(), "wb");
  if (!f) std::abort();
  std::fclose(f);
}
void verzeichnis(const std::string& rel) {
  if (::mkdir((ordner + "/" + rel).c_str(), 0755) != 0) std::abort();
}

// realpath follows symbolic links, so the result shows where a path really leads. An empty string
// means it could not be resolved, for example because nothing exists there.
std::string real(const std::string& p) {
  char* r = ::realpath(p.c_str(), nullptr);
  if (!r) return {};
  std::string s(r);
  std::free(r);
  return s;
}

// The character after the root must be a slash, as a matching prefix is not enough: with root
// "/tmp/a", the path "/tmp/ab" agrees in the first six characters but has 'b' at index 6 and lies
// outside.
bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

void pruefe_aufloesung(std::string_view path, bool neu) {
  plat::Resolved r = plat::resolve_path(path, neu);
  if (r.error) return;
  if (r.dos.size() > plat::kMaxPath || r.dos.size() < 3 || r.dos[1] != ':' || r.dos[2] != '\\') std::abort();
  if (r.null_device) return;
  std::string root = plat::drive_root(r.dos[0] - 'A' + 1);
  // realpath fails on a name that does not exist yet, so for such a name the folder it would go
  // into is checked instead.
  std::string here = r.exists ? r.host : r.host.substr(0, r.host.rfind('/'));
  std::string wo = real(here);
  if (root.empty() || (!wo.empty() && !inside(wo, root))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ordner = fuzz_ordner();
  verzeichnis("games");
  verzeichnis("games/save");
  verzeichnis("Long Folder Name");
  verzeichnis("d");
  verzeichnis("d/sub");
  datei("README.TXT");
  datei("readme.txt");
  datei("Long File Name.text");
  datei(".hidden");
  datei("nul");
  datei("games/save/game1.sav");
  datei("d/sub/x.dat");
  // A way out of the drive: a result that follows this link has its real place under /etc, and
  // pruefe_aufloesung aborts on it.
  if (::symlink("/etc", (ordner + "/d/outside").c_str()) != 0) std::abort();
  plat::install_headless();
  plat::unmount_all_drives();
  if (!plat::mount_drive('C', ordner) || !plat::mount_drive('D', ordner + "/d")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  plat::CheckedIo checked;
  // The CHDIR(path) further down may leave another folder current, so each input starts again from
  // the root of C:.
  plat::CHDIR("C:\\");
  plat::IORESULT();

  plat::PStr<79> full = plat::FEXPAND(path);
  // PStr counts its characters from 1, so the colon is at 2 and the backslash at 3, one higher
  // than in the check of r.dos.
  if (!full.empty() && (full.size() < 3 || full[2] != ':' || full[3] != '\\')) std::abort();
  plat::PStr<67> d;
  plat::PStr<8> n;
  plat::PStr<4> e;
  plat::FSPLIT(path, d, n, e);

  pruefe_aufloesung(path, false);
  pruefe_aufloesung(path, true);
  uint8_t attr = 0;
  plat::get_attributes(path, attr);

  plat::SearchRec s;
  plat::FINDFIRST(path, plat::ANYFILE, s);
  for (int i = 0; i < 8 && plat::DOSERROR == 0; ++i) plat::FINDNEXT(s);

  plat::CHDIR(path);
  plat::IORESULT();
  plat::PStr<255> cwd;
  plat::GETDIR(0, cwd);
  if (cwd.size() > plat::kMaxDirectory) std::abort();
  return 0;
}
