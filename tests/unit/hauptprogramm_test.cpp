// The program's four menu bars as its own INITIAL routines build them, read
// back from the screen against the menu tables; the help page of every entry;
// the command loop with the sub-loop of bar 1; the kinds of the joke answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/bioscall.h"
#include "app/doscall.h"
#include "app/strings.h"
#include "app/varunit.h"
#include "app/zentrix.h"
#include "dialog_fixture.h"
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/runtime.h"
#include "screen_fixture.h"
#include "tempdrive.h"
#include "ui/saahilfe.h"
#include "ui/saaintrn.h"
#include "ui/saamnu.h"

namespace {

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

// One entry of a pull-down as the menu tables give it; no text: a separator.
struct Eintrag {
  const char* text;
  const char* hilfe;
};
using Pulldown = std::vector<Eintrag>;  // element 0 is the title
struct Leiste {
  uint16_t nr;
  const char* zeile1;  // row 1 as the bar shows it
  std::vector<Pulldown> pulldowns;
};

const Eintrag TRENNER{nullptr, nullptr};
const Pulldown HAUPTMENU_PD = {{"H#auptmenu", " Rückkehr zum Hauptmenu."},
                               {"#Hauptmenu", " Hier geht`s zum Hauptmenu."}};
const Pulldown HELP_PD = {{"F1 = #Help", " Hilfssystem."},
                          {"Information Kurz#tasten", " Hilfe für die wichtigsten Editiertasten."},
                          {"Hilfe#index", " Auswahlliste für die Hilfeunetstützung."}};

const Leiste LEISTE0 = {
    HAUPTMENU,
    "  File  Test  Options  Rired                                        F1 = Help   ",
    {
        {{"#File", " Du befindest dich im Filemenu."},
         {"#New", " Du kannst eine neue Festplatte auswuchten."},
         {"#Load...", " Lädt und startet COM,EXE und BAT Files."},
         {"#Save", " Speichert die aktuellen Unwuchten."},
         {"#Edit", " File Editier Funktionen."},
         {"#Frame", " Benutzeroberfläche."},
         {"#About...", " Informationen über dieses Programm."},
         TRENNER,
         {"#Dos Shell", " Das Betriebssystem wird aufgerufen"},
         {"#Quit", " Beendet das Programm."}},
        {{"#Test", " Testfunktionen."},
         {"#Test", " Unwucht messen."},
         {"#Filter", " Feinstaubfilter testen"},
         TRENNER,
         {"#Dir", " Zeigt das aktuelle Directory."},
         {"#Path", " Zeigt den aktuellen Pfad an."},
         {"#Tree", " Zeigt die Baumstruktur des aktuellen Laufwerks an."},
         {"#MD", " Legt ein neues Subdirectory an."},
         {"#System", " Informationen über das verwendete Sytem."}},
        {{"#Options", " Verändert die Programmumgebung."},
         {"#Maussteuerung...", " Verändert die Mausparameter."},
         {"#Warnton...", " Verändert Dauer und Frequenz des Warntons."},
         {"#Farbpalette...", " Festlegen der Bildschirmfarben."},
         {"#KUBAX", " Das SUPER-Spiel KUBAX !!!!"}},
        {{"#Rired", " Festplatte auswuchten"},
         {"#Wuchten", " Auswuchten der Festplatte, ohne Dateien zu verändern."}},
        HELP_PD,
    }};

const Leiste LEISTE1 = {
    SYSMENU,
    "  Hauptmenu  Hardware  Software                                     F1 = Help   ",
    {
        HAUPTMENU_PD,
        {{"#Hardware", " Ermittelt die Eigenschaften der Hardware."},
         {"#I/O", " Untersucht die I/O`s."},
         {"#Drives", " Testet die vorhandenen Laufwerke."},
         {"#Prozessor", " Untersucht den Prozessor."},
         {"#Coprozessor", " Untersucht den Coprozessor."},
         {"#Ram", " Testet den Systemspeicher."},
         {"#Bios", " Ermittelt die BIOS Version."},
         {"#Speed", " Bestimmt die Rechengeschwindigkeit."}},
        {{"#Software", " Untersucht die Systemsoftware."},
         {"#Version", " Ermittelt die DOS Version."},
         {"#Environment", " Liest die Environment Einträge."},
         {"#HD Version", " Zeigt die ZEntrix Versionsnummer."},
         {"#Pfad", " Zeigt den Pfad zu COMMAND.COM"}},
        HELP_PD,
    }};

const Leiste LEISTE2 = {
    FRAMENU,
    "  Hauptmenu  Probe_Laden  Benutzeroberfläche                                    ",
    {
        HAUPTMENU_PD,
        {{"#Probe_Laden", " Programme probeweise laden, um zu sehen, ob sie unter Zentrix laufen."},
         {"#Laden", " Programme probeweise laden und starten."},
         {"#Extention", " Eingabe einer Extention, falls das Programm weitere Parameter benötigt."}},
        {{"#Benutzeroberfläche", " Einrichten und erweitern der Zentrix Benutzeroberfläche."},
         {"#Schalten", " Benutzeroberfläche ein- oder ausschalten."},
         {"#Neuaufname", " Ein neues Programm in die Benutzeroberfläche aufnehmen."},
         {"#Entfernen", " Ein Programm aus der Benutzeroberfläche entfernen."},
         {"#Positionieren", " Einträge der Benutzeroberfläche neu ordnen."},
         {"#Ansehen", " Benutzeroberfläche ansehen."}},
    }};

const Leiste LEISTE3 = {
    EDIMENU,
    "  Hauptmenu  File  Edit  Anzeigeformat  Speicher                                ",
    {
        HAUPTMENU_PD,
        {{"#File", " Files laden und sichern."},
         {"#Laden", " File laden."},
         {"#Speichern", " Datei abspeichern."}},
        {{"#Edit", " Files ansehen oder editieren."},
         {"#Ansehen", " File ansehen ohne es zu verändern."},
         {"#Edit", " File editieren."}},
        {{"#Anzeigeformat", " Bestimmt die Art, in der die Daten dargestellt werden."},
         {"#ASCII", " Die Daten werden als ASCII Characters dargestellt."},
         {"#Hex", " Die Daten werden hexadezimal dargestellt."},
         {"#Dezimal", " Die Daten werden dezimal dargestellt."},
         {"#Text", " Die Daten werden als Text dargestellt."}},
        {{"#Speicher", " Speicherinhalt ansehen."},
         {"#Speicher ansehen", " Speicher ansehen, ohne ihn zu verändern."}},
    }};

// The text as shown: without the "#" before the hotkey.
std::string sichtbar(const char* text) {
  std::string s = cp(text);
  s.erase(s.find('#'), 1);
  return s;
}
// The entry's name as a help page would use it: without a trailing "...".
std::string name(const char* text) {
  std::string s = sichtbar(text);
  if (s.size() > 3 && s.compare(s.size() - 3, 3, "...") == 0) s.resize(s.size() - 3);
  return s;
}

std::string rechts_auffuellen(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

bool buchstabe(unsigned char c) { return std::isalnum(c) || UTLISUMLAUT(c) || c == 0xE1; }

// The help viewer's first page names the entry: its title, or one of its
// lines, begins with the name as a word of its own.
bool seite_nennt(const std::string& n) {
  auto beginnt = [&](std::string z) {
    for (char& c : z)
      if (uint8_t(c) == 0xC4) c = ' ';
    z.erase(0, z.find_first_not_of(' '));
    return z.rfind(n, 0) == 0 && (z.size() == n.size() || !buchstabe(uint8_t(z[n.size()])));
  };
  if (beginnt(text(7, 4, 68))) return true;
  for (int r = 5; r <= 19; ++r)
    if (beginnt(text(8, r, 66))) return true;
  return false;
}

constexpr uint16_t F1 = 0x3B00, F10 = 0x4400, RECHTS = 0x4D00, LINKS = 0x4B00, RUNTER = 0x5000,
                   ENTER = 0x1C0D, ESC = 0x011B;

class Hauptprogramm : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    laufwerk = std::make_unique<testutil::TempDrive>();
    laufwerk->dir("rired");
    plat::CHDIR("C:\\RIRED");
    for (const char* n : {"rired.hlp", "rired.idx"})
      std::filesystem::copy_file(std::filesystem::path(ZENTRIX_BINARY_DIR) / "rired" / n,
                                 laufwerk->host(std::string("rired/") + n));
    zentrix::MODULSTART();
    for (PWKB& p : PWKBINFO) p = nullptr;
    // The bars in the order of the program's start; bar 0 ends up active.
    zentrix::INITIAL3();
    zentrix::INITIAL2();
    zentrix::INITIAL1();
    zentrix::INITIAL();
    MNUAUTOHILFE(true);
  }
  void TearDown() override {
    I_DLGINDEXFREIGEBEN();
    SAAMNU_INIT();
    laufwerk.reset();
    DialogTest::TearDown();
  }

  void aktiv(uint16_t bar) {
    MNUDEAKTIVIEREN();
    ASSERT_TRUE(MNUAKTIVIEREN(bar));
  }
  // Calls MNUEINGABE as the command loop does until the script is played;
  // the choices that came back.
  std::vector<uint16_t> spielen() {
    std::vector<uint16_t> wahl;
    EVENT e{};
    for (int n = 0; n < 100000 && (!buch->schritte.empty() || plat::staged_count() || plat::key_waiting()); ++n) {
      MNUEINGABE(e);
      if (e.WART == EVENT_WAHL) wahl.push_back(e.WOPTION);
    }
    return wahl;
  }
  static void hilfezeile(const char* hilfe) {
    EXPECT_EQ(text(1, 25, 80), rechts_auffuellen(cp(hilfe), 80)) << hilfe;
  }
  static void f1_seite(const char* eintrag) {
    EXPECT_TRUE(seite_nennt(name(eintrag))) << eintrag << "\n" << text(7, 4, 68);
  }

  // Every title and item of the bar: the help line, with F1 the help page,
  // and the pull-down's image.
  void durchgehen(const Leiste& l, bool mit_f1) {
    aktiv(l.nr);
    EXPECT_EQ(text(1, 1, 80), cp(l.zeile1));
    for (std::size_t i = 0; i < l.pulldowns.size(); ++i) {
      const Pulldown& p = l.pulldowns[i];
      taste(F10);
      for (std::size_t j = 0; j < i; ++j) taste(RECHTS);
      pruefe([&p] { hilfezeile(p[0].hilfe); });
      if (mit_f1) {
        taste(F1);
        pruefe([&p] { f1_seite(p[0].text); });
        taste(ESC);
      }
      taste(ENTER);
      pruefe([&p] { bild(p); });
      for (std::size_t k = 1; k < p.size(); ++k) {
        if (!p[k].text) continue;
        pruefe([&p, k] { hilfezeile(p[k].hilfe); });
        if (mit_f1) {
          taste(F1);
          pruefe([&p, k] { f1_seite(p[k].text); });
          taste(ESC);
        }
        taste(RUNTER);
      }
      taste(ESC);
    }
    EXPECT_TRUE(spielen().empty());
    EXPECT_EQ(buch->schritte.size(), 0u);
  }

  // The open pull-down: frame, separators and the text of every item.
  static void bild(const Pulldown& p) {
    uint16_t x = 1;
    while (x <= 80 && VIOLZ(x, 2) != 0xDA) ++x;
    ASSERT_LE(x, 80) << "no pull-down open";
    std::size_t breit = 0;
    for (std::size_t k = 1; k < p.size(); ++k)
      if (p[k].text) breit = std::max(breit, sichtbar(p[k].text).size());
    const int w = int(breit) + 5;
    // The right-aligned pull-down meets its title's edge at its corner.
    const bool rechts = std::string_view(p[0].text).substr(0, 2) == "F1";
    EXPECT_EQ(VIOLZ(uint16_t(x + w - 1), 2), rechts ? 0xB4 : 0xBF) << p[0].text;
    for (std::size_t k = 1; k < p.size(); ++k) {
      const std::string soll = p[k].text ? "\xB3  " + rechts_auffuellen(sichtbar(p[k].text), breit) + " \xB3"
                                         : "\xC3" + std::string(std::size_t(w - 2), '\xC4') + "\xB4";
      EXPECT_EQ(text(x, int(k) + 2, w), soll) << p[0].text << " " << k;
    }
    EXPECT_EQ(text(x, int(p.size()) + 2, w), "\xC0" + std::string(std::size_t(w - 2), '\xC4') + "\xD9");
  }

  std::unique_ptr<testutil::TempDrive> laufwerk;
};

TEST_F(Hauptprogramm, Bar0ShowsItsTitlesPullDownsAndHelpLines) { durchgehen(LEISTE0, false); }
TEST_F(Hauptprogramm, Bar1ShowsItsTitlesPullDownsAndHelpLines) { durchgehen(LEISTE1, false); }
TEST_F(Hauptprogramm, Bar2ShowsItsTitlesPullDownsAndHelpLines) { durchgehen(LEISTE2, false); }
TEST_F(Hauptprogramm, Bar3ShowsItsTitlesPullDownsAndHelpLines) { durchgehen(LEISTE3, false); }

// Entries of different bars may share a topic (the name is made of the
// hotkey letters); the first page answers each of them.
TEST_F(Hauptprogramm, F1OnEveryEntryOfEveryBarShowsAPageThatNamesIt) {
  for (const Leiste* l : {&LEISTE0, &LEISTE1, &LEISTE2, &LEISTE3}) {
    SCOPED_TRACE(l->nr);
    durchgehen(*l, true);
  }
}

// Tree has the hotkey of Test before it: only the cursor keys reach it.
TEST_F(Hauptprogramm, TreeReachedByTheCursorKeysOnlyClosesTheMenu) {
  const Bild vorher = bildschirm();
  taste(F10);
  taste(RECHTS);
  taste(ENTER);
  for (int i = 0; i < 4; ++i) taste(RUNTER);
  pruefe([] { hilfezeile(" Zeigt die Baumstruktur des aktuellen Laufwerks an."); });
  taste(ENTER);
  pruefe([&] { EXPECT_EQ(bildschirm(), vorher); });
  // File/Quit ends the loop.
  taste(F10);
  taste(ENTER);
  taste('q');
  zentrix::BEFEHLSSCHLEIFE();
  EXPECT_TRUE(buch->schritte.empty());
  EXPECT_EQ(EVENTINP.WOPTION, ID_QUIT);
}

// Bar 1: its help entries and Speed do nothing; Hauptmenu leads back to
// bar 0, and leaving this bar writes no launcher table.
TEST_F(Hauptprogramm, SubLoopOfBar1TakesItsCommandsAndReturnsToBar0) {
  Bild leiste1{};
  pruefe([&] {
    EXPECT_EQ(text(1, 1, 80), cp(LEISTE1.zeile1));
    leiste1 = bildschirm();
  });
  // F1 = Help is the last title: Left from the first.
  for (uint16_t zeile : {0, 1}) {
    taste(F10);
    taste(LINKS);
    taste(ENTER);
    if (zeile) taste(RUNTER);
    taste(ENTER);
    pruefe([&] { EXPECT_EQ(bildschirm(), leiste1) << "Help entry " << zeile; });
  }
  taste(F10);
  taste(RECHTS);
  taste(ENTER);
  taste('s');
  pruefe([&] { EXPECT_EQ(bildschirm(), leiste1) << "Speed"; });
  taste(F10);
  taste(ENTER);
  taste(ENTER);
  zentrix::BEFEHL0(ID_SYS);
  EXPECT_TRUE(buch->schritte.empty());
  EXPECT_EQ(text(1, 1, 80), cp(LEISTE0.zeile1));
  EXPECT_EQ(I_MNUAKTIV(), HAUPTMENU);
  EXPECT_FALSE(laufwerk->exists("rired/hdob.cnf"));
  EXPECT_FALSE(laufwerk->exists("hdob.cnf"));
}

// New and Edit answer in warning boxes, Save in two information boxes.
TEST_F(Hauptprogramm, JokeAnswersComeInTheirKindOfBox) {
  const COLORSET& cs = ACS_G[WCSIND_G];
  ASSERT_NE(cs.WCS_WDLG, cs.WCS_DLG);
  struct Fall {
    void (*befehl)();
    std::vector<std::pair<const char*, uint16_t>> boxen;  // a text of the box, its interior
  } const faelle[] = {
      {zentrix::NEU, {{"Du brauchst diese Taste nicht zu drücken.", cs.WCS_WDLG}}},
      {zentrix::EDTEXT, {{"Editiermodus ist bei Zentrix nicht eingebaut.", cs.WCS_WDLG}}},
      {zentrix::HDT3,
       {{"Das geht leider noch nicht.", cs.WCS_DLG},
        {"Vieleicht in der nächsten Version von Zentrix...", cs.WCS_DLG}}},
  };
  NERV = 0;
  REKLAME[1] = 0;
  for (const Fall& f : faelle) {
    for (const auto& [zeile, innen] : f.boxen) {
      pruefe([zeile, innen] {
        const std::string t = cp(zeile);
        for (int r = 1; r <= 25; ++r)
          if (std::size_t c = text(1, r, 80).find(t); c != std::string::npos) {
            EXPECT_EQ(VIOLA(uint16_t(c + 1), uint16_t(r)), innen) << zeile;
            return;
          }
        ADD_FAILURE() << "not shown: " << zeile;
      });
      taste(ENTER);
    }
    f.befehl();
    EXPECT_TRUE(buch->schritte.empty());
  }
}

}  // namespace
