/*
 * Tests the way from choosing a program to its end: the file dialog, the parameter entry, the
 * start itself, the closing message and the menu commands that lead there. Keys are queued in
 * user->tasten before a call and the screens shown meanwhile collect in user->bilder; an empty
 * queue afterwards shows that each expected prompt really came. Shell scripts on a temporary drive
 * C: play the started programs and answer through an exit code or a file. The code under test
 * keeps its state in globals such as LFILENAME, EXTEN and the window slots PWKBINFO, so the
 * fixture puts these in order around each test.
 */
#include "app/laden.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/edimnu.h"
#include "app/varunit.h"
#include "app/zentrix.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "platform/heap.h"
#include "platform/pc/machine.h"
#include "tempdrive.h"
#include "ui/saadatei.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

// Screen rows and pictures hold CP437, one byte per character. Expected text with umlauts or frame
// characters has to be converted first, or neither the comparison nor a column offset would fit.
std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

constexpr const char* kShiftDel = "\x1b[3;2~";  // empties the input line
constexpr const char* kUnbrauchbar = "Ich kann nur EXE,COM und BAT Files starten.";

class Laden : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter();
    drive = std::make_unique<testutil::TempDrive>();
    // COMSPEC below names C:\BIN\SH, so a copy of the host's shell has to lie under that path as
    // the command interpreter.
    std::filesystem::create_directories(drive->host("bin"));
    std::filesystem::copy_file("/bin/sh", drive->host("bin/sh"));
    plat::start_dos({{"COMSPEC=C:\\BIN\\SH"}, "C:\\RIRED\\ZEN-TRIX.EXE", {}}, plat::headless_machine());
    zentrix::MODULSTART();
    // Both are globals and would otherwise carry the previous test's choice and parameters into
    // this one.
    LFILENAME.clear();
    EXTEN.clear();
    // The information window as the start leaves it: made, then hidden.
    zentrix::FENSTER();
    BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  }
  // A run under test may have removed the windows itself, hence the null checks. Clearing the slot
  // keeps a later test from removing the same window twice.
  void TearDown() override {
    for (int slot : {1, 2}) {
      if (PWKBINFO[slot] != nullptr) WINENTFERNEN(PWKBINFO[slot]);
      PWKBINFO[slot] = nullptr;
    }
    drive.reset();
  }
  // Puts the #! line in front of body, so that the host can run the file directly. The default
  // mode makes it executable; with 0644 the file is there but cannot be started.
  void script(const std::string& rel, const std::string& body, mode_t mode = 0755) {
    drive->file(rel, "#!/bin/sh\n" + body + "\n");
    ::chmod(drive->host(rel).c_str(), mode);
  }
  // The keys that choose name in the file dialog.
  void waehlen(const std::string& name) {
    // The input line may already hold text such as the mask, so it is emptied before the name is
    // typed.
    user->tasten.push_back(kShiftDel);
    user->tasten.push_back(name + "\r");
  }
  bool gesehen(std::string_view utf8) const { return user->gesehen(cp(utf8)); }

  testutil::Antworter* user = nullptr;
  std::unique_ptr<testutil::TempDrive> drive;
};

// The word before the sentence is the last three characters of the name, not a parsed extension:
// C:\BIN gives BIN, *.* gives *.* and the one-character name A gives A. Exe and eXE are refused
// although the next but one test starts names in EXE, because the case of the letters counts.
TEST_F(Laden, OnlyExeComAndBatInOneCaseOrHostProgramsAreStarted) {
  const std::string vorher = testutil::seite();
  struct Fall {
    const char* name;
    const char* vorn;  // what stands before the sentence
  } faelle[] = {
      {"C:\\PROG.Exe", "Exe"}, {"C:\\BRIEF.TXT", "TXT"}, {"*.*", "*.*"}, {"C:\\X.eXE", "eXE"},
      {"C:\\BIN", "BIN"},      {"A", "A"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The pictures of the case before go, so that its message cannot answer for this one.
    user->bilder.clear();
    user->tasten.push_back("\r");
    zentrix::LSTARTEN(STRING(f.name), STRING());
    EXPECT_EQ(LFILENAME.view(), f.name);
    EXPECT_TRUE(gesehen(std::string(f.vorn) + kUnbrauchbar));
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(testutil::seite(), vorher) << "no blank screen: nothing started";
  }
  EXPECT_NE(PWKBINFO[1], nullptr) << "the information window stays";
}

TEST_F(Laden, EscapeInTheDialogLeavesTheMask) {
  user->tasten.push_back("\x1b[27u");  // Esc as a terminal reports it unmistakably
  // Closes the message that follows: after Esc the mask itself is handed on as the name and
  // refused like any other.
  user->tasten.push_back("\r");
  STRING p;
  zentrix::LLADEN(p);
  EXPECT_EQ(LFILENAME.view(), "*.*");
  EXPECT_TRUE(gesehen(std::string("*.*") + kUnbrauchbar));
}

// Runs programs that end in different ways and names that cannot be started. Besides the message,
// each case checks what becomes of the information window: a run gives up its memory, a failed
// start leaves it standing.
TEST_F(Laden, ExitCodesAndDosErrorsOfTheStart) {
  script("exit3.bat", "exit 3");
  script("werkzeug", "exit 0");  // a host program without extension
  // The shell ends itself by a signal. That is reported as DOS reports a Ctrl-C end, with 1 in the
  // high byte and exit code 0 in the low byte: 1 * 256 + 0 = 256.
  script("abbruch", "kill -INT $$");
  script("ohne.exe", "exit 0", 0644);
  // The length is given because the text ends in a zero byte, which a string made from the bare
  // literal would lose.
  drive->file("dos.exe", std::string("MZ\x90\0", 4));
  drive->file("dos.com", "\xB4\x4C\xCD\x21");
  drive->file("lauf.bat", "exit 4\n");
  struct Fall {
    const char* name;
    const char* meldung;
  } faelle[] = {
      {"C:\\EXIT3.BAT", "Fehlerfreie Ausführung.  Exit-Code: 3"},
      {"C:\\WERKZEUG", "Fehlerfreie Ausführung.  Exit-Code: 0"},
      {"C:\\ABBRUCH", "Fehlerfreie Ausführung.  Exit-Code: 256"},
      {"C:\\LAUF.BAT", "Fehlerfreie Ausführung.  Exit-Code: 4"},
      {"C:\\FEHLT.EXE", "DOS-Fehler:  File not found"},
      {"C:\\NIRGENDS\\X.COM", "DOS-Fehler:  Path not found"},
      {"C:\\OHNE.EXE", "DOS-Fehler:  Access denied"},
      {"C:\\DOS.EXE", "DOS-Fehler:  Invalid format"},
      {"C:\\DOS.COM", "DOS-Fehler:  Invalid format"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A case that ran has removed the window. It is made and hidden again, so that the next case
    // starts from the same state.
    if (PWKBINFO[1] == nullptr) {
      zentrix::FENSTER();
      BORESULT = WINVERSTECKEN(PWKBINFO[1]);
    }
    // Measured with the hidden window in place, so that its memory is part of the figure the later
    // checks compare with.
    const std::size_t belegt = plat::heap_in_use();
    user->bilder.clear();
    user->tasten.push_back("\r");
    zentrix::LSTARTEN(STRING(f.name), STRING());
    EXPECT_TRUE(gesehen(f.meldung)) << user->bilder.back();
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(LFILENAME.view(), f.name);
    // The screen behind the box is the background again.
    EXPECT_EQ(testutil::zeile(1), std::string(80, '\xB1'));
    EXPECT_EQ(VIOLA(1, 1), 3);
    // rfind with position 0 looks at the start of the text only, so this divides the table into
    // programs that ran and starts that failed.
    if (std::string_view(f.meldung).rfind("Fehlerfrei", 0) == 0) {
      EXPECT_EQ(PWKBINFO[1], nullptr) << "a run removes the information window";
      EXPECT_LT(plat::heap_in_use(), belegt);
    } else {
      EXPECT_NE(PWKBINFO[1], nullptr) << "a failed start keeps it";
      EXPECT_EQ(plat::heap_in_use(), belegt);
    }
  }
}

TEST_F(Laden, TheInformationAndViewerWindowsGoAfterARun) {
  script("lauf", "exit 0");
  PWKBINFO[2] = WINEINRICHTEN(2, 4, 78, 20);
  // Taken while the windows of both slots exist; a lower figure after the run shows that memory
  // came back.
  const std::size_t ohne = plat::heap_in_use();
  user->tasten.push_back("\r");
  zentrix::LSTARTEN(STRING("C:\\LAUF"), STRING());
  EXPECT_EQ(PWKBINFO[1], nullptr);
  EXPECT_EQ(PWKBINFO[2], nullptr);
  EXPECT_LT(plat::heap_in_use(), ohne);
}

TEST_F(Laden, TheDialogChoosesAndTheParametersReachTheChild) {
  // printf repeats its format for each argument, so the bars in out.txt show where one argument
  // ends. The line typed below has to arrive as four: the double blank makes no empty argument,
  // and ; $HOME and the backquotes stay plain text because no shell expands them.
  script("args", "printf '%s|' \"$@\" > out.txt\nexit 7");
  // The parameter entry: its note, its window, one line of input.
  user->tasten.push_back("\r");
  user->tasten.push_back("eins  zwei;ls $HOME `x`\r");
  zentrix::PEXTEN();
  EXPECT_EQ(EXTEN.view(), "eins  zwei;ls $HOME `x`");
  ASSERT_GE(user->bilder.size(), 2u);
  // One picture is taken for each key asked for: the first shows the note, the second the entry
  // window.
  const std::string& hinweis = user->bilder[0];
  for (const char* z : {"Du kannst hier eine Programmextention eingeben.",
                        "Die Extention wird gelöscht, sobald ein Programm geladen",
                        "wurde oder wenn Du zum Hauptmenu zurückgehst, oder",
                        "wenn Du erneut `Extention` aufrufst."})
    EXPECT_NE(hinweis.find(cp(z)), std::string::npos) << z;
  const std::string& fenster = user->bilder[1];
  // A picture has 80 characters and a separator per row, so row r starts at (r - 1) * 81; row 6
  // starts at 405.
  auto zeile = [&](int r) { return fenster.substr(std::size_t((r - 1) * 81), 80); };
  EXPECT_EQ(zeile(6).substr(19, 12), cp("┌─Extention─"));
  EXPECT_EQ(zeile(8).substr(20, 12), " Extention: ");
  EXPECT_EQ(zeile(20).substr(19, 1), cp("└"));
  EXPECT_EQ(PWKBINFO[1], nullptr) << "the window is gone, and the hidden one before it";

  waehlen("args");
  user->tasten.push_back("\r");
  zentrix::LLADEN(EXTEN);
  EXPECT_EQ(LFILENAME.view(), "C:\\ARGS");
  EXPECT_EQ(drive->read("out.txt"), "eins|zwei;ls|$HOME|`x`|");
  EXPECT_TRUE(gesehen("Fehlerfreie Ausführung.  Exit-Code: 7"));
  EXPECT_TRUE(user->tasten.empty());
}

TEST_F(Laden, AnEmptyOrLongParameterLine) {
  EXTEN.assign("alt");
  const std::size_t belegt = plat::heap_in_use();
  // The first Enter closes the note, the second enters an empty line, which replaces the old
  // parameters instead of keeping them.
  user->tasten.push_back("\r");
  user->tasten.push_back("\r");
  zentrix::PEXTEN();
  EXPECT_TRUE(EXTEN.empty());
  EXPECT_LT(plat::heap_in_use(), belegt) << "the hidden window of slot 1 went with its memory";
  // 300 characters: 255 are kept, and the echo wraps inside the window,
  // so nothing is left beside it once it is gone.
  const std::string vorher = testutil::seite();
  user->tasten.push_back("\r");
  user->tasten.push_back(std::string(299, 'x'));
  user->tasten.push_back("x\r");
  zentrix::PEXTEN();
  EXPECT_EQ(EXTEN.view(), std::string(255, 'x'));
  const std::string& fenster = user->bilder.back();
  // Row 8 from column 33: the prompt takes the 12 columns from 21 to 32, which leaves 46 up to the
  // window's right edge.
  EXPECT_EQ(fenster.substr(7 * 81 + 32, 46), std::string(46, 'x'));
  EXPECT_EQ(testutil::seite(), vorher);
}

TEST_F(Laden, TheViewersChoiceBlanksTheBufferAndStartsNothing) {
  // If the script were started after all, the file it creates would give it away.
  script("args", "touch gestartet");
  // Filled with a value that is not a blank, so that a byte LLADEN1 leaves out is noticed.
  std::memset(zentrix::DATA, 0xAA, sizeof zentrix::DATA);
  waehlen("args");
  zentrix::LLADEN1();
  EXPECT_EQ(LFILENAME.view(), "C:\\ARGS");
  EXPECT_TRUE(std::all_of(std::begin(zentrix::DATA), std::end(zentrix::DATA), [](uint8_t b) { return b == ' '; }));
  EXPECT_FALSE(drive->exists("gestartet"));
}

// Besides the numbers with a text of their own, three others are tried: 4 lies between known ones,
// 0 means no error and 100 is far outside. They share the fallback text.
TEST_F(Laden, DosErrorTexts) {
  const std::pair<int16_t, const char*> texte[] = {
      {2, "File not found"},     {3, "Path not found"},      {5, "Access denied"},
      {6, "Invalid handle"},     {8, "Not enough memory"},   {10, "Invalid environment"},
      {11, "Invalid format"},    {18, "No more files"},      {4, "Unknown error"},
      {0, "Unknown error"},      {100, "Unknown error"},
  };
  for (auto [nummer, text] : texte) EXPECT_EQ(zentrix::DOSFEHLERTEXT(nummer), text) << nummer;
}

// The rows of the menu bars that lead here.
class LadenBefehle : public Laden {
 protected:
  // The menu commands draw their bar again after a run, so the bars have to exist before a command
  // is called. TearDown goes the other way round, bars first and then the windows of the base
  // class.
  void SetUp() override {
    Laden::SetUp();
    zentrix::INITIAL3();
    zentrix::INITIAL();
  }
  void TearDown() override {
    for (uint16_t bar : {HAUPTMENU, FRAMENU}) MNUENTFERNEN(bar);
    Laden::TearDown();
  }
};

TEST_F(LadenBefehle, LoadEmptiesTheParametersFirstAndTheLauncherAfterwards) {
  script("args", "printf '%s|' \"$@\" > out.txt");
  EXTEN.assign("vom launcher");
  waehlen("args");
  user->tasten.push_back("\r");
  zentrix::BEFEHL0(ID_LOAD);
  // Without arguments printf still goes through its format once, with an empty string, which
  // leaves a single bar. The old parameters would have given two fields, vom and launcher.
  EXPECT_EQ(drive->read("out.txt"), "|") << "no arguments";
  EXPECT_EQ(testutil::zeile(1).substr(0, 12), "  File  Test");

  EXTEN.assign("p1 p2");
  waehlen("args");
  user->tasten.push_back("\r");
  zentrix::BEFEHL2(ID_LADEN2);
  // From this bar the parameters entered before do reach the program, and are used up by the run.
  EXPECT_EQ(drive->read("out.txt"), "p1|p2|");
  EXPECT_TRUE(EXTEN.empty());
  EXPECT_EQ(testutil::zeile(1).substr(0, 25), "  Hauptmenu  Probe_Laden ");

  user->tasten.push_back("\r");
  user->tasten.push_back("x y\r");
  zentrix::BEFEHL2(ID_EXTENTION);
  EXPECT_EQ(EXTEN.view(), "x y");

  // No Enter follows the choice: this command just takes the name, so even a text file is accepted
  // and no message waits.
  waehlen("out.txt");
  zentrix::BEFEHL3(ID_LADEN1);
  EXPECT_EQ(LFILENAME.view(), "C:\\OUT.TXT");
  EXPECT_TRUE(user->tasten.empty());
}

TEST_F(LadenBefehle, SaveOpensTheDialogAndWritesNothing) {
  // A default-made iterator marks the end, so this counts the entries of the root folder. The same
  // count after both dialogs shows that no file was added.
  const auto vorher = std::distance(std::filesystem::directory_iterator(drive->root()), {});
  user->tasten.push_back(kShiftDel);
  user->tasten.push_back("test.dat\r");
  zentrix::BEFEHL0(ID_SAVE);
  EXPECT_EQ(W1, DLG_RETURN);
  EXPECT_TRUE(user->gesehen(cp("Speichern unter")));
  user->tasten.push_back("\x1b");
  zentrix::BEFEHL0(ID_SAVE);
  EXPECT_EQ(W1, DLG_ESC);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive->root()), {}), vorher);
  EXPECT_TRUE(user->tasten.empty());
}

}  // namespace
