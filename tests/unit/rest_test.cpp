/*
 * Checks the commands that report on the computer, the environment and the program itself, run
 * against a simulated machine. A test picks the machine's data and environment, queues the
 * keystrokes in `tasten`, calls the command, and then compares the screen pictures collected in
 * `bilder` with the expected text. The keys have to be queued before the command runs, because its
 * box or window waits for them; one picture is expected for each key taken. Text written here in
 * UTF-8 goes through `cp` or `cps` before it is compared with screen cells. The last test needs no
 * machine and parses the strings of the about pages directly.
 */
#include "app/rest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "app/varunit.h"
#include "harness.h"
#include "info_fixture.h"
#include "platform/pc/machine.h"
#include "platform/pc/video.h"
#include "platform/term/headless.h"

namespace {

using testutil::box;
using testutil::cp;
using testutil::cps;
using testutil::zeigt;
using Zeilen = std::vector<std::string>;

// Holds the simulated user that the tests talk to through `user`. The pointer is set again by each
// start, so a reference to its pictures or keys should not be kept across `neu`.
class Info : public ::testing::Test {
 protected:
  void SetUp() override { user = &testutil::info_start(); }
  // Starts again on another machine and environment.
  void neu(const plat::Machine& m, const std::vector<std::string>& umgebung = {"PATH=C:\\DOS"}) {
    // Keys are queued only after this call in the tests below, since `user` is assigned anew here.
    user = &testutil::info_start(umgebung, m);
  }
  // The one box a command shows, closed with Enter; its lines from the first.
  Zeilen eine_box(void (*befehl)(), const char* erste) {
    // Drops the pictures of earlier calls, so that the count below covers this command alone.
    user->bilder.clear();
    user->tasten = {testutil::EINGABE};
    befehl();
    // An unread key would mean that the command did not wait for Enter.
    EXPECT_TRUE(user->tasten.empty());
    // With no picture or more than one, the empty result makes the caller's comparison fail
    // instead of indexing a missing picture.
    if (user->bilder.size() != 1) return {};
    return box(user->bilder[0], cp(erste));
  }
  testutil::Nutzer* user = nullptr;
};

TEST_F(Info, ProcessorBoxNamesTheProcessorAndTheModel) {
  struct Fall {
    uint8_t modell, untermodell;
    int cpu;
    const char* prozessor;
    const char* text;
  };
  // The model byte alone does not decide: 0xFC stands in five rows, told apart by the submodel (0,
  // 1, 2, 4, 5). The processor name follows `cpu` independently: 0 gives 8086 oder 8088, 1 gives
  // 80286, 2 gives 80386. The last row, 0xF0, expects the general text "Personal Computer".
  const Fall faelle[] = {
      {0xFF, 0, 0, "8086 oder 8088", "Du hast einen normalen PC"},
      {0xFE, 0, 0, "8086 oder 8088", "Du hast einen alten XT"},
      {0xFD, 0, 0, "8086 oder 8088", "Du benutzt einen PC Junior"},
      {0xFC, 0, 1, "80286", "Du hast einen AT"},
      {0xFC, 1, 2, "80386", "Du hast einen AT 03"},
      {0xFB, 0, 0, "8086 oder 8088", "Du hast einen neuen XT"},
      {0xFC, 2, 1, "80286", "Du hast einen XT 286"},
      {0xF9, 0, 0, "8086 oder 8088", "Du hast einen Advanced Portable PC"},
      {0xFA, 0, 0, "8086 oder 8088", "Du hast einen PS/2 Modell 30"},
      {0xFC, 4, 1, "80286", "Du hast einen PS/2 Modell 50"},
      {0xFC, 5, 1, "80286", "Du hast einen PS/2 Modell 60"},
      {0xF8, 0, 2, "80386", "Du hast einen PS/2 Modell 80"},
      {0xF0, 0, 2, "80386", "Du hast einen Personal Computer"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    // A fresh machine for each row keeps settings of the previous one from leaking in.
    plat::Machine m = plat::headless_machine();
    m.model = f.modell;
    m.submodel = f.untermodell;
    m.cpu_class = f.cpu;
    neu(m);
    EXPECT_EQ(eine_box(PPROZ, "Die CPU"),
              cps({std::string("Die CPU ist ein ") + f.prozessor + " Prozessor.", f.text, "oder kompatiebel"}));
  }
}

TEST_F(Info, CoprocessorBoxFollowsBitOneOfTheEquipmentWord) {
  // The words isolate bit 1: 0x0022 has it beside bit 5, 0x0002 has it alone, and 0xFFFD has every
  // bit except it, so a test of the wrong bit or of "not zero" fails.
  const std::pair<uint16_t, const char*> faelle[] = {
      {0x0022, "Coprozessor vorhanden."}, {0x0000, "Kein Coprozessor gefunden."},
      {0xFFFD, "Kein Coprozessor gefunden."}, {0x0002, "Coprozessor vorhanden."}};
  for (const auto& [wort, text] : faelle) {
    SCOPED_TRACE(wort);
    // Interrupt 0x11 returns the equipment word in AX. The handler keeps its own copy of the word,
    // as it stays installed after this statement.
    plat::set_interrupt_handler(0x11, [w = wort](plat::Regs& r) { r.ax = w; });
    EXPECT_EQ(eine_box(PMATH, text), Zeilen{cp(text)});
  }
}

TEST_F(Info, MemoryBoxShowsTheThreeSizes) {
  // The conventional size is not set here, so the expected 640 comes from the headless machine's
  // default.
  plat::Machine xt = plat::headless_machine();
  xt.model = 0xFE;
  xt.extended_kb = 3072;  // an XT does not say
  neu(xt);
  EXPECT_EQ(eine_box(PRAM, "Haupt"),
            cps({"Hauptspeicher:     640 kBytes", "Expanded Speicher: 0 kBytes", "Extended Speicher: 0 kBytes"}));
  plat::Machine at = plat::headless_machine();
  at.conventional_kb = 512;
  // An expanded memory page is 16 kBytes, so 64 pages must show as 1024. The 3072 of extended
  // memory is the headless default, which the XT above had to suppress.
  at.ems_pages = 64;
  neu(at);
  EXPECT_EQ(eine_box(PRAM, "Haupt"),
            cps({"Hauptspeicher:     512 kBytes", "Expanded Speicher: 1024 kBytes", "Extended Speicher: 3072 kBytes"}));
}

TEST_F(Info, BiosBoxShowsTheRomBytesAsGlyphsAndSendsNoControlByte) {
  plat::Machine m = plat::headless_machine();
  // The explicit length 8 is needed because the text contains a zero byte, at which a plain C
  // string would end.
  m.bios_date = std::string("12/3\x00/9\x07", 8);
  // A terminal would clear its screen and ring for these bytes.
  std::string hersteller = std::string("ACME\x1b[2J\x07\x00\x08\x7f", 12);
  // Fills the 12 bytes up to 32, so that the version text begins exactly at offset 32, where the
  // box starts its next line.
  hersteller.resize(32, '.');
  hersteller += "Version \x0e";
  m.bios_maker = hersteller;
  neu(m);
  user->tasten = {testutil::EINGABE};
  PBIOS();
  ASSERT_EQ(user->bilder.size(), 1u);
  const std::string& bild = user->bilder[0];
  // In the cells: every byte as it is in the ROM.
  EXPECT_TRUE(zeigt(bild, std::string("Biosdatum: 12/3\x00/9\x07", 19)));
  EXPECT_TRUE(zeigt(bild, "Hersteller: " + hersteller.substr(0, 32)));
  // The 9 bytes of the version text must be followed by 39 blanks, so nothing stray is shown after
  // the end of the string.
  EXPECT_TRUE(zeigt(bild, "Version \x0e" + std::string(39, ' ')));

  // On the terminal: glyphs; the bytes themselves never go out.
  e2e::Screen term;
  // Runs the raw output through a terminal emulation, which would act on a control byte instead of
  // showing it.
  term.feed(user->output());
  std::string text = term.screen_text();
  EXPECT_NE(text.find("Biosdatum: 12/3 /9•"), std::string::npos) << text;
  EXPECT_NE(text.find("Hersteller: ACME←[2J• ◘⌂....."), std::string::npos) << text;
  EXPECT_NE(text.find("Version ♫"), std::string::npos) << text;
  // The search includes the preceding letters because the output may contain ESC bytes of its own
  // for cursor and colour control.
  EXPECT_EQ(user->output().find("ACME\x1b"), std::string::npos);
  EXPECT_EQ(user->output().find("9\x07"), std::string::npos);
}

TEST_F(Info, VersionBoxComparesVerWithTheDosVersion) {
  struct Fall {
    uint8_t major, minor;
    std::vector<std::string> umgebung;
    Zeilen zeilen;
  };
  // The second line appears when VER is missing or differs from the DOS version, and is dropped
  // when they agree, as with VER=3.31 on DOS 3.31. The name falls back to DOS without OS. The
  // minor number is printed without padding: 5 and 0 give 5.0.
  const Fall faelle[] = {
      {3, 30, {}, {"Betriebssystem: DOS", "Kompatiebel zu DOS Version: 3.30"}},
      {5, 0, {}, {"Betriebssystem: DOS", "Kompatiebel zu DOS Version: 5.0"}},
      {3, 31, {"OS=DR-DOS", "VER=6.0"}, {"Betriebssystem: DR-DOS 6.0", "Kompatiebel zu DOS Version: 3.31"}},
      {3, 31, {"OS=DR-DOS", "VER=3.31"}, {"Betriebssystem: DR-DOS 3.31"}},
      {5, 0, {"VER=5.0"}, {"Betriebssystem: DOS 5.0"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeilen[0]);
    plat::Machine m = plat::headless_machine();
    m.dos_major = f.major;
    m.dos_minor = f.minor;
    // An empty list is passed on as an empty environment; it does not select the default PATH of
    // `neu`.
    neu(m, f.umgebung);
    user->tasten = {testutil::EINGABE};
    PVERSION();
    // Stops the test here if there is no picture, since the next lines index the first one.
    ASSERT_EQ(user->bilder.size(), 1u);
    EXPECT_EQ(box(user->bilder[0], "Betriebssystem"), cps(f.zeilen));
    // Without VER the first line ends in the blank before it.
    if (f.umgebung.empty()) {
      // `box` gives lines without their trailing blanks, so the blank has to be looked for in the
      // picture itself.
      EXPECT_TRUE(zeigt(user->bilder[0], "Betriebssystem: DOS  "));
    }
  }
}

TEST_F(Info, EnvironmentWindowListsEveryStringAndWaitsForEnter) {
  neu(plat::headless_machine(), {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS", "PROMPT=$p$g"});
  // Taken after the start, so that the last check compares only what the window changed and put
  // back.
  std::string vorher = testutil::seite();
  // Neither a letter nor Esc closes it.
  user->tasten = {"x", testutil::ESC, testutil::EINGABE};
  // Start value 0x20 switches the text cursor off, so the window has to turn it on itself.
  plat::video_set_cursor_shape(0x20, 0);  // as the menus leave it
  PENV();
  // One picture for each of the three keys proves that the window was still open after the first
  // two.
  ASSERT_EQ(user->bilder.size(), 3u);
  EXPECT_EQ(user->cursor_an, std::vector<bool>(3, true)) << "the window shows its cursor";
  for (const std::string& bild : user->bilder) {
    EXPECT_TRUE(zeigt(bild, cp("Environmenttabelle")));
    // The window's inner area starts at column 11, row 5.
    EXPECT_EQ(testutil::ab(bild, 5, 10), cp(" Die Environmenttabelle hat 3 Einträge."));
    EXPECT_EQ(testutil::ab(bild, 6, 10), "");
    EXPECT_EQ(testutil::ab(bild, 7, 10), " # 1 : COMSPEC=C:\\COMMAND.COM");
    EXPECT_EQ(testutil::ab(bild, 8, 10), " # 2 : PATH=C:\\DOS");
    EXPECT_EQ(testutil::ab(bild, 9, 10), " # 3 : PROMPT=$p$g");
    // Four empty lines separate the list from the prompt; the scrolling test below counts them
    // too.
    for (int r = 10; r <= 13; ++r) EXPECT_EQ(testutil::ab(bild, r, 10), "") << r;
    EXPECT_EQ(testutil::ab(bild, 14, 10), cp("    Drück auf RETURN"));
  }
  EXPECT_TRUE(user->tasten.empty());
  EXPECT_EQ(testutil::seite(), vorher);
}

TEST_F(Info, EnvironmentWindowScrollsWhenTheStringsDoNotFit) {
  std::vector<std::string> umgebung;
  // String i carries i letters x, so a line that is cut or swapped with another cannot pass.
  for (int i = 1; i <= 30; ++i) umgebung.push_back("V" + std::to_string(i) + "=" + std::string(std::size_t(i), 'x'));
  neu(plat::headless_machine(), umgebung);
  user->tasten = {testutil::EINGABE};
  PENV();
  ASSERT_EQ(user->bilder.size(), 1u);
  const std::string& bild = user->bilder[0];
  // 2 + 30 + 4 + 1 lines and the last line end: the first 20 scrolled away,
  // the bottom row is empty.
  EXPECT_FALSE(zeigt(bild, cp("Die Environmenttabelle hat")));
  EXPECT_EQ(testutil::ab(bild, 5, 10), " # 19 : V19=" + std::string(19, 'x'));
  EXPECT_EQ(testutil::ab(bild, 16, 10), " # 30 : V30=" + std::string(30, 'x'));
  EXPECT_EQ(testutil::ab(bild, 21, 10), cp("    Drück auf RETURN"));
  EXPECT_EQ(testutil::ab(bild, 22, 10), "");
}

TEST_F(Info, PathBoxShowsPathAndAnEmptyPathShowsNothing) {
  neu(plat::headless_machine(), {"PATH=C:\\DOS;C:\\BIN"});
  EXPECT_EQ(eine_box(PPFAD, "C:\\DOS"), Zeilen{"C:\\DOS;C:\\BIN"});
  // Covers both a PATH that is set but empty and an environment without any PATH.
  for (const std::vector<std::string>& umgebung : {std::vector<std::string>{"PATH="}, std::vector<std::string>{}}) {
    neu(plat::headless_machine(), umgebung);
    std::string vorher = testutil::seite();
    PPFAD();  // a box would wait for a key that never comes
    EXPECT_TRUE(user->bilder.empty());
    EXPECT_EQ(testutil::seite(), vorher);
  }
}

TEST_F(Info, VersionOfTheProgramAndSpeed) {
  EXPECT_EQ(eine_box(PHDVER, "Zentrix"), Zeilen{"Zentrix Version: 1.0"});
  // `eine_box` leaves its picture in the list, which would spoil the check for an empty list
  // below.
  user->bilder.clear();
  std::string vorher = testutil::seite();
  // No key is queued: the command must return without a box and leave the screen page as it was.
  PSPEED();
  EXPECT_EQ(testutil::seite(), vorher);
  EXPECT_TRUE(user->bilder.empty());
}

TEST_F(Info, AboutShowsThirteenPagesWhateverKeyClosesThem) {
  const Zeilen seiten[8] = {
      {"Zentrix dient zum dynamischen Auswuchten von Festplatten.",
       "Das Prinzip, auf dem dieses Programm beruht, sowie die",
       "Gefahren, die Datenbeständen durch Unwuchten drohen,", "wurde entdeckt von Lerin Dorbacher."},
      {"Daher werden Unwuchten auf Festplatten auch Dorbachereien genannt",
       "und anstelle von Auswuchten spricht man vom Dorbachern", "der Platte."},
      {"Die Algorithmen zum Auswuchten wurden von Odan Brenkel entwickelt.",
       "Zentrix untersucht demnach zuerst die dynamische Unwucht",
       "jeder Plattenseite in Yerks/Byte, summiert über jeweils", "15° Breite Sektoren."},
      {"Diese Sektoren haben nichts mit den physikalischen Sektoren",
       "zu tun, sondern sind rein geometrisch zu interpretieren.",
       "0° ist hier die Richtung zur Steckerleiste der Harddisk.",
       "15° ist ein Kompromiss zwischen Genauigkeit und Rechenzeit."},
      {"Eine Festplatte gilt dann als Ausgewuchtet, wenn die differentielle",
       "Unwucht über alle Sektoren nicht größer ist als 10 Yerks/byte.",
       "Also d/dS ((Yerk/Byte)/Sektor) <= 10 Yerks/Byte für alle",
       "Sektoren                    = konst.±5 Yerks/byte"},
      {"Ein genaueres Wuchten ist nicht möglich, weil die Daten auf",
       "der Platte ja nicht bitweise, sondern in Blöcken zu 256 Byte",
       "vorliegen. Die ersten beiden Bytes sind die Adresse des nächsten",
       "Blocks, die überigen 254 Bytes sind Daten."},
      {"Diese 254 Bytes dürfen unter keinen Umständen verändert werden.",
       "Zentrix vertauscht nun jeweils zwei Blöcke derart, daß",
       "d/dS kleiner wird, sich die Unwucht also ihrem Mittelwert",
       "nähert und korrigiert anschließend die Alocation Bytes."},
      {"Hier tritt nun ähnlich wie in der Quantenmechanik das Ambert-",
       "Lummert-Tirani Paradoxon, das Wuttel-Brenkel-Dorbacher",
       "Paradoxon auf: Da Alles mit Allem zusammenhängt, verändert",
       "man damit auch die Unwucht der benachbarten Sektoren."},
  };
  // Enter and Esc alternate over the 13 pages, so Esc must lead to the next page just as Enter
  // does, not end the series.
  for (int i = 0; i < 13; ++i) user->tasten.push_back(i % 2 ? testutil::ESC : testutil::EINGABE);
  UEBER();
  ASSERT_EQ(user->bilder.size(), 13u);
  EXPECT_TRUE(user->tasten.empty());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box(user->bilder[i], cp(seiten[i][0])), cps(seiten[i])) << "page " << i + 1;
  // Every page shows each of its lines whole, in the warning box's colours.
  for (int i = 0; i < 13; ++i) {
    // The lines of a page are separated by carriage returns; the text up to the first one serves
    // to find the box in the picture.
    std::string_view seite = UEBERSEITEN[i].view();
    std::string erste(seite.substr(0, seite.find('\r')));
    Zeilen gezeigt = box(user->bilder[i], erste);
    // A page with n separators has n + 1 lines. A line that was wrapped or left out would change
    // the count.
    EXPECT_EQ(gezeigt.size(), std::size_t(std::count(seite.begin(), seite.end(), '\r') + 1)) << "page " << i + 1;
    EXPECT_EQ(testutil::farbe(*user, std::size_t(i), erste), testutil::warn_farbe()) << "page " << i + 1;
  }
}

TEST(Literatur, SevenInventedEntriesOnPagesNineToTwelve) {
  // Splits a page, numbered from 1, at its carriage returns. The rest after the last one is always
  // added, so the result has at least one line and `front` is valid.
  auto zeilen = [](int seite) {
    Zeilen z;
    std::string s = UEBERSEITEN[seite - 1].str();
    std::size_t a = 0;
    for (std::size_t e; (e = s.find('\r', a)) != std::string::npos; a = e + 1) z.push_back(s.substr(a, e - a));
    z.push_back(s.substr(a));
    return z;
  };
  ASSERT_EQ(zeilen(9).front(), "Literatur:");
  // An empty text is refused as well, because `all_of` alone would accept it.
  auto ziffern = [](std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // "Name, X.; Name, X.: title," or ending in ";"
  auto autoren = [](const std::string& z) {
    std::size_t doppel = z.find(": ");
    // Requires some title after the colon and a comma or semicolon at the end of the line.
    if (doppel == std::string::npos || doppel + 2 >= z.size() || (z.back() != ',' && z.back() != ';')) return false;
    std::string_view namen(z.data(), doppel);
    for (std::size_t a = 0;;) {
      // Without a further "; " the search gives npos, and the minimum turns that into the end of
      // the list, which marks the last author.
      std::size_t e = std::min(namen.find("; ", a), namen.size());
      std::string_view n = namen.substr(a, e - a);
      // The length check comes first so that `n[0]` exists. The cast is needed because `isupper`
      // is undefined for negative char values.
      if (n.size() < 5 || !std::isupper(static_cast<unsigned char>(n[0]))) return false;
      std::size_t komma = n.find(", ");
      // After the comma exactly a blank, one initial and a full stop may follow: in "Abel, K." the
      // comma is at 4 and the length is 8.
      if (komma == std::string_view::npos || komma < 2 || n.size() != komma + 4) return false;
      for (std::size_t i = 1; i < komma; ++i)
        if (!std::islower(static_cast<unsigned char>(n[i]))) return false;
      if (!std::isupper(static_cast<unsigned char>(n[komma + 2])) || n[komma + 3] != '.') return false;
      if (e == namen.size()) return true;
      // Steps over the semicolon and the blank to the next name.
      a = e + 2;
    }
  };
  // "   Journal, 3/1979 S. 12ff": the year, or 0 when the line has another form
  auto quelle = [&](const std::string& z) {
    std::size_t text = z.find_first_not_of(' '), komma = z.find(", ");
    // The source line must be indented, so text in the first column is refused, as is a blank
    // line.
    if (text == 0 || text == std::string::npos || komma == std::string::npos || komma <= text) return 0;
    // Refuses a journal name that already holds a comma without a blank after it.
    if (z.find(',', text) != komma) return 0;
    std::string_view rest = std::string_view(z).substr(komma + 2);
    std::size_t strich = rest.find('/'), s = rest.find(" S. ");
    // In "3/1979 S. 12ff" the slash is at 1 and " S. " at 6, leaving exactly four characters for
    // the year. The issue number may have at most two digits.
    if (strich == std::string_view::npos || s == std::string_view::npos || strich > 2 || s != strich + 5) return 0;
    std::string_view jahr = rest.substr(strich + 1, 4), seiten = rest.substr(s + 4);
    // Removes "ff" only when something precedes it, so a lone "ff" stays and fails the digit
    // check.
    if (seiten.size() > 2 && seiten.substr(seiten.size() - 2) == "ff") seiten.remove_suffix(2);
    if (!ziffern(rest.substr(0, strich)) || !ziffern(jahr) || jahr.substr(0, 2) != "19" || !ziffern(seiten)) return 0;
    // Four digits are certain at this point, so the conversion can neither throw nor overflow.
    return std::stoi(std::string(jahr));
  };
  // The start values lie outside the possible years 1900 to 1999, so the first entry replaces
  // both.
  int eintraege = 0, erstes = 9999, letztes = 0;
  for (int seite = 9; seite <= 12; ++seite) {
    Zeilen z = zeilen(seite);
    // Page 9 opens with the heading, which is no part of an entry.
    if (seite == 9) z.erase(z.begin());
    // An entry takes two lines, so page 9 holds one and the other three pages two each, 7 in all.
    // The even count also keeps `z[k + 1]` inside the page.
    ASSERT_EQ(z.size(), seite == 9 ? 2u : 4u) << "page " << seite;
    for (std::size_t k = 0; k < z.size(); k += 2) {
      EXPECT_TRUE(autoren(z[k])) << z[k];
      int jahr = quelle(z[k + 1]);
      // Stops at a malformed line, as a year of 0 would falsify the earliest year.
      ASSERT_NE(jahr, 0) << z[k + 1];
      erstes = std::min(erstes, jahr);
      letztes = std::max(letztes, jahr);
      ++eintraege;
    }
  }
  EXPECT_EQ(eintraege, 7);
  EXPECT_EQ(erstes, 1978);
  EXPECT_EQ(letztes, 1981);
  EXPECT_EQ(zeilen(13).size(), 4u);
  // No line is wider than a message box shows in one line.
  for (int seite = 1; seite <= 13; ++seite)
    for (const std::string& z : zeilen(seite)) EXPECT_LE(z.size(), 70u) << z;
}

}  // namespace
