#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "hilfe_dateien.h"
#include "platform/heap.h"

namespace {

using Hilfe = HilfeDateien;

TEST(HilfeCrc, CheckValues) {
  EXPECT_EQ(I_DLGHILFEBUILDCRC(""), 0);
  EXPECT_EQ(I_DLGHILFEBUILDCRC("123456789"), 0xBB3D);
  EXPECT_EQ(I_DLGHILFEBUILDCRC("LADEN"), 0x43F7);
}

TEST(HilfeZeile, EscapesThenTabsAsTheViewerExpandsThem) {
  const struct {
    const char* roh;
    uint16_t tab;
    const char* gezeigt;
  } faelle[] = {
      {"A\\x41B", 8, "AAB"},
      {"a\\\\b", 8, "a\\b"},
      {"\tX", 4, "    X"},
      {"a\tb\tc", 0, "abc"},
      {"\\x5Cx41", 8, "A"},  // an escape that yields a backslash starts another one
      {"\\xC4\\xC4", 8, "\xC4\xC4"},
      {"ende\\x4", 8, "ende@"},  // a missing digit counts as 0
  };
  for (const auto& f : faelle) {
    plat::PStr<80> z(f.roh);
    I_DLGHILFEEXPANDIEREN(z, f.tab);
    EXPECT_EQ(z.str(), f.gezeigt) << f.roh;
  }
  plat::PStr<80> lang(std::string(70, 'x') + "\t");
  I_DLGHILFEEXPANDIEREN(lang, 40);
  EXPECT_EQ(lang.size(), 80u) << "expansion stops at 80 characters";
}

// A valid database to damage: two topics, the second one in the middle of a byte.
const char* const kQuelle = "[EINS] erstes\nEins\nmit zwei Zeilen\n[ZWEI] zweites\nZwei\n";

template <typename T>
void setzen(std::string& s, size_t off, T v) {
  std::memcpy(&s[off], &v, sizeof v);
}

TEST_F(Hilfe, DamagedDatabaseGivesItsMessageAndNeverReadsOutsideABuffer) {
  const std::string gut = uebersetzen(kQuelle).hlp;
  HLPKOPF k;
  std::memcpy(&k, gut.data(), sizeof k);
  const size_t baum = 105 + 2 * 12;
  const struct {
    const char* fall;
    std::function<void(std::string&)> schaden;
    HLPFEHLER erwartet;
  } faelle[] = {
      {"intact", [](std::string&) {}, HLP_OK},
      {"header cut short", [](std::string& s) { s.resize(60); }, HLP_LESEFEHLER},
      {"empty file", [](std::string& s) { s.clear(); }, HLP_LESEFEHLER},
      {"wrong signature", [](std::string& s) { setzen<uint16_t>(s, 82, 0x4B52); }, HLP_KEINE_DATENBANK},
      {"wrong signature and version",
       [](std::string& s) { setzen<uint16_t>(s, 82, 0); setzen<uint16_t>(s, 80, 0x200); },
       HLP_KEINE_DATENBANK},
      {"wrong version", [](std::string& s) { setzen<uint16_t>(s, 80, 0x0101); }, HLP_FALSCHE_VERSION},
      {"topic count larger than the file", [](std::string& s) { setzen<uint16_t>(s, 88, 5000); },
       HLP_LESEFEHLER},
      {"topic table larger than one memory block", [](std::string& s) { setzen<uint16_t>(s, 88, 60000); },
       HLP_KEIN_SPEICHER},
      {"no leaves", [](std::string& s) { setzen<uint16_t>(s, 92, 0); }, HLP_LESEFEHLER},
      {"more leaves than characters", [](std::string& s) { setzen<uint16_t>(s, 92, 257); },
       HLP_LESEFEHLER},
      {"tree cut off", [&](std::string& s) { s.resize(baum + 3); }, HLP_LESEFEHLER},
      {"tree of inner nodes only", [&](std::string& s) { std::memset(&s[baum], 0xFF, hlp_baumbytes(k.WBLAETTER)); },
       HLP_LESEFEHLER},
      {"leaf at the root", [&](std::string& s) { s[baum] = 0; }, HLP_LESEFEHLER},
      {"fewer leaves declared than the tree has", [](std::string& s) { setzen<uint16_t>(s, 92, 2); },
       HLP_LESEFEHLER},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    std::string s = gut;
    f.schaden(s);
    schreiben("rired.hlp", s);
    EXPECT_EQ(laden(), f.erwartet);
  }
}

TEST_F(Hilfe, ExhaustedHeapIsTheMemoryMessageForDatabaseAndIndex) {
  uebersetzen(kQuelle);
  plat::heap_set_limit(plat::heap_in_use() + 100);
  EXPECT_EQ(laden(), HLP_KEIN_SPEICHER);
  plat::heap_set_limit(plat::heap_in_use() + 4);
  EXPECT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_KEIN_SPEICHER);
  plat::heap_set_limit(plat::kNoHeapLimit);
  EXPECT_EQ(laden(), HLP_OK);
  EXPECT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK);
}

TEST_F(Hilfe, DamagedTopicEntryIsAReadErrorOrEndsTheTopic) {
  const std::string gut = uebersetzen(kQuelle).hlp;
  const size_t e2 = 105 + 12;  // the second entry
  const struct {
    const char* fall;
    std::function<void(std::string&)> schaden;
    HLPFEHLER erwartet;
  } faelle[] = {
      {"offset beyond the file", [&](std::string& s) { setzen<int32_t>(s, e2 + 4, 100000); }, HLP_LESEFEHLER},
      {"negative offset", [&](std::string& s) { setzen<int32_t>(s, e2 + 4, -5); }, HLP_LESEFEHLER},
      {"byte count larger than the buffer", [&](std::string& s) { setzen<uint16_t>(s, e2 + 8, 65535); },
       HLP_LESEFEHLER},
      {"start bit 0", [&](std::string& s) { s[e2 + 10] = 0; }, HLP_LESEFEHLER},
      {"start bit 9", [&](std::string& s) { s[e2 + 10] = 9; }, HLP_LESEFEHLER},
      {"file cut inside the topic", [](std::string& s) { s.resize(s.size() - 1); }, HLP_LESEFEHLER},
      {"no byte to read", [&](std::string& s) { setzen<uint16_t>(s, e2 + 8, 0); }, HLP_OK},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    std::string s = gut;
    f.schaden(s);
    schreiben("rired.hlp", s);
    ASSERT_EQ(laden(), HLP_OK);
    ASSERT_TRUE(I_DLGHILFETHEMA("ZWEI"));
    EXPECT_EQ(I_DLGHILFETEXTLESEN(), f.erwartet);
    I_DLGHILFEAUFBEREITEN();  // whatever was read, decoding stays inside it
    EXPECT_LE(I_DLGHILFEANZEIGE().WZEILEN, 2);
  }
}

TEST_F(Hilfe, BitStreamWithoutLineEndStopsAtTheBytesRead) {
  std::string s = uebersetzen("[A] x\n" + std::string(60, 'a') + "\n" + std::string(60, 'b') + "\n").hlp;
  HLPKOPF k;
  std::memcpy(&k, s.data(), sizeof k);
  HLPTHEMA e;
  std::memcpy(&e, s.data() + 105, sizeof e);
  // All zero bits: the same leaf again and again, never the line end.
  std::memset(&s[size_t(e.LOFFSET)], 0, s.size() - size_t(e.LOFFSET));
  schreiben("rired.hlp", s);
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_TRUE(zeigen("A"));
  const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
  EXPECT_EQ(a.WZEILEN, 2) << "one line, ended by the end of the bytes";
  EXPECT_LE(a.ASTRZEILE[1].size(), 80u);
}

TEST_F(Hilfe, TopicLookupComparesFirstCharacterLengthAndCrc) {
  uebersetzen("[LADEN] x\nladen\n[SPEICHERN] y\nspeichern\n");
  ASSERT_EQ(laden(), HLP_OK);
  EXPECT_TRUE(I_DLGHILFETHEMA("LADEN"));
  EXPECT_TRUE(I_DLGHILFETHEMA("SPEICHERN"));
  EXPECT_FALSE(I_DLGHILFETHEMA(""));
  EXPECT_FALSE(I_DLGHILFETHEMA("LADE"));
  EXPECT_FALSE(I_DLGHILFETHEMA("laden"));
  EXPECT_FALSE(I_DLGHILFETHEMA("NADEL"));
}

TEST_F(Hilfe, IndexIsConvertedInPlace) {
  uebersetzen("[LADEN] Datei laden\nx\n[m.F] Das Filemenu\ny\n");
  I_DLGHILFESUCHEN();
  ASSERT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK);
  ASSERT_EQ(I_DLGINDEXANZAHL(), 2);
  EXPECT_EQ(I_DLGINDEXZEILE(0), "LADEN");
  EXPECT_EQ(I_DLGINDEXZEILE(1), "Datei laden");
  EXPECT_EQ(I_DLGINDEXZEILE(2), "m.F");
  EXPECT_EQ(I_DLGINDEXZEILE(3), "Das Filemenu");
}

TEST_F(Hilfe, DamagedIndexGivesItsMessage) {
  const std::string n2("\x02\x00", 2), n1("\x01\x00", 2);
  const struct {
    const char* fall;
    std::string datei;
    HLPFEHLER erwartet;
  } faelle[] = {
      {"intact", n1 + "A\r\nText\r\n", HLP_OK},
      {"empty lines", n1 + "\r\n\r\n", HLP_OK},
      {"last line without CR LF", n1 + "A\r\nText", HLP_INDEX_KEIN_CR},
      {"last line without LF", n1 + "A\r\nText\r", HLP_INDEX_ENDE},
      {"bytes after the last line", n1 + "A\r\nText\r\nmehr", HLP_INDEX_ENDE},
      {"count larger than the lines", n2 + "A\r\nText\r\n", HLP_INDEX_KEIN_CR},
      {"count 0", std::string("\0\0", 2), HLP_INDEX_KEIN_CR},
      {"one byte", "\x01", HLP_INDEX_KEIN_CR},
      {"empty file", "", HLP_INDEX_KEIN_CR},
      {"line of 254 characters", n1 + std::string(254, 'x') + "\r\nT\r\n", HLP_OK},
      {"line of 255 characters", n1 + std::string(255, 'x') + "\r\nT\r\n", HLP_INDEX_KEIN_CR},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    schreiben("rired.idx", f.datei);
    I_DLGHILFESUCHEN();
    EXPECT_EQ(I_DLGINDEXKONVERTIEREN(), f.erwartet);
  }
  loeschen("rired.idx");
  I_DLGHILFESUCHEN();
  EXPECT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_INDEX_OEFFNEN);
  schreiben("RIRED.IDX", n1 + "A\r\nB\r\n");
  I_DLGHILFESUCHEN();
  EXPECT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK) << "names are compared without case";
}

// The program's own help, as the build compiled it from help/.
TEST_F(Hilfe, EveryTopicTheProgramAsksForIsInTheHelpAndItsIndex) {
  for (const char* n : {"rired.hlp", "rired.idx"})
    std::filesystem::copy_file(std::filesystem::path(ZENTRIX_BINARY_DIR) / "rired" / n,
                               laufwerk_->host(n));
  // The menu layer names a topic "m." + title hotkey [+ "." + item hotkey];
  // titles and items that share a letter share a topic.
  const char* const menues[] = {
      "m.F", "m.F.N", "m.F.L", "m.F.S", "m.F.E", "m.F.F", "m.F.A", "m.F.D", "m.F.Q",  // bar 0
      "m.T", "m.T.T", "m.T.F", "m.T.D", "m.T.P", "m.T.M", "m.T.S",
      "m.O", "m.O.M", "m.O.W", "m.O.F", "m.O.K", "m.R", "m.R.W", "m.H", "m.H.T", "m.H.I",
      "m.A", "m.A.H",                                                         // bars 1-3
      "m.H.D", "m.H.P", "m.H.C", "m.H.R", "m.H.B", "m.H.S",                   // bar 1
      "m.S", "m.S.V", "m.S.E", "m.S.H", "m.S.P",
      "m.P", "m.P.L", "m.P.E", "m.B", "m.B.S", "m.B.N", "m.B.E", "m.B.P", "m.B.A",  // bar 2
      "m.E", "m.E.A", "m.E.E", "m.A.A", "m.A.D", "m.A.T", "m.S.S",            // bar 3
  };
  const char* const andere[] = {"LADEN", "SPEICHERN", "FARBPALETTE", "MAUSTEMPO", "WARNTON",
                                "DOSSHELL", "DLGINDEX", "kurztasten", "H.NOTFOUND"};
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK);
  std::set<std::string> im_index;
  for (uint16_t i = 0; i < I_DLGINDEXANZAHL(); ++i) {
    std::string name(I_DLGINDEXZEILE(uint16_t(2 * i)));
    EXPECT_FALSE(I_DLGINDEXZEILE(uint16_t(2 * i + 1)).empty()) << name;
    im_index.insert(name);
  }
  auto pruefen = [&](const std::string& name) {
    SCOPED_TRACE(name);
    std::string gross = name;
    for (char& c : gross) c = char(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(zeigen(gross));
    const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
    EXPECT_GT(a.WZEILEN, 1) << "the topic has text";
    EXPECT_FALSE(a.ASTRTITEL[1].empty()) << "the first page has a title";
    EXPECT_TRUE(im_index.count(name)) << "the index lists it";
  };
  for (const char* n : menues) pruefen(n);
  for (const char* n : andere) pruefen(n);
  EXPECT_EQ(im_index.size(), std::size(menues) + std::size(andere)) << "no topic the program cannot ask for";
}

}  // namespace
