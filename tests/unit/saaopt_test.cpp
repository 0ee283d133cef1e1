/*
 * Checks how the settings are kept in a 34-byte OPTIONSBLOCK at the end of the program's own
 * executable. DLGGETOPTIONEN takes the block into the globals, or appends an empty one, and
 * DLGPUTOPTIONEN writes the globals back. The fixture puts a made-up executable on a temporary
 * drive and names it as the program file. The tests then compare file bytes, globals and the
 * pictures shown to the simulated user, where an empty list means that no message appeared. Most
 * cases set the file first, then call, then read it again.
 */
#include "ui/saaopt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <filesystem>

#include "antwort_fixture.h"
#include "hostfaults.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/machine.h"
#include "platform/pc/params.h"
#include "tempdrive.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saastart.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// The block is compared as it lies in memory, because that is also its form in the file.
std::string bytes(const OPTIONSBLOCK& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

// Starts from the empty block, so that everything except the five settings matches what the
// program itself appends.
OPTIONSBLOCK block(uint16_t speed, uint16_t cs, uint16_t freq, uint16_t dauer, uint8_t an) {
  OPTIONSBLOCK b = I_OPTLEER();
  b.WMAUSSPEED = speed;
  b.WCSIND = cs;
  b.WBEEPFREQ = freq;
  b.WBEEPDAUER = dauer;
  b.BOBEEPEN = an;
  return b;
}

// The literal is split after \x7f because the E that follows would otherwise be read as part of
// the hex escape. The text is 18 + 300 = 318 bytes long and ends without a block.
const std::string PROGRAMM = std::string("\x7f" "ELF program text ", 18) + std::string(300, 'x');

class SaaOpt : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter();
    plat::mount_drive('C', drive.root());
    plat::CHDIR("C:\\");
    SAASTART();
    plat::set_program_file_host(drive.host("zen-trix.exe"));
  }
  // The path points into this test's drive and must not stay set for later tests.
  void TearDown() override { plat::set_program_file_host(""); }

  void programm(const std::string& inhalt) { drive.file("zen-trix.exe", inhalt); }
  std::string datei() { return drive.read("zen-trix.exe"); }
  // The settings as the globals hold them.
  OPTIONSBLOCK globale() { return block(WMAUSSPEED_G, WCSIND_G, WBEEPFREQ_G, WBEEPDAUER_G, BOBEEPEN_G); }

  testutil::TempDrive drive;
  testutil::Antworter* user = nullptr;
};

TEST_F(SaaOpt, DeliveredBlockHoldsTheStartSettings) {
  OPTIONSBLOCK b = I_OPTSTANDARD();
  std::string s = bytes(b);
  ASSERT_EQ(s.size(), 34u);
  // A length byte, 0x18 = 24, and its 24 characters make up the first 25 bytes. The settings fill
  // the other 9, so the 34 bytes hold no padding.
  EXPECT_EQ(s.substr(0, 25), std::string("\x18QZ Fenster-Werkzeugkiste"));
  // Low byte first: speed 50, colour set 0, frequency 0x03E8 = 1000, duration 0x00C8 = 200, and
  // the beep switched on.
  EXPECT_EQ(s.substr(25), std::string("\x32\x00\x00\x00\xE8\x03\xC8\x00\x01", 9));
}

TEST_F(SaaOpt, StartTakesTheStoredSettings) {
  programm(PROGRAMM + bytes(block(75, PAL_KOBALT, 440, 350, 0)));
  DLGGETOPTIONEN();
  EXPECT_EQ(bytes(globale()), bytes(block(75, PAL_KOBALT, 440, 350, 0)));
  EXPECT_TRUE(BOAKTPAL_G);
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(SaaOpt, FirstStartAppendsAnEmptyBlockAndKeepsTheStartValues) {
  programm(PROGRAMM);
  OPTIONSBLOCK vorher = globale();
  DLGGETOPTIONEN();
  EXPECT_EQ(datei(), PROGRAMM + bytes(I_OPTLEER()));
  EXPECT_EQ(bytes(globale()), bytes(vorher));
  // No colour set was taken from a file, so the flag stays off, unlike after reading a filled
  // block.
  EXPECT_FALSE(BOAKTPAL_G);
  // The end of that run fills the new block.
  WBEEPDAUER_G = 650;
  DLGPUTOPTIONEN();
  // Only the 650 was set here; the other values are the start settings, written out now for the
  // first time.
  EXPECT_EQ(datei(), PROGRAMM + bytes(block(50, PAL_BLAU, 1000, 650, 1)));
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(SaaOpt, EndWritesTheSettingsIntoTheBlockAndKeepsTheModeBits) {
  programm(PROGRAMM + bytes(I_OPTSTANDARD()));
  ::chmod(drive.host("zen-trix.exe").c_str(), 0751);
  WMAUSSPEED_G = 95;
  WCSIND_G = PAL_SCHWARZ;
  WBEEPFREQ_G = 800;
  WBEEPDAUER_G = 100;
  BOBEEPEN_G = false;
  DLGPUTOPTIONEN();
  EXPECT_EQ(datei(), PROGRAMM + bytes(block(95, PAL_SCHWARZ, 800, 100, 0)));
  struct stat st;
  ASSERT_EQ(::stat(drive.host("zen-trix.exe").c_str(), &st), 0);
  // The mask drops the file type and keeps the permissions with the set-ID and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(SaaOpt, MonochromeAdapterUsesTheMonoSetAndKeepsTheStoredOne) {
  programm(PROGRAMM + bytes(block(50, PAL_WEISS, 1000, 200, 1)));
  // Must be set before the read, which picks the colour set by the video mode.
  WVIOMODE_G = MONOCHROM;
  DLGGETOPTIONEN();
  EXPECT_EQ(WCSIND_G, PAL_MONO);
  DLGPUTOPTIONEN();
  // The global now holds PAL_MONO, yet the file keeps PAL_WEISS, so a run on a monochrome screen
  // does not cost the user the chosen colours.
  EXPECT_EQ(datei(), PROGRAMM + bytes(block(50, PAL_WEISS, 1000, 200, 1)));
}

TEST_F(SaaOpt, AColourSetBeyondTheTableIsNotTaken) {
  programm(PROGRAMM + bytes(block(20, 9, 1000, 200, 1)));
  DLGGETOPTIONEN();
  // Only the colour set is refused and stays at its start value; the speed of 20 from the same
  // block is taken.
  EXPECT_EQ(WCSIND_G, PAL_BLAU);
  EXPECT_EQ(WMAUSSPEED_G, 20);
}

// Each failure has its message and leaves the file as it was.
struct Fehlerfall {
  // Also becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  bool vorhanden;
  std::string inhalt;
  // Chooses the call under test: true reads with DLGGETOPTIONEN, false writes with DLGPUTOPTIONEN.
  bool beim_start;
  std::string meldung;
};

class SaaOptFehler : public SaaOpt, public ::testing::WithParamInterface<Fehlerfall> {};

TEST_P(SaaOptFehler, IsReportedAndChangesNothing) {
  const Fehlerfall& f = GetParam();
  SCOPED_TRACE(f.name);
  if (f.vorhanden) programm(f.inhalt);
  // The key that closes the message is queued beforehand, because the call does not return until
  // the message is answered.
  user->tasten = {"\r"};
  // A value found in none of the files, so that any setting taken over despite the failure would
  // show.
  WBEEPFREQ_G = 123;
  if (f.beim_start) {
    DLGGETOPTIONEN();
  } else {
    DLGPUTOPTIONEN();
  }
  EXPECT_TRUE(user->gesehen(f.meldung));
  EXPECT_EQ(WBEEPFREQ_G, 123);
  // A failed write must not create the missing file either.
  EXPECT_EQ(drive.exists("zen-trix.exe"), f.vorhanden);
  if (f.vorhanden) {
    EXPECT_EQ(datei(), f.inhalt);
  }
}

// "MZ" has 2 bytes where 34 are needed. PROGRAMM without a block is an error only at the end; at
// the start the block would be appended.
INSTANTIATE_TEST_SUITE_P(
    Faelle, SaaOptFehler,
    ::testing::Values(
        Fehlerfall{"StartWithoutFile", false, "", true, std::string("Konfigurationsdaten nicht lesbar."_cp.view())},
        Fehlerfall{"StartWithFileShorterThanBlock", true, "MZ", true, std::string("Konfigurationsdaten nicht lesbar."_cp.view())},
        Fehlerfall{"EndWithoutFile", false, "", false, std::string("Konfigurationsdaten nicht gesichert."_cp.view())},
        Fehlerfall{"EndWithoutBlock", true, PROGRAMM, false, std::string("Konfigurationsdaten nicht gesichert."_cp.view())}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaaOpt, BeforeDos3NothingIsReadOrWritten) {
  programm(PROGRAMM);
  plat::machine().dos_major = 2;
  plat::apply_machine();
  DLGGETOPTIONEN();
  DLGPUTOPTIONEN();
  // Under DOS 5 the same file would have got an empty block at the start.
  EXPECT_EQ(datei(), PROGRAMM);
  EXPECT_TRUE(user->bilder.empty());
  plat::start_dos_headless();  // DOS 5 again for the tests after this one
}

// A changed block reaches the file by way of a new copy, which has another inode, so an equal
// number shows that the file was not replaced. 0 stands for a file that cannot be examined.
ino_t inode(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SaaOpt, TheBlockIsWrittenOnlyWhenOneOfItsBytesChanges) {
  programm(PROGRAMM + bytes(block(75, PAL_KOBALT, 440, 350, 0)));
  ino_t vorher = inode(drive.host("zen-trix.exe"));
  DLGGETOPTIONEN();
  DLGPUTOPTIONEN();
  EXPECT_EQ(inode(drive.host("zen-trix.exe")), vorher) << "the same settings: the file is not touched";
  EXPECT_EQ(testutil::temporary_files(drive.root()), 0);
  WBEEPDAUER_G = 400;
  DLGPUTOPTIONEN();
  EXPECT_EQ(datei(), PROGRAMM + bytes(block(75, PAL_KOBALT, 440, 400, 0)));
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(SaaOpt, AnExecutableOfSeveralLinksIsNotSplit) {
  programm(PROGRAMM + bytes(I_OPTSTANDARD()));
  // Putting a new copy under one name would leave the old program under the other, so a changed
  // setting is refused with the message.
  ASSERT_EQ(::link(drive.host("zen-trix.exe").c_str(), drive.host("zentrix.lnk").c_str()), 0);
  DLGGETOPTIONEN();
  EXPECT_TRUE(user->bilder.empty()) << "read as ever";
  DLGPUTOPTIONEN();
  EXPECT_TRUE(user->bilder.empty()) << "nothing changed, nothing to refuse";
  user->tasten = {"\r"};
  WMAUSSPEED_G = 80;
  DLGPUTOPTIONEN();
  EXPECT_TRUE(user->gesehen("Konfigurationsdaten nicht gesichert."_cp.view()));
  EXPECT_EQ(datei(), PROGRAMM + bytes(I_OPTSTANDARD()));
  EXPECT_EQ(drive.read("zentrix.lnk"), PROGRAMM + bytes(I_OPTSTANDARD()));
  EXPECT_EQ(inode(drive.host("zen-trix.exe")), inode(drive.host("zentrix.lnk")));
}

TEST_F(SaaOpt, TheProgramNeedNotLieOnADrive) {
  // Drive C: is elsewhere: the block is still the program file's.
  drive.dir("anderswo");
  plat::unmount_all_drives();
  ASSERT_TRUE(plat::mount_drive('C', drive.host("anderswo")));
  programm(PROGRAMM + bytes(block(25, PAL_WEISS, 900, 150, 1)));
  DLGGETOPTIONEN();
  EXPECT_EQ(bytes(globale()), bytes(block(25, PAL_WEISS, 900, 150, 1)));
  WBEEPFREQ_G = 700;
  DLGPUTOPTIONEN();
  EXPECT_EQ(datei(), PROGRAMM + bytes(block(25, PAL_WEISS, 700, 150, 1)));
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(SaaOpt, AFailedWriteKeepsTheProgramAsItWas) {
  programm(PROGRAMM + bytes(I_OPTSTANDARD()));
  user->tasten = {"\r"};
  WBEEPFREQ_G = 600;
  {
    // The copy stops part way through the program.
    testutil::FileSizeLimit limit(100);
    // Program and block take 318 + 34 = 352 bytes, so a copy cannot be finished within 100.
    DLGPUTOPTIONEN();
  }
  EXPECT_TRUE(user->gesehen("Konfigurationsdaten nicht gesichert."_cp.view()));
  EXPECT_EQ(datei(), PROGRAMM + bytes(I_OPTSTANDARD()));
  EXPECT_EQ(testutil::temporary_files(drive.root()), 0);
}

// Root starts a set-user-ID program of nobody that lies in root's folder:
// nobody may not write there, root may, and the program stays nobody's.
// Started by another plain user it cannot be saved.
TEST_F(SaaOpt, ASetUserIdProgramIsSavedWithTheRightsOfItsUserKeepingOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a program of another user";
  struct Fall {
    const char* wer;
    uid_t gestartet_von;
    bool gesichert;
  } faelle[] = {{"root", 0, true}, {"another plain user", testutil::kNobody - 1, false}};
  const std::string programmdatei = drive.host("zen-trix.exe");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wer);
    programm(PROGRAMM + bytes(I_OPTSTANDARD()));
    ASSERT_EQ(::chmod(drive.root().c_str(), 0755), 0);
    ASSERT_EQ(::chown(programmdatei.c_str(), testutil::kNobody, 0), 0);
    // Follows chown, which may clear the set-user-ID bit.
    ASSERT_EQ(::chmod(programmdatei.c_str(), 04750), 0);
    user->bilder.clear();
    user->tasten = {"\r"};
    // The child gives up its user IDs for good, which the test process must not do. Its globals
    // and expectations are lost to the parent, so the result comes back as the exit status.
    pid_t pid = ::fork();
    if (pid == 0) {
      // Real ID of the starter, effective and saved ID of the file's owner: the state in which a
      // set-user-ID program begins.
      if (::setresuid(f.gestartet_von, testutil::kNobody, testutil::kNobody) != 0) ::_exit(3);
      WCSIND_G = PAL_KOBALT;
      // An exception must not leave the child, or it would go on running the remaining tests as a
      // second process.
      try {
        DLGPUTOPTIONEN();
      } catch (...) {
        ::_exit(4);
      }
      ::_exit(user->gesehen("Konfigurationsdaten nicht gesichert."_cp.view()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), f.gesichert ? 0 : 1) << "0 saved, 1 the message";
    OPTIONSBLOCK soll = I_OPTSTANDARD();
    // The colour set is the only change; without a save the whole file must still be the old one.
    if (f.gesichert) soll.WCSIND = PAL_KOBALT;
    EXPECT_EQ(datei(), PROGRAMM + bytes(soll));
    struct stat st;
    ASSERT_EQ(::stat(programmdatei.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testutil::kNobody);
    EXPECT_EQ(st.st_mode & 07777, 04750u);
    EXPECT_EQ(testutil::temporary_files(drive.root()), 0);
  }
}

TEST_F(SaaOpt, ProgramFileIsTheRunningExecutableByDefault) {
  // An empty path brings back the default, the running test binary itself.
  plat::set_program_file_host("");
  std::string host = plat::program_file_host();
  EXPECT_NE(host.find("unit_tests"), std::string::npos) << host;
}

}  // namespace
