#include "ui/saadatei.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "hlpc.h"
#include "platform/clock.h"
#include "platform/pc/dosfs.h"
#include "platform/heap.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "screen_fixture.h"
#include "tempdrive.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace plat::literals;

// BIOS keys: scan code high, character low.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, TAB = 0x0F09, SHIFT_TAB = 0x0F00, F1 = 0x3B00,
                   HOME = 0x4700, END = 0x4F00, PGUP = 0x4900, PGDN = 0x5100, HOCH = 0x4800,
                   RUNTER = 0x5000, DEL = 0x5300;

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

std::string rechts_ohne_blanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// What the dialog shows: the 7 list rows, the input line, the directory.
std::vector<std::string> liste() {
  std::vector<std::string> z;
  for (int r = 14; r <= 20; ++r) z.push_back(rechts_ohne_blanks(text(29, r, 15)));
  while (!z.empty() && z.back().empty()) z.pop_back();
  return z;
}
std::string eingabe() { return rechts_ohne_blanks(text(28, 10, 38)); }
std::string verzeichnis() { return rechts_ohne_blanks(text(28, 12, 39)); }
// The highlighted view row, 0 when none.
int markiert() {
  int m = 0;
  for (int r = 1; r <= 7; ++r)
    if (VIOLA(29, uint16_t(r + 13)) == ACS_G[WCSIND_G].WCS_MF_CA) m = m ? -1 : r;
  return m;
}
STRING aktuell() {
  STRING d;
  plat::GETDIR(0, d);
  return d;
}
// Somewhere on the screen.
bool steht(const std::string& s) {
  for (int r = 1; r <= 25; ++r)
    if (text(1, r, 80).find(s) != std::string::npos) return true;
  return false;
}

int32_t tick_bei(uint64_t us) {
  // The headless clock starts at 10:00:00.00 when monotonic time is 1 s.
  uint64_t cs = 10 * 3600 * 100 + (us - 1'000'000) / 10'000;
  return int32_t(cs * plat::kTicksPerDay / 8'640'000);
}

class DateiDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    c = std::make_unique<testutil::TempDrive>();
    DLGHILFEDATEI("rired");
  }
  void TearDown() override {
    c.reset();
    d.reset();
    DialogTest::TearDown();
  }

  void tippe(std::string_view s) {
    for (char ch : s) taste(uint8_t(ch));
  }
  // Shift+Del: the input line empty.
  void leeren() {
    pruefe([] {
      plat::stage_flags(plat::kbflag::kLeftShift, plat::kbflag::kLeftShift);
      plat::stage_key(DEL);
      plat::stage_flags(plat::kbflag::kLeftShift, 0);
    });
  }
  void eintippen(std::string_view s) {
    leeren();
    tippe(s);
    taste(ENTER);
  }
  // The clock forward to the first millisecond of tick ziel.
  void zum_tick(int32_t ziel) {
    uint64_t us = buch->monotonic_us();
    EXPECT_LE(tick_bei(us), ziel) << "the test came too late";
    while (tick_bei(us) < ziel) us += 1000;
    buch->sleep_us(us - buch->monotonic_us());
  }
  // A click at the start of tick t0 + nach; nach 0 sets t0 to the tick after now.
  void klick_im_tick(int c, int r, int32_t& t0, int32_t nach) {
    pruefe([this, c, r, &t0, nach] {
      if (nach == 0) t0 = tick_bei(buch->monotonic_us()) + 1;
      zum_tick(t0 + nach);
    });
    // A step runs inside a poll, perhaps after the event took its ticks:
    // the press comes with the next one.
    pruefe([c, r] { plat::mouse_report(c, r, MSM_L_DOWN); });
    pruefe([c, r] { plat::mouse_report(c, r, 0); });
  }
  // The error report of a DOS error number, confirmed with Enter.
  void fehlermeldung(int nummer) {
    pruefe([nummer] { EXPECT_TRUE(steht("Fehlernummer    : " + std::to_string(nummer))) << nummer; });
    taste(ENTER);
  }
  long toene() const {
    const std::string& o = buch->output();
    return long(std::count(o.begin(), o.end(), '\a'));
  }
  void zweites_laufwerk() {
    d = std::make_unique<testutil::TempDrive>('D');
    // The second TempDrive unmounted C: again.
    plat::mount_drive('C', c->root());
    plat::mount_drive('D', d->root());
    plat::CHDIR("C:\\");
  }
  // uebrig: the release of a click that ended the dialog is left.
  uint16_t laden(STRING& name, std::size_t uebrig = 0) {
    uint16_t r = DLGLADEN(name);
    EXPECT_EQ(buch->schritte.size(), uebrig);
    for (; !buch->schritte.empty(); buch->schritte.pop_front()) buch->schritte.front()();
    return r;
  }

  std::unique_ptr<testutil::TempDrive> c, d;
};

TEST_F(DateiDialog, LayoutAndTheSortedListOfDirectoriesAndFiles) {
  for (const char* v : {"liste/zeta", "liste/alpha", "liste/!ruf", "liste/.versteckt"}) c->dir(v);
  for (const char* f : {"b.txt", "A.TXT", "_c.c", "Größe.txt", "lange-name-datei.text", "日本.txt", ".hidden"})
    c->file(std::string("liste/") + f, "x");
  ::symlink("schleife", c->host("liste/schleife").c_str());
  ::mkfifo(c->host("liste/rohr").c_str(), 0644);
  plat::CHDIR("LISTE");
  const COLORSET& cs = ACS_G[WCSIND_G];
  const Bild vorher = bildschirm();
  pruefe([&] {
    EXPECT_EQ(text(33, 7, 13), " Datei laden ");
    EXPECT_EQ(text(14, 10, 10), "Dateiname:");
    EXPECT_EQ(text(14, 12, 11), "Dateien in:");
    EXPECT_EQ(verzeichnis(), "C:\\LISTE");
    EXPECT_EQ(text(15, 23, 36), cp("<─┘=Eingabe   Esc=Abbruch   F1=Hilfe"));
    // The frames of the input box and of the list box, with ─ where the arrows go.
    for (auto [spalte, zeile, zeichen] : {std::tuple{27, 9, 0xDA}, {66, 9, 0xBF}, {27, 11, 0xC0}, {66, 11, 0xD9},
                                          {27, 13, 0xDA}, {45, 13, 0xBF}, {27, 21, 0xC0}, {45, 21, 0xD9},
                                          {41, 13, 0xC4}, {43, 13, 0xC4}})
      EXPECT_EQ(VIOLZ(uint16_t(spalte), uint16_t(zeile)), zeichen) << spalte << "," << zeile;
    // Sorted by character code, each part: "!" before ".", "_" before the
    // lower-case letters (but after the upper-case ones DOS sorts by).  A
    // name without code page 437 characters shows as its alias.
    std::vector<std::string> z = liste();
    ASSERT_EQ(z.size(), 7u);
    EXPECT_EQ(z[4].substr(0, 2), "__") << z[4];
    EXPECT_EQ(z[4].substr(z[4].size() - 6), "~1.txt") << z[4];
    z[4] = "alias";
    EXPECT_EQ(z, (std::vector<std::string>{"[!RUF]", "[..]", "[ALPHA]", "[ZETA]", "alias", "_c.c", "a.txt"}));
    EXPECT_EQ(markiert(), 0) << "the input line has the focus";
    EXPECT_EQ(VIOLA(29, 14), cs.WCS_DLG);
    // The first entry stands in the input line, the cursor after it.
    EXPECT_EQ(eingabe(), "!RUF\\*.*");
    uint16_t sp, ze, start, stop;
    VIOGETCURSOR(sp, ze, start, stop);
    EXPECT_EQ(sp, 28 + 8);
    EXPECT_EQ(ze, 10);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(stop, 7);
  });
  taste(TAB);
  taste(END);
  pruefe([&] {
    // The alias of the long name, as the DOS view gives it.
    const std::string letzte = liste().at(0);
    EXPECT_EQ(letzte.substr(0, 2), "la") << letzte;
    EXPECT_EQ(letzte.substr(letzte.size() - 6), "~1.tex") << letzte;
    EXPECT_EQ(liste().size(), 1u);
    EXPECT_EQ(markiert(), 1);
  });
  taste(HOCH);
  taste(ENTER);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_RETURN);
  EXPECT_EQ(name.view(), cp("C:\\LISTE\\GRÖßE.TXT"));
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(aktuell().view(), "C:\\LISTE");
}

TEST_F(DateiDialog, KeysMoveTheSelectionAndTheView) {
  for (int i = 1; i <= 20; ++i) c->file((i < 10 ? "f0" : "f") + std::to_string(i));
  auto f = [](int i) { return (i < 10 ? "f0" : "f") + std::to_string(i); };
  const COLORSET& cs = ACS_G[WCSIND_G];
  taste(TAB);
  pruefe([&] {
    EXPECT_EQ(markiert(), 1);
    EXPECT_EQ(VIOLZA(41, 13), uint16_t(cs.WCS_DLG << 8 | 0xC4)) << "nothing above the first";
    EXPECT_EQ(VIOLZA(43, 13), uint16_t(cs.WCS_DLG_SP << 8 | 0x19));
  });
  struct Schritt {
    uint16_t taste;
    int auswahl, zeile, oben;
  };
  const Schritt schritte[] = {
      {RUNTER, 2, 2, 1}, {RUNTER, 3, 3, 1}, {RUNTER, 4, 4, 1}, {PGDN, 11, 4, 8},  {RUNTER, 12, 5, 8},
      {END, 20, 5, 16},  {HOCH, 19, 4, 16}, {PGUP, 12, 4, 9},  {PGUP, 5, 4, 2},   {PGUP, 1, 1, 1},
      {HOCH, 1, 1, 1},   {END, 20, 1, 20},  {RUNTER, 20, 1, 20}, {HOME, 1, 1, 1}, {PGDN, 8, 1, 8},
  };
  for (const Schritt& s : schritte) {
    taste(s.taste);
    pruefe([&, s] {
      SCOPED_TRACE(std::to_string(s.taste) + " to " + std::to_string(s.auswahl));
      EXPECT_EQ(eingabe(), f(s.auswahl));
      EXPECT_EQ(markiert(), s.zeile);
      EXPECT_EQ(liste().at(0), f(s.oben));
      EXPECT_EQ(VIOLZ(41, 13), s.auswahl == 1 ? 0xC4 : 0x18);
      EXPECT_EQ(VIOLZ(43, 13), s.auswahl == 20 ? 0xC4 : 0x19);
    });
  }
  long vorher = 0;
  pruefe([&] { vorher = toene(); });
  taste('<');  // not a letter jump
  taste(SHIFT_TAB);
  pruefe([&] {
    EXPECT_EQ(toene(), vorher + 1);
    EXPECT_EQ(markiert(), 0);
    EXPECT_EQ(VIOLZ(41, 13), 0xC4);
    EXPECT_EQ(VIOLZ(43, 13), 0xC4);
    uint16_t sp, ze, start, stop;
    VIOGETCURSOR(sp, ze, start, stop);
    EXPECT_EQ(start, 6) << "the cursor is on again";
  });
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
  EXPECT_EQ(name.view(), "*.*");
  EXPECT_EQ(toene(), 3) << "Up on the first, Down on the last, '<'";
}

TEST_F(DateiDialog, LetterJumpPutsTheFirstFileWithThatLetterOnTop) {
  c->dir("buch");
  for (const char* n : {"mango", "birne", "apfel", "banane", "kiwi", "pflaume", "quitte", "zitrone"}) c->file(n);
  taste(TAB);
  struct Fall {
    uint16_t taste;
    const char* oben;  // nullptr: refused
  } faelle[] = {{'b', "banane"}, {'M', "mango"}, {'.', nullptr}, {'x', nullptr}, {'*', nullptr}, {'[', nullptr},
                {'z', "zitrone"}};
  long toene_vorher = 0;
  for (const Fall& f : faelle) {
    pruefe([&] { toene_vorher = toene(); });
    taste(f.taste);
    pruefe([&, f] {
      SCOPED_TRACE(char(f.taste));
      if (f.oben) {
        EXPECT_EQ(liste().at(0), f.oben);
        EXPECT_EQ(markiert(), 1);
        EXPECT_EQ(eingabe(), f.oben);
        EXPECT_EQ(toene(), toene_vorher);
      } else {
        EXPECT_EQ(toene(), toene_vorher + 1);
      }
    });
  }
  taste(ENTER);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_RETURN);
  EXPECT_EQ(name.view(), "C:\\ZITRONE");
}

TEST_F(DateiDialog, TypedDirectoriesDrivesMasksAndNames) {
  zweites_laufwerk();
  c->dir("other");
  for (const char* f : {"brief.txt", "prog.c", "x.c", "sub/a.c", "sub/b.txt", "sub/brief.txt"}) c->file(f);
  d->dir("dird");
  d->file("d1.txt");
  struct Fall {
    const char* start;   // current directory before the call
    std::vector<const char*> getippt;
    std::vector<std::string> liste;  // after the last text, while the dialog waits
    const char* verzeichnis;
    const char* gewaehlt;  // the result, or nullptr when the list waits
  } faelle[] = {
      {"C:\\", {"*.c"}, {"[OTHER]", "[SUB]", "prog.c", "x.c"}, "C:\\", nullptr},
      {"C:\\", {".txt"}, {"[OTHER]", "[SUB]", "brief.txt"}, "C:\\", nullptr},
      {"C:\\SUB", {".."}, {"[OTHER]", "[SUB]", "brief.txt", "prog.c", "x.c"}, "C:\\", nullptr},
      {"C:\\SUB", {"D:"}, {"[DIRD]", "d1.txt"}, "D:\\", nullptr},
      // Drive C: keeps its directory while D: is current.
      {"C:\\SUB", {"D:", "c:"}, {"[..]", "a.c", "b.txt", "brief.txt"}, "C:\\SUB", nullptr},
      {"C:\\", {"sub\\"}, {"[..]", "a.c", "b.txt", "brief.txt"}, "C:\\SUB", nullptr},
      {"C:\\", {"  sub\\*.txt  x"}, {"[..]", "b.txt", "brief.txt"}, "C:\\SUB", nullptr},
      {"C:\\", {"sub\\brief.txt"}, {}, nullptr, "C:\\SUB\\BRIEF.TXT"},
      {"C:\\SUB", {"brief.txt"}, {}, nullptr, "C:\\SUB\\BRIEF.TXT"},
      {"C:\\SUB", {"d:d1.txt"}, {}, nullptr, "D:\\D1.TXT"},
      {"C:\\SUB", {"..\\neu.dat"}, {}, nullptr, "C:\\NEU.DAT"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.start) + " " + f.getippt.back());
    plat::CHDIR("C:\\");
    plat::CHDIR(f.start);
    for (const char* t : f.getippt) eintippen(t);
    if (!f.gewaehlt) {
      pruefe([&] {
        EXPECT_EQ(liste(), f.liste);
        EXPECT_EQ(verzeichnis(), f.verzeichnis);
      });
      taste(ESC);
    }
    STRING name("*.*");
    EXPECT_EQ(laden(name), f.gewaehlt ? DLG_RETURN : DLG_ESC);
    if (f.gewaehlt) {
      EXPECT_EQ(name.view(), f.gewaehlt);
    }
    EXPECT_EQ(plat::current_drive(), 3);
    EXPECT_EQ(aktuell().view(), f.start) << "the current directory as before";
  }
}

TEST_F(DateiDialog, TheParentEntryKeepsTheMaskAndAStartNameWithARefusedCharacterIsTheMask) {
  for (const char* f : {"sub/a.c", "sub/b.txt", "top.c", "top.txt"}) c->file(f);
  plat::CHDIR("SUB");
  // The mask of this call...
  eintippen("*.c");
  taste(TAB);  // [..] is selected and stands in the input line
  pruefe([] { EXPECT_EQ(eingabe(), "..\\*.c"); });
  taste(ENTER);
  pruefe([] {
    EXPECT_EQ(liste(), (std::vector<std::string>{"[SUB]", "top.c"}));
    EXPECT_EQ(verzeichnis(), "C:\\");
    EXPECT_EQ(eingabe(), "SUB\\*.c");
    EXPECT_EQ(markiert(), 1) << "the list keeps the focus";
  });
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
  EXPECT_EQ(aktuell().view(), "C:\\SUB");
  // ... is the start of the next one whose suggestion has a semicolon in it.
  pruefe([] {
    EXPECT_EQ(liste(), (std::vector<std::string>{"[..]", "a.c"}));
    EXPECT_EQ(eingabe(), "..\\*.c");
  });
  taste(ESC);
  name.assign("a;b");
  EXPECT_EQ(laden(name), DLG_ESC);
  EXPECT_EQ(name.view(), "*.c");
}

TEST_F(DateiDialog, TheListHoldsTheFirst512Found) {
  for (const char* v : {"d1", "d2", "d3"}) c->dir(v);
  char n[16];
  for (int i = 0; i < 520; ++i) {
    std::snprintf(n, sizeof n, "f%03d", i);
    c->file(n);
  }
  // The search gives the directory's own order: the files it gives first
  // fill the list beside the three directories, sorted there.
  std::vector<std::string> zuerst;
  plat::SearchRec s;
  for (plat::FINDFIRST("*.*", 0, s); plat::DOSERROR == 0 && zuerst.size() < 512 - 3; plat::FINDNEXT(s)) {
    std::string name = s.Name.str();
    for (char& ch : name) ch = char(std::tolower(uint8_t(ch)));
    zuerst.push_back(name);
  }
  const std::string letzte = *std::max_element(zuerst.begin(), zuerst.end());
  taste(TAB);
  taste(END);
  pruefe([&] {
    EXPECT_EQ(liste(), std::vector<std::string>{letzte});
    EXPECT_EQ(eingabe(), letzte);
  });
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
}

TEST_F(DateiDialog, ClicksDoubleClicksAndTheHeldArrow) {
  for (int i = 1; i <= 20; ++i) c->file((i < 10 ? "f0" : "f") + std::to_string(i));
  // A click on a row selects it and gives the list the focus; the same row
  // again 6 ticks later only selects it, 5 ticks after that it is a double click.
  int32_t t0 = 0;
  klick_im_tick(30, 16, t0, 0);
  pruefe([] {
    EXPECT_EQ(markiert(), 3);
    EXPECT_EQ(eingabe(), "f03");
  });
  klick_im_tick(30, 16, t0, 6);
  pruefe([] { EXPECT_EQ(markiert(), 3); });
  klick_im_tick(30, 16, t0, 11);
  STRING name("*.*");
  EXPECT_EQ(laden(name, 1), DLG_RETURN);
  EXPECT_EQ(name.view(), "C:\\F03");

  // Held on ↓: one step at once, the next after 6 ticks, then one a tick.
  taste(TAB);
  pruefe([&] {
    t0 = tick_bei(buch->monotonic_us()) + 1;
    zum_tick(t0);
  });
  pruefe([] { plat::mouse_report(43, 13, MSM_L_DOWN); });
  for (int k = 1; k <= 10; ++k) {
    pruefe([&, k] {
      const int erwartet = 2 + std::max(0, k - 1 - 5);
      EXPECT_EQ(eingabe(), (erwartet < 10 ? "f0" : "f") + std::to_string(erwartet)) << k - 1 << " ticks held";
      zum_tick(t0 + k);
    });
  }
  buch->schritte.push_back([] { plat::mouse_report(43, 13, 0); });
  // Rows without an entry and the arrows without the list's focus do nothing.
  taste(TAB);
  klick(43, 13);
  pruefe([] { EXPECT_EQ(eingabe(), "f07"); });
  klick(27, 23);  // between two hints
  klick(32, 23);  // Esc=Abbruch
  name.assign("*.*");
  EXPECT_EQ(laden(name, 1), DLG_ESC);
}

// Clicks as a terminal sends them, at their own times: the program sleeps
// between them and must still tell a double click from two slow clicks.
TEST_F(DateiDialog, ClicksAtTheirOwnTimesAfterTheProgramSlept) {
  for (int i = 1; i <= 20; ++i) c->file((i < 10 ? "f0" : "f") + std::to_string(i));
  struct Druck {
    uint64_t us;  // after the start of the dialog
    const char* bytes;
  };
  const char* ab = "\x1b[<0;30;16M";
  const char* auf = "\x1b[<0;30;16m";
  struct Fall {
    const char* was;
    std::vector<Druck> eingabe;
    uint16_t ergebnis;
  } faelle[] = {
      {"two clicks 3 s apart only select",
       {{1'000'000, ab}, {1'060'000, auf}, {4'000'000, ab}, {4'060'000, auf}, {5'000'000, "\x1b"}}, DLG_ESC},
      // Reports come at any moment, not only while the program sleeps.
      {"two quick clicks 3 s apart",
       {{1'000'000, ab}, {1'010'050, auf}, {4'000'000, ab}, {4'010'050, auf}, {5'000'000, "\x1b"}}, DLG_ESC},
      {"two quick clicks 3 s apart, released a poll later",
       {{1'000'000, ab}, {1'010'150, auf}, {4'000'000, ab}, {4'010'150, auf}, {5'000'000, "\x1b"}}, DLG_ESC},
      {"a double click after a quiet spell",
       {{3'000'000, ab}, {3'060'000, auf}, {3'120'000, ab}, {3'180'000, auf}}, DLG_RETURN},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    const uint64_t t = jetzt();
    for (const Druck& d : f.eingabe) buch->type_at(t + d.us, d.bytes);
    STRING name("*.*");
    EXPECT_EQ(laden(name), f.ergebnis);
    if (f.ergebnis == DLG_RETURN) {
      EXPECT_EQ(name.view(), "C:\\F03");
    }
    // Whatever the dialog left unread goes before the next case.
    while (!buch->script_empty()) plat::poll();
  }
}

TEST_F(DateiDialog, HintsAndTheInputLineTakeClicks) {
  for (const char* f : {"eins", "zwei"}) c->file(f);
  taste(TAB);
  klick(40, 10);  // into the input line: it has the focus again, its cursor there
  pruefe([] {
    EXPECT_EQ(markiert(), 0);
    uint16_t sp, ze, start, stop;
    VIOGETCURSOR(sp, ze, start, stop);
    EXPECT_EQ(sp, 40);
  });
  klick(30, 17);  // an empty list row
  pruefe([] { EXPECT_EQ(markiert(), 0); });
  klick(18, 23);  // <─┘=Eingabe
  STRING name("*.*");
  EXPECT_EQ(laden(name, 1), DLG_RETURN);
  EXPECT_EQ(name.view(), "C:\\EINS");
}

TEST_F(DateiDialog, RefusedCharactersInTheInputLine) {
  c->file("eins");
  long vorher = 0;
  leeren();
  pruefe([&] { vorher = toene(); });
  tippe("\"'+,/;<=>[]{|}");
  tippe("zw~ei");
  pruefe([&] {
    EXPECT_EQ(toene(), vorher + 14);
    EXPECT_EQ(eingabe(), "zw~ei");
  });
  taste(ENTER);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_RETURN);
  EXPECT_EQ(name.view(), "C:\\ZW~EI");
}

TEST_F(DateiDialog, F1ShowsTheHelpOfTheDialog) {
  hlpc::Output out;
  std::string fehler;
  ASSERT_TRUE(hlpc::compile({{"t.txt", "[LADEN] Laden\n:nDatei laden\nSo wird geladen.\n"
                                       "[SPEICHERN] Speichern\n:nSpeichern\nSo wird gespeichert.\n"}},
                            8, out, fehler))
      << fehler;
  c->file("rired.hlp", out.hlp);
  c->file("rired.idx", out.idx);
  taste(F1);
  pruefe([] { EXPECT_TRUE(steht("So wird geladen.")); });
  taste(ESC);
  pruefe([] { EXPECT_TRUE(steht(" Datei laden ")); });
  klick(45, 23);  // F1=Hilfe
  pruefe([] { EXPECT_TRUE(steht("So wird geladen.")); });
  taste(ESC);
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
  taste(F1);
  pruefe([] { EXPECT_TRUE(steht("So wird gespeichert.")); });
  taste(ESC);
  klick(45, 16);
  pruefe([] { EXPECT_TRUE(steht("So wird gespeichert.")); });
  taste(ESC);
  taste(ESC);
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_ESC);
  EXPECT_TRUE(buch->schritte.empty());
}

TEST_F(DateiDialog, BadDirectoriesAreReportedAndTheDialogGoesOn) {
  zweites_laufwerk();
  std::filesystem::remove_all(d->root());  // a drive whose folder is gone
  c->dir("sub");
  c->dir("weg");
  ::symlink("schleife", c->host("schleife").c_str());
  ::symlink("/", c->host("draussen").c_str());
  c->file("x.c");
  const std::string lang(70, 'a');
  struct Fall {
    const char* getippt;
    int fehler;
  } faelle[] = {
      {"nodir\\*.*", 3},                          // path not found
      {"schleife\\*.*", 5},                       // a symbolic link to itself
      {"draussen\\*.*", 5},                       // a link out of the drive (not listed)
      {"q:", 15},                                 // no such drive
      {"d:", 5},                                  // its search fails: back to C:
      {"langername.txt", 2},                      // a name DOS would cut
      {"*.textes", 2},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.getippt);
    eintippen(f.getippt);
    fehlermeldung(f.fehler);
    pruefe([] {
      EXPECT_EQ(liste(), (std::vector<std::string>{"[SUB]", "[WEG]", "x.c"}));
      EXPECT_EQ(verzeichnis(), "C:\\");
    });
  }
  // A directory part longer than DOS allows.
  leeren();
  tippe(std::string(60, 'a') + "\\" + std::string(8, 'b') + "\\*.*");
  taste(ENTER);
  fehlermeldung(3);
  // A directory of the list that is gone when it is chosen.
  taste(TAB);
  taste(END);
  taste(HOCH);
  pruefe([&] {
    EXPECT_EQ(eingabe(), "WEG\\*.*");
    std::filesystem::remove(c->host("weg"));
  });
  taste(ENTER);
  fehlermeldung(3);
  // The current directory gone while the dialog stands in it: the search fails.
  taste(HOME);
  taste(ENTER);
  pruefe([&] {
    EXPECT_EQ(verzeichnis(), "C:\\SUB");
    std::filesystem::remove(c->host("sub"));
  });
  taste(TAB);
  eintippen("*.c");
  fehlermeldung(3);
  pruefe([] { EXPECT_EQ(liste(), std::vector<std::string>{}); });
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
  EXPECT_EQ(aktuell().view(), "C:\\");
}

TEST_F(DateiDialog, HostileTypedTextGetsItsDosErrorAndTheDialogGoesOn) {
  c->dir("sub");
  c->file("x.c");
  struct Fall {
    std::string getippt;
    int fehler;  // 0: no message, the root is listed again
  } faelle[] = {
      {"\\\\\\", 3},                                   // an empty name in the path
      {"\\\\", 0},                                       // the root
      {"..", 3},                                         // above the root
      {"..\\..\\..\\..", 3},
      {"*.*\\x", 3},                                     // a wildcard in a directory
      {"x:", 15},                                        // no such drive
      {":", 0},
      {std::string(128, 'a'), 2},                        // a name DOS would cut
      {std::string(300, 'a'), 2},                        // the line holds 128
      {"C:\\" + std::string(70, 'a') + "\\*.*", 3},       // a directory longer than DOS allows
      {"sub\\" + std::string(120, 'b') + "\\*.*", 3},
      {"\x01\x02\x1f", 0},                                // control characters are not typed
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.getippt.substr(0, 20));
    eintippen(f.getippt);
    if (f.fehler) fehlermeldung(f.fehler);
    pruefe([] {
      EXPECT_EQ(liste(), (std::vector<std::string>{"[SUB]", "x.c"}));
      EXPECT_EQ(verzeichnis(), "C:\\");
      EXPECT_FALSE(steht("Fehlernummer"));
    });
  }
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
  EXPECT_EQ(aktuell().view(), "C:\\");
}

TEST_F(DateiDialog, AFullPathLongerThanFexpandGivesIsNotCut) {
  // Seven folders deep is 65 characters; the eighth would be deeper than DOS goes.
  std::string tief;
  for (char ch = 'a'; ch < 'h'; ++ch) tief += std::string(8, ch) + "/";
  c->dir(tief + "hhhhhhhh");
  std::string dos = tief;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  plat::CHDIR(dos.substr(0, dos.size() - 1));
  eintippen("hhhhhhhh\\filename.txt");
  fehlermeldung(3);
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_ESC);
}

TEST_F(DateiDialog, AFullPathOfExactly79CharactersIsTakenAndOneOf80Refused) {
  // "C:\", six folders of 8 characters and one of 9: 66, as deep as DOS goes.
  const std::string tief = "levelaxx/levelbxx/levelcxx/leveldxx/levelexx/levelfxx/abcdefg.i";
  c->file(tief + "/abcdefgh.txt", "x");
  c->file(tief + "/abcdefghi.txt", "x");
  std::string dos = "C:\\" + tief;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  for (char& ch : dos) ch = char(std::toupper(uint8_t(ch)));
  ASSERT_EQ(dos.size(), 66u);
  plat::CHDIR(dos);
  // 80 characters: no DOS name, never cut to the 79 of the file beside it.
  eintippen("abcdefghi.txt");
  fehlermeldung(2);
  pruefe([] { EXPECT_FALSE(steht("Fehlernummer")); });
  eintippen("abcdefgh.txt");
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_RETURN);
  EXPECT_EQ(name.view(), dos + "\\ABCDEFGH.TXT");
  EXPECT_EQ(name.size(), 79u);
}

TEST_F(DateiDialog, FoldersWithoutTheirWriteBitAreListedAndOpen) {
  c->file("nurlesen/innen.txt", "x");
  c->dir("offen");
  ::chmod(c->host("nurlesen").c_str(), 0555);
  pruefe([] { EXPECT_EQ(liste(), (std::vector<std::string>{"[NURLESEN]", "[OFFEN]"})); });
  taste(TAB);
  taste(ENTER);
  pruefe([] {
    EXPECT_EQ(verzeichnis(), "C:\\NURLESEN");
    EXPECT_EQ(liste(), (std::vector<std::string>{"[..]", "innen.txt"}));
  });
  taste(END);
  taste(ENTER);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_RETURN);
  EXPECT_EQ(name.view(), "C:\\NURLESEN\\INNEN.TXT");
}

TEST_F(DateiDialog, AStartDirectoryThatIsGoneEndsTheDialogAtOnce) {
  c->dir("weg");
  plat::CHDIR("WEG");
  std::filesystem::remove(c->host("weg"));
  const Bild vorher = bildschirm();
  fehlermeldung(3);
  STRING name("*.*");
  EXPECT_EQ(laden(name), DLG_FEHLER);
  EXPECT_EQ(name.view(), "*.*");
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(DateiDialog, SaveDialogChecksTheName) {
  c->dir("sub");
  plat::CHDIR("SUB");
  const COLORSET& cs = ACS_G[WCSIND_G];
  const Bild vorher = bildschirm();
  pruefe([&] {
    EXPECT_EQ(text(30, 7, 17), " Speichern unter ");
    EXPECT_EQ(text(13, 9, 12), "Verzeichnis:");
    EXPECT_EQ(rechts_ohne_blanks(text(27, 9, 39)), "C:\\SUB");
    EXPECT_EQ(text(13, 12, 10), "Dateiname:");
    EXPECT_EQ(text(13, 16, 36), cp("<─┘=Eingabe   Esc=Abbruch   F1=Hilfe"));
    for (auto [spalte, zeile, zeichen] : {std::tuple{26, 11, 0xDA}, {63, 11, 0xBF}, {26, 13, 0xC0}, {63, 13, 0xD9}})
      EXPECT_EQ(VIOLZ(uint16_t(spalte), uint16_t(zeile)), zeichen) << spalte << "," << zeile;
    EXPECT_EQ(rechts_ohne_blanks(text(27, 12, 36)), "*.*");
    EXPECT_EQ(VIOLA(27, 12), cs.WCS_DLG);
  });
  taste(ENTER);
  pruefe([] { EXPECT_TRUE(steht(cp("Der eingegebene Dateiname ist ungültig!"))); });
  taste(ENTER);
  // The limit of the caller: 25 characters.
  leeren();
  tippe(std::string(30, 'x'));
  pruefe([] { EXPECT_EQ(rechts_ohne_blanks(text(27, 12, 36)), std::string(25, 'x')); });
  leeren();
  tippe("  test.dat  ");
  taste(ENTER);
  STRING name("*.*");
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_RETURN);
  EXPECT_EQ(name.view(), "test.dat");
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(aktuell().view(), "C:\\SUB");
  // Names that are no DOS names, and the hints as keys.
  const char* ungueltig[] = {"a+b", "C:\\", "LANGERNAME.TXT", "*.BAK", "x?.txt", "a/b.txt", "\"a\".txt"};
  for (const char* u : ungueltig) {
    leeren();
    tippe(u);
    klick(15, 16);
    pruefe([u] { EXPECT_TRUE(steht(cp("Der eingegebene Dateiname ist ungültig!"))) << u; });
    taste(ENTER);
  }
  klick(30, 16);
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_ESC);
  EXPECT_EQ(name.view(), "test.dat");
  EXPECT_EQ(buch->schritte.size(), 1u) << "the release of the last click";
}

TEST_F(DateiDialog, SaveDialogWithALongDirectoryAndAnOverlongSuggestion) {
  const std::string tief = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee";
  c->dir(tief);
  plat::CHDIR("AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE");
  pruefe([] { EXPECT_EQ(rechts_ohne_blanks(text(27, 9, 39)), "C:\\...\\EEEEEEEE"); });
  taste(ESC);
  STRING name("*.*");
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_ESC);
  pruefe([] { EXPECT_EQ(verzeichnis(), "C:\\...\\EEEEEEEE"); });
  taste(ESC);
  EXPECT_EQ(laden(name), DLG_ESC);

  const Bild vorher = bildschirm();
  name.assign(std::string(129, 'x'));
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_FEHLER);
  name.assign(std::string(128, 'x'));
  taste(ESC);
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 200), DLG_ESC);
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(DateiDialog, DialogsThatCannotOpen) {
  const Bild vorher = bildschirm();
  const std::size_t belegt = plat::heap_in_use();
  STRING name("*.*");
  struct Fall {
    const char* fall;
    std::size_t platz;  // heap room beyond what is in use
    bool meldung;       // "Fenster kann nicht eingerichtet werden."
  } faelle[] = {
      {"no window", 0, false},
      {"no list", sizeof(WKB) + 64, false},
      {"window cannot be shown", sizeof(WKB) + 8192 + 64, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.fall);
    plat::heap_set_limit(belegt + f.platz);
    if (f.meldung) {
      pruefe([] { EXPECT_TRUE(steht("Fenster kann nicht eingerichtet werden.")); });
      taste(ENTER);
    }
    EXPECT_EQ(DLGLADEN(name), DLG_FEHLER);
    EXPECT_TRUE(buch->schritte.empty());
    EXPECT_EQ(name.view(), "*.*");
    EXPECT_EQ(plat::heap_in_use(), belegt);
    EXPECT_EQ(bildschirm(), vorher);
  }
  plat::heap_set_limit(belegt);
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_FEHLER);
  plat::heap_set_limit(belegt + sizeof(WKB) + 1200);
  pruefe([] { EXPECT_TRUE(steht("Fenster kann nicht eingerichtet werden.")); });
  taste(ENTER);
  EXPECT_EQ(DLGSPEICHERNUNTER(name, 25), DLG_FEHLER);
  EXPECT_EQ(plat::heap_in_use(), belegt);
  EXPECT_EQ(bildschirm(), vorher);
}

}  // namespace
