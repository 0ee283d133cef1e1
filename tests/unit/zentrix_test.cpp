/*
 * Checks the menu tables, the joke answers of unfinished commands, the launcher table on disk and
 * the settings dialogs. The menu tests read constant tables; the others run the real commands on a
 * temporary drive, with a scripted user who takes keys from `tasten` and collects one screen per
 * answered box in `bilder`. The commands keep their state in globals such as NERV, REKLAME, OBDATE
 * and WCSIND_G, so the fixture or the test sets what it relies on first. Keys must be queued
 * before the command that consumes them.
 */
#include "app/zentrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/doscall.h"
#include "app/oberfl.h"
#include "app/varunit.h"
#include "platform/pc/params.h"
#include "tempdrive.h"
#include "ui/saaglob.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saaopt.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// The expected texts here are UTF-8, while the program holds and shows CP437. Without the
// conversion an umlaut would be two bytes against one and no comparison could match.
std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

struct Pulldown {
  const char* name;
  const ITEM* def;
  std::size_t size;
  std::vector<uint16_t> ids;
};
// The commas inside the braced id list split it into several macro arguments; `...` takes them all
// and __VA_ARGS__ puts the list back together. std::size needs the real array, so `a` must not be
// a pointer.
#define PULLDOWN(a, ...) Pulldown{#a, a, std::size(a), __VA_ARGS__}

TEST(Menutabellen, EveryPulldownHasItsIdsInOrderAndEndsOnce) {
  const uint16_t T = MNU_TRENNER;
  const Pulldown tabellen[] = {
      PULLDOWN(MFDATEI, {100, 101, 102, 103, 104, 105, 106, T, 107, 108}),
      PULLDOWN(MFTEST, {200, 201, 202, T, 203, 204, 205, 206, 207}),
      PULLDOWN(MFOPTIONEN, {300, 301, 302, 303, 304}),
      PULLDOWN(MFWUCHT, {400, 401}),
      PULLDOWN(MFHELP, {32000, 32001, 32002}),
      PULLDOWN(MFHAUPTMNU, {1100, 1101}),
      PULLDOWN(MFHAUPTMN, {1100, 1101}),
      PULLDOWN(MFHAUPTM, {1100, 1101}),
      PULLDOWN(MFHARDWARE, {1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207}),
      PULLDOWN(MFSOFTWARE, {1300, 1301, 1302, 1303, 1304}),
      PULLDOWN(MFFILE2, {2200, 2201, 2202}),
      PULLDOWN(MFOBERFLAECHE, {2300, 2301, 2302, 2303, 2304, 2305}),
      PULLDOWN(MFFILE1, {3200, 3201, 3202}),
      PULLDOWN(MFED, {3300, 3301, 3302}),
      PULLDOWN(MFANZFORMAT, {3400, 3401, 3402, 3403, 3404}),
      PULLDOWN(MFSPEICHER, {3500, 3501}),
  };
  for (const Pulldown& p : tabellen) {
    SCOPED_TRACE(p.name);
    // The one extra entry is the end mark. This has to be an ASSERT: the loop and the check after
    // it index `def` by the length of the id list, and a shorter table would be read past its end.
    ASSERT_EQ(p.size, p.ids.size() + 1);
    for (std::size_t i = 0; i < p.ids.size(); ++i) {
      EXPECT_EQ(p.def[i].WOPTION, p.ids[i]) << i;
      // Every entry but a separator has a hotkey and a help line.
      if (p.ids[i] != T) {
        // A position of 0 means that no # was found; the # stands before the hotkey letter.
        EXPECT_NE(p.def[i].STRTEXT.pos("#"), 0u) << i;
        EXPECT_FALSE(p.def[i].STRHILFE.empty()) << i;
      }
    }
    EXPECT_EQ(p.def[p.ids.size()].WOPTION, MNU_ENDE);
  }
}

TEST(Menutabellen, TextsAndHelpLinesAreTheProgramsOwn) {
  struct Eintrag {
    // A reference, so a failure concerns the table entry itself and not a copy.
    const ITEM& item;
    const char* text;
    const char* hilfe;
  };
  const Eintrag eintraege[] = {
      {MFDATEI[2], "#Load...", " Lädt und startet COM,EXE und BAT Files."},
      {MFDATEI[9], "#Quit", " Beendet das Programm."},
      {MFTEST[8], "#System", " Informationen über das verwendete Sytem."},
      {MFOPTIONEN[0], "#Options", " Verändert die Programmumgebung."},
      {MFWUCHT[1], "#Wuchten", " Auswuchten der Festplatte, ohne Dateien zu verändern."},
      {MFHELP[1], "Information Kurz#tasten", " Hilfe für die wichtigsten Editiertasten."},
      {MFHELP[2], "Hilfe#index", " Auswahlliste für die Hilfeunetstützung."},
      {MFHAUPTMN[0], "H#auptmenu", " Rückkehr zum Hauptmenu."},
      {MFHAUPTM[1], "#Hauptmenu", " Hier geht`s zum Hauptmenu."},
      {MFSOFTWARE[3], "#HD Version", " Zeigt die ZEntrix Versionsnummer."},
      {MFFILE2[2], "#Extention",
       " Eingabe einer Extention, falls das Programm weitere Parameter benötigt."},
      {MFOBERFLAECHE[0], "#Benutzeroberfläche", " Einrichten und erweitern der Zentrix Benutzeroberfläche."},
      {MFOBERFLAECHE[2], "#Neuaufname", " Ein neues Programm in die Benutzeroberfläche aufnehmen."},
      {MFED[1], "#Ansehen", " File ansehen ohne es zu verändern."},
      {MFSPEICHER[1], "#Speicher ansehen", " Speicher ansehen, ohne ihn zu verändern."},
  };
  for (const Eintrag& e : eintraege) {
    // Compared byte for byte, blanks included: each help line begins with one blank, and unusual
    // spellings are part of the expected text.
    EXPECT_EQ(e.item.STRTEXT.str(), cp(e.text));
    EXPECT_EQ(e.item.STRHILFE.str(), cp(e.hilfe));
  }
}

class Zentrix : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter();
    testutil::module_starten(drive.root());
    drive.file("rired/zen-trix.exe", "program");
    plat::CHDIR("C:\\RIRED");
    // Must come before any test writes hdob.cnf, and after the change to RIRED.
    zentrix::OBLESEN();  // no file yet: what the run knows of it starts afresh
    // The use counters are globals that outlive a test; left alone, the first call of the next
    // test would get a later answer.
    NERV = 0;
    for (int16_t& r : REKLAME) r = 0;
  }
  // The message boxes that n calls of a command showed, one answer each.
  std::vector<std::string> antworten(void (*befehl)(), int n, int boxen_je_aufruf = 1) {
    // One Enter per expected box, so HDT3 with n = 1 and two boxes gets two keys.
    for (int i = 0; i < n * boxen_je_aufruf; ++i) user->tasten.push_back("\r");
    for (int i = 0; i < n; ++i) befehl();
    // A key left over means that fewer boxes came up than expected.
    EXPECT_TRUE(user->tasten.empty());
    return user->bilder;
  }

  testutil::TempDrive drive;
  testutil::Antworter* user = nullptr;
};

// Finds only an unbroken run of bytes, which is why messages of several lines are checked line by
// line.
bool zeigt(const std::string& bild, const char* utf8) { return bild.find(cp(utf8)) != std::string::npos; }

TEST_F(Zentrix, NewAnswersByTheNumberOfUses) {
  // 368 calls are needed to reach the last special answer; uses count from 1, so use 11 is
  // `bilder[10]`.
  auto bilder = antworten(zentrix::NEU, 368);
  ASSERT_EQ(bilder.size(), 368u);
  struct Fall {
    int nutzung;
    const char* zeile;
  };
  const Fall faelle[] = {
      {1, "Du brauchst diese Taste nicht zu drücken."},
      {2, "Ich hab` doch gesagt, daß Du diese Taste nicht drücken mußt."},
      {3, "Jetzt sag ich`s zum dritten mal:"},
      {3, "Es gibt keinen Grund, diese Taste zu drücken."},
      {4, "Laß diese &$!#*@&&!! Taste zufrieden!"},
      {5, "Nehmt endlich den Affen von der Tastatur!"},
      {10, "Nehmt endlich den Affen von der Tastatur!"},
      {11, "Wird es Dir nicht zu blöd, dauernd auf NEW zu drücken?"},
      {12, "Nehmt endlich den Affen von der Tastatur!"},
      {367, "Nehmt endlich den Affen von der Tastatur!"},
      {368, "APRIL APRIL"},
  };
  for (const Fall& f : faelle) EXPECT_TRUE(zeigt(bilder[f.nutzung - 1], f.zeile)) << f.nutzung;
  // Use 11 replaces the usual answer, which is back at use 12.
  EXPECT_FALSE(zeigt(bilder[10], "Affen"));
  EXPECT_EQ(NERV, 368);
}

TEST_F(Zentrix, EditAnswersByTheNumberOfUses) {
  auto bilder = antworten(zentrix::EDTEXT, 6);
  ASSERT_EQ(bilder.size(), 6u);
  const char* const zeilen[6][2] = {
      {"Editiermodus ist bei Zentrix nicht eingebaut.", nullptr},
      {"Wenn Du unbedingt etwas editieren willst,", "solltest Du X-PAKET benutzen."},
      {"X-PAKET gibt`s ab Herbst 1992.", "Da ist ein Editor eingebaut..."},
      {"Hab noch etwas Geduld bis Herbst 1992.", nullptr},
      {"Zentrix hat keinen Editor.", nullptr},
      {"Zentrix hat keinen Editor.", nullptr},
  };
  // From the fifth use on the answer stays the same; nullptr marks an answer with no second line
  // to check.
  for (int i = 0; i < 6; ++i)
    for (const char* z : zeilen[i]) {
      if (z) {
        EXPECT_TRUE(zeigt(bilder[std::size_t(i)], z)) << i + 1 << ": " << z;
      }
    }
  EXPECT_EQ(REKLAME[1], 6);
}

TEST_F(Zentrix, SaveAnswersWithTwoBoxesInTurn) {
  auto bilder = antworten(zentrix::HDT3, 1, 2);
  ASSERT_EQ(bilder.size(), 2u);
  EXPECT_TRUE(zeigt(bilder[0], "Das geht leider noch nicht."));
  EXPECT_FALSE(zeigt(bilder[0], "Vieleicht"));
  EXPECT_TRUE(zeigt(bilder[1], "Vieleicht in der nächsten Version von Zentrix..."));
}

TEST_F(Zentrix, LauncherTableIsWrittenBesideTheProgramAndReadBack) {
  zentrix::OBLESEN();
  OBDATE[0].DATA = true;
  OBDATE[1].FILENAME.assign("C:\\DOS\\EDIT.COM");
  OBDATE[1].OBEINTRAG.assign(cp("Editor für alles"));
  OBDATE[1].DATA = true;
  // Leaves the program's folder, so the file can only land in RIRED if its path comes from the
  // program and not from the current directory.
  plat::CHDIR("C:\\");
  zentrix::OBFILEANLEGEN();
  std::string f = drive.read("rired/hdob.cnf");
  // 21 records of 513 bytes: two strings of 256 bytes, each a length byte and up to 255
  // characters, then one flag byte. Record n starts at 513 * n and its flag is at 513 * n + 512,
  // so the flags of records 0, 1 and 2 are at 512, 1025 and 1538.
  ASSERT_EQ(f.size(), 10773u);
  EXPECT_EQ(f[512], '\x01');
  // 0x0f is the length, 15 characters. The literal is split because C is a hex digit and would
  // otherwise be read as part of the \x escape.
  EXPECT_EQ(f.substr(513, 16), std::string("\x0f" "C:\\DOS\\EDIT.COM"));
  EXPECT_EQ(f.substr(513 + 256, 17), "\x10" + cp("Editor für alles"));
  EXPECT_EQ(f[1025], '\x01');
  EXPECT_EQ(f[1538], '\x00');
  EXPECT_FALSE(drive.exists("hdob.cnf"));

  // Wipes the table in memory, so the values checked below can only come from the file.
  for (OBREC& e : OBDATE) e = OBREC{};
  zentrix::OBLESEN();
  EXPECT_TRUE(OBDATE[0].DATA);
  EXPECT_EQ(OBDATE[1].FILENAME.str(), "C:\\DOS\\EDIT.COM");
  EXPECT_EQ(OBDATE[1].OBEINTRAG.str(), cp("Editor für alles"));
  EXPECT_TRUE(OBDATE[1].DATA);
  EXPECT_FALSE(OBDATE[2].DATA);
  EXPECT_FALSE(OBEIN);
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(Zentrix, WithoutTheFileTheTableIsEmptyAndNothingIsSaid) {
  // Stale values, to show that a missing file resets the table and OBEIN rather than leaving them
  // as they were.
  OBDATE[3].DATA = true;
  OBEIN = true;
  zentrix::OBLESEN();
  for (const OBREC& e : OBDATE) {
    // An unused entry holds 24 blanks, not an empty string.
    EXPECT_EQ(e.FILENAME.str(), std::string(24, ' '));
    EXPECT_EQ(e.OBEINTRAG.str(), std::string(24, ' '));
    EXPECT_FALSE(e.DATA);
  }
  EXPECT_FALSE(OBEIN);
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(Zentrix, ADamagedTableIsReportedOrReadSafely) {
  // Too short for one record.
  drive.file("rired/hdob.cnf", std::string(100, 'x'));
  user->tasten = {"\r"};
  zentrix::OBLESEN();
  ASSERT_EQ(user->bilder.size(), 1u);
  EXPECT_TRUE(zeigt(user->bilder[0], "Ich kann die Konfigurationsdaten nicht lesen."));
  EXPECT_FALSE(OBDATE[0].DATA);
  // Flag bytes other than 0 and 1 count as in use.
  std::string satz(10773, '\0');
  satz[512] = '\x07';
  drive.file("rired/hdob.cnf", satz);
  zentrix::OBLESEN();
  EXPECT_TRUE(OBDATE[0].DATA);
  EXPECT_FALSE(OBDATE[1].DATA);
}

TEST_F(Zentrix, ATableThatCannotBeCreatedIsReported) {
  drive.dir("rired/hdob.cnf");  // a folder in the way
  user->tasten = {"\r"};
  zentrix::OBFILEANLEGEN();
  ASSERT_EQ(user->bilder.size(), 1u);
  EXPECT_TRUE(zeigt(user->bilder[0], "Ich kann das Konfigurationsfile"));
  EXPECT_TRUE(zeigt(user->bilder[0], "der Benutzeroberfläche nicht anlegen."));
}

TEST_F(Zentrix, SettingsAndShellCommandsOpenTheirDialogs) {
  struct Fall {
    uint16_t id;
    const char* titel;
  } const faelle[] = {
      {ID_MAUS, " Mausgeschwindigkeit "},
      {ID_SIGNAL, " Warnton einstellen "},
      {ID_PALETTE, " Farbpalette wählen "},
      {ID_SHELL, " DOS-Shell "},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.titel);
    user->bilder.clear();
    // Escape closes each dialog without accepting anything, so the palette is still PAL_BLAU after
    // the loop.
    user->tasten = {"\x1b"};
    zentrix::BEFEHL0(f.id);
    ASSERT_EQ(user->bilder.size(), 1u);
    EXPECT_TRUE(zeigt(user->bilder[0], f.titel));
  }
  EXPECT_EQ(WCSIND_G, PAL_BLAU);
}

TEST_F(Zentrix, TheChosenColourSetReachesTheMenusAndTheOptionsBlock) {
  const OPTIONSBLOCK geliefert = I_OPTSTANDARD();
  OPTIONSBLOCK erwartet = geliefert;
  // The only field that may differ; comparing the whole block as raw bytes also catches a change
  // to any other.
  erwartet.WCSIND = PAL_WEISS;
  auto bytes = [](const OPTIONSBLOCK& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); };
  // The options block sits at the very end of the program file, behind the 7 bytes that stand in
  // for the code.
  drive.file("rired/zen-trix.exe", "program" + bytes(geliefert));
  plat::set_program_file_host(drive.host("rired/zen-trix.exe"));
  SAAMNU_INIT();
  user->tasten = {"w", "\r"};
  zentrix::BEFEHL0(ID_PALETTE);
  EXPECT_EQ(WCSIND_G, PAL_WEISS);
  // The new colour set has to reach all ten menus, not just the global.
  for (uint16_t b = 0; b < 10; ++b) EXPECT_EQ(I_MNUMENU(b).MKBSTATUS.WPALETTE, PAL_WEISS) << b;
  // What the end of the run writes.
  DLGPUTOPTIONEN();
  EXPECT_EQ(drive.read("rired/zen-trix.exe"), "program" + bytes(erwartet));
  // The setting outlasts the test, while the file it names belongs to this test's temporary drive.
  // The checks above are EXPECTs, so this line runs even if one fails.
  plat::set_program_file_host("");
}

}  // namespace
