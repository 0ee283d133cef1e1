/*
 * Tests the panel of stored programs at the left of the screen: drawing, moving the highlight,
 * adding, deleting, swapping, starting, and saving in hdob.cnf. The table OBDATE holds entries 1
 * to 20, while entry 0 keeps whether the panel is switched on; NR is the highlighted entry, and
 * OBD and OBP mark the delete and swap modes. Keys reach the panel in two ways: taste() fills the
 * event and calls OB() directly, and tasten() queues keys for routines that run a loop of their
 * own. Results are read from the globals, from video memory and from the files on a temporary
 * drive.
 */
#include "app/oberfl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/doscall.h"
#include "app/varunit.h"
#include "app/zentrix.h"
#include "platform/cp437.h"
#include "platform/memory.h"
#include "tempdrive.h"
#include "ui/saaglob.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace zentrix;

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

using testutil::DOWN, testutil::ESC, testutil::F1, testutil::F2, testutil::PGDN, testutil::PGUP, testutil::UP;

class Oberflaeche : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter();
    testutil::module_starten(drive.root());
    SAAMNU_INIT();
    // Writing the file also creates the folder, which has to exist before CHDIR can enter it.
    drive.file("rired/zen-trix.exe", "program");
    plat::CHDIR("C:\\RIRED");
    // These counters outlast a test. A deletion counted earlier would bring the jokes at another
    // deletion than the fifth.
    for (int16_t& r : REKLAME) r = 0;
    for (OBREC& e : OBDATE) e = OBREC{};
    OBLESEN();  // no file yet: what the run knows of it starts afresh
    NR = 1;
    OBD = OBP = FIL1 = false;
    ELNAME.clear();
    LFILENAME.clear();
  }
  void TearDown() override {
    if (PWKBINFO[1] != nullptr) WINENTFERNEN(PWKBINFO[1]);
    PWKBINFO[1] = nullptr;
  }
  // Fills entries 1 to n and leaves those above n and the switch in entry 0 alone. A caller that
  // wants exactly n entries clears the table first.
  static void eintraege(int n) {
    for (int i = 1; i <= n; ++i) {
      OBDATE[i].FILENAME.assign("C:\\PROG" + std::to_string(i) + ".EXE");
      OBDATE[i].OBEINTRAG.assign("Programm " + std::to_string(i));
      OBDATE[i].DATA = true;
    }
  }
  // Stops at the first unused entry, so a hole in the table shows as a list that is too short.
  static std::vector<std::string> namen() {
    std::vector<std::string> v;
    for (int i = 1; i <= 20 && OBDATE[i].DATA; ++i) v.push_back(OBDATE[i].OBEINTRAG.str());
    return v;
  }
  void tasten(std::initializer_list<const char*> t) {
    for (const char* k : t) user->tasten.push_back(k);
  }
  // A key of the last event, as the menu loops hand it to the panel.
  static void taste(uint16_t code) {
    // The whole event is reset, so that nothing left from an earlier one is handled along with the
    // key.
    EVENTINP = EVENT{};
    EVENTINP.WTASTE = code;
    OB();
  }
  // Column and row count from 1. A cell is a word with the character in the low byte and the
  // colour in the high byte; column 40 of row 12 lies at (11 * 80 + 39) * 2 = 1838.
  static uint16_t zelle(int spalte, int zeile) {
    return plat::peekw(plat::text_page_address(0) + uint32_t(((zeile - 1) * 80 + spalte - 1) * 2));
  }

  testutil::TempDrive drive;
  testutil::Antworter* user = nullptr;
};

TEST_F(Oberflaeche, PanelShowsTheEntriesInUseAndThePatternBelow) {
  struct Fall {
    int n;
    int16_t nr;  // before
    int16_t danach;
  };
  // NR is brought into the range that can be seen: 9 of 5 entries becomes 5, 19 of 20 becomes 18
  // because the panel shows 18, and 0 becomes 1 as soon as there is an entry. It stays 0 for an
  // empty table.
  for (const Fall& f : std::initializer_list<Fall>{{0, 1, 0}, {5, 3, 3}, {5, 9, 5}, {20, 19, 18}, {3, 0, 1}}) {
    SCOPED_TRACE(f.n);
    for (OBREC& e : OBDATE) e = OBREC{};
    eintraege(f.n);
    NR = f.nr;
    OBSEHEN();
    EXPECT_EQ(NR, f.danach);
    int sichtbar = std::min(f.n, 18);
    for (int zeile = 3; zeile <= 22; ++zeile) {
      // Row 3 shows entry 1. The loop runs to row 22, where entries 19 and 20 would stand, to see
      // that the background is there instead.
      int i = zeile - 2;
      std::string text = testutil::zeile(zeile).substr(0, 22);
      if (i <= sichtbar) {
        std::string soll = " Programm " + std::to_string(i);
        EXPECT_EQ(text, soll + std::string(22 - soll.size(), ' ')) << zeile;
        // 0x70 is the inverse colour and 0x07 the normal one. Both ends of the row are checked,
        // because the highlight has to cover all 22 columns.
        EXPECT_EQ(zelle(1, zeile) >> 8, i == NR ? 0x70 : 0x07) << zeile;
        EXPECT_EQ(zelle(22, zeile) >> 8, i == NR ? 0x70 : 0x07) << zeile;
      } else {
        EXPECT_EQ(text, std::string(22, '\xB1')) << zeile;
        EXPECT_EQ(zelle(22, zeile), 0x07B1) << zeile;
      }
    }
    EXPECT_EQ(zelle(23, 3), 0x0720);  // nothing right of the panel
    // ELNAME follows the highlight, and has to become empty with the table so that no former
    // program stays chosen.
    if (NR > 0) {
      EXPECT_EQ(ELNAME.str(), "C:\\PROG" + std::to_string(NR) + ".EXE");
    } else {
      EXPECT_TRUE(ELNAME.empty());
    }
  }
}

TEST_F(Oberflaeche, StoredNamesAreShownAsTheyAreAndNoWiderThanThePanel) {
  eintraege(3);
  OBDATE[1].OBEINTRAG.assign("\a\a\r\nName\b\b");
  // A damaged file's name of 255 characters, where a typed one has 20.
  std::string lang;
  while (lang.size() < 255) lang += "Lang" + std::to_string(lang.size() / 6 % 10) + "-";
  // The loop stops at 43 pieces of six characters, 258 in all, so the last three are cut. The
  // running digit in each piece would show text taken from the wrong place.
  lang.resize(255);
  OBDATE[2].OBEINTRAG.assign(lang);
  const std::string vorher = testutil::seite();
  uint64_t zeit = user->monotonic_us();
  OBSEHEN();
  EXPECT_EQ(user->monotonic_us(), zeit) << "no bell waits";
  // Control characters take one cell each and are not carried out: the leading blank, four of
  // them, Name and two more make 11 cells, and 11 blanks fill the 22.
  EXPECT_EQ(testutil::zeile(3).substr(0, 22), " \a\a\r\nName\b\b" + std::string(11, ' '));
  EXPECT_EQ(testutil::zeile(4).substr(0, 22), " " + lang.substr(0, 21));
  EXPECT_EQ(testutil::zeile(5).substr(0, 22), " Programm 3" + std::string(11, ' '));
  // Just the panel, columns 1 to 22 and rows 3 to 22, may differ. A name that wrapped or ran on
  // would change cells outside it.
  EXPECT_EQ(testutil::anders_ausserhalb(vorher, testutil::seite(), 1, 3, 22, 22), std::vector<std::string>{});
}

TEST_F(Oberflaeche, CursorKeysMoveTheHighlightWithinTheEntries) {
  struct Fall {
    int n;
    int16_t nr;
    uint16_t key;
    int16_t danach;
  };
  // The ends hold: Down on the last entry and Up on the first stay put. Page Down goes to the last
  // visible entry, 5 of 5 but 18 of 20, and with an empty table NR drops to 0.
  const Fall faelle[] = {
      {5, 5, T_DOWN, 5}, {5, 1, T_UP, 1},   {5, 2, T_DOWN, 3},   {20, 1, T_PGDN, 18}, {5, 1, T_PGDN, 5},
      {20, 18, T_PGUP, 1}, {20, 18, T_DOWN, 18}, {0, 1, T_DOWN, 0},
  };
  for (const Fall& f : faelle) {
    for (OBREC& e : OBDATE) e = OBREC{};
    eintraege(f.n);
    NR = f.nr;
    taste(f.key);
    EXPECT_EQ(NR, f.danach) << f.n << " " << f.nr << " " << f.key;
  }
}

TEST_F(Oberflaeche, DeletingClosesTheGapAndTheFifthDeletionMakesFiveJokes) {
  eintraege(5);
  // Enter closes the instructions, two steps down lead from entry 1 to 3, and F1 deletes it and
  // ends the mode. Entries 4 and 5 move up, which frees place 5.
  tasten({"\r", DOWN, DOWN, F1});
  OBDEL();
  EXPECT_TRUE(user->tasten.empty());
  EXPECT_EQ(namen(), (std::vector<std::string>{"Programm 1", "Programm 2", "Programm 4", "Programm 5"}));
  EXPECT_FALSE(OBDATE[5].DATA);
  EXPECT_FALSE(OBD);
  EXPECT_EQ(REKLAME[2], 1);
  EXPECT_TRUE(user->gesehen(cp("F1 : Eintrag löschen       ESC : Abbrechen")));

  const char* witze[] = {"Hm...zuerst schreibst Du`s rein, dann löscht Du`s wieder.",
                         "Löschen ist hier ziemlich umständlich, stimmts?",
                         "Dauernd in der Menüzeile herumsuchen und so...",
                         "Währe praktisch, wenn Du nur auf eine Funktionstaste drücken müßtest.",
                         "Vieleicht solltest Du doch die X-PAKET kaufen."};
  // Four entries are left. Three more deletions bring the count to 4 and leave one entry for the
  // fifth. The mode is set by hand each time, since OBDEL left it off.
  for (int i = 2; i <= 4; ++i) {
    OBD = true;
    taste(T_F1);
  }
  EXPECT_EQ(REKLAME[2], 4);
  user->bilder.clear();
  // One Enter for each of the five messages; the pictures taken at these keys show the jokes in
  // their order.
  tasten({"\r", "\r", "\r", "\r", "\r"});
  OBD = true;
  NR = 1;
  taste(T_F1);
  EXPECT_TRUE(user->tasten.empty());
  ASSERT_EQ(user->bilder.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NE(user->bilder[std::size_t(i)].find(cp(witze[i])), std::string::npos) << i;
  user->bilder.clear();
  eintraege(3);
  NR = 1;
  OBD = true;
  taste(T_F1);
  EXPECT_TRUE(user->bilder.empty());  // the sixth says nothing
  EXPECT_EQ(REKLAME[2], 6);
}

TEST_F(Oberflaeche, DeleteModeEndsWithEscapeAndWithoutEntriesNothingMoves) {
  eintraege(2);
  tasten({"\r", DOWN, ESC});
  OBDEL();
  EXPECT_EQ(namen().size(), 2u);
  EXPECT_FALSE(OBD);
  // No entries: F1 and F2 must not touch entry 0, the panel switch.
  for (OBREC& e : OBDATE) e = OBREC{};
  // Set, so that a deletion or a swap that reached entry 0 would be seen by the loss of this mark.
  OBDATE[0].DATA = true;
  OBSEHEN();
  ASSERT_EQ(NR, 0);
  OBD = true;
  taste(T_F1);
  OBP = true;
  // The first F2 would pick an entry and the second exchange it, so both are sent to go through a
  // complete swap.
  taste(T_F2);
  taste(T_F2);
  EXPECT_TRUE(OBDATE[0].DATA);
  EXPECT_EQ(REKLAME[2], 0);
}

TEST_F(Oberflaeche, TwoPressesOfF2SwapTwoEntries) {
  struct Fall {
    std::initializer_list<const char*> keys;
    std::vector<std::string> danach;
  };
  // The first F2 marks entry 1, the second exchanges it with the one reached by then, entry 3;
  // entry 2 keeps its place. Esc after the mark, or at once, leaves the order as it was.
  const Fall faelle[] = {
      {{"\r", F2, DOWN, DOWN, F2}, {"Programm 3", "Programm 2", "Programm 1"}},
      {{"\r", F2, DOWN, ESC}, {"Programm 1", "Programm 2", "Programm 3"}},
      {{"\r", ESC}, {"Programm 1", "Programm 2", "Programm 3"}},
  };
  for (const Fall& f : faelle) {
    for (OBREC& e : OBDATE) e = OBREC{};
    eintraege(3);
    NR = 1;
    for (const char* k : f.keys) user->tasten.push_back(k);
    OBPOS();
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(namen(), f.danach);
    EXPECT_FALSE(OBP);
  }
  EXPECT_TRUE(user->gesehen(cp("nochmal F2. Dann werden beide Einträge getauscht.")));
}

// The running state OBEIN and the stored one in entry 0 have to change together, because entry 0
// goes into the file with the table.
TEST_F(Oberflaeche, SwitchingThePanelOnAndOff) {
  OBEIN = false;
  tasten({"\r", "\r"});
  OBSCHALTEN();
  EXPECT_TRUE(OBEIN);
  EXPECT_TRUE(OBDATE[0].DATA);
  EXPECT_TRUE(user->gesehen(cp("Benutzeroberfläche ist jetzt eingeschaltet.")));
  OBSCHALTEN();
  EXPECT_FALSE(OBEIN);
  EXPECT_FALSE(OBDATE[0].DATA);
  EXPECT_TRUE(user->gesehen(cp("Benutzeroberfläche ist jetzt ausgeschaltet.")));
}

TEST_F(Oberflaeche, NewEntriesTakeTheChosenProgramAndTwentyCharactersOfName) {
  // Nothing chosen yet.
  tasten({"\r"});
  OBNEU();
  EXPECT_TRUE(user->gesehen(cp("Wähle zuerst mit File/Laden ein Programm aus.")));
  EXPECT_TRUE(namen().empty());
  // The table is written even though nothing was added. Its size is 21 records of 513 bytes, entry
  // 0 and the twenty programs: two strings of 256 bytes, each with its length byte, and one byte
  // for DATA.
  EXPECT_EQ(drive.read("rired/hdob.cnf").size(), 10773u);

  LFILENAME.assign("C:\\BIN\\WERKZEUG");
  tasten({"Ein Name von dreissig Zeichen!\r"});
  OBNEU();
  EXPECT_TRUE(user->gesehen(cp("Wie soll der Eintrag für dieses Programm")));
  EXPECT_TRUE(user->gesehen("Du hast C:\\BIN\\WERKZEUG ausgesucht."));
  EXPECT_TRUE(user->gesehen("(max 20 Zeichen) : "));
  EXPECT_EQ(namen(), (std::vector<std::string>{"Ein Name von dreiss"  "i"}));
  EXPECT_EQ(OBDATE[1].FILENAME.str(), "C:\\BIN\\WERKZEUG");
  EXPECT_EQ(PWKBINFO[1], nullptr);
  std::string datei = drive.read("rired/hdob.cnf");
  ASSERT_EQ(datei.size(), 10773u);
  // Entry 1 starts at 513 and its second string 256 bytes later, with length 0x14 = 20 first. The
  // literal is split because the E of Ein would otherwise be read as part of the hex number.
  EXPECT_EQ(datei.substr(513 + 256, 21), "\x14" "Ein Name von dreissi");

  // All twenty in use: nothing is added, and the user is told.
  eintraege(20);
  user->bilder.clear();
  // A single Enter is enough: the message ends the attempt before a name is asked for.
  tasten({"\r"});
  OBNEU();
  EXPECT_TRUE(user->gesehen(cp("Die Benutzeroberfläche ist voll: 20 Programme sind drin.")));
  EXPECT_FALSE(user->gesehen("(max 20 Zeichen)"));
  EXPECT_EQ(namen().size(), 20u);
}

TEST_F(Oberflaeche, ALongNameTypedForANewEntryStaysInsideTheWindow) {
  // The window is at column 10, row 6, 50 x 10: its interior is 11..58, 7..14.
  LFILENAME.assign("C:\\BIN\\WERKZEUG");
  OBSEHEN();
  const std::string vorher = testutil::seite();
  const std::string hundert(100, 'n');
  tasten({hundert.c_str(), hundert.c_str(), hundert.c_str(), "\r"});
  OBNEU();
  ASSERT_TRUE(user->tasten.empty());
  // Picture 0 is taken before any character is typed, picture 3 at the closing Enter, when all 300
  // have been handled. Comparing the two shows what the typing alone has changed.
  const std::string &fenster = user->bilder.at(0), &getippt = user->bilder.at(3);
  EXPECT_EQ(testutil::anders_ausserhalb(fenster, getippt, 11, 7, 58, 14), std::vector<std::string>{});
  // The line wraps at the window's right edge and scrolls its interior; of
  // the 300 characters the line takes 255 (29 beside the prompt, 4 rows of 48, 34).
  EXPECT_EQ(getippt.substr(12 * 81 + 10, 48), std::string(48, 'n'));
  EXPECT_EQ(getippt.substr(13 * 81 + 10, 48), std::string(34, 'n') + std::string(14, ' '));
  EXPECT_EQ(namen(), std::vector<std::string>{std::string(20, 'n')});
  // Gone with its window; only the panel's new entry is new.
  EXPECT_EQ(testutil::anders_ausserhalb(vorher, testutil::seite(), 1, 3, 22, 3), std::vector<std::string>{});
}

TEST_F(Oberflaeche, ALongFileIsReadAsItsFirstRecord) {
  std::string satz(20000, '\0');
  // Offsets follow the 513-byte records: 512 is DATA of entry 0, 513 the length byte of the first
  // name in entry 1, 514 its text, and 1025 = 513 + 512 DATA of entry 1.
  satz[512] = 1;
  satz[513] = 3;
  satz.replace(514, 3, "C:\\");
  satz[1025] = 1;
  drive.file("rired/hdob.cnf", satz);
  OBLESEN();
  EXPECT_TRUE(OBDATE[0].DATA);
  EXPECT_TRUE(OBDATE[1].DATA);
  EXPECT_EQ(OBDATE[1].FILENAME.str(), "C:\\");
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(Oberflaeche, ATableThatCouldNotBeReadIsKeptUntilItIsChangedThenKeptAsABackup) {
  // Fourteen entries, then cut, emptied or replaced by what is no table.
  std::string voll(10773, '\0');
  for (int i = 1; i <= 14; ++i) {
    // Each record gets a name of length 1, the letter x, and its DATA byte, so that the damaged
    // files hold something worth keeping.
    voll[std::size_t(i * 513 + 256)] = 1;
    voll[std::size_t(i * 513 + 257)] = 'x';
    voll[std::size_t(i * 513 + 512)] = 1;
  }
  const std::string lesen = cp("Ich kann die Konfigurationsdaten nicht lesen.");
  const std::string oeffnen = cp("die Benutzeroberfläche nicht öffnen.");
  struct Fall {
    const char* was;
    void (*anlegen)(const testutil::TempDrive&, const std::string&);
    std::string meldung;
    bool beiseite = true;  // a change can move it aside
  } faelle[] = {
      {"cut by one byte", [](const testutil::TempDrive& d, const std::string& v) { d.file("rired/hdob.cnf", v.substr(0, 10772)); }, lesen},
      {"100 bytes", [](const testutil::TempDrive& d, const std::string& v) { d.file("rired/hdob.cnf", v.substr(0, 100)); }, lesen},
      {"empty", [](const testutil::TempDrive& d, const std::string&) { d.file("rired/hdob.cnf", ""); }, lesen},
      {"a directory", [](const testutil::TempDrive& d, const std::string&) { d.file("rired/hdob.cnf/drin", "mine"); }, oeffnen},
      {"a FIFO", [](const testutil::TempDrive& d, const std::string&) { ASSERT_EQ(::mkfifo(d.host("rired/hdob.cnf").c_str(), 0644), 0); }, oeffnen},
      {"a link to a device", [](const testutil::TempDrive& d, const std::string&) { ASSERT_EQ(::symlink("/dev/zero", d.host("rired/hdob.cnf").c_str()), 0); }, oeffnen, false},
  };
  // Describes what lies under a name without opening anything but a regular file. lstat looks at
  // the link itself; reading the FIFO would block, and /dev/zero has no end.
  auto stand = [&](const std::string& rel) {
    struct stat st {};
    if (::lstat(drive.host(rel).c_str(), &st) != 0) return std::string("none");
    if (S_ISREG(st.st_mode)) return drive.read(rel);
    return std::string(S_ISDIR(st.st_mode) ? "dir" : S_ISFIFO(st.st_mode) ? "fifo" : "link");
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    std::filesystem::remove_all(drive.host("rired/hdob.cnf"));
    std::filesystem::remove_all(drive.host("rired/HDOB.BAK"));
    // An older backup is in place beforehand, to show that leaving without a change keeps it and
    // that a successful move replaces it.
    drive.file("rired/HDOB.BAK", "an older copy");
    f.anlegen(drive, voll);
    const std::string vorher = stand("rired/hdob.cnf");
    user->bilder.clear();
    tasten({"\r"});
    OBLESEN();
    EXPECT_TRUE(user->gesehen(f.meldung));
    EXPECT_TRUE(namen().empty());

    // Leaving the bar without a change: the file stays as it was.
    user->bilder.clear();
    OBFILEANLEGEN();
    EXPECT_TRUE(user->bilder.empty());
    EXPECT_EQ(stand("rired/hdob.cnf"), vorher);
    EXPECT_EQ(drive.read("rired/HDOB.BAK"), "an older copy");

    // The smallest change there is: the panel switch. From here on the table differs from what
    // loading left.
    OBDATE[0].DATA = true;
    if (!f.beiseite) {
      // What cannot be moved aside is not written over: the table could not be saved.
      tasten({"\r"});
      OBFILEANLEGEN();
      EXPECT_TRUE(user->gesehen(cp("Ich kann die Konfigurationsdaten nicht speichern.")));
      EXPECT_EQ(stand("rired/hdob.cnf"), vorher);
      EXPECT_EQ(drive.read("rired/HDOB.BAK"), "an older copy");
      continue;
    }
    // A change goes into the file, the old one beside it; the next change
    // leaves that copy alone.
    OBFILEANLEGEN();
    EXPECT_TRUE(user->bilder.empty());
    EXPECT_EQ(stand("rired/HDOB.BAK"), vorher);
    std::string neu = drive.read("rired/hdob.cnf");
    ASSERT_EQ(neu.size(), 10773u);
    EXPECT_EQ(neu[512], '\x01');
    // A second change. The file now holds a table written by this run, and copying it too would
    // overwrite the backup of the original.
    eintraege(1);
    OBFILEANLEGEN();
    EXPECT_EQ(stand("rired/HDOB.BAK"), vorher);
    EXPECT_EQ(drive.read("rired/hdob.cnf")[1025], '\x01');
  }
  if (std::filesystem::is_directory(drive.host("rired/HDOB.BAK"))) {
    EXPECT_EQ(drive.read("rired/HDOB.BAK/drin"), "mine");
  }
}

TEST_F(Oberflaeche, ATableThatWasReadIsWrittenOnlyWhenItChanged) {
  // A file longer than its record stays whole until the table changes.
  std::string lang(20000, '\x07');
  // The first 10773 bytes form an empty table, and the rest is a filler that would be lost if the
  // file were written again.
  lang.replace(0, 10773, std::string(10773, '\0'));
  drive.file("rired/hdob.cnf", lang);
  OBLESEN();
  OBFILEANLEGEN();
  EXPECT_EQ(drive.read("rired/hdob.cnf"), lang);
  OBDATE[0].DATA = true;
  OBFILEANLEGEN();
  EXPECT_EQ(drive.read("rired/hdob.cnf").size(), 10773u);
  EXPECT_FALSE(drive.has_entry("rired/HDOB.BAK")) << "a file that was read needs no copy";

  // Without a file the empty table is written all the same.
  std::filesystem::remove(drive.host("rired/hdob.cnf"));
  OBLESEN();
  OBFILEANLEGEN();
  EXPECT_EQ(drive.read("rired/hdob.cnf").size(), 10773u);
}

TEST_F(Oberflaeche, EnterStartsTheHighlightedProgramAndTheScreenComesBack) {
  // The script writes beside itself, by way of its own path, so the result does not depend on the
  // current directory.
  drive.file("start.sh", "#!/bin/sh\necho gestartet > \"$(dirname \"$0\")/lauf.txt\"\n");
  ::chmod(drive.host("start.sh").c_str(), 0755);
  OBDATE[1].FILENAME.assign("C:\\START.SH");
  OBDATE[1].OBEINTRAG.assign("Start");
  OBDATE[1].DATA = true;
  // Fills the screen with character 177 in colour 3, which reads as 0x03B1. The cell at column 40,
  // row 12 lies outside the panel and shows whether this background returns after the run.
  VIOSPZA(177, 3);
  OBSEHEN();
  taste(T_RETURN);
  EXPECT_EQ(drive.read("lauf.txt"), "gestartet\n");
  EXPECT_EQ(zelle(40, 12), 0x03B1);
  EXPECT_EQ(testutil::zeile(3).substr(0, 6), " Start");

  // A program that is gone, and an empty name: nothing breaks.
  OBDATE[1].FILENAME.assign("C:\\WEG.EXE");
  OBSEHEN();
  taste(T_RETURN);
  EXPECT_EQ(zelle(40, 12), 0x03B1);
  for (OBREC& e : OBDATE) e = OBREC{};
  OBSEHEN();
  // Filled with x in colour 7, or 0x0778: had Enter prepared a start and restored the background,
  // the x would be gone.
  VIOSPZA('x', 7);
  taste(T_RETURN);
  EXPECT_EQ(zelle(40, 12), 0x0778);  // not even the screen was touched
  // In delete or swap mode Enter starts nothing.
  OBDATE[1].FILENAME.assign("C:\\START.SH");
  OBDATE[1].DATA = true;
  // The result of the first run goes, so that the file can exist at the end only if a program was
  // started again.
  std::filesystem::remove(drive.host("lauf.txt"));
  OBSEHEN();
  OBD = true;
  taste(T_RETURN);
  OBD = false;
  OBP = true;
  taste(T_RETURN);
  EXPECT_FALSE(drive.exists("lauf.txt"));
}

TEST_F(Oberflaeche, AStoredPathLongerThanDosAllowsStartsNoOtherProgram) {
  // A program whose full path is 79 characters, as long as DOS goes.
  const std::string tief = "levelaxx/levelbxx/levelcxx/leveldxx/levelexx/levelfxx/abcdefg.i/";
  drive.file(tief + "abcdefgh.exe", "#!/bin/sh\necho gestartet > \"$(dirname \"$0\")/lauf.txt\"\n");
  ::chmod(drive.host(tief + "abcdefgh.exe").c_str(), 0755);
  std::string dos = "C:\\" + tief + "ABCDEFGH.EXE";
  for (char& c : dos) c = c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
  // Drive and backslash take 3 characters, six folders 9 each with their separator, abcdefg.i 10
  // and the file name 12: 3 + 54 + 10 + 12 = 79.
  ASSERT_EQ(dos.size(), 79u);
  OBDATE[1].OBEINTRAG.assign("Tief");
  OBDATE[1].DATA = true;
  // One more character (a damaged table): cut at 79 it would name that program.
  OBDATE[1].FILENAME.assign(dos + "X");
  OBSEHEN();
  taste(T_RETURN);
  EXPECT_FALSE(drive.exists(tief + "lauf.txt"));
  // The exact path does start the program, which shows that the length alone stopped the attempt
  // before.
  OBDATE[1].FILENAME.assign(dos);
  OBSEHEN();
  taste(T_RETURN);
  EXPECT_EQ(drive.read(tief + "lauf.txt"), "gestartet\n");
}

// Every menu loop hands its events to the panel.
TEST_F(Oberflaeche, ThePanelHearsTheKeysInEveryBar) {
  zentrix::INITIAL3();
  zentrix::INITIAL2();
  zentrix::INITIAL1();
  zentrix::INITIAL();
  struct Fall {
    uint16_t bar;
    bool tabelle;  // the bar writes the table when it is left
  };
  for (const Fall& f : {Fall{SYSMENU, false}, Fall{EDIMENU, true}, Fall{FRAMENU, true}}) {
    SCOPED_TRACE(f.bar);
    // Removed before each bar, so that a file found afterwards was written on leaving this one.
    std::filesystem::remove(drive.host("rired/hdob.cnf"));
    for (OBREC& e : OBDATE) e = OBREC{};
    eintraege(3);
    NR = 1;
    // Two steps down lead from entry 1 to 3, then Alt+A and h leave the bar. A terminal sends Alt
    // as Esc before the letter; the literal is split because a would count as a hex digit.
    tasten({DOWN, DOWN, "\x1b" "a", "h"});
    UNTERSCHLEIFE(f.bar);
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(NR, 3);
    EXPECT_EQ(drive.exists("rired/hdob.cnf"), f.tabelle);
  }
  // From entry 2 the keys go to 3, back to 2 and on to 1, so the final value depends on all three
  // being heard in the main loop.
  tasten({DOWN, UP, UP, "\x1b" "f", "q"});
  NR = 2;
  BEFEHLSSCHLEIFE();
  EXPECT_EQ(NR, 1);
  // The bars go again, so that a later test finds no menu standing.
  for (uint16_t bar : {HAUPTMENU, SYSMENU, FRAMENU, EDIMENU}) MNUENTFERNEN(bar);
}

}  // namespace
