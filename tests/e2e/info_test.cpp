// The information tools in a terminal: every command of the system bar, the
// about pages, and the directory listing on a drive of its own.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
// Seeing this text again is how the system bar test knows that a box has closed and the next
// command can be chosen.
constexpr const char* kSystemBar = "Hauptmenu  Hardware  Software";

// The program brought to the menu bar with its help files and a drive D:
// of its own, which is also the search path.
class Information : public e2e::Programm {
 protected:
  // Each test gets a new directory, so the listing and the search path hold only what is created
  // here.
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so tmpl must be a writable string and holds the
    // real name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "zdXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    drive = tmpl;
    fs::create_directories(drive / "games");
    std::ofstream(drive / "games" / "kubax.exe") << "spiel";
    starten({{"ZENTRIX_DRIVES", "D=" + drive.string()}, {"PATH", drive.string() + ":" + (drive / "games").string()}});
    // Read at their first use, from the current directory.
    const fs::path hilfe = fs::path(ZENTRIX_EXE).parent_path() / "rired";
    for (const char* f : {"rired.hlp", "rired.idx"}) fs::copy_file(hilfe / f, dir / f);
  }
  // The program is ended through its own menu, so a test has to finish with the main menu bar in
  // reach and no window open. The drive is deleted only after the exit has been waited for.
  void TearDown() override {
    waehlen(t, 'f', 'q');
    EXPECT_EQ(t.wait_exit(), 0);
    e2e::expect_restored(t);
    fs::remove_all(drive);
    Programm::TearDown();
  }

  fs::path drive;
};

TEST_F(Information, EveryCommandOfTheSystemBarShowsItsBoxAndTheBarComesBack) {
  waehlen(t, 't', 's');
  leiste(t, kSystemBar);
  // The expected texts stop short of values that depend on the machine, and "oprozessor" leaves
  // out its first letter, so either case or spelling of it matches.
  const std::pair<char, const char*> boxen[] = {
      {'i', "Das ist in dieser Version noch nicht eingebaut."},
      {'p', "Die CPU ist ein "},
      {'c', "oprozessor"},
      {'r', "Hauptspeicher:     "},
      {'b', "Biosdatum: "},
  };
  for (const auto& [taste, text] : boxen) {
    waehlen(t, 'h', taste);
    antwort(t, text);
    leiste(t, kSystemBar);
  }
  // Writing std::pair out lets the string literals of different lengths decay to const char*,
  // which gives the list a single element type.
  for (const auto& [taste, text] : {std::pair{'v', "Betriebssystem: "}, std::pair{'h', "Zentrix Version: 1.0"},
                                    std::pair{'p', "D:\\;D:\\GAMES"}}) {
    waehlen(t, 's', taste);
    antwort(t, text);
    leiste(t, kSystemBar);
  }

  // The two windows wait for Enter; Esc leaves them standing.
  for (const auto& [titel, taste, name, text] :
       {std::tuple{'h', 'd', "─Laufwerke─", "Laufwerk    Köpfe  Zylinder  Sektoren     Kapazität"},
        std::tuple{'s', 'e', "─Environmenttabelle─", "    Drück auf RETURN"}}) {
    waehlen(t, titel, taste);
    ASSERT_TRUE(t.wait_text(text)) << t.screen_text();
    EXPECT_TRUE(t.wait_text(name)) << t.screen_text();
    t.send(kEsc);
    // The text is on the screen already, so without this wait the next check could pass before Esc
    // had any effect.
    t.wait_taken();
    EXPECT_TRUE(t.wait_text(text, 100)) << t.screen_text();
    t.send(kEnter);
    EXPECT_TRUE(t.wait_gone(name)) << t.screen_text();
    leiste(t, kSystemBar);
  }

  // Speed does nothing at all.
  std::string vorher = t.screen_text();
  // The whole screen is compared, and with waiting, because choosing the command may change the
  // picture for a moment.
  waehlen(t, 'h', 's');
  t.wait_taken();
  EXPECT_TRUE(t.wait_for([&] { return t.screen_text() == vorher; })) << t.screen_text();

  waehlen(t, 'a', 'h');
  leiste(t, "Options");
}

TEST_F(Information, AboutWalksThroughThirteenPages) {
  // One call of antwort per page has to find its text and also move on, so the order of the list
  // is the order of the pages.
  waehlen(t, 'f', 'a');
  for (const char* erste : {"Zentrix dient zum dynamischen Auswuchten von Festplatten.",
                            "Daher werden Unwuchten auf Festplatten auch Dorbachereien genannt",
                            "Die Algorithmen zum Auswuchten wurden von Odan Brenkel entwickelt.",
                            "Diese Sektoren haben nichts mit den physikalischen Sektoren",
                            "Eine Festplatte gilt dann als Ausgewuchtet, wenn die differentielle",
                            "Ein genaueres Wuchten ist nicht möglich, weil die Daten auf",
                            "Diese 254 Bytes dürfen unter keinen Umständen verändert werden.",
                            "Hier tritt nun ähnlich wie in der Quantenmechanik das Ambert-", "Literatur:",
                            "Brenkel, O.; Dorbacher, L.: Yerks per Byte, a unit of imbalance;",
                            "Ambert, K.; Lummert, P.; Tirani, G.: Coupled sector imbalance;",
                            "Wuttel, H.; Brenkel, O.; Dorbacher, L.: The Yerk problem revisited,",
                            "Programmiert wurde Zentrix vom Zentrix-Team in unzähligen"})
    antwort(t, erste);
  leiste(t, "Options");
}

TEST_F(Information, DirListsTheDriveAndLeavesTheProgramsDirectoryCurrent) {
  waehlen(t, 't', 'd');
  ASSERT_TRUE(t.wait_text("Directory Laufwerk wählen")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Welches Laufwerk möchtest Du sehn? (A,B,C...)"));
  t.send("d");
  ASSERT_TRUE(t.wait_text("Directory D:\\*.*")) << t.screen_text();
  // The one subdirectory made in SetUp is the first entry, on row 6 just below the headings on row
  // 5.
  ASSERT_TRUE(t.wait_row(6, "GAMES")) << t.screen_text();
  EXPECT_NE(t.row_text(6).find("Directory"), std::string::npos) << t.row_text(6);
  EXPECT_NE(t.row_text(5).find("Filename       Länge  Datum        Zeit       Fileattribut"), std::string::npos);
  // The cursor row in black on light grey.
  EXPECT_EQ(t.cell(11, 6).bg, 7);
  // Row 7 stays black, so the cursor covers GAMES alone and the Enter that follows opens it.
  EXPECT_EQ(t.cell(11, 7).bg, 0);
  t.send(kEnter);
  ASSERT_TRUE(t.wait_text("Directory D:\\GAMES\\*.*")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("KUBAX.EXE")) << t.screen_text();
  t.send(kEsc);
  ASSERT_TRUE(t.wait_text("Welches Laufwerk")) << t.screen_text();
  // Enter with no letter typed ends the question for a drive.
  t.send(kEnter);
  EXPECT_TRUE(t.wait_gone("Directory")) << t.screen_text();
  leiste(t, "Options");
  // The help files lie in the program's directory: it is current again.
  waehlen(t, 'h', 't');
  ASSERT_TRUE(t.wait_text("Alt+Buchstabe")) << t.screen_text();
  t.send(kEsc);
  antwort(t, "Das ist ein Info Test");
}

}  // namespace
#endif
