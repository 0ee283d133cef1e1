/*
 * Runs the directory listing with scripted keys and checks the screens it showed. A test puts
 * files on temporary drives, works out the keys, and passes them to dir(), which calls DIRLESEN
 * and lets it use them up. A picture of the screen and its colours is kept for the keys, so the
 * number of keys queued up to a point is also the index of the picture that shows their effect.
 * The expected names and their order come from a DOS search on the same path, never from an
 * assumed sorting, and that search has to be made while the files are still as the listing will
 * find them.
 */
#include "app/verzeich.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/varunit.h"
#include "app/zentrix.h"
#include "info_fixture.h"
#include "platform/pc/dosfs.h"
#include "tempdrive.h"

namespace {

namespace fs = std::filesystem;
using namespace testutil;
using Zeilen = std::vector<std::string>;
using Tasten = std::vector<std::string>;

// The row of a table entry that no file fills: no name, size 0, and a date of 0, which prints as
// 0. 0.1980 because DOS counts years from 1980. Its attribute is ANYFILE, hence the text at the
// end.
const std::string LEERZEILE = "                    0   0. 0.1980 :  0: 0: 0   AnyFile";
const std::string KOPF = cp(" Filename       Länge  Datum        Zeit       Fileattribut");
const std::string MEHR1 = cp("Das Directory hat mehr als 200 Einträge.");
const std::string MEHR2 = "X-PAKET gibt`s vermutlich ab Herbst 1992";
// Just the beginning of the message; it is enough to find the box on a screen.
const std::string KEINDIR = "Wenn Du RETURN";
// The hint row of a message box.
const std::string HINWEIS = cp("<─┘=Eingabe");

// The names DOS gives for a search path, in its order.
Zeilen eintraege(const std::string& pfad) {
  // The search asks for ANYFILE, so hidden files and directories are included, as well as "." and
  // ".." below the root. An index in the result is the row of that entry as long as the list has
  // not been scrolled.
  Zeilen z;
  plat::SearchRec s;
  for (plat::FINDFIRST(pfad, plat::ANYFILE, s); plat::DOSERROR == 0; plat::FINDNEXT(s)) z.push_back(s.Name.str());
  return z;
}

// Keys that move the cursor from row 0 to this name's row.
Tasten zu(const Zeilen& liste, const std::string& name) {
  // The index in the list is the number of steps down, so the cursor must stand on row 0 with
  // entry 0 on top. That holds after a directory has just been listed, which is why these keys
  // follow the drive letter or an Enter.
  auto it = std::find(liste.begin(), liste.end(), name);
  EXPECT_NE(it, liste.end()) << name;
  return Tasten(std::size_t(it - liste.begin()), RUNTER);
}

// The left side is taken by value and extended, so a key list can be reused after it has appeared
// in a sum.
Tasten operator+(Tasten a, const Tasten& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Verzeichnis : public ::testing::Test {
 protected:
  // The TempDrive constructor unmounts whatever was mounted, so after c and d only D: is left and
  // both have to be mounted again here. The program file is written before CHDIR because writing
  // it also makes the folder that becomes current.
  void SetUp() override {
    user = &info_start();
    plat::mount_drive('C', c.root());
    plat::mount_drive('D', d.root());
    c.file("rired/zen-trix.exe", "program");
    plat::CHDIR("C:\\RIRED");
  }
  // The listing with these keys, then Esc and Enter to leave it; the screen
  // is as before.  Screen k (bilder[k]) is the one before key k + 1.
  void dir(const Tasten& tasten) {
    // The two extra keys mean that a run with n keys leaves n + 2 pictures. Pictures of an earlier
    // run are not removed here; a test that calls this in a loop clears bilder and farben itself.
    for (auto& t : tasten + Tasten{ESC, EINGABE}) user->tasten.push_back(t);
    std::string vorher = seite();
    zentrix::DIRLESEN();
    // Keys left over would mean that the listing ended before the script did.
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(seite(), vorher);
  }
  // at() throws when the program read fewer keys than the test counted on.
  const std::string& bild(std::size_t k) const { return user->bilder.at(k); }
  // The 16 list rows (window rows 2 to 17), trailing blanks cut.
  Zeilen liste(std::size_t k) const {
    Zeilen z;
    for (int r = 6; r <= 21; ++r) z.push_back(ab(bild(k), r, 10));
    return z;
  }
  // The names on the rows.
  Zeilen namen(std::size_t k) const {
    Zeilen z;
    // A blank entry begins with blanks, so its name comes out as an empty string. Expected lists
    // are therefore filled up to 16 with empty strings.
    for (const std::string& zeile : liste(k)) z.push_back(zeile.substr(0, zeile.find(' ')));
    return z;
  }
  std::string titel(std::size_t k) const {
    // A screen line takes 81 bytes, so this starts in the fourth line, the upper frame of the
    // window. C4h is the horizontal frame line in code page 437 and ends the title.
    std::string z = bild(k).substr(3 * 81 + 11, 60);
    return z.substr(0, z.find('\xC4'));
  }
  // The one list row in black on light grey.
  int markiert(std::size_t k) const {
    // Stays -1 when no row is marked. List row r is the screen line with index 5 + r, and its
    // first cell, column index 10, stands for the row.
    int gefunden = -1;
    for (int r = 0; r < 16; ++r)
      if (uint8_t(user->farben.at(k)[std::size_t(5 + r) * 81 + 10]) == 0x70) gefunden = gefunden < 0 ? r : -2;
    return gefunden;
  }
  bool gesehen(const std::string& text) const { return user->gesehen(text); }
  // Counting from 1000 gives names of equal length that fit the 8.3 form: f1000.txt, f1001.txt and
  // so on.
  void dateien(int n, const std::string& ordner = "") {
    for (int i = 0; i < n; ++i) d.file(ordner + "f" + std::to_string(1000 + i) + ".txt", "x");
  }

  // The order matters: d is made after c and its constructor takes C: away again, which SetUp puts
  // right.
  TempDrive c{'C'}, d{'D'};
  Nutzer* user = nullptr;
};

TEST_F(Verzeichnis, TwoHundredEntriesAreListedWithoutAMessage) {
  dateien(200);
  Zeilen alle = eintraege("D:\\*.*");
  ASSERT_EQ(alle.size(), 200u);
  // Twelve pages of 16 would be 192 rows, more than the 185 at which the top stops (185 + 15 =
  // 200). Of the 16 steps down, 15 bring the cursor to row 15 and the last one has nowhere to go.
  // Pictures: 1 + 12 + 16 keys and the two from dir() make 31.
  dir(Tasten{"d"} + Tasten(12, BILDRUNTER) + Tasten(16, RUNTER));
  ASSERT_EQ(user->bilder.size(), 31u);
  EXPECT_FALSE(gesehen(MEHR1));
  EXPECT_EQ(titel(1), "Directory D:\\*.*");
  EXPECT_EQ(ab(bild(1), 5, 10), KOPF);
  EXPECT_EQ(namen(1)[0], alle[0]);
  EXPECT_EQ(markiert(1), 0);
  // Twelve pages down the first row stops at entry 185: row 14 is the 200th
  // entry, row 15 the blank entry 200.
  EXPECT_EQ(namen(13)[0], alle[185]);
  EXPECT_EQ(namen(13)[14], alle[199]);
  EXPECT_EQ(liste(13)[15], LEERZEILE);
  // Down past row 15 keeps it there: entry 200 is the last one reachable.
  EXPECT_EQ(namen(29)[0], alle[185]);
  EXPECT_EQ(markiert(29), 15);
}

TEST_F(Verzeichnis, MoreThanTwoHundredEntriesShowTheFirst200AndTwoMessages) {
  dateien(201);
  Zeilen alle = eintraege("D:\\*.*");
  // Two Enters close the two messages, so the list first stands free in picture 3 and the twelfth
  // page is picture 15.
  dir(Tasten{"d", EINGABE, EINGABE} + Tasten(12, BILDRUNTER));
  ASSERT_EQ(user->bilder.size(), 17u);
  EXPECT_EQ(box(bild(1), MEHR1), (Zeilen{MEHR1, "Wenn Du alle sehen willst, solltest Du", "die X-PAKET kaufen."}));
  EXPECT_FALSE(zeigt(bild(1), MEHR2));
  EXPECT_EQ(box(bild(2), MEHR2), Zeilen{MEHR2});
  EXPECT_FALSE(zeigt(bild(2), MEHR1));
  EXPECT_EQ(namen(15)[14], alle[199]);
  EXPECT_EQ(liste(15)[15], LEERZEILE);
  // The 201st entry sets off the messages but must not appear on any screen.
  EXPECT_FALSE(gesehen(alle[200]));
}

TEST_F(Verzeichnis, ReadingStopsOnceTheTableIsFull) {
  dateien(300);
  Zeilen alle = eintraege("D:\\*.*");
  zentrix::DIRTABELLE t;
  // Called without the screen, so that the table and the state of its search can be looked at
  // directly.
  zentrix::DIRTABELLELESEN("D:\\*.*", t);
  EXPECT_EQ(t.SUCHERGEBNIS, 0);
  EXPECT_TRUE(t.MEHR);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(t.EINTRAG[i].Name.str(), alle[std::size_t(i)]);
  // Entry 200 is the blank one behind the last file, and its attribute is what makes its row read
  // AnyFile.
  EXPECT_EQ(t.EINTRAG[200].Attr, plat::ANYFILE);
  // The search stands after the 201st entry: DOS was asked no further.
  plat::FINDNEXT(t.SUCHE);
  // Had the reading run through all 300 files, this search would have ended with an error. Instead
  // it gives index 201, the entry right after the one that showed there were more.
  EXPECT_EQ(plat::DOSERROR, 0);
  EXPECT_EQ(t.SUCHE.Name.str(), alle[201]);
}

TEST_F(Verzeichnis, RowsShowNameSizeDateTimeAndAttribute) {
  d.file("readme.txt", std::string(1234, 'r'));
  struct tm zeit {};
  // Years count from 1900 and months from 0, so 91 and 2 are March 1991. With tm_isdst at -1
  // mktime finds out about summer time itself, and the listing shows 9 o'clock in any time zone.
  zeit.tm_year = 91;
  zeit.tm_mon = 2;
  zeit.tm_mday = 5;
  zeit.tm_hour = 9;
  zeit.tm_min = 5;
  zeit.tm_isdst = -1;
  struct utimbuf u {};
  u.actime = u.modtime = std::mktime(&zeit);
  ASSERT_EQ(::utime(d.host("readme.txt").c_str(), &u), 0);
  d.dir("games");
  d.file(".profile");
  d.file("Schneemann ☃.txt");  // no code page 437 name: its alias
  Zeilen alle = eintraege("D:\\*.*");
  ASSERT_EQ(alle.size(), 4u);
  dir({"d"});
  ASSERT_EQ(user->bilder.size(), 3u);
  Zeilen z = liste(1);
  // Uses the position in the DOS search as the row, which works because the four entries fit on
  // one page.
  auto zeile = [&](const std::string& name) {
    return z[std::size_t(std::find(alle.begin(), alle.end(), name) - alle.begin())];
  };
  EXPECT_EQ(zeile("README.TXT"), "README.TXT       1234   5. 3.1991 :  9: 5: 0   Archive");
  // Name and size together fill 21 columns, with the size flush right: 5 letters, 15 blanks and
  // the "0" of a directory.
  EXPECT_EQ(zeile("GAMES").substr(0, 21), "GAMES" + std::string(15, ' ') + "0");
  EXPECT_EQ(zeile("GAMES").substr(zeile("GAMES").size() - 12), "   Directory");
  // Names without a DOS form show as their aliases.
  auto alias = [&](const char* anfang) {
    // The "~" tells a made-up short name from a real one. The dot of ".profile" is not part of its
    // alias, so that one starts with PR.
    return *std::find_if(alle.begin(), alle.end(), [&](auto& n) { return n.rfind(anfang, 0) == 0 && n.find('~') != n.npos; });
  };
  std::string versteckt = alias("PR"), schneemann = alias("SC");
  // Hidden and archive together have no text of their own.
  EXPECT_EQ(zeile(versteckt).substr(zeile(versteckt).size() - 12), cp("   Weißnicht"));
  EXPECT_EQ(zeile(schneemann).substr(0, 12), schneemann + std::string(12 - schneemann.size(), ' '));
  EXPECT_EQ(zeile(schneemann).substr(zeile(schneemann).size() - 10), "   Archive");
  for (std::size_t r = alle.size(); r < 16; ++r) EXPECT_EQ(z[r], LEERZEILE) << r;
}

TEST_F(Verzeichnis, PageDownOnTwentyEntriesShowsBlankEntriesBelowTheLast) {
  dateien(20);
  Zeilen alle = eintraege("D:\\*.*");
  // Page Down moves the top from 0 to 16 though just four entries remain: rows 0 to 3 show entries
  // 16 to 19 and the other twelve are blank. Page Up goes back to 0.
  dir({"d", BILDRUNTER, BILDHOCH});
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(namen(2)[r], alle[16 + r]);
  for (std::size_t r = 4; r < 16; ++r) EXPECT_EQ(liste(2)[r], LEERZEILE) << r;
  EXPECT_EQ(namen(3)[0], alle[0]);
}

TEST_F(Verzeichnis, CursorMovesWithinTheRowsAndThenScrolls) {
  dateien(20);
  Zeilen alle = eintraege("D:\\*.*");
  // Picture 2 follows the step up, picture 3 the first step down, picture 17 the fifteenth and
  // picture 18 the sixteenth, which scrolls. Picture 19 follows the last step up.
  dir(Tasten{"d", HOCH} + Tasten(16, RUNTER) + Tasten{HOCH});
  ASSERT_EQ(user->bilder.size(), 21u);
  // Up on row 0 with entry 0 on top leaves both.
  EXPECT_EQ(markiert(2), 0);
  EXPECT_EQ(namen(2)[0], alle[0]);
  EXPECT_EQ(markiert(3), 1);
  EXPECT_EQ(markiert(17), 15);
  EXPECT_EQ(namen(17)[0], alle[0]);
  // Down on row 15 moves the list by one.
  EXPECT_EQ(markiert(18), 15);
  EXPECT_EQ(namen(18)[0], alle[1]);
  EXPECT_EQ(markiert(19), 14);
}

TEST_F(Verzeichnis, EnterOnASubdirectoryListsItWhileTheRootStaysCurrent) {
  d.file("a.txt");
  d.file("games/kubax.exe");
  Zeilen spiele = eintraege("D:\\GAMES\\*.*");
  Tasten tasten = Tasten{"d"} + zu(eintraege("D:\\*.*"), "GAMES") + Tasten{EINGABE};
  dir(tasten);
  std::size_t k = tasten.size();
  EXPECT_EQ(titel(k), "Directory D:\\GAMES\\*.*");
  // Sixteen empty names; the real ones are copied over the first, so the comparison also proves
  // the remaining rows blank.
  Zeilen erwartet(16);
  std::copy(spiele.begin(), spiele.end(), erwartet.begin());
  EXPECT_EQ(namen(k), erwartet);
  EXPECT_EQ(markiert(k), 0);
  plat::PStr<255> aktuell;
  // Drive 4 is D:. The subdirectory is shown through its search path alone, and leaving the
  // listing must find the root still current.
  plat::GETDIR(4, aktuell);
  EXPECT_EQ(aktuell.str(), "D:\\");
  EXPECT_EQ(plat::current_drive(), 4);
}

TEST_F(Verzeichnis, FoldersWithoutTheirWriteBitOpenAndLinksOutOfTheDriveAreNotListed) {
  d.file("nurlesen/innen.txt");
  ::chmod(d.host("nurlesen").c_str(), 0555);
  // Of the three links, "draussen" leads to the folder of C:, "hoch" to the parent of D:'s own
  // folder, and "drinnen" stays inside the drive. The first two must be missing from the search,
  // the third is an ordinary directory.
  fs::create_directory_symlink(c.root(), d.host("draussen"));
  fs::create_directory_symlink("..", d.host("hoch"));
  fs::create_directory_symlink("nurlesen", d.host("drinnen"));
  const Zeilen wurzel = eintraege("D:\\*.*");
  for (const char* weg : {"DRAUSSEN", "HOCH"}) EXPECT_EQ(std::count(wurzel.begin(), wurzel.end(), weg), 0) << weg;
  Tasten tasten = Tasten{"d"};
  const std::size_t oben = tasten.size();
  tasten = tasten + zu(wurzel, "NURLESEN") + Tasten{EINGABE};
  const std::size_t innen = tasten.size();
  // ".." brings back the root with the cursor on row 0, so the way to DRINNEN can be counted from
  // the top again.
  tasten = tasten + zu(eintraege("D:\\NURLESEN\\*.*"), "..") + Tasten{EINGABE} + zu(wurzel, "DRINNEN") +
           Tasten{EINGABE};
  dir(tasten);
  // The blank after the name keeps a longer name with the same beginning from matching.
  const auto zeile_von = [&](const std::string& name) {
    for (const std::string& r : liste(oben))
      if (r.rfind(name + " ", 0) == 0) return r;
    return std::string();
  };
  EXPECT_NE(zeile_von("NURLESEN").find("Directory"), std::string::npos);
  EXPECT_NE(zeile_von("DRINNEN").find("Directory"), std::string::npos);
  EXPECT_EQ(titel(innen), "Directory D:\\NURLESEN\\*.*");
  const Zeilen darin = namen(innen);
  EXPECT_NE(std::find(darin.begin(), darin.end(), "INNEN.TXT"), darin.end());
  // The title keeps the name of the link and does not show the directory it points to.
  EXPECT_EQ(titel(tasten.size()), "Directory D:\\DRINNEN\\*.*");
  EXPECT_FALSE(zeigt(bild(tasten.size()), KEINDIR));
}

TEST_F(Verzeichnis, DotDotInASubdirectoryOfASubdirectoryLeadsToTheRoot) {
  d.file("games/save/spiel1.sav");
  Zeilen wurzel = eintraege("D:\\*.*");
  Tasten tasten = Tasten{"d"} + zu(wurzel, "GAMES") + Tasten{EINGABE} + zu(eintraege("D:\\GAMES\\*.*"), "SAVE") +
                  Tasten{EINGABE};
  std::size_t in_save = tasten.size();
  tasten = tasten + zu(eintraege("D:\\GAMES\\SAVE\\*.*"), "..") + Tasten{EINGABE};
  dir(tasten);
  EXPECT_EQ(titel(in_save), "Directory D:\\GAMES\\SAVE\\*.*");
  EXPECT_EQ(titel(tasten.size()), "Directory D:\\*.*");
  EXPECT_EQ(namen(tasten.size())[0], wurzel[0]);
}

// Enter opens an entry only if its attribute is exactly 10h. A file, a hidden directory (12h) and
// one with the archive bit (30h) all bring the message and then the root.
TEST_F(Verzeichnis, EnterOnAnythingButAPlainDirectoryShowsTheRoot) {
  d.file("games/kubax.exe");
  d.dir(".hidden");
  d.file("a.txt");
  d.dir("archiv");
  // A directory with the archive bit (30h), where the host keeps it.
  uint8_t a = 0;
  // Setting the bit may succeed without the host keeping it, so it is read back, and the case runs
  // only if 30h is really there.
  bool mit_archiv = plat::set_attributes("D:\\ARCHIV", 0x30) == 0 &&
                    plat::get_attributes("D:\\ARCHIV", a) == 0 && a == 0x30;
  Zeilen wurzel = eintraege("D:\\*.*");
  Zeilen spiele = eintraege("D:\\GAMES\\*.*");
  // ".hidden" is a hidden directory (12h), under its alias.
  std::string versteckt = *std::find_if(wurzel.begin(), wurzel.end(), [](auto& n) { return n.rfind("HI", 0) == 0; });
  std::vector<std::string> faelle = {"A.TXT", versteckt};
  if (mit_archiv) faelle.push_back("ARCHIV");
  for (const std::string& name : faelle) {
    SCOPED_TRACE(name);
    // The picture numbers below count from the start of this run, so the pictures of the previous
    // name have to go.
    user->bilder.clear();
    user->farben.clear();
    // In GAMES first, so that the root is a change; "." leads back to it.
    Tasten tasten = Tasten{"d"} + zu(wurzel, "GAMES") + Tasten{EINGABE} + zu(spiele, ".") + Tasten{EINGABE};
    std::size_t nach_punkt = tasten.size();
    tasten = tasten + zu(wurzel, name) + Tasten{EINGABE};
    std::size_t meldung = tasten.size();
    // Closes the message; the picture after it shows the root.
    tasten.push_back(EINGABE);
    dir(tasten);
    EXPECT_EQ(titel(nach_punkt), "Directory D:\\*.*");
    EXPECT_FALSE(zeigt(bild(nach_punkt), KEINDIR));
    EXPECT_EQ(box(bild(meldung), KEINDIR),
              cps({"Wenn Du RETURN drückst, versuche ich, das Directory", "zu wechseln.",
                   "Du hast aber leider kein Directory ausgewählt..."}));
    EXPECT_EQ(farbe(*user, meldung, KEINDIR), warn_farbe());
    EXPECT_EQ(titel(meldung + 1), "Directory D:\\*.*");
    EXPECT_EQ(namen(meldung + 1)[0], wurzel[0]);
  }
  if (!mit_archiv) std::cout << "[ note ] no archive bit on directories here; the 30h case was left out\n";
}

TEST_F(Verzeichnis, TheDrivePromptTakesLettersAndTheScanCodeOfAnExtendedKey) {
  // H: and D: share one folder, so X.TXT is the expected first name whichever of them a case ends
  // on.
  plat::mount_drive('H', d.root());
  d.file("x.txt");
  struct Fall {
    Tasten tasten;
    const char* titel;
  };
  const Fall faelle[] = {
      {{"d"}, "Directory D:\\*.*"},
      {{"D"}, "Directory D:\\*.*"},
      // Digits and Esc are ignored; Cursor Up is 0 and then 72, "H".
      {{"1", ESC, HOCH}, "Directory H:\\*.*"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.titel);
    user->bilder.clear();
    user->farben.clear();
    // The case before left another drive current, while the prompt is expected above the listing
    // of C:\RIRED.
    plat::CHDIR("C:\\RIRED");
    dir(f.tasten);
    ASSERT_EQ(user->bilder.size(), f.tasten.size() + 2);
    // While the prompt waits, ignored keys included, the question and the old listing stay on the
    // screen.
    for (std::size_t k = 0; k < f.tasten.size(); ++k) {
      EXPECT_TRUE(zeigt(bild(k), cp("Welches Laufwerk möchtest Du sehn? (A,B,C...)")));
      EXPECT_TRUE(zeigt(bild(k), "Directory C:\\RIRED\\*.*"));
    }
    EXPECT_EQ(titel(f.tasten.size()), f.titel);
    EXPECT_EQ(namen(f.tasten.size())[0], "X.TXT");
  }
}

TEST_F(Verzeichnis, ADriveThatIsNotThereListsTheCurrentDirectory) {
  Zeilen rired = eintraege("C:\\RIRED\\*.*");
  dir({"q"});
  EXPECT_EQ(titel(1), "Directory C:\\RIRED\\*.*");
  EXPECT_EQ(namen(1)[0], rired[0]);
  EXPECT_NE(std::find(rired.begin(), rired.end(), "ZEN-TRIX.EXE"), rired.end());
  plat::PStr<255> aktuell;
  // Drive 0 means the current one; the failed change must not have moved it.
  plat::GETDIR(0, aktuell);
  EXPECT_EQ(aktuell.str(), "C:\\RIRED");
}

TEST_F(Verzeichnis, WhenTheWayBackIsGoneTooTheListingGoesOn) {
  // The current directory goes away on the host before a letter that has no drive.
  user->vorher[1] = [&] { fs::remove_all(c.host("rired")); };
  // The function stored under 1 runs before the first key, here the "q". Neither the drive nor the
  // old directory can be reached then, so the title stays, the rows are blank and no message box
  // waits for a key.
  dir({"q"});
  EXPECT_EQ(titel(1), "Directory C:\\RIRED\\*.*");
  for (const std::string& z : liste(1)) EXPECT_EQ(z, LEERZEILE);
  EXPECT_FALSE(zeigt(bild(1), HINWEIS));
}

// Reads as another user while it lives, where the tests run as root (who
// may read everything).
class AlsNobody {
 public:
  // Just the effective user changes. The real one stays root, which is what allows the way back
  // later.
  AlsNobody() : aktiv_(::geteuid() == 0) {
    if (aktiv_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  // Must happen before the fixture cleans up, since files of root could not be removed as another
  // user.
  ~AlsNobody() {
    if (aktiv_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // Something the real user must do in between.
  template <class F>
  void als_root(F f) {
    if (aktiv_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
    f();
    if (aktiv_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }

 private:
  bool aktiv_;
};

TEST_F(Verzeichnis, FailedSearchesShowBlankRowsAndNoMessage) {
  d.file("geheim/brief.txt");
  d.file("weg/alt/x.txt");
  ::chmod(d.root().c_str(), 0755);
  ::chmod(d.host("geheim").c_str(), 0700);
  // mkdtemp opens D:'s folder to its owner alone, so it was given 0755 above for the other user to
  // list it, while "geheim" with 0700 stays closed to that user. This search is still made as the
  // original user.
  Zeilen wurzel = eintraege("D:\\*.*");
  // An unreadable directory; Enter on its blank row and the message lead back.
  Tasten tasten = Tasten{"d"} + zu(wurzel, "GEHEIM") + Tasten{EINGABE};
  std::size_t geheim = tasten.size();
  tasten = tasten + Tasten{EINGABE, EINGABE} + zu(wurzel, "WEG") + Tasten{EINGABE};
  // WEG goes away on the host while it is listed.
  std::size_t weg = tasten.size();
  // WEG is still there while the keys are worked out; it disappears during the run.
  tasten = tasten + zu(eintraege("D:\\WEG\\*.*"), "ALT") + Tasten{EINGABE};
  std::size_t alt = tasten.size();
  {
    // The block ends the other identity right after the run, before the checks. The removal is
    // hooked to key weg + 1, the first one after WEG has been listed, and needs root for the
    // moment it takes.
    AlsNobody nobody;
    user->vorher[weg + 1] = [&] { nobody.als_root([&] { fs::remove_all(d.host("weg")); }); };
    dir(tasten);
  }
  EXPECT_EQ(titel(geheim), "Directory D:\\GEHEIM\\*.*");
  for (const std::string& z : liste(geheim)) EXPECT_EQ(z, LEERZEILE);
  EXPECT_FALSE(zeigt(bild(geheim), HINWEIS));
  EXPECT_EQ(titel(weg), "Directory D:\\WEG\\*.*");
  EXPECT_EQ(titel(alt), "Directory D:\\WEG\\ALT\\*.*");
  for (const std::string& z : liste(alt)) EXPECT_EQ(z, LEERZEILE);
  EXPECT_FALSE(zeigt(bild(alt), HINWEIS));
}

TEST_F(Verzeichnis, ADriveWhoseFolderWentAwayCannotBeSetAgain) {
  // Making e unmounts C: and D:, so this test has E: alone. The drive is then moved to a
  // subfolder, which can vanish on the host while e keeps its own folder for the cleanup.
  TempDrive e{'E'};
  e.file("platte/games/kubax.exe");
  plat::mount_drive('E', e.host("platte"));
  Tasten tasten = Tasten{"e"} + zu(eintraege("E:\\*.*"), "GAMES") + Tasten{EINGABE} +
                  zu(eintraege("E:\\GAMES\\*.*"), ".");
  // The drive's folder goes away on the host before Enter on ".".
  user->vorher[tasten.size() + 1] = [&] { fs::remove_all(e.host("platte")); };
  tasten.push_back(EINGABE);
  std::size_t meldung = tasten.size();
  tasten.push_back(EINGABE);
  // "." in GAMES asks for the root to be set again, which fails because its folder is gone. After
  // the message the title names the root all the same, above blank rows.
  dir(tasten);
  const std::string text = "Ich kann das Directory nicht setzen.";
  EXPECT_EQ(box(bild(meldung), text), Zeilen{text});
  EXPECT_EQ(farbe(*user, meldung, text), warn_farbe());
  EXPECT_EQ(titel(meldung + 1), "Directory E:\\*.*");
  for (const std::string& z : liste(meldung + 1)) EXPECT_EQ(z, LEERZEILE);
}

TEST_F(Verzeichnis, AnEmptyRootSaysSo) {
  // Here the message comes before the list, so it is in picture 1 and the Enter that closes it
  // leads to the blank rows in picture 2.
  dir({"d", EINGABE});
  EXPECT_EQ(box(bild(1), cp("Keine")), cps({"Keine weiteren Einträge."}));
  EXPECT_EQ(farbe(*user, 1, cp("Keine")), info_farbe());
  for (const std::string& z : liste(2)) EXPECT_EQ(z, LEERZEILE);
}

TEST_F(Verzeichnis, ASearchPathOf79CharactersIsListedAndALongerOneRefused) {
  // Seven levels of 9 characters below D:\, then one whose search path is
  // 79 characters and one beside it whose would be 80.
  std::string host, pfad = "D:\\";
  for (int i = 1; i <= 7; ++i) {
    host += "ebene" + std::to_string(i) + "xx/";
    pfad += "EBENE" + std::to_string(i) + "XX\\";
  }
  d.file(host + "ebene8x.y/tief.txt");
  d.file(host + "ebene8xx.y/zulang.txt");
  ASSERT_EQ((pfad + "EBENE8X.Y\\*.*").size(), 79u);
  Tasten tasten = {"d"};
  std::string weg = "D:\\";
  for (int i = 1; i <= 7; ++i) {
    std::string name = "EBENE" + std::to_string(i) + "XX";
    // Each level is searched from the path reached so far, because "." and ".." also take rows
    // there.
    tasten = tasten + zu(eintraege(weg + "*.*"), name) + Tasten{EINGABE};
    weg += name + "\\";
  }
  const Zeilen sieben = eintraege(pfad + "*.*");
  const auto stelle = [&](const std::string& n) { return std::find(sieben.begin(), sieben.end(), n) - sieben.begin(); };
  const long zulang = stelle("EBENE8XX.Y"), passt = stelle("EBENE8X.Y");
  tasten = tasten + zu(sieben, "EBENE8XX.Y") + Tasten{EINGABE};
  const std::size_t meldung = tasten.size();
  // The refusal leaves the cursor on the long name, so the way to the other one is counted from
  // there, up or down depending on which the search gives first.
  tasten = tasten + Tasten{EINGABE} +
           Tasten(std::size_t(std::abs(passt - zulang)), passt > zulang ? RUNTER : HOCH) + Tasten{EINGABE};
  const std::size_t tiefer = tasten.size();
  dir(tasten);
  EXPECT_EQ(box(bild(meldung), "Ich kann"), cps({"Ich kann das Directory nicht setzen."}));
  // The listing stays where it was, with the cursor on that entry.
  EXPECT_EQ(titel(meldung + 1), ("Directory " + pfad + "*.*").substr(0, 40));
  // The index serves as a row because the seventh level has few entries and is not scrolled.
  EXPECT_EQ(namen(meldung + 1)[std::size_t(zulang)], "EBENE8XX.Y");
  EXPECT_EQ(markiert(meldung + 1), zulang);
  EXPECT_FALSE(gesehen("ZULANG.TXT"));
  // 79 characters are listed whole.
  Zeilen erwartet(16);
  const Zeilen ganz = eintraege(pfad + "EBENE8X.Y\\*.*");
  ASSERT_EQ(ganz, (Zeilen{".", "..", "TIEF.TXT"}));
  std::copy(ganz.begin(), ganz.end(), erwartet.begin());
  EXPECT_EQ(namen(tiefer), erwartet);
  EXPECT_FALSE(zeigt(bild(tiefer), HINWEIS));
}

TEST_F(Verzeichnis, TheCommandMakesTheProgramsDirectoryCurrentAgain) {
  d.file("x.txt");
  // dir() is not used because the command is called and not DIRLESEN, so Esc and Enter are written
  // out here.
  user->tasten = {"d", ESC, EINGABE};
  zentrix::BEFEHL0(ID_DIR);
  EXPECT_TRUE(user->tasten.empty());
  // Drives count from A: as 1, so 3 is C: and the 4 further down is D:, where the listing had
  // gone.
  EXPECT_EQ(plat::current_drive(), 3);
  plat::PStr<255> aktuell;
  plat::GETDIR(0, aktuell);
  EXPECT_EQ(aktuell.str(), "C:\\RIRED");

  // Without it the program goes on where the listing left it.
  fs::remove_all(c.host("rired"));
  user->tasten = {"d", ESC, EINGABE};
  zentrix::BEFEHL0(ID_DIR);
  EXPECT_EQ(plat::current_drive(), 4);
}

}  // namespace
