/*
 * Checks the help compiler against the code that reads its output. Source text goes in, and the
 * tests look at the bytes of the two files, at the pages the viewer decodes from them, or at the
 * error and warning texts. Round trips run uebersetzen(), laden() and zeigen() in that order,
 * since each step needs what the one before left behind. Tests of refusals and warnings call
 * hlpc::compile directly, because uebersetzen() counts a refusal as a test failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "hilfe_dateien.h"

namespace {

using Hlpc = HilfeDateien;

// The number on each line makes a lost or swapped line visible in a comparison: zeilen(2, "Z")
// gives "Z1\nZ2\n".
std::string zeilen(int n, const std::string& text) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += text + std::to_string(i) + "\n";
  return s;
}

// seiten and titel run side by side, one entry for each page. The loop indexes titel by the size
// of seiten, so a page without a title still needs its "" here.
struct RundReise {
  const char* fall;
  std::string quelle;
  uint16_t tab;
  const char* thema;
  std::vector<std::vector<std::string>> seiten;
  std::vector<std::string> titel;
};

// A title comes back with a blank on both sides, a page without one has an empty title, and the
// expected text is in code page 437, not UTF-8.
TEST_F(Hlpc, SourceComesBackThroughTheReaderPageByPage) {
  const std::vector<RundReise> faelle = {
      {"one line", "[A] Eintrag\nHallo Welt\n", 8, "A", {{"Hallo Welt"}}, {""}},
      {"pages and titles", "[P] x\n:n Einleitung\nEins\n:p\n:n Zwei\nZwei\nDrei\n", 8, "P",
       {{"Eins"}, {"Zwei", "Drei"}}, {" Einleitung ", " Zwei "}},
      {"escapes and tabs", "[E] x\nA\\x41B\na\\\\b\n\tX\n", 4, "E",
       {{"AAB", "a\\b", "    X"}}, {""}},
      {"blank lines and comments", "; Kopf\n[C] x\nEins\n; Kommentar\n\nZwei\n. auch\n\n\n[D]\nd\n", 8,
       "C", {{"Eins", "", "Zwei"}}, {""}},
      {"fifteen lines then a page", "[F] x\n" + zeilen(15, "Z") + ":p\nletzte\n", 8, "F",
       {{"Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "Z9", "Z10", "Z11", "Z12", "Z13", "Z14",
         "Z15"},
        {"letzte"}},
       {"", ""}},
      {"umlauts and frames", "[Ä] x\nGrüße ┌─┐\n", 8, "\x8E", {{"Gr\x81\xE1" "e \xDA\xC4\xBF"}}, {""}},
      {"names are stored in upper case", "[m.F.N] x\nneu\n", 8, "M.F.N", {{"neu"}}, {""}},
  };
  for (const RundReise& f : faelle) {
    SCOPED_TRACE(f.fall);
    uebersetzen(f.quelle, f.tab);
    ASSERT_EQ(laden(), HLP_OK);
    ASSERT_TRUE(zeigen(f.thema));
    const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
    // The test stops here on a wrong page count, because the loop below would otherwise read pages
    // the viewer does not have.
    ASSERT_EQ(a.WSEITEN, f.seiten.size());
    EXPECT_EQ(a.WSEITE, 1);
    for (size_t p = 0; p < f.seiten.size(); ++p) {
      // The viewer counts its pages from 1, the expected vectors from 0.
      EXPECT_EQ(seite(int(p) + 1), f.seiten[p]) << "page " << p + 1;
      EXPECT_EQ(a.ASTRTITEL[p + 1].str(), f.titel[p]) << "page " << p + 1;
    }
  }
  // The database of the last case is still loaded and "M.F.N" was just found in it, so only the
  // lower-case letter can make this lookup fail.
  EXPECT_FALSE(I_DLGHILFETHEMA("m.F.N")) << "the viewer asks in upper case";
}

TEST_F(Hlpc, TopicsFollowWithoutGapsAndEachDecodesFromItsStartBit) {
  std::string q;
  for (int t = 0; t < 12; ++t) {
    q += "[T" + std::to_string(t) + "] Thema " + std::to_string(t) + "\n";
    // Line counts and lengths differ from topic to topic, so that the packed texts end at
    // different bits. Topic 5 has 5 % 4 + 1 = 2 lines, of 6 and 7 times 'f'.
    for (int l = 0; l <= t % 4; ++l) q += std::string(size_t(t + l + 1), char('a' + t)) + "\n";
  }
  hlpc::Output out = uebersetzen(q);
  // Copied out with memcpy, since the string's bytes need not be aligned for the struct. The topic
  // entries follow the header directly.
  HLPKOPF k;
  std::memcpy(&k, out.hlp.data(), sizeof k);
  ASSERT_EQ(k.WTHEMEN, 12);
  int mitten = 0;
  for (int t = 0; t < 12; ++t) {
    HLPTHEMA e;
    std::memcpy(&e, out.hlp.data() + sizeof k + t * sizeof e, sizeof e);
    // A start bit of 8 means the topic begins on a whole byte; other values count as a start
    // inside one.
    mitten += e.BSTARTBIT != 8;
    EXPECT_LE(uint32_t(e.LOFFSET) + e.WBYTES, out.hlp.size()) << "the file holds every byte count";
    EXPECT_LE(e.WBYTES, k.WPUFFER);
  }
  // Guards the test itself: if each topic began on a byte boundary, the decoding below would prove
  // nothing about start bits.
  EXPECT_GT(mitten, 0) << "some topic begins inside a byte";
  ASSERT_EQ(laden(), HLP_OK);
  for (int t = 0; t < 12; ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(zeigen("T" + std::to_string(t)));
    std::vector<std::string> soll;
    for (int l = 0; l <= t % 4; ++l) soll.push_back(std::string(size_t(t + l + 1), char('a' + t)));
    EXPECT_EQ(seite(1), soll);
  }
}

TEST_F(Hlpc, HeaderAndIndexHaveTheLayoutTheReaderExpects) {
  hlpc::Output out = uebersetzen("[LADEN] Datei laden\nx\n[ohne]\ny\n[m.F] Das Filemenu\nz\n", 4);
  HLPKOPF k;
  std::memcpy(&k, out.hlp.data(), sizeof k);
  EXPECT_EQ(k.WVERSION, 0x0100);
  EXPECT_EQ(out.hlp.substr(82, 2), "KR");
  EXPECT_EQ(k.WTABWEITE, 4);
  EXPECT_EQ(k.WTHEMEN, 3);
  EXPECT_GE(k.WPUFFER, hlp_baumbytes(k.WBLAETTER));
  HLPTHEMA e;
  // The offsets are plain numbers, not sizeof, so a header or entry that changed its size fails
  // here: 105 bytes of header, 3 entries of 12 bytes, then the tree, then the first topic's text.
  std::memcpy(&e, out.hlp.data() + 105, sizeof e);
  EXPECT_EQ(e.CERSTES, 'L');
  EXPECT_EQ(e.BLAENGE, 5);
  EXPECT_EQ(e.WCRC, 0x43F7);
  EXPECT_EQ(uint32_t(e.LOFFSET), 105 + 3 * 12 + hlp_baumbytes(k.WBLAETTER));
  EXPECT_EQ(e.BSTARTBIT, 8);
  // The index holds a two-byte count, low byte first, then name and text, each ended by CR LF.
  // [ohne] has no text, so it is counted in WTHEMEN but not here, and "m.F" keeps its spelling.
  // The length 2 is needed because the literal has a zero byte in it.
  EXPECT_EQ(out.idx, std::string("\x02\x00", 2) + "LADEN\r\nDatei laden\r\nm.F\r\nDas Filemenu\r\n");
}

TEST_F(Hlpc, BadSourceIsRefusedNamingItsLine) {
  const std::string kopf = "[A] Eintrag\n";
  std::string seiten13 = kopf;
  for (int p = 1; p <= 13; ++p) seiten13 += "Seite\n:p\n";
  const struct {
    const char* fall;
    std::string quelle;
    const char* zeile;
  } faelle[] = {
      {"line wider than 66 columns", kopf + std::string(67, 'x') + "\n", "test.txt:2:"},
      {"tabs make it wider", kopf + "\t\t\t\t\t\t\t\t\tx\n", "test.txt:2:"},
      {"more than 79 characters before escapes", kopf + "\\x41\\x41\\x41\\x41\\x41\\x41\\x41\\x41"
                                                        "\\x41\\x41\\x41\\x41\\x41\\x41\\x41\\x41"
                                                        "\\x41\\x41\\x41\\x41\n", "test.txt:2:"},
      {"sixteen lines on a page", kopf + zeilen(16, "z"), "test.txt:17:"},
      {"thirteen pages", seiten13, "test.txt:25:"},
      {"duplicate name", kopf + "x\n[a]\ny\n", "test.txt:3:"},
      {"character outside code page 437", kopf + "10 \xE2\x82\xAC\n", "test.txt:2:"},
      {"glyph that is a line end", kopf + "Musik \xE2\x99\xAA\n", "test.txt:2:"},
      {"broken UTF-8", kopf + "\xC3(\n", "test.txt:2:"},
      {"text before the first topic", "Hallo\n" + kopf, "test.txt:1:"},
      {"topic without text", kopf + "; nur Kommentar\n\n[B]\nb\n", "test.txt:1:"},
      {"escape without two hex digits", kopf + "\\x4g\n", "test.txt:2:"},
      {"unknown command", kopf + ":x\n", "test.txt:2:"},
      {"title that would stand on the frame's corner", kopf + ":n" + std::string(63, 'T') + "\nx\n",
       "test.txt:2:"},
      {"a line beginning with [ that is no topic", kopf + "x\n[siehe unten] y\nmehr\n", "test.txt:3:"},
      {"a topic name right before text", kopf + "x\n[B]y\nz\n", "test.txt:3:"},
      {"empty brackets", kopf + "x\n[]\n", "test.txt:3:"},
      {"a page command at the end of the topic", kopf + "x\n:p\n\n[B] b\ny\n", "test.txt:3:"},
      {"a page command at the end of the file", kopf + "x\n:p\n:n Titel\n", "test.txt:3:"},
      {"a page command before any text", kopf + ":n Titel\n:p\nx\n", "test.txt:3:"},
      {"two page commands in a row", kopf + "x\n:p\n\n:p\ny\n", "test.txt:5:"},
      {"names the viewer cannot tell apart", kopf + "x\n[ADAD]\ny\n[ahaa]\nz\n", "test.txt:5:"},
      {"index text wider than the list", "[A] " + std::string(55, 'i') + "\nx\n", "test.txt:1:"},
      {"no topic in the index", "[A]\nx\n", "test.txt:1:"},
      {"bracket not closed", "[A x\n", "test.txt:1:"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    hlpc::Output out;
    std::string fehler;
    EXPECT_FALSE(hlpc::compile({{"test.txt", f.quelle}}, 8, out, fehler));
    // rfind from position 0 can match only at the very start, so this asks whether the message
    // begins with f.zeile.
    EXPECT_EQ(fehler.rfind(f.zeile, 0), 0u) << fehler;
  }
}

TEST_F(Hlpc, ExactlyAtTheLimitsIsAccepted) {
  // One more of each is refused in the test above: 55 characters of index text, 63 of title, 67
  // columns, 16 lines, 13 pages.
  std::string q = "[A] " + std::string(54, 'i') + "\n:n" + std::string(62, 'T') + "\n" +
                  std::string(66, 'x') + "\n";
  for (int p = 1; p < 12; ++p) q += ":p\n" + zeilen(15, "z");
  uebersetzen(q);
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_TRUE(zeigen("A"));
  EXPECT_EQ(I_DLGHILFEANZEIGE().WSEITEN, 12);
  // The 62 letters and the blank on either side.
  EXPECT_EQ(I_DLGHILFEANZEIGE().ASTRTITEL[1].size(), 64u);
}

TEST_F(Hlpc, TheMessageOfTwoNamesTheViewerCannotTellApartNamesBoth) {
  hlpc::Output out;
  std::string fehler;
  EXPECT_FALSE(hlpc::compile({{"a.txt", "[ADAD] eins\nx\n"}, {"b.txt", "[Ahaa] zwei\ny\n"}}, 8, out, fehler));
  EXPECT_EQ(fehler.rfind("b.txt:1:", 0), 0u) << fehler;
  EXPECT_NE(fehler.find("ADAD (a.txt:1)"), std::string::npos) << fehler;
  EXPECT_NE(fehler.find("Ahaa"), std::string::npos) << fehler;
}

TEST_F(Hlpc, AnIndexLargerThanTheViewersOneBlockIsRefusedAtTheTopicThatMakesIt) {
  std::string q;
  // Keeps the size of the index as the compiler writes it, beginning with the two bytes of the
  // count. Topic T0 adds 2 + 2 + 50 + 2 = 56 bytes.
  std::size_t groesse = 2;
  int zeile = 0, zu_gross = 0;
  // Length and checksum of the names used so far. A second name with the same pair would be
  // refused for that reason, at an earlier line than the one expected here.
  std::set<std::pair<std::size_t, uint16_t>> namen;
  for (int t = 0; t < 1500; ++t) {
    const std::string name = "T" + std::to_string(t), text(50, 'i');
    if (!namen.insert({name.size(), I_DLGHILFEBUILDCRC(name)}).second) continue;  // one the viewer would mix up
    q += "[" + name + "] " + text + "\nx\n";
    zeile += 2;
    groesse += name.size() + 2 + text.size() + 2;
    // zeile already counts both lines of this topic, so its heading is on zeile - 1. Only the
    // first topic over the limit is kept, though more follow it.
    if (!zu_gross && groesse > 65535) zu_gross = zeile - 1;
  }
  // Without this a source that stayed below the limit would leave 0 as the expected line.
  ASSERT_GT(zu_gross, 0);
  hlpc::Output out;
  std::string fehler;
  EXPECT_FALSE(hlpc::compile({{"test.txt", q}}, 8, out, fehler));
  EXPECT_EQ(fehler.rfind("test.txt:" + std::to_string(zu_gross) + ":", 0), 0u) << fehler;
}

// An empty file has no line to name, so the message carries the file name alone. Beside a usable
// file it is a warning, by itself an error.
TEST_F(Hlpc, AnEmptySourceFileIsSaidAndTheOthersStillCompile) {
  hlpc::Output out;
  std::string fehler;
  ASSERT_TRUE(hlpc::compile({{"leer.txt", ""}, {"test.txt", "[A] x\ny\n"}}, 8, out, fehler)) << fehler;
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0].rfind("leer.txt: ", 0), 0u) << out.warnings[0];
  EXPECT_FALSE(hlpc::compile({{"leer.txt", ""}}, 8, out, fehler));
  EXPECT_EQ(fehler.rfind("leer.txt: ", 0), 0u) << fehler;
}

TEST_F(Hlpc, BackslashesTheViewerWouldShowOtherwiseAreWarnedOf) {
  const struct {
    const char* zeile;
    bool warnung;
  } faelle[] = {
      {R"(C:\\DOS)", false},          // one pair
      {R"(\\x41 \x41)", true},        // a pair right before x starts an escape
      {R"(A:\\ oder C:\\)", true},    // the second pair stays two backslashes
      {R"(\x41\x42\x5B)", false},     // escapes, as many as there are
      {R"(ein \ allein)", false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeile);
    hlpc::Output out;
    std::string fehler;
    ASSERT_TRUE(hlpc::compile({{"test.txt", std::string("[A] x\n") + f.zeile + "\n"}}, 8, out, fehler))
        << fehler;
    // Must stop the test on a wrong count, as the first warning is read below. A line with several
    // doubtful spots still gives one warning.
    ASSERT_EQ(out.warnings.size(), f.warnung ? 1u : 0u);
    if (f.warnung) {
      EXPECT_EQ(out.warnings[0].rfind("test.txt:2: ", 0), 0u) << out.warnings[0];
    }
  }
}

}  // namespace
