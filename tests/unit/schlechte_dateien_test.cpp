// Every data file the program reads, made damaged, cut, huge, a directory, a
// FIFO or a link to a device: each reader gives its message or none, comes
// back without a hang, reads no more than it needs and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/edimnu.h"
#include "app/kubax.h"
#include "app/oberfl.h"
#include "app/unwucht.h"
#include "app/varunit.h"
#include "platform/cp437.h"
#include "platform/pc/dosfile.h"
#include "tempdrive.h"

namespace {

using namespace zentrix;

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

constexpr int64_t RIESIG = int64_t(200) << 20;

// What this process has read from files so far, where the host counts it.
std::optional<int64_t> gelesen() {
  std::ifstream io("/proc/self/io");
  std::string name;
  int64_t n = 0;
  while (io >> name >> n)
    if (name == "rchar:") return n;
  return std::nullopt;
}

class SchlechteDateien : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter();
    testutil::module_starten(drive.root());
    drive.file("rired/zen-trix.exe", "program");
    plat::CHDIR("C:\\RIRED");
    MOASC = true;
    MODEZ = MOHEX = MOTEX = false;
    for (int16_t& r : REKLAME) r = 0;
  }
  void TearDown() override {
    for (int slot : {1, 2})
      if (PWKBINFO[slot] != nullptr) {
        WINENTFERNEN(PWKBINFO[slot]);
        PWKBINFO[slot] = nullptr;
      }
  }
  // The file's kind, size and time, and its bytes while they are few.
  std::string stand(const std::string& rel) {
    struct stat st {};
    if (::lstat(drive.host(rel).c_str(), &st) != 0) return "none";
    std::string s = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode) && st.st_size < 100000) s += " " + drive.read(rel);
    return s;
  }

  testutil::TempDrive drive;
  testutil::Antworter* user = nullptr;
};

TEST_F(SchlechteDateien, EachReaderGivesItsMessageAndLeavesTheFileAsItWas) {
  std::mt19937 zufall(26);
  std::string muell(3000, '\0');
  for (char& c : muell) c = char(zufall());
  const std::map<std::string, std::function<void(const std::string&)>> arten = {
      {"cut", [&](const std::string& h) { drive.file(h, "abc"); }},
      {"damaged", [&](const std::string& h) { drive.file(h, muell); }},
      {"huge", [&](const std::string& h) { ASSERT_EQ(::truncate((drive.file(h), drive.host(h)).c_str(), RIESIG), 0); }},
      {"a directory", [&](const std::string& h) { drive.file(h + "/drin", "mine"); }},
      {"a FIFO", [&](const std::string& h) { ASSERT_EQ(::mkfifo(drive.host(h).c_str(), 0644), 0); }},
      {"a link to a device", [&](const std::string& h) { ASSERT_EQ(::symlink("/dev/zero", drive.host(h).c_str()), 0); }},
  };
  const std::map<std::string, std::function<void()>> leser = {
      // Read at the start, and the table goes back when the bar is left.
      {"hdob.cnf", [] { OBLESEN(); OBFILEANLEGEN(); }},
      {"kubax.dat", [] { kubax::FENSTER2(); kubax::KULADEN(); }},
      {"hd0.gew", [] { UNWUCHT(); }},
      {"hd4.gew", [] { UNWUCHT(); }},
      {"ansehen.dat", [] { LFILENAME.assign("C:\\RIRED\\ANSEHEN.DAT"); PANSEHEN(); }},
  };
  const std::string lesen = "Ich kann die Konfigurationsdaten nicht lesen.",
                    oeffnen = "die Benutzeroberfläche nicht öffnen.", anlegen = "Fehler beim Dateianlegen.",
                    ansehen = "Ich kann das File nicht öffnen.";
  const std::vector<std::string> quittiert = {"\r"}, angesehen = {"\r", testutil::ESC};
  struct Fall {
    const char* datei;
    const char* art;
    std::string meldung;  // none: no wait at all
    std::vector<std::string> tasten;
  } faelle[] = {
      {"hdob.cnf", "cut", lesen, quittiert},
      {"hdob.cnf", "damaged", lesen, quittiert},
      {"hdob.cnf", "huge", "", {}},  // its first record is an empty table
      {"hdob.cnf", "a directory", oeffnen, quittiert},
      {"hdob.cnf", "a FIFO", oeffnen, quittiert},
      {"hdob.cnf", "a link to a device", oeffnen, quittiert},
      {"kubax.dat", "cut", "", {}},
      {"kubax.dat", "damaged", "", {}},
      {"kubax.dat", "huge", "", {}},
      {"kubax.dat", "a directory", anlegen, quittiert},
      {"kubax.dat", "a FIFO", anlegen, quittiert},
      {"kubax.dat", "a link to a device", anlegen, quittiert},
      // A figure file that holds no number is taken as missing, silently.
      {"hd0.gew", "cut", "", {}},
      {"hd0.gew", "damaged", "", {}},
      {"hd0.gew", "huge", "", {}},
      {"hd0.gew", "a directory", "", {}},
      {"hd0.gew", "a FIFO", "", {}},
      {"hd0.gew", "a link to a device", "", {}},
      {"hd4.gew", "huge", "", {}},
      {"hd4.gew", "a FIFO", "", {}},
      {"ansehen.dat", "cut", "Das File ist 3 Bytes lang.", angesehen},
      {"ansehen.dat", "damaged", "Das File ist 3000 Bytes lang.", angesehen},
      {"ansehen.dat", "huge", "Das File ist " + std::to_string(RIESIG) + " Bytes lang.", angesehen},
      {"ansehen.dat", "a directory", ansehen, quittiert},
      {"ansehen.dat", "a FIFO", ansehen, quittiert},
      {"ansehen.dat", "a link to a device", ansehen, quittiert},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.datei) + " " + f.art);
    const std::string rel = std::string("rired/") + f.datei;
    std::filesystem::remove_all(drive.host(rel));
    // The figure files come as a pair: the other one holds its number.
    if (rel == "rired/hd0.gew") drive.file("rired/hd4.gew", "7\r\n");
    if (rel == "rired/hd4.gew") drive.file("rired/hd0.gew", plat::real_str(JD(2026, 12, 18, 10, 0, 0)) + "\r\n");
    arten.at(f.art)(rel);
    const std::string vorher = stand(rel);
    user->bilder.clear();
    for (const std::string& t : f.tasten) user->tasten.push_back(t);
    const std::optional<int64_t> anfang = gelesen();
    leser.at(f.datei)();
    const std::optional<int64_t> ende = gelesen();

    EXPECT_TRUE(user->tasten.empty());
    if (f.meldung.empty()) {
      EXPECT_TRUE(user->bilder.empty()) << user->bilder.front();
    } else {
      EXPECT_TRUE(user->gesehen(cp(f.meldung))) << f.meldung;
    }
    if (rel.ends_with(".gew")) {
      EXPECT_GE(RR, 105) << "a start value as without the files";
      EXPECT_LE(RR, 129);
    }
    EXPECT_EQ(stand(rel), vorher) << "the file stays as it was";
    if (anfang && ende) {
      EXPECT_LT(*ende - *anfang, 1 << 20) << "only what the reader needs is read";
    }
  }
}

}  // namespace
