/*
 * Drives the memory view (SPSE) and the file view (PANSEHEN) with scripted keys and checks the
 * screens they draw. Keys are queued in user->tasten before the call, since a view takes them as
 * it waits and runs until Esc. At each wait the screen goes into user->bilder, so in an emptied
 * list screen i is the one shown before key i is taken. The format flags, LFILENAME, the buffer
 * DATA and the loading count REKLAME[0] are globals that outlive a view, so tests set what they
 * depend on first.
 */
#include "app/edimnu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "antwort_fixture.h"
#include "app/doscall.h"
#include "app/varunit.h"
#include "platform/cp437.h"
#include "platform/memory.h"
#include "tempdrive.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

using namespace zentrix;

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

using testutil::DOWN, testutil::END, testutil::ESC, testutil::HOME, testutil::LEFT, testutil::PGDN,
    testutil::PGUP, testutil::RIGHT, testutil::UP;

enum class Modus { ASCII, DEZ, HEX };

// The user, who may also change the file behind the viewer's back before a
// given key.
class Benutzer : public testutil::Antworter {
 public:
  bool read(std::string& into, int timeout_ms) override {
    // Runs once, when the key in hand is used up and just vor_rest keys are left, counting the one
    // about to be sent. With "\r", three PgUp and Esc queued, 2 means just before the third PgUp.
    if (vorher && script_empty() && tasten.size() == vor_rest) {
      vorher();
      vorher = nullptr;
    }
    return Antworter::read(into, timeout_ms);
  }
  std::function<void()> vorher;
  std::size_t vor_rest = 0;  // keys still to come when it runs
};

class Ansicht : public ::testing::Test {
 protected:
  void SetUp() override {
    user = &testutil::antworter<Benutzer>();
    testutil::module_starten(drive.root());
    modus(Modus::ASCII);
    REKLAME[0] = 0;
  }
  void TearDown() override {
    // A test that stops early can leave a window open: slot 1 is the memory view's, slot 2 the
    // file view's. Clearing the pointer keeps it from being removed twice.
    for (int slot : {1, 2})
      if (PWKBINFO[slot] != nullptr) {
        WINENTFERNEN(PWKBINFO[slot]);
        PWKBINFO[slot] = nullptr;
      }
  }
  static void modus(Modus m) {
    MOASC = m == Modus::ASCII;
    MODEZ = m == Modus::DEZ;
    MOHEX = m == Modus::HEX;
  }
  void tasten(std::initializer_list<std::string> t) {
    for (const std::string& k : t) user->tasten.push_back(k);
  }
  // The memory view: the message, page and offset typed, the keys, Esc.
  // Returns the screens at each wait from the first view on.
  std::vector<std::string> speicher(const std::string& seite, const std::string& offset,
                                    std::initializer_list<std::string> keys = {}) {
    // Three waits come before the first view: the message, the page and the offset. Their screens
    // are dropped from the result by counting from the start of bilder, so a caller empties bilder
    // before a second view.
    tasten({"\r", seite + "\r", offset + "\r"});
    for (const std::string& k : keys) user->tasten.push_back(k);
    user->tasten.push_back(ESC);
    SPSE();
    EXPECT_TRUE(user->tasten.empty());
    return {user->bilder.begin() + 3, user->bilder.end()};
  }
  // The file view of a file with the given bytes: the length message, then
  // the keys, Esc.  Returns the screens of the views.
  std::vector<std::string> datei(const std::string& inhalt, std::initializer_list<std::string> keys = {}) {
    drive.file("ansehen.dat", inhalt);
    LFILENAME.assign("C:\\ANSEHEN.DAT");
    tasten({"\r"});
    for (const std::string& k : keys) user->tasten.push_back(k);
    user->tasten.push_back(ESC);
    PANSEHEN();
    EXPECT_TRUE(user->tasten.empty());
    return {user->bilder.begin() + 1, user->bilder.end()};
  }
  // Row r (0..15) of the view inside the window.
  static std::string reihe(const std::string& bild, int r) {
    // Each screen row takes 81 characters, 80 columns and a line end. Row 0 of the view is screen
    // row 6, and its text begins at column 3, just inside the window's frame.
    return bild.substr(std::size_t((5 + r) * 81 + 2), 76);
  }
  static std::string marke(const std::string& bild, int r = 0) {
    std::string z = reihe(bild, r);
    return z.substr(0, z.find(':', z.find(':') + 1));
  }
  static std::string dateimarke(const std::string& bild, int r = 0) {
    std::string z = reihe(bild, r);
    return z.substr(0, z.find(':'));
  }

  testutil::TempDrive drive;
  Benutzer* user = nullptr;
};

TEST(Anzeige, TwoCapitalHexDigits) {
  for (auto [d, hex] : std::initializer_list<std::pair<int16_t, const char*>>{
           {0, "00"}, {10, "0A"}, {171, "AB"}, {255, "FF"}}) {
    int16_t v = d;
    EXPECT_EQ(DEZTOHEX(v), hex);
  }
}

TEST(Anzeige, TypedNumbersAreWholeNumbersClampedTo32Bits) {
  // Blanks around the number are dropped, but any other stray character makes the whole entry 0,
  // so "12x" is 0 and not 12. Too many digits stop at the nearest 32-bit limit.
  for (auto [text, v] : std::initializer_list<std::pair<const char*, int32_t>>{
           {"15", 15}, {"  70000 ", 70000}, {"-1", -1}, {"+3", 3}, {"", 0}, {"abc", 0}, {"12x", 0},
           {"1.5", 0}, {"-", 0}, {"99999999999999999999999999999999999999", INT32_MAX},
           {"-99999999999999999999999999999999999999", INT32_MIN}}) {
    EXPECT_EQ(ZAHL(text), v) << text;
  }
}

TEST_F(Ansicht, FormatCommandsSetOneModeAndSaySo) {
  struct Fall {
    void (*befehl)();
    bool* flag;
    const char* zeile;
  };
  // The order matters: PHEX comes again after PASCII to show that it switches back, and PTEXT runs
  // from hexadecimal, so it must itself turn on ASCII, the mode it falls back to.
  const Fall faelle[] = {
      {PHEX, &MOHEX, "Daten werden hexadezimal angezeigt."},
      {PDEZ, &MODEZ, "Daten werden dezimal angezeigt."},
      {PASCII, &MOASC, "die Characters 0..31 werden nicht angezeigt."},
      {PHEX, &MOHEX, "Daten werden hexadezimal angezeigt."},
      {PTEXT, &MOASC, "Textmode ist nicht installiert."},
  };
  for (const Fall& f : faelle) {
    user->bilder.clear();
    tasten({"\r"});
    f.befehl();
    ASSERT_EQ(user->bilder.size(), 1u);
    EXPECT_NE(user->bilder[0].find(cp(f.zeile)), std::string::npos) << f.zeile;
    EXPECT_EQ(int(MOASC) + int(MODEZ) + int(MOHEX), 1);
    EXPECT_TRUE(*f.flag) << f.zeile;
    EXPECT_FALSE(MOTEX);
  }
}

TEST_F(Ansicht, MemoryPositionsAndTheirWrapRules) {
  struct Fall {
    Modus m;
    const char* seite;
    const char* offset;
    std::initializer_list<std::string> keys;
    const char* erste;   // label of the first row of the last view
    const char* letzte;  // and of its last row
  };
  // A view has 16 rows of 16 bytes, or of 32 in ASCII, and starts no later than 65535 less its
  // size: 65279 or 65023. A greater offset loses that limit once and moves to the next page: 70000
  // - 65279 = 4721 on page 4. What is still too great is cut to the limit, as in the last case.
  // Below 0 the view goes to the page before, at the limit. Pages outside 0..15 come in at the
  // other end. Up and PgUp lead to higher addresses.
  const Fall faelle[] = {
      {Modus::HEX, "0", "0", {}, "   0:   0", "   0: 240"},
      {Modus::HEX, "3", "70000", {}, "   4:4721", "   4:4961"},
      {Modus::ASCII, "3", "70000", {}, "   4:4977", "   4:5457"},
      {Modus::HEX, "20", "0", {}, "   0:   0", "   0: 240"},
      {Modus::HEX, "-1", "0", {}, "  15:   0", "  15: 240"},
      {Modus::HEX, "0", "0", {DOWN}, "  15:65279", "  15:65519"},
      {Modus::HEX, "0", "0", {LEFT}, "  15:65279", "  15:65519"},
      {Modus::ASCII, "0", "0", {END}, "   0:65023", "   0:65503"},
      {Modus::ASCII, "0", "65023", {UP}, "   1:  32", "   1: 512"},
      {Modus::ASCII, "0", "0", {UP, RIGHT}, "   0:  33", "   0: 513"},
      {Modus::HEX, "0", "0", {PGUP, PGUP, PGDN}, "   0: 256", "   0: 496"},
      {Modus::DEZ, "7", "9", {HOME}, "   7:   0", "   7: 240"},
      {Modus::HEX, "abc", "5", {}, "   0:   5", "   0: 245"},
      {Modus::HEX, "99999999999999999999", "x", {}, "   0:   0", "   0: 240"},
      {Modus::HEX, "0", "99999999999999999999", {}, "   1:65279", "   1:65519"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.seite) + ":" + f.offset);
    user->bilder.clear();
    modus(f.m);
    std::vector<std::string> bilder = speicher(f.seite, f.offset, f.keys);
    ASSERT_EQ(bilder.size(), f.keys.size() + 1);
    EXPECT_EQ(marke(bilder.back(), 0), f.erste);
    EXPECT_EQ(marke(bilder.back(), 15), f.letzte);
    EXPECT_EQ(PWKBINFO[1], nullptr);  // the window is gone after Esc
  }
}

TEST_F(Ansicht, MemoryRowsInEachFormat) {
  const uint8_t bytes[] = {'A', 7, 0xAB, 255, 0, '9'};
  // Page 2 is the 64 KB from 0x20000, so these bytes stand at 2:0. The 7 and the 0 are below 32
  // and show as blanks in ASCII.
  for (uint32_t i = 0; i < sizeof bytes; ++i) plat::pokeb(0x20000 + i, bytes[i]);
  struct Fall {
    Modus m;
    const char* reihe;
  };
  const Fall faelle[] = {
      {Modus::ASCII, "   2:   0:   A \xAB\xFF 9"},
      {Modus::DEZ, "   2:   0: 65   7 171 255   0  57 "},
      {Modus::HEX, "   2:   0:   41 07 AB FF 00 39 "},
  };
  for (const Fall& f : faelle) {
    user->bilder.clear();
    modus(f.m);
    std::vector<std::string> bilder = speicher("2", "0");
    EXPECT_EQ(reihe(bilder[0], 0).substr(0, std::strlen(f.reihe)), f.reihe);
    EXPECT_EQ(bilder[0].substr(4 * 81 + 2, 31), "Page Offset               Code ");
  }
  // The window and its key line as they stand before the first view.
  EXPECT_NE(user->bilder[1].find("Speicherinhalt"), std::string::npos);
  EXPECT_EQ(user->bilder[1].substr(21 * 81 + 11, 40), "ESC : Abbruch     Cursortasten : Bewegen");
}

TEST_F(Ansicht, LongEntriesOfPageAndOffsetStayInsideTheWindow) {
  // The window is at column 2, row 4, 78 x 20: its interior is 3..78, 5..22.
  const std::string vorher = testutil::seite();
  const std::string ziffern(75, '7');
  // Screen 1 is the fresh window before typing. Screens 3 and 6 are the waits for the "\r" after
  // each number, with all 150 page digits and all 151 offset digits typed.
  tasten({"\r", ziffern, ziffern, "\r", ziffern, ziffern + "9", "\r", ESC});
  SPSE();
  ASSERT_TRUE(user->tasten.empty());
  const std::string &fenster = user->bilder[1], &seite_getippt = user->bilder[3], &offset_getippt = user->bilder[6];
  EXPECT_EQ(testutil::anders_ausserhalb(fenster, seite_getippt, 3, 5, 78, 22), std::vector<std::string>{});
  EXPECT_EQ(testutil::anders_ausserhalb(fenster, offset_getippt, 3, 5, 78, 22), std::vector<std::string>{});
  // The digits wrap at the window's right edge onto its next row.
  EXPECT_EQ(seite_getippt.substr(4 * 81 + 2, 76), "Seitenzahl: " + std::string(64, '7'));
  // The prompt's 12 characters and 64 digits fill the first row, 76 digits the second; the last
  // ten of the 150 go onto a third.
  EXPECT_EQ(seite_getippt.substr(5 * 81 + 2, 76), std::string(76, '7'));
  EXPECT_NE(offset_getippt.find(std::string(10, '7') + "9"), std::string::npos);
  EXPECT_EQ(testutil::seite(), vorher) << "nothing is left when the window goes";
}

TEST_F(Ansicht, TheTextScreenIsSeenAtPage11Offset32768) {
  const char* text = "Zentrix";
  for (int i = 0; text[i]; ++i) {
    // Page 11 begins at 0xB0000, and 32768 is 0x8000 more: 0xB8000, where colour text memory
    // begins. Characters and attributes take turns there; the attribute 0x1F is 31, below 32, so a
    // blank follows each letter.
    plat::pokeb(0xB8000 + 2 * i, uint8_t(text[i]));
    plat::pokeb(0xB8001 + 2 * i, 0x1F);
  }
  std::vector<std::string> bilder = speicher("11", "32768");
  EXPECT_EQ(reihe(bilder[0], 0).substr(0, 24), "  11:32768:   Z e n t r ");
}

TEST_F(Ansicht, FileRowsInEachFormat) {
  struct Fall {
    Modus m;
    const char* reihe;
  };
  const Fall faelle[] = {
      {Modus::ASCII, "      0:   AB C\xE1"},
      {Modus::DEZ, "      0:  65  66  10  67 225 "},
      {Modus::HEX, "      0:   41 42 0A 43 E1 "},
  };
  for (const Fall& f : faelle) {
    user->bilder.clear();
    modus(f.m);
    std::vector<std::string> bilder = datei("AB\nC\xE1");
    EXPECT_TRUE(user->gesehen(cp("Das File ist 5 Bytes lang.")));
    EXPECT_EQ(reihe(bilder[0], 0).substr(0, std::strlen(f.reihe)), f.reihe);
    EXPECT_EQ(bilder[0].substr(4 * 81 + 2, 32), "Fileposition               Code ");
    EXPECT_NE(bilder[0].find("Fileinhalt: C:\\ANSEHEN.DAT"), std::string::npos);
    EXPECT_EQ(PWKBINFO[2], nullptr);
  }
}

std::string muster(int n) {
  std::string s(std::size_t(n), ' ');
  // A letter lasts 7 bytes and the pattern repeats after 182, so any 8 bytes in a row hold a
  // change of letter and tell their place within those 182.
  for (int i = 0; i < n; ++i) s[std::size_t(i)] = char('a' + (i / 7) % 26);
  return s;
}

TEST_F(Ansicht, FilePositionsThroughTheMovingBuffer) {
  // The last start is the length less one screen: 10000 - 512 = 9488, or 9744 with the 256 bytes
  // of a hexadecimal screen; a file no longer than a screen stays at 0. The third PgUp shows
  // 1536..2047, past the first 2000 bytes, so the buffer is loaded again from 1000; the first two
  // need no load.
  struct Fall {
    const char* name;
    int laenge;
    Modus m;
    std::initializer_list<std::string> keys;
    std::vector<std::string> marken;  // first label of each view
    int ladefenster;                  // loading windows shown
    int puffer;                       // file position of buffer byte 0 at the end
  };
  // The keys move through the file, the same for every size, and stop at
  // both ends; the buffer follows in steps of 1000 with one loading window a
  // load (and one at the top of the file, where it cannot move back).
  const Fall faelle[] = {
      {"three pages up", 10000, Modus::ASCII, {PGUP, PGUP, PGUP}, {"      0", "    512", "   1024", "   1536"}, 2,
       1000},
      {"end shows the last screen", 10000, Modus::ASCII, {END}, {"      0", "   9488"}, 2, 9000},
      {"home from the end", 10000, Modus::ASCII, {END, HOME}, {"      0", "   9488", "      0"}, 3, 0},
      {"back down to the start, then no further", 10000, Modus::ASCII,
       {PGUP, PGUP, PGUP, PGDN, PGDN, PGDN, PGDN},
       {"      0", "    512", "   1024", "   1536", "   1024", "    512", "      0", "      0"}, 4, 0},
      {"page down across buffer starts", 10000, Modus::ASCII, {END, PGDN, PGDN, PGDN, PGDN},
       {"      0", "   9488", "   8976", "   8464", "   7952", "   7440"}, 4, 7000},
      {"rows and bytes at the end", 10000, Modus::ASCII, {END, UP, RIGHT, DOWN, LEFT},
       {"      0", "   9488", "   9488", "   9488", "   9456", "   9455"}, 2, 9000},
      {"nothing below the start", 10000, Modus::ASCII, {DOWN, LEFT, PGDN, HOME}, {"      0", "      0", "      0", "      0", "      0"}, 1, 0},
      {"hex rows", 10000, Modus::HEX, {PGUP, UP}, {"      0", "    256", "    272"}, 1, 0},
      {"hex end", 10000, Modus::HEX, {END}, {"      0", "   9744"}, 2, 9000},
      {"up to the last screen and no further", 2500, Modus::ASCII, {PGUP, PGUP, PGUP, PGUP, PGUP},
       {"      0", "    512", "   1024", "   1536", "   1988", "   1988"}, 2, 1000},
      {"between one screen and the buffer", 1500, Modus::ASCII, {PGUP, PGUP, PGUP, END},
       {"      0", "    512", "    988", "    988", "    988"}, 1, 0},
      {"one screen exactly", 512, Modus::ASCII, {PGUP, UP, END, RIGHT}, {"      0", "      0", "      0", "      0", "      0"},
       1, 0},
      {"shorter than a screen", 100, Modus::ASCII, {PGUP, UP, END, LEFT}, {"      0", "      0", "      0", "      0", "      0"},
       1, 0},
      {"empty", 0, Modus::HEX, {PGUP}, {"      0", "      0"}, 1, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    user->bilder.clear();
    REKLAME[0] = 0;
    modus(f.m);
    std::string inhalt = muster(f.laenge);
    std::vector<std::string> bilder = datei(inhalt, f.keys);
    ASSERT_EQ(bilder.size(), f.marken.size());
    for (std::size_t i = 0; i < bilder.size(); ++i) EXPECT_EQ(dateimarke(bilder[i]), f.marken[i]) << i;
    EXPECT_EQ(REKLAME[0], f.ladefenster);
    // Each label names the bytes shown beside it.
    std::string z = reihe(bilder.back(), 0);
    int pos = std::stoi(dateimarke(bilder.back()));
    // The empty file has no byte to compare. In the others the bytes start at 11, after seven
    // places of label, a colon and three blanks.
    if (f.m == Modus::ASCII && pos < f.laenge) {
      EXPECT_EQ(z.substr(11, 8), inhalt.substr(std::size_t(pos), 8));
    }
    if (f.laenge >= f.puffer + 1) {
      EXPECT_EQ(DATA[0], uint8_t(inhalt[std::size_t(f.puffer)]));
    }
  }
}

TEST_F(Ansicht, InALargeFileEndAndHomeAreOneLoadEach) {
  // 10 MB, a hole of zero bytes but for its last ten.
  const int32_t groesse = 10 * 1024 * 1024;
  drive.file("gross.dat");
  ASSERT_EQ(::truncate(drive.host("gross.dat").c_str(), groesse - 10), 0);
  {
    // The temporary stream closes at the end of this statement, so the ten bytes are in the file
    // before the view opens it.
    std::ofstream(drive.host("gross.dat"), std::ios::binary | std::ios::app) << "0123456789";
  }
  LFILENAME.assign("C:\\GROSS.DAT");
  tasten({"\r", END, PGDN, HOME});
  user->tasten.push_back(ESC);
  PANSEHEN();
  ASSERT_TRUE(user->tasten.empty());
  std::vector<std::string> bilder(user->bilder.begin() + 1, user->bilder.end());
  ASSERT_EQ(bilder.size(), 4u);
  EXPECT_EQ(dateimarke(bilder[1]), "10485248");
  // A position of eight digits outgrows the label's seven places, so the bytes start at 12 here,
  // not 11. The last row begins at 10485248 + 480 = 10485728 and the last ten bytes at 10485750,
  // 22 further on.
  EXPECT_EQ(reihe(bilder[1], 15).substr(12 + 22, 10), "0123456789") << "the file's last bytes";
  EXPECT_EQ(dateimarke(bilder[2]), "10484736");
  EXPECT_EQ(dateimarke(bilder[3]), "      0");
  // PgDn adds none: the page before the last is still in the buffer that End loaded.
  EXPECT_EQ(REKLAME[0], 3) << "the start, End and Home";
}

TEST_F(Ansicht, TheKeyLineStaysOnRow22WhateverTheFilesName) {
  for (const char* name : {"kurz.dat", "ein/sehr/tiefer/ordner/mit/langem/namen.dat"}) {
    SCOPED_TRACE(name);
    user->bilder.clear();
    drive.file(name, "x");
    std::string dos = std::string("C:\\") + name;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    for (char& c : dos) c = char(std::toupper(uint8_t(c)));
    LFILENAME.assign(dos);
    tasten({"\r"});
    user->tasten.push_back(ESC);
    PANSEHEN();
    // While the length is shown the key line stands on row 22, the name after it.
    const std::string zeile22 = user->bilder.at(0).substr(21 * 81, 80);
    EXPECT_EQ(zeile22.substr(11, 40), "ESC : Abbruch     Cursortasten : Bewegen");
    // The key line ends at column 51 and the window's interior at 78, which leaves 27 columns. The
    // padding lets a short name and a cut one be compared alike.
    EXPECT_EQ(zeile22.substr(51, 27), (dos + std::string(27, ' ')).substr(0, 27));
    EXPECT_EQ(user->bilder.at(0).substr(20 * 81 + 2, 76), std::string(76, ' ')) << "nothing scrolled up";
  }
}

TEST_F(Ansicht, ShortFilesEndInBlanks) {
  datei(muster(1999));
  EXPECT_EQ(DATA[1998], uint8_t(muster(1999)[1998]));
  EXPECT_EQ(DATA[1999], ' ');
  user->bilder.clear();
  std::vector<std::string> bilder = datei("xy");
  EXPECT_EQ(reihe(bilder[0], 0).substr(0, 14), "      0:   xy ");
  // The file before left an 'a' here, so the blank shows that the space behind a short file is
  // filled anew.
  EXPECT_EQ(DATA[2], ' ');
}

TEST_F(Ansicht, EveryThirtiethLoadingWindowMakesAJoke) {
  struct Fall {
    int16_t vorher;
    const char* zeile;
  };
  const Fall faelle[] = {
      {29, "Währe praktisch, wenn der Filebuffer"},
      {59, "ganz schön nerven, gell ?!?"},
      {89, "Naja, ab Herbst 1991 gibt`s die X-PAKET,"},
  };
  for (const Fall& f : faelle) {
    user->bilder.clear();
    REKLAME[0] = f.vorher;
    // The joke waits for a key too, hence the "\r" before Esc; the ordinary loading window below
    // needs none.
    datei("kurz", {"\r"});
    EXPECT_EQ(REKLAME[0], f.vorher + 1);
    EXPECT_TRUE(user->gesehen(cp(f.zeile))) << f.zeile;
  }
  user->bilder.clear();
  REKLAME[0] = 30;
  datei("kurz");
  EXPECT_FALSE(user->gesehen(cp("Währe praktisch")));
}

TEST_F(Ansicht, FilesThatCannotBeViewed) {
  drive.dir("ordner");
  // Opening a named pipe for reading normally blocks until a writer comes, so a plain open would
  // hang the test.
  ASSERT_EQ(::mkfifo(drive.host("rohr").c_str(), 0600), 0);
  for (const char* name : {"C:\\FEHLT.DAT", "C:\\ORDNER", "C:\\ROHR", ""}) {
    SCOPED_TRACE(name);
    user->bilder.clear();
    LFILENAME.assign(name);
    tasten({"\r"});
    PANSEHEN();
    EXPECT_TRUE(user->gesehen(cp("Ich kann das File nicht öffnen.")));
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(PWKBINFO[2], nullptr);
  }
}

TEST_F(Ansicht, AFileTooLongForItsLengthIsRefused) {
  std::string host = drive.host("riesig.dat");
  // 3 GB is 3221225472, more than the 2147483647 a signed 32-bit length can hold. The comma has
  // the file created before truncate stretches it.
  ASSERT_EQ(::truncate((drive.file("riesig.dat"), host.c_str()), int64_t(3) << 30), 0);
  LFILENAME.assign("C:\\RIESIG.DAT");
  tasten({"\r"});
  PANSEHEN();
  EXPECT_TRUE(user->gesehen(cp("Ich kann die Länge des Files nicht feststellen.")));
  EXPECT_FALSE(user->gesehen(cp("Das File ist")));
}

TEST_F(Ansicht, AFileThatShrinksWhileSeenShowsBlanks) {
  std::string inhalt = muster(10000);
  user->vor_rest = 2;  // before the third page up, which moves the buffer
  user->vorher = [&] { ASSERT_EQ(::truncate(drive.host("ansehen.dat").c_str(), 1200), 0); };
  // The PgUp to 1536 moves the buffer to 1000, where a file cut to 1200 has 200 bytes left:
  // DATA[0] still comes from the file and DATA[200] is blank. The label stays at 1536, as the view
  // goes on with the length it found at the start.
  std::vector<std::string> bilder = datei(inhalt, {PGUP, PGUP, PGUP});
  ASSERT_EQ(bilder.size(), 4u);
  EXPECT_EQ(dateimarke(bilder[3]), "   1536");
  EXPECT_EQ(reihe(bilder[3], 0).substr(11, 32), std::string(32, ' '));
  EXPECT_EQ(DATA[0], uint8_t(inhalt[1000]));
  EXPECT_EQ(DATA[200], ' ');
}

}  // namespace
