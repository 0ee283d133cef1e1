// The main program in a terminal: the April answer, the start to the menu
// bar, the joke answers, the sub-menus and what they leave on disk.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dateien.h"
#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;
using e2e::expect_restored;

namespace {

constexpr const char* kAlt = "\x1b";
constexpr const char* kEnter = "\r";
constexpr const char* kF1 = "\x1bOP";
// The gaps between the letters are FFh, shown as no-break spaces.
constexpr const char* kBanner = "╔════╗\u00a0╔═══╗\u00a0╔╗\u00a0\u00a0╔╗";

using e2e::block;
using e2e::lesen;
using e2e::starten_und_tippen;

// An installation directory of its own for every test.
class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A valid 8.3 name: the program finds itself by the same DOS path all
    // along, whatever other folders come and go beside it.
    std::string tmpl = (fs::temp_directory_path() / "zxXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::copy_file(ZENTRIX_EXE, dir / "zen-trix.exe");
    original = lesen(dir / "zen-trix.exe");
  }
  void TearDown() override { fs::remove_all(dir); }

  void starten(Terminal& t, const std::vector<std::string>& args = {},
               std::map<std::string, std::string> env = {}, const fs::path& von = {}) {
    env.emplace("ZENTRIX_SOUND", "none");
    t.start((dir / "zen-trix.exe").string(), args, env, (von.empty() ? dir : von).string());
  }
  // From the intro through the welcome window and both hints to the menu bar.
  void bis_zum_menu(Terminal& t) {
    ASSERT_TRUE(t.wait_text(kBanner)) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_text("Drück auf RETURN.")) << t.screen_text();
    ASSERT_TRUE(t.wait_text("Wir gratulieren zum Erwerb dieses komplexen"));
    EXPECT_NE(t.row_text(3).find("Das ist ein Infotext"), std::string::npos) << t.row_text(3);
    // Escape, F1 and a click do nothing here; only Enter goes on.  A lone
    // Esc must be taken alone, not as Alt with the next key.
    t.send(kAlt);
    t.wait_taken();
    t.send(kF1);
    t.wait_taken();
    t.send("\x1b[<0;40;22M");
    t.wait_taken(100);
    t.send("\x1b[<0;40;22m");
    t.wait_taken();
    EXPECT_TRUE(t.wait_text("Drück auf RETURN.", 100));
    EXPECT_EQ(t.screen_text().find("Geh zuerst"), std::string::npos);
    t.send(kEnter);
    ASSERT_TRUE(t.wait_text("Geh zuerst zum Menüpunkt Test und überprüfe,")) << t.screen_text();
    EXPECT_TRUE(t.wait_text("ob Deine Platte überhaupt gewuchtet werden muß."));
    t.send(kEnter);
    ASSERT_TRUE(t.wait_text("Wenn Du deine Festplatte auswuchtest, werden keine")) << t.screen_text();
    EXPECT_TRUE(t.wait_text("Daten beschädigt oder verändert. Der Vorgang"));
    EXPECT_TRUE(t.wait_text("verläuft völlig gefahrlos."));
    t.send(kEnter);
    ASSERT_TRUE(t.wait_text(" F10 oder ALT : Menu")) << t.screen_text();
    EXPECT_TRUE(t.wait_for([&] { return t.row_text(25).rfind(" F10 oder ALT : Menu  ▒", 0) == 0; }))
        << t.row_text(25);
    EXPECT_TRUE(t.wait_row(1, "File")) << t.row_text(1);
  }
  void beenden(Terminal& t) {
    waehlen(t, 'f', 'q');
    EXPECT_EQ(t.wait_exit(), 0);
  }

  fs::path dir;
  std::string original;
};

TEST_F(Installation, AprilAnswersAndEnds) {
  for (const char* wort : {"APRIL", "april"}) {
    SCOPED_TRACE(wort);
    Terminal t;
    starten(t, {wort});
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_NE(t.screen_text().find(" Stimmt. ZENTRIX ist ein APRILSCHERZ!"), std::string::npos)
        << t.screen_text();
    EXPECT_EQ(t.screen_text().find("╔"), std::string::npos);
    expect_restored(t);
    EXPECT_TRUE(lesen(dir / "zen-trix.exe") == original);
  }
}

// The April answer needs no terminal: without one, or with TERM=dumb, its
// line is plain text on stdout.
TEST_F(Installation, AprilAnswersWithoutATerminal) {
  std::string out, err;
  EXPECT_EQ(e2e::run_detached((dir / "zen-trix.exe").string(), {"APRIL"}, {{"TERM", "xterm"}}, dir.string(),
                              out, err),
            0)
      << err;
  EXPECT_EQ(out, "\n Stimmt. ZENTRIX ist ein APRILSCHERZ!\n");
  EXPECT_EQ(err, "");
  Terminal t;
  t.start((dir / "zen-trix.exe").string(), {"april"}, {{"TERM", "dumb"}}, dir.string());
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find(" Stimmt. ZENTRIX ist ein APRILSCHERZ!"), std::string::npos) << t.output();
  EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << t.output();
  // Anything else still needs the terminal.
  out.clear();
  err.clear();
  EXPECT_EQ(e2e::run_detached((dir / "zen-trix.exe").string(), {"x"}, {{"TERM", "xterm"}}, dir.string(), out, err),
            1);
  EXPECT_NE(err.find("/dev/tty"), std::string::npos) << err;
  EXPECT_TRUE(lesen(dir / "zen-trix.exe") == original);
}

TEST_F(Installation, OtherArgumentsStartNormally) {
  const std::vector<std::vector<std::string>> faelle = {{"April"}, {"APRILX"}, {"x", "APRIL"}};
  for (const auto& args : faelle) {
    SCOPED_TRACE(args[0]);
    Terminal t;
    starten(t, args);
    EXPECT_TRUE(t.wait_text(kBanner)) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("APRILSCHERZ"), std::string::npos);
    t.signal(SIGTERM);
    t.wait_exit();
  }
}

TEST_F(Installation, StartsToTheMenuBarAndQuits) {
  // A program without a block gets one at the first start; the end fills it.
  std::string ohne = original.substr(0, original.size() - 34);
  std::ofstream(dir / "zen-trix.exe", std::ios::binary | std::ios::trunc) << ohne;
  ::chmod((dir / "zen-trix.exe").c_str(), 0755);
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  beenden(t);
  expect_restored(t);
  EXPECT_TRUE(lesen(dir / "zen-trix.exe") == ohne + block(50, 0, 1000, 200, 1));
  struct stat st;
  ASSERT_EQ(::stat((dir / "zen-trix.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The start wrote no launcher table.
  EXPECT_FALSE(fs::exists(dir / "hdob.cnf"));
}

TEST_F(Installation, TreeAndMdOnlyCloseTheMenu) {
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  std::string vorher = t.screen_text();
  waehlen(t, 't', 'm');
  EXPECT_TRUE(t.wait_for([&] { return t.screen_text() == vorher; })) << t.screen_text();
  beenden(t);
}

TEST_F(Installation, KeySummaryShowsItsHelpPageThenATwoLineBox) {
  const fs::path hilfe = fs::path(ZENTRIX_EXE).parent_path() / "rired";
  for (const char* f : {"rired.hlp", "rired.idx"}) fs::copy_file(hilfe / f, dir / f);
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  waehlen(t, 'h', 't');
  ASSERT_TRUE(t.wait_text("Alt+Buchstabe")) << t.screen_text();
  t.send(kAlt);  // Esc leaves the help page
  EXPECT_TRUE(t.wait_text("Mit 2 Zeilen")) << t.screen_text();
  antwort(t, "Das ist ein Info Test");
  EXPECT_EQ(t.screen_text().find("Alt+Buchstabe"), std::string::npos);
  beenden(t);
}

TEST_F(Installation, NewAnswersMoreRudelyEachTime) {
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  const std::pair<int, const char*> antworten[] = {
      {1, "Du brauchst diese Taste nicht zu drücken."},
      {2, "Ich hab` doch gesagt, daß Du diese Taste nicht drücken mußt."},
      {3, "Es gibt keinen Grund, diese Taste zu drücken."},
      {4, "Laß diese &$!#*@&&!! Taste zufrieden!"},
      {5, "Nehmt endlich den Affen von der Tastatur!"},
      {11, "Wird es Dir nicht zu blöd, dauernd auf NEW zu drücken?"},
  };
  int nutzung = 0;
  for (const auto& [n, text] : antworten) {
    while (nutzung < n) {
      waehlen(t, 'f', 'n');
      ++nutzung;
      if (nutzung < n) {
        EXPECT_TRUE(t.wait_text("<─┘=Eingabe")) << t.screen_text();
        t.send(kEnter);
        EXPECT_TRUE(t.wait_gone("<─┘=Eingabe")) << t.screen_text();
      }
    }
    antwort(t, text);
  }
  beenden(t);
}

TEST_F(Installation, ViewerBarAnswersAndBothBarsWriteTheLauncherTable) {
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  waehlen(t, 'f', 'e');
  leiste(t, "Anzeigeformat");
  EXPECT_NE(t.row_text(1).find("Hauptmenu"), std::string::npos) << t.row_text(1);
  waehlen(t, 'e', 'e');
  antwort(t, "Editiermodus ist bei Zentrix nicht eingebaut.");
  waehlen(t, 'e', 'e');
  antwort(t, "solltest Du X-PAKET benutzen.");
  waehlen(t, 'f', 's');
  antwort(t, "Das geht leider noch nicht.");
  antwort(t, "Vieleicht in der nächsten Version von Zentrix...");
  EXPECT_FALSE(fs::exists(dir / "hdob.cnf"));
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(dir / "hdob.cnf"); }));
  EXPECT_EQ(fs::file_size(dir / "hdob.cnf"), 10773u);

  // The table of this run with an entry put in, as a later run would find it.
  std::string tabelle = lesen(dir / "hdob.cnf");
  std::string name = "C:\\BIN\\SH";
  tabelle[513] = char(name.size());
  std::memcpy(&tabelle[514], name.data(), name.size());
  tabelle[1025] = 1;
  fs::remove(dir / "hdob.cnf");
  waehlen(t, 'f', 'f');
  leiste(t, "Benutzeroberfläche");
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(dir / "hdob.cnf"); }));
  EXPECT_EQ(fs::file_size(dir / "hdob.cnf"), 10773u);
  beenden(t);

  std::ofstream(dir / "hdob.cnf", std::ios::binary | std::ios::trunc) << tabelle;
  Terminal t2;
  starten(t2);
  bis_zum_menu(t2);
  waehlen(t2, 'f', 'e');
  leiste(t2, "Anzeigeformat");
  waehlen(t2, 'a', 'h');
  leiste(t2, "Options");
  EXPECT_TRUE(lesen(dir / "hdob.cnf") == tabelle);
  beenden(t2);
}

// The memory view at B800:0000 shows the screen's own characters, each
// followed by its attribute byte.
TEST_F(Installation, MemoryViewerShowsTheTextScreenItself) {
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  waehlen(t, 'f', 'e');
  leiste(t, "Anzeigeformat");
  waehlen(t, 's', 's');
  antwort(t, "Der Speicher wird in 16 Seiten zu je 64 kBytes unterteilt.");
  ASSERT_TRUE(t.wait_text("Seitenzahl: ")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("ESC : Abbruch     Cursortasten : Bewegen"));
  t.send("11\r");
  ASSERT_TRUE(t.wait_text("Offset:     ")) << t.screen_text();
  t.send("32768\r");
  ASSERT_TRUE(t.wait_row(6, "  11:32768:   ")) << t.screen_text();
  std::string zeile = t.row_text(6);
  std::string zeichen;
  for (std::size_t i = zeile.find("32768:   ") + 9; i < zeile.size(); i += 2) zeichen += zeile[i];
  EXPECT_NE(zeichen.find("Hauptmenu"), std::string::npos) << zeile;
  t.send("\x1b[5~");  // Page Up: 16 rows of 32 further on
  EXPECT_TRUE(t.wait_row(6, "  11:33280:   ")) << t.screen_text();
  t.send("\x1b");
  ASSERT_TRUE(t.wait_gone("Speicherinhalt")) << t.screen_text();
  leiste(t, "Anzeigeformat");
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  beenden(t);
}

// What a person sees in every cell: character, colours and attributes (a
// blank shows only its background).
std::string bild(const Terminal& t) {
  std::string b;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const e2e::Cell z = t.cell(c, r);
      b += std::to_string(uint32_t(z.ch)) + "/" + std::to_string(z.bg) + "/" + std::to_string(z.bg_rgb);
      if (z.ch != U' ' || z.underline || z.reverse)
        b += "/" + std::to_string(z.fg) + "/" + std::to_string(z.fg_rgb) + (z.bold ? "b" : "") +
             (z.blink ? "k" : "") + (z.underline ? "u" : "") + (z.reverse ? "r" : "");
      b += ' ';
    }
  return b;
}

TEST_F(Installation, DosShellRunsTheInterpreterAndTheScreenComesBack) {
  // Prints a line and waits for one; "warte" keeps it busy until Ctrl-C.
  std::ofstream(dir / "shell.sh") << "#!/bin/sh\necho \"Hallo aus der Shell\"\nread x\n"
                                     "[ \"$x\" = warte ] && sleep 30\nexit 0\n";
  ::chmod((dir / "shell.sh").c_str(), 0755);
  Terminal t;
  starten(t, {}, {{"COMSPEC", "SHELL.SH"}});
  bis_zum_menu(t);
  const std::string vorher = bild(t);
  const e2e::Cursor zeiger = t.cursor();
  for (const char* antwort : {"\r", "warte\r"}) {
    SCOPED_TRACE(antwort);
    waehlen(t, 'f', 'd');
    ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein, um zu ZEN-TRIX.EXE zurückzukehren")) << t.screen_text();
    EXPECT_TRUE(t.wait_row(7, " DOS-Shell "));
    const std::size_t ab = t.output().size();
    t.send(kEnter);
    ASSERT_TRUE(t.wait_for([&] {
      return !t.alt_screen() && t.screen_text().find("Hallo aus der Shell") != std::string::npos;
    })) << t.screen_text();
    // The screen it left was dissolved to blanks before.
    const std::size_t ende = t.output().find("\x1b[?1049l", ab);
    ASSERT_NE(ende, std::string::npos);
    e2e::Screen uebergeben;
    uebergeben.feed(std::string_view(t.output()).substr(0, ende));
    EXPECT_EQ(uebergeben.screen_text(), std::string(24, '\n'));
    t.send(antwort);
    if (std::string(antwort) == "warte\r") {
      t.wait_taken(300);
      EXPECT_FALSE(t.alt_screen());
      t.send("\x03");
    }
    ASSERT_TRUE(t.wait_for([&] { return t.alt_screen() && bild(t) == vorher; })) << t.screen_text();
    EXPECT_EQ(t.cursor().visible, zeiger.visible);
    EXPECT_EQ(t.screen_text().find("Fehlernummer"), std::string::npos);
  }
  beenden(t);
  expect_restored(t);
}

// What is typed at once after the start was chosen belongs to the program
// started, also while the screen is still being dissolved for it: it stays
// in the terminal, and our mouse and keyboard modes go off at the choice,
// once, so it comes as the child expects it.
TEST_F(Installation, KeysTypedRightAfterTheChoiceReachTheStartedShell) {
  std::ofstream(dir / "shell.sh") << "#!/bin/sh\nread x\necho \"$x\" > gelesen.txt\n";
  ::chmod((dir / "shell.sh").c_str(), 0755);
  auto anzahl = [](const std::string& in, const std::string& was) {
    int n = 0;
    for (std::size_t p = in.find(was); p != std::string::npos; p = in.find(was, p + 1)) ++n;
    return n;
  };
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty keyboard" : "plain keyboard");
    fs::remove(dir / "gelesen.txt");
    Terminal t;
    starten(t, {}, {{"COMSPEC", "SHELL.SH"}});
    bis_zum_menu(t);
    const std::string modus_aus = kitty ? "\x1b[<u" : "\x1b[?1000l";
    if (kitty) {
      t.send("\x1b[?1u");  // the terminal speaks the kitty protocol
      ASSERT_TRUE(t.wait_for([&] { return t.output().find("\x1b[>27u") != std::string::npos; }));
    }
    waehlen(t, 'f', 'd');
    ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein")) << t.screen_text();
    const std::size_t ab = t.output().size();
    starten_und_tippen(t, kitty ? "\x1b[13u" : kEnter, "frueh getippt\r");
    EXPECT_EQ(t.output().find("\x1b[?1049l", ab), std::string::npos)
        << "typed while the screen is still dissolved for the shell";
    ASSERT_TRUE(t.wait_for([&] { return fs::exists(dir / "gelesen.txt") && t.alt_screen(); }))
        << t.screen_text();
    EXPECT_TRUE(t.wait_row(1, "File")) << t.screen_text();
    EXPECT_EQ(lesen(dir / "gelesen.txt"), "frueh getippt\n");
    const std::string seit = t.output().substr(ab);
    EXPECT_EQ(anzahl(seit, modus_aus), 1);
    EXPECT_LT(seit.find(modus_aus), seit.find("\x1b[?1049l"));
    beenden(t);
    expect_restored(t);
    if (kitty) {
      EXPECT_EQ(anzahl(t.output(), "\x1b[>27u"), anzahl(t.output(), "\x1b[<u"));
    }
  }
}

TEST_F(Installation, TheWhiteColourSetReachesTheMenusAndIsStored) {
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  // The selection bar of a pull-down: 4Fh in the blue set, 0Fh in the white.
  auto balken = [&](int bg) {
    t.send("\x1bo");
    EXPECT_TRUE(t.wait_for([&] { return t.cell(16, 3).ch == U'M' && t.cell(16, 3).bg == bg; }))
        << t.screen_text() << t.cell(16, 3).bg;
    EXPECT_EQ(t.cell(16, 3).fg, 15);
    t.send(kAlt);
    t.wait_taken();
    EXPECT_TRUE(t.wait_gone("Maussteuerung..."));
  };
  balken(1);
  waehlen(t, 'o', 'f');
  ASSERT_TRUE(t.wait_text("Farbpalette wählen")) << t.screen_text();
  t.send("w");
  // The window takes the white set at once: black on white.
  EXPECT_TRUE(t.wait_for([&] { return t.cell(30, 7).bg == 7; })) << t.cell(30, 7).bg;
  EXPECT_EQ(t.cell(29, 8).ch, U'•');
  t.send(kEnter);
  ASSERT_TRUE(t.wait_gone("Farbpalette wählen"));
  balken(0);
  beenden(t);
  expect_restored(t);
  const std::string datei = lesen(dir / "zen-trix.exe");
  EXPECT_TRUE(datei.substr(datei.size() - 34) == block(50, 1, 1000, 200, 1));
  EXPECT_EQ(datei.size(), original.size());
}

// A terminal made too small leaves nothing to see but the notice; q and
// Ctrl-C there end the program at once, as an interrupt: the terminal is
// restored and the settings changed in the run are not written.
TEST_F(Installation, TheSizeNoticeIsLeftWithQOrCtrlCAndNothingIsWritten) {
  for (const char* taste : {"q", "\x03"}) {
    SCOPED_TRACE(taste[0] == 'q' ? "q" : "Ctrl-C");
    Terminal t;
    starten(t);
    bis_zum_menu(t);
    waehlen(t, 'o', 'f');
    ASSERT_TRUE(t.wait_text("Farbpalette wählen")) << t.screen_text();
    t.send("w");
    t.send(kEnter);
    ASSERT_TRUE(t.wait_gone("Farbpalette wählen"));
    const std::string vorher = lesen(dir / "zen-trix.exe");
    const auto dateien = [&] {
      std::vector<std::string> n;
      for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
      std::sort(n.begin(), n.end());
      return n;
    };
    const std::vector<std::string> da = dateien();
    t.resize(60, 20);
    ASSERT_TRUE(t.wait_text("mit q oder Strg+C")) << t.screen_text();
    t.send(taste);
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
    expect_restored(t);
    EXPECT_TRUE(lesen(dir / "zen-trix.exe") == vorher);
    EXPECT_EQ(dateien(), da);
  }
}

TEST_F(Installation, LoadStartsAProgramOnTheNormalScreenAndReportsItsExitCode) {
  // Where it waits, the script has the terminal as a program expects it.
  std::ofstream(dir / "zeige") << "#!/bin/sh\necho \"Hallo vom Kind: $* ($#)\"\nread x\nexit 3\n";
  ::chmod((dir / "zeige").c_str(), 0755);
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  const std::string vorher = t.screen_text();
  waehlen(t, 'f', 'l');
  ASSERT_TRUE(t.wait_text(" Datei laden ")) << t.screen_text();
  // [..], zeige, zen-trix.exe: Tab into the list, down to the script.
  EXPECT_TRUE(t.wait_row(14, "[..]")) << t.screen_text();
  t.send("\t");
  t.send("\x1b[B");
  EXPECT_TRUE(t.wait_row(10, "zeige")) << t.row_text(10);
  const std::size_t vor_dem_start = t.output().size();
  t.send(kEnter);
  ASSERT_TRUE(t.wait_for([&] { return !t.alt_screen() && t.screen_text().find("Hallo vom Kind:") != std::string::npos; }))
      << t.screen_text();
  EXPECT_EQ(t.row_text(1), "Hallo vom Kind:  (0)");
  EXPECT_TRUE(t.cursor().visible);
  termios modes = t.tty_modes(), anfang = t.initial_modes();
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), anfang.c_lflag & (ICANON | ECHO | ISIG));
  const std::string abgabe = t.output().substr(vor_dem_start);
  EXPECT_NE(abgabe.find("\x1b[?1000l"), std::string::npos) << "mouse reports are off for the child";
  t.send(kEnter);
  ASSERT_TRUE(t.wait_text("Fehlerfreie Ausführung.  Exit-Code: 3")) << t.screen_text();
  EXPECT_TRUE(t.alt_screen());
  antwort(t, "Fehlerfreie Ausführung.  Exit-Code: 3");
  // The program's screen as before, but for the hint row the background covers.
  std::string jetzt = t.screen_text();
  EXPECT_EQ(jetzt.substr(0, jetzt.rfind('\n')), vorher.substr(0, vorher.rfind('\n')));
  std::string hintergrund;
  for (int i = 0; i < 80; ++i) hintergrund += "▒";
  EXPECT_EQ(t.row_text(25), hintergrund);

  // The parameters of the launcher bar, a click on the entry; Ctrl-C ends the child.
  waehlen(t, 'f', 'f');
  leiste(t, "Benutzeroberfläche");
  waehlen(t, 'p', 'e');
  antwort(t, "Du kannst hier eine Programmextention eingeben.");
  ASSERT_TRUE(t.wait_text(" Extention: ")) << t.screen_text();
  t.send("eins \"zwei drei\"\r");
  EXPECT_TRUE(t.wait_gone(" Extention: ")) << t.screen_text();
  waehlen(t, 'p', 'l');
  ASSERT_TRUE(t.wait_row(15, "zeige")) << t.screen_text();
  t.send("\x1b[<0;30;15M");
  t.send("\x1b[<0;30;15m");
  EXPECT_TRUE(t.wait_row(10, "zeige")) << t.row_text(10);
  const std::size_t zweiter_start = t.output().size();
  t.send(kEnter);
  // Two parameters, the quoted one with its blank; the second child starts
  // on a blank screen at the top left, the first one's lines are gone from
  // it, and the scrollback is not cleared.
  ASSERT_TRUE(t.wait_text("Hallo vom Kind: eins zwei drei (2)")) << t.screen_text();
  EXPECT_EQ(t.row_text(1), "Hallo vom Kind: eins zwei drei (2)");
  EXPECT_EQ(t.screen_text().find("(0)"), std::string::npos) << t.screen_text();
  EXPECT_EQ(t.output().find("\x1b[3J", zweiter_start), std::string::npos);
  t.send("\x03");
  ASSERT_TRUE(t.wait_text("Fehlerfreie Ausführung.  Exit-Code: 256")) << t.screen_text();
  antwort(t, "Fehlerfreie Ausführung.  Exit-Code: 256");
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  beenden(t);
  expect_restored(t);
}

// Edit > Laden chooses a file, Ansehen shows it in characters, then in hex
// after Anzeigeformat > Hex, Page Up moves on, Esc goes back to the bar.
TEST_F(Installation, FileViewerShowsAChosenFileInCharactersAndInHex) {
  std::string inhalt = "Zentrix zeigt Dateien an.";
  while (inhalt.size() < 3000) inhalt += " Weiter im Text " + std::to_string(inhalt.size());
  inhalt.resize(3000);
  std::ofstream(dir / "daten.txt", std::ios::binary) << inhalt;
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  waehlen(t, 'f', 'e');
  leiste(t, "Anzeigeformat");
  waehlen(t, 'f', 'l');
  ASSERT_TRUE(t.wait_text(" Datei laden ")) << t.screen_text();
  t.send("\t");
  t.send("\x1b[B");
  ASSERT_TRUE(t.wait_row(10, "daten.txt")) << t.screen_text();
  t.send(kEnter);
  ASSERT_TRUE(t.wait_gone(" Datei laden ")) << t.screen_text();
  waehlen(t, 'e', 'a');
  antwort(t, "Das File ist 3000 Bytes lang.");
  EXPECT_TRUE(t.wait_row(6, "      0:   Zentrix zeigt Dateien an. Wei")) << t.screen_text();
  EXPECT_NE(t.screen_text().find("Fileinhalt: "), std::string::npos);
  t.send("\x1b");
  ASSERT_TRUE(t.wait_gone("Fileinhalt: ")) << t.screen_text();

  // Anzeigeformat shares its hotkey with Hauptmenu: a click opens it.
  t.send("\x1b[<0;30;1M");
  t.send("\x1b[<0;30;1m");
  t.send("\x1b[<35;70;24M");  // the pointer away from the bar again
  ASSERT_TRUE(t.wait_text("Dezimal")) << t.screen_text();
  t.send("h");
  antwort(t, "Daten werden hexadezimal angezeigt.");
  waehlen(t, 'e', 'a');
  antwort(t, "Das File ist 3000 Bytes lang.");
  EXPECT_TRUE(t.wait_row(6, "      0:   5A 65 6E 74 72 69 78 20")) << t.screen_text();
  t.send("\x1b[5~");
  EXPECT_TRUE(t.wait_row(6, "    256:   ")) << t.screen_text();
  t.send("\x1b");
  ASSERT_TRUE(t.wait_gone("Fileinhalt: ")) << t.screen_text();
  leiste(t, "Anzeigeformat");
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  beenden(t);
  expect_restored(t);
}

// A program chosen with File > Load goes into the launcher, is started from
// its panel with Enter, and the panel with the entry is there at the next start.
// Both starts also take the line typed at once after the choice.
TEST_F(Installation, LauncherTakesALoadedProgramStartsItAndKeepsIt) {
  std::ofstream(dir / "lauf")
      << "#!/bin/sh\nread x\necho \"gelaufen $x\" >> \"$(dirname \"$0\")/lauf.txt\"\n";
  ::chmod((dir / "lauf").c_str(), 0755);
  Terminal t;
  starten(t);
  bis_zum_menu(t);
  waehlen(t, 'f', 'l');
  ASSERT_TRUE(t.wait_text(" Datei laden ")) << t.screen_text();
  t.send("\t");
  t.send("\x1b[B");
  ASSERT_TRUE(t.wait_row(10, "lauf")) << t.screen_text();
  starten_und_tippen(t, kEnter, "eins\r");
  antwort(t, "Fehlerfreie Ausführung.  Exit-Code: 0");
  EXPECT_EQ(lesen(dir / "lauf.txt"), "gelaufen eins\n");

  waehlen(t, 'f', 'f');
  leiste(t, "Benutzeroberfläche");
  waehlen(t, 'b', 's');
  antwort(t, "Benutzeroberfläche ist jetzt eingeschaltet.");
  waehlen(t, 'b', 'n');
  ASSERT_TRUE(t.wait_text("(max 20 Zeichen) : ")) << t.screen_text();
  EXPECT_NE(t.screen_text().find("ausgesucht."), std::string::npos) << t.screen_text();
  t.send("Mein Skript\r");
  ASSERT_TRUE(t.wait_row(3, " Mein Skript")) << t.screen_text();
  EXPECT_EQ(t.cell(3, 1).bg, 7) << "the entry is highlighted";
  waehlen(t, 'a', 'h');
  leiste(t, "Options");
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(dir / "hdob.cnf"); }));
  EXPECT_EQ(fs::file_size(dir / "hdob.cnf"), 10773u);
  EXPECT_TRUE(t.wait_row(3, " Mein Skript")) << "bar 0 draws the panel that is switched on";

  // Enter on the entry starts it; screen, bar and panel come back.
  starten_und_tippen(t, kEnter, "zwei\r");
  ASSERT_TRUE(t.wait_for([&] { return lesen(dir / "lauf.txt") == "gelaufen eins\ngelaufen zwei\n"; }));
  EXPECT_TRUE(t.wait_row(3, " Mein Skript")) << t.screen_text();
  leiste(t, "Options");
  beenden(t);
  expect_restored(t);

  // Started from another folder, the program finds its table beside it.
  const fs::path woanders = dir / "woanders";
  fs::create_directory(woanders);
  Terminal t2;
  starten(t2, {}, {}, woanders);
  bis_zum_menu(t2);
  EXPECT_TRUE(t2.wait_row(3, " Mein Skript")) << t2.screen_text();
  beenden(t2);
  EXPECT_FALSE(fs::exists(woanders / "hdob.cnf"));
}

}  // namespace
#endif
