// What the unit tests of the DOS view share: a drive on a temporary folder,
// the entries a search gives, and the first line of a text file.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <utime.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "hostfaults.h"
#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/machine.h"
#include "platform/runtime.h"
#include "platform/term/headless.h"
#include "tempdrive.h"

namespace dosview_test {

using namespace plat;
using testutil::TempDrive;


struct Seen {
  std::string name;
  uint8_t attr;
  bool operator==(const Seen&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << s.name << "/" << std::hex << int(s.attr);
}

// Every entry a search gives, in the order it gives them.
inline std::vector<Seen> find_all(std::string_view pattern, uint8_t attr) {
  std::vector<Seen> out;
  SearchRec s;
  FINDFIRST(pattern, attr, s);
  while (DOSERROR == 0) {
    out.push_back({s.Name.str(), s.Attr});
    FINDNEXT(s);
  }
  EXPECT_EQ(DOSERROR, 18);
  return out;
}
// The same by name: entries come in the host directory's own order.
inline std::vector<Seen> find_sorted(std::string_view pattern, uint8_t attr) {
  std::vector<Seen> out = find_all(pattern, attr);
  std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
  return out;
}

inline std::string text_of(std::string_view dos_name) {
  Text t;
  t.assign(dos_name);
  t.reset();
  PStr<255> line;
  t.readln(line);
  t.close();
  return line.str();
}

// Writes one line into a text file; the I/O result of the whole attempt.
inline int write_text(std::string_view dos_name, std::string_view line) {
  CheckedIo checked;
  Text t;
  t.assign(dos_name);
  t.rewrite();
  if (int e = IORESULT()) return e;
  t.write(line);
  t.close();
  return IORESULT();
}

// The I/O result of opening a text file for reading.
inline int reset_result(std::string_view dos_name) {
  CheckedIo checked;
  Text t;
  t.assign(dos_name);
  t.reset();
  int e = IORESULT();
  if (e == 0) t.close();
  return e;
}

// A drive on a temporary folder, for the files written through it.
class DosFile : public ::testing::Test {
 protected:
  void SetUp() override {
    install_headless();
    drive = std::make_unique<TempDrive>();
  }
  void TearDown() override { drive.reset(); }
  std::unique_ptr<TempDrive> drive;
};

// The same with a tree of names of every kind at hand.
class DosFs : public DosFile {
 protected:
  void tree() {
    drive->file("README.TXT", "upper\r\n");
    drive->file("ReadMe.txt", "mixed\r\n");
    drive->file("Long File Name.text", "long\r\n");
    drive->file("longfile.name.txt", "second long\r\n");
    drive->file(".profile", "dot\r\n");
    drive->file("b\xC3\xA4r.txt", "umlaut\r\n");           // bär.txt
    drive->file("\xE6\x97\xA5\xE6\x9C\xAC.txt", "cjk\r\n");  // not in code page 437
    drive->file("ro.dat", "ro");
    ::chmod(drive->host("ro.dat").c_str(), 0444);
    drive->file("Games/save/game1.sav", "s");
    drive->dir(".cache");
    drive->file("noext", "n");
  }
  // The 8.3 name a host entry shows as through the drive.
  std::string dos_name_of(const std::string& rel) const {
    std::string p = dos_path_of_host(drive->host(rel));
    return p.empty() ? p : p.substr(p.rfind('\\') + 1);
  }
};

// Waits until a folder's times are old enough for the DOS view to trust them
// to show the next change (two seconds: the coarsest step of a file system's
// clock).  Until then it reads the folder again for every name it lacks.
inline void wait_until_settled(const std::string& folder) {
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  for (;;) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec) + 2) return;
    ::usleep(100'000);
  }
}

}  // namespace dosview_test
