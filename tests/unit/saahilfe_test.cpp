/*
 * Checks the help system from its small functions up to its dialogs: name checksum, line
 * expansion, loading of the topic database and its index, then the viewer and the index list on
 * the simulated screen. Most tests compile a short help source, change bytes of the result or
 * build a database by hand, write it to the test drive and load it. The dialog tests queue keys,
 * clicks and checks first and then make the one call that blocks, whose input loop works through
 * that queue, so the order of queueing is the script. The heap limit, the help file name and the
 * program path outlast a single call, so tests that change them for a case set them back or name
 * the file again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <set>

#include "app/varunit.h"
#include "dialog_fixture.h"
#include "hilfe_dateien.h"
#include "platform/heap.h"
#include "platform/pc/params.h"
#include "screen_fixture.h"
#include "ui/saadlg.h"

namespace {

using Hilfe = HilfeDateien;

// The empty name gives 0, so the checksum starts at zero. 0xBB3D is the published check value of
// the CRC-16 with reflected polynomial 0xA001 for these nine digits, which pins polynomial, bit
// order and start value at once.
TEST(HilfeCrc, CheckValues) {
  EXPECT_EQ(I_DLGHILFEBUILDCRC(""), 0);
  EXPECT_EQ(I_DLGHILFEBUILDCRC("123456789"), 0xBB3D);
  EXPECT_EQ(I_DLGHILFEBUILDCRC("LADEN"), 0x43F7);
}

TEST(HilfeZeile, EscapesThenTabsAsTheViewerExpandsThem) {
  // Escapes are resolved before tabs, and the result of an escape is scanned again: \x5C becomes a
  // backslash, which with the following x41 reads as \x41 and gives A. A tab width of 0 removes
  // the tab, and \x4 at the end counts as \x40, the @ sign.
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
  // The string holds at most 80 characters, so after 70 letters there is room for 10 blanks,
  // whatever the tab width asks for.
  plat::PStr<80> lang(std::string(70, 'x') + "\t");
  I_DLGHILFEEXPANDIEREN(lang, 40);
  EXPECT_EQ(lang.size(), 80u) << "expansion stops at 80 characters";
}

// A valid database to damage: two topics, the second one in the middle of a byte.
const char* const kQuelle = "[EINS] erstes\nEins\nmit zwei Zeilen\n[ZWEI] zweites\nZwei\n";

// Overwrites bytes at a file offset with the raw value in the machine's byte order. The caller
// must keep off plus the size of T inside the string, as nothing checks it, and the type must be
// spelled out so that the written width matches the field.
template <typename T>
void setzen(std::string& s, size_t off, T v) {
  std::memcpy(&s[off], &v, sizeof v);
}

// A database of the given topics (name, text with CR line ends) whose code is
// the identity: 256 leaves, each character coded as its own 8 bits, so the
// coded text of a topic is its bytes.  It carries what the compiler refuses.
std::string roh_datenbank(const std::vector<std::pair<std::string, std::string>>& themen) {
  // One '0' or '1' character for each tree bit, in the order the nodes are visited; packed into
  // bytes further down.
  std::string bits;
  // Writes the tree parent first: a 1 bit for an inner node followed by its left and right
  // subtree, a 0 bit for a leaf followed by its character, high bit first. Since the path to a
  // leaf is the character itself, 'A' (0x41) is reached by 01000001. It is a std::function because
  // the lambda has to call itself by name.
  std::function<void(int, int)> knoten = [&](int tiefe, int pfad) {
    if (tiefe == 8) {
      bits += '0';
      for (int i = 7; i >= 0; --i) bits += char('0' + ((pfad >> i) & 1));
      return;
    }
    bits += '1';
    knoten(tiefe + 1, pfad << 1);
    knoten(tiefe + 1, pfad << 1 | 1);
  };
  knoten(0, 0);
  // 255 inner nodes take 1 bit each and 256 leaves 9 bits each, 2559 bits in all, so the tree
  // needs 320 bytes. Bit 0 goes to the top bit of byte 0, and the unused last bit stays 0.
  std::string baum(hlp_baumbytes(256), '\0');
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') baum[i / 8] = char(uint8_t(baum[i / 8]) | (0x80 >> (i % 8)));
  HLPKOPF k{};
  k.WVERSION = HLP_VERSION;
  k.WSIGNATUR = HLP_SIGNATUR;
  k.WTABWEITE = 8;
  k.WTHEMEN = uint16_t(themen.size());
  // Starts at the tree size and is raised below to the longest coded topic, so a buffer of this
  // size can take either of them.
  k.WPUFFER = uint16_t(baum.size());
  k.WBLAETTER = 256;
  std::string tabelle, texte;
  for (const auto& [name, text] : themen) {
    HLPTHEMA t{};
    t.CERSTES = uint8_t(name[0]);
    t.BLAENGE = uint8_t(name.size());
    t.WCRC = I_DLGHILFEBUILDCRC(name);
    // A position counted from the start of the file: header, whole topic table, tree, then the
    // texts already placed. The texts must therefore be appended in the same order as the entries.
    t.LOFFSET = int32_t(sizeof k + themen.size() * sizeof t + baum.size() + texte.size());
    t.WBYTES = uint16_t(text.size());
    // Bits are counted from 8, the highest, down to 1, so 8 means that the topic begins with a
    // whole byte. The identity code keeps every topic on a byte boundary.
    t.BSTARTBIT = 8;
    k.WPUFFER = std::max(k.WPUFFER, t.WBYTES);
    tabelle.append(reinterpret_cast<const char*>(&t), sizeof t);
    texte += text;
  }
  return std::string(reinterpret_cast<const char*>(&k), sizeof k) + tabelle + baum + texte;
}

TEST_F(Hilfe, DamagedDatabaseGivesItsMessageAndNeverReadsOutsideABuffer) {
  const std::string gut = uebersetzen(kQuelle).hlp;
  HLPKOPF k;
  // The intact header is kept because one case below needs the true leaf count to know how many
  // tree bytes to fill.
  std::memcpy(&k, gut.data(), sizeof k);
  // The header takes 105 bytes and each of the two topic entries 12, so the tree begins at byte
  // 129.
  const size_t baum = 105 + 2 * 12;
  // The header fields are hit by offset: version 80, signature 82, topic count 88, leaf count 92.
  // With signature and version both wrong the signature decides the message. 5000 topics need
  // 60000 bytes, which can be requested but are not in the file, hence a read error; 60000 topics
  // need 720000 bytes, more than one block, hence the memory message. A tree filled with 1 bits
  // has no leaf at all, and a 0 bit at the start makes the root a leaf.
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
    // Each case damages a fresh copy, so the damage of one case does not carry over to the next.
    std::string s = gut;
    f.schaden(s);
    schreiben("rired.hlp", s);
    EXPECT_EQ(laden(), f.erwartet);
  }
}

// The limit is set relative to what is in use at that moment, leaving 100 bytes for the database
// and then 4 for the index. Once it is lifted the same calls must succeed, which shows that a
// failed request leaves nothing behind that blocks a later one.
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
  // Byte 117. Inside an entry the text offset stands at 4, the byte count at 8 and the start bit
  // at 10, which the cases below add to it.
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
    // Loading still succeeds, because an entry's values are put to use only when its text is read.
    // Cutting the last byte of the file also spares the load, since the text of ZWEI stands at the
    // end.
    ASSERT_EQ(laden(), HLP_OK);
    ASSERT_TRUE(I_DLGHILFETHEMA("ZWEI"));
    EXPECT_EQ(I_DLGHILFETEXTLESEN(), f.erwartet);
    I_DLGHILFEAUFBEREITEN();  // whatever was read, decoding stays inside it
    // The line count is one more than the number of lines, so 2 allows at most the single line of
    // ZWEI.
    EXPECT_LE(I_DLGHILFEANZEIGE().WZEILEN, 2);
  }
}

TEST_F(Hilfe, BitStreamWithoutLineEndStopsAtTheBytesRead) {
  // Two long lines give the topic plenty of coded bytes, so a decoder that looked for a line end
  // past them would have to leave the buffer.
  std::string s = uebersetzen("[A] x\n" + std::string(60, 'a') + "\n" + std::string(60, 'b') + "\n").hlp;
  HLPKOPF k;
  std::memcpy(&k, s.data(), sizeof k);
  HLPTHEMA e;
  std::memcpy(&e, s.data() + 105, sizeof e);
  // All zero bits: the same leaf again and again, never the line end.
  std::memset(&s[size_t(e.LOFFSET)], 0, s.size() - size_t(e.LOFFSET));
  // The header, table and tree are still intact here, so the load must pass and the fault can show
  // up only while decoding.
  schreiben("rired.hlp", s);
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_TRUE(zeigen("A"));
  const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
  EXPECT_EQ(a.WZEILEN, 2) << "one line, ended by the end of the bytes";
  EXPECT_LE(a.ASTRZEILE[1].size(), 80u);
}

// A line ends at the CR alone. The LF between A and B is neither shown nor taken as a line end, so
// both letters stand on one line. The hand-built database is needed to get a bare LF into the
// coded text.
TEST_F(Hilfe, LineFeedInTheCodedTextIsDropped) {
  schreiben("rired.hlp", roh_datenbank({{"X", "A\nB\r"}}));
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_TRUE(zeigen("X"));
  EXPECT_EQ(seite(1), std::vector<std::string>{"AB"});
}

// LADE has the right first character but the wrong length, NADEL the right length but another
// first character. The comparison is case sensitive, so callers have to turn a name into upper
// case before they look it up.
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
  // The search finds the files on the drive that the conversion then opens, so it has to come
  // first and be repeated when the files change.
  I_DLGHILFESUCHEN();
  ASSERT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK);
  ASSERT_EQ(I_DLGINDEXANZAHL(), 2);
  EXPECT_EQ(I_DLGINDEXZEILE(0), "LADEN");
  EXPECT_EQ(I_DLGINDEXZEILE(1), "Datei laden");
  EXPECT_EQ(I_DLGINDEXZEILE(2), "m.F");
  EXPECT_EQ(I_DLGINDEXZEILE(3), "Das Filemenu");
}

TEST_F(Hilfe, DamagedIndexGivesItsMessage) {
  // The index begins with the topic count as two bytes, low byte first. The length is passed
  // explicitly because the second byte is 0 and would end an ordinary C string.
  const std::string n2("\x02\x00", 2), n1("\x01\x00", 2);
  // After the count the file must hold two lines per topic, each closed by CR LF, and nothing
  // more. A count of 2 over two lines therefore misses a CR, while surplus bytes or a lacking
  // final LF are reported as a wrong end. The longest accepted line has 254 characters; with 255
  // the CR comes too late and counts as missing.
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
  // With no file in either spelling the search finds nothing and the conversion reports that it
  // cannot open the index. The next case finds the name in capitals.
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
  // The menu layer names a topic "m." + title hotkey [+ "." + item hotkey],
  // both in upper case; titles and items that share a letter share a topic.
  std::set<std::string> namen;
  // Positions count from 1 and 0 means no # in the text. For "S#peichern" the # is at 2, so
  // character 3 gives 'P'. A text without # or with # as its last character yields a blank, which
  // keeps the index inside the string.
  auto hotkey = [](const ITEM& i) {
    const size_t p = i.STRTEXT.pos("#");
    return char(UTLUPCASE(p && p < i.STRTEXT.size() ? i.STRTEXT[p + 1] : ' '));
  };
  for (const ITEM* m : {MFDATEI, MFTEST, MFOPTIONEN, MFWUCHT, MFHELP, MFHAUPTMNU, MFHAUPTMN, MFHAUPTM,
                        MFHARDWARE, MFSOFTWARE, MFFILE2, MFOBERFLAECHE, MFFILE1, MFED, MFANZFORMAT,
                        MFSPEICHER}) {
    const std::string titel = std::string("m.") + hotkey(m[0]);
    namen.insert(titel);
    // Element 0 is the menu's title, so the items start at 1. The loop relies on the MNU_ENDE
    // entry that closes every table; separator lines cannot be chosen and so have no topic.
    for (const ITEM* i = m + 1; i->WOPTION != MNU_ENDE; ++i)
      if (i->WOPTION != MNU_TRENNER) namen.insert(titel + "." + hotkey(*i));
  }
  // Topics requested by name outside the menus. A dialog with a new topic name has to be added
  // here, or the final comparison fails.
  const char* const andere[] = {"LADEN", "SPEICHERN", "FARBPALETTE", "MAUSTEMPO", "WARNTON",
                                "DOSSHELL", "DLGINDEX", "kurztasten", "H.NOTFOUND"};
  ASSERT_EQ(laden(), HLP_OK);
  ASSERT_EQ(I_DLGINDEXKONVERTIEREN(), HLP_OK);
  std::set<std::string> im_index;
  for (uint16_t i = 0; i < I_DLGINDEXANZAHL(); ++i) {
    // The uneven lines hold the titles the index list shows, so an empty one would leave a blank
    // row there.
    std::string name(I_DLGINDEXZEILE(uint16_t(2 * i)));
    EXPECT_FALSE(I_DLGINDEXZEILE(uint16_t(2 * i + 1)).empty()) << name;
    im_index.insert(name);
  }
  // The database is searched with the upper-case name, as the viewer does it, while the index
  // keeps the spelling of the source, so "kurztasten" is compared there unchanged. A failed ASSERT
  // leaves just this lambda, and the loop goes on with the next name.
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
  namen.insert(std::begin(andere), std::end(andere));
  // The set has merged equal names: 55 from the menus plus the 9 above, 64 in all. A changed menu
  // item or hotkey shows up here first, and the number must then be adapted together with the help
  // source.
  EXPECT_EQ(namen.size(), 55u + std::size(andere));
  for (const std::string& n : namen) pruefen(n);
  EXPECT_EQ(im_index, namen) << "the index lists no topic the program cannot ask for";
}

// ---- the viewer and the index dialog on the screen ----

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, PGDN = 0x5100, PGUP = 0x4900,
                   HOCH = 0x4800, RUNTER = 0x5000, TASTE_N = 0x316E, TASTE_X = 0x2D78;

// Pads to the 66 columns of the viewer's text area, columns 8 to 73. The text must not be longer
// than 66 characters, otherwise the unsigned subtraction wraps to a huge length.
std::string zeile66(const std::string& s) { return s + std::string(66 - s.size(), ' '); }

// Somewhere on the screen.
bool steht(const std::string& s) {
  // Rows and columns count from 1. Each row is searched by itself, so a message broken across two
  // rows has to be looked for in pieces.
  for (int r = 1; r <= 25; ++r)
    if (text(1, r, 80).find(s) != std::string::npos) return true;
  return false;
}

// Joins the dialog fixture, with its simulated screen and input queue, to the source of help
// files.
class HilfeViewer : public DialogTest, public HilfeQuelle {
 protected:
  // The help files are set up on top of the running dialog fixture and cleared away before it
  // ends, hence the reversed order in the teardown.
  void SetUp() override {
    DialogTest::SetUp();
    anlegen();
  }
  void TearDown() override {
    abbauen();
    DialogTest::TearDown();
  }
  // Warning tones so far: the terminal bell.
  long toene() const {
    // Counts over the whole output since the test began, so later checks in one test compare
    // running totals, not the tones of the last step.
    const std::string& o = buch->output();
    return long(std::count(o.begin(), o.end(), '\a'));
  }
  // Topic A has two pages: :n sets a page title and :p starts a new page. Z1 to Z15 fill the 15
  // text rows 5 to 19 exactly. With H.NOTFOUND, DLGINDEX and T1 to T10 there are 13 topics, enough
  // to make the 8 rows of the index list scroll.
  void beispiel() {
    std::string q = "[A] Das Thema A\n:nEinleitung\n";
    for (int i = 1; i <= 15; ++i) q += "Z" + std::to_string(i) + "\n";
    q += ":p\nletzte\n[H.NOTFOUND] Fehlt\nNicht da.\n[DLGINDEX] Der Index\nIndexhilfe\n";
    for (int i = 1; i <= 10; ++i) q += "[T" + std::to_string(i) + "] Eintrag " + std::to_string(i) + "\nText " + std::to_string(i) + "\n";
    uebersetzen(q);
  }
};

TEST_F(HilfeViewer, PagesStandInTheFrameAndTurnWithTheKeys) {
  beispiel();
  const Bild vorher = bildschirm();
  std::vector<std::string> seite1, seite2;
  // Takes the viewer's whole area, frame and hint row included, so that page 1 can be compared
  // with itself after paging there and back.
  auto lesen = [&](std::vector<std::string>& z) {
    for (int r = 4; r <= 22; ++r) z.push_back(text(4, r, 74));
  };
  pruefe([&] {
    lesen(seite1);
    EXPECT_EQ(VIOLZ(6, 4), 0xDA) << "the inner frame";
    EXPECT_EQ(VIOLZ(75, 20), 0xD9);
    // Title and blanks take 12 columns, and (78 - 12) div 2 puts the first blank at column 33.
    EXPECT_EQ(text(33, 4, 12), " Einleitung ");
    EXPECT_EQ(text(8, 4, 25), std::string(25, char(0xC4)));
    EXPECT_EQ(text(8, 5, 66), zeile66("Z1"));
    EXPECT_EQ(text(8, 19, 66), zeile66("Z15"));
    EXPECT_EQ(text(7, 22, 13), "Bild\x19=N\x84" "chste");
    EXPECT_EQ(text(23, 22, 15), "Bild\x18=Vorherige");
    EXPECT_EQ(text(41, 22, 11), "<\xC4\xD9=Eingabe");
    EXPECT_EQ(text(55, 22, 8), "F1=Hilfe");
    EXPECT_EQ(VIOLA(8, 5), ACS_G[WCSIND_G].WCS_DLG);
  });
  taste(PGUP);  // page 1: the warning tone
  taste(PGDN);
  pruefe([&] {
    EXPECT_EQ(text(8, 4, 66), std::string(66, char(0xC4))) << "page 2 has no title";
    EXPECT_EQ(text(8, 5, 66), zeile66("letzte"));
    for (int r = 6; r <= 19; ++r) EXPECT_EQ(text(8, r, 66), std::string(66, ' ')) << r;
  });
  taste(TASTE_N);  // the last page: the warning tone
  taste(PGUP);
  pruefe([&] {
    lesen(seite2);
    EXPECT_EQ(seite2, seite1) << "back on page 1";
  });
  taste(TASTE_X);  // no meaning here: the warning tone
  taste(ESC);
  // Works off everything queued above and returns after the Esc. Nine steps were queued: six keys
  // and three checks; the count proves that none was skipped.
  DLGHILFEZEIGEN("A");
  EXPECT_EQ(buch->getan, 9);
  EXPECT_EQ(toene(), 3);
  EXPECT_EQ(bildschirm(), vorher) << "the viewer leaves the screen as it was";
}

TEST_F(HilfeViewer, TitlesStandCentredOnTheInnerFrame) {
  const struct {
    std::string titel;
    int spalte;  // of the blank before it
  } faelle[] = {
      {"Abc", 36},                       // 5 columns with the blanks: (78 - 5) div 2
      {"Zwei", 36},                      // 6 columns
      {std::string(62, 'T'), 7},         // the widest: from right after the corner
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    uebersetzen("[A] a\n:n " + f.titel + "\nText\n");
    // Naming the file again drops the loaded database. Without it the viewer would go on showing
    // the title of the previous case.
    DLGHILFEDATEI("rired");
    pruefe([&] {
      const int n = int(f.titel.size()) + 2;
      EXPECT_EQ(text(f.spalte, 4, n), " " + f.titel + " ");
      // For the widest title, 64 columns with its blanks, (78 - 64) div 2 is 7, so its left
      // neighbour at column 6 is the frame corner and not the horizontal line.
      EXPECT_EQ(VIOLZ(uint16_t(f.spalte - 1), 4), f.spalte - 1 == 6 ? 0xDA : 0xC4);
      EXPECT_EQ(VIOLZ(uint16_t(f.spalte + n), 4), 0xC4);
      EXPECT_EQ(VIOLZ(75, 4), 0xBF) << "the corners stay";
    });
    taste(ESC);
    DLGHILFEZEIGEN("A");
    EXPECT_TRUE(buch->schritte.empty());
  }
  // A damaged file's longer title is cut, so the corners stay.
  schreiben("rired.hlp", roh_datenbank({{"A", ":n" + std::string(70, 'T') + "\rText\r"}}));
  DLGHILFEDATEI("rired");
  // With its blanks this title would take 72 columns. It is cut to the same 64 as the widest
  // regular one: the leading blank and 63 letters, starting at column 7.
  pruefe([&] {
    EXPECT_EQ(text(7, 4, 64), " " + std::string(63, 'T'));
    EXPECT_EQ(VIOLZ(6, 4), 0xDA);
    EXPECT_EQ(VIOLZ(75, 4), 0xBF);
  });
  taste(ESC);
  DLGHILFEZEIGEN("A");
  EXPECT_TRUE(buch->schritte.empty());
}

TEST_F(HilfeViewer, WaitWindowStandsInTheMiddleWithItsTextAndGoesWithoutATrace) {
  beispiel();
  const Bild vorher = bildschirm();
  I_DLGHILFEWARTEN(true);
  // The attribute is in the high byte and the character in the low one: colour 0x71 and the corner
  // 0xDA. The window reaches from column 20, row 11 to column 59, row 15; its shadow falls two
  // columns to the right and one row below.
  EXPECT_EQ(VIOLZA(20, 11), 0x71DA) << "the window layer's own colours";
  EXPECT_EQ(VIOLZ(59, 15), 0xD9);
  EXPECT_EQ(text(22, 13, 35), "Ich suche in der Hilfe Datenbank...");
  EXPECT_EQ(VIOLA(22, 13), 0x70);
  EXPECT_EQ(VIOLA(60, 12), 0x08) << "with a shadow";
  EXPECT_EQ(VIOLA(61, 16), 0x08);
  I_DLGHILFEWARTEN(false);
  EXPECT_EQ(bildschirm(), vorher);
  // Showing a topic takes it away before the viewer comes.
  pruefe([&] { EXPECT_FALSE(steht("Ich suche")); });
  taste(ESC);
  DLGHILFEZEIGEN("A");
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(HilfeViewer, TopicIsAskedForInUpperCaseAndMissingTopicsShowTheNotFoundText) {
  beispiel();
  pruefe([&] { EXPECT_EQ(text(8, 5, 6), "Text 3"); });
  taste(ENTER);
  DLGHILFEZEIGEN("t3");
  EXPECT_EQ(toene(), 0);

  pruefe([&] { EXPECT_EQ(text(8, 5, 9), "Nicht da."); });
  taste(ENTER);
  DLGHILFEZEIGEN("m.X.Y");
  EXPECT_EQ(toene(), 1);

  uebersetzen("[A] a\nnur A\n");
  DLGHILFEDATEI("rired");  // a fresh search and load
  const Bild vorher = bildschirm();
  // Nothing is queued for this call because no viewer may open; one that did would find no key to
  // close it.
  DLGHILFEZEIGEN("B");
  // One tone came from the request before; this one adds a tone for B and another for H.NOTFOUND.
  EXPECT_EQ(toene(), 3) << "topic and H.NOTFOUND both missing: two tones";
  EXPECT_EQ(bildschirm(), vorher) << "and no viewer";
}

TEST_F(HilfeViewer, F1ShowsTheKeySummaryAndTheHintsCanBeClicked) {
  beispiel();
  taste(F1);
  pruefe([&] {
    EXPECT_TRUE(steht("Verwenden Sie folgende Tasten im Hilfefenster:"));
    EXPECT_TRUE(steht("Bild\x18  vorige Seite ansehen"));
    EXPECT_TRUE(steht("Bild\x19  n\x84" "chste Seite ansehen"));
    EXPECT_TRUE(steht("<\xC4\xD9    Hilfe beenden"));
  });
  taste(ENTER);          // closes the summary
  // The hints cover columns 7 to 19, 23 to 37, 41 to 51 and 55 to 62 of row 22. Columns 20 and 37
  // below test a gap and the last column of a hint.
  klick(7, 22);          // Bild↓=Nächste
  pruefe([&] { EXPECT_EQ(text(8, 5, 6), "letzte"); });
  klick(20, 22);         // between two hints: the warning tone
  klick(30, 10);         // not on the hint row: nothing
  klick(37, 22);         // last column of Bild↑=Vorherige
  pruefe([&] { EXPECT_EQ(text(8, 5, 2), "Z1"); });
  klick(56, 22);         // F1=Hilfe
  pruefe([&] { EXPECT_TRUE(steht("Verwenden Sie folgende Tasten im Hilfefenster:")); });
  taste(ESC);
  klick(41, 22);         // <─┘=Eingabe leaves, the release is read here
  DLGHILFEZEIGEN("A");
  EXPECT_EQ(toene(), 1);
  EXPECT_TRUE(buch->schritte.empty());
  // The release of the closing click must be used up by the viewer, or the next dialog would
  // receive it as its own input.
  EXPECT_FALSE(plat::key_waiting());
}

TEST_F(HilfeViewer, LoadFailuresAreReportedAndTriedAgainOnTheNextRequest) {
  const std::string gut = uebersetzen("[A] a\nnur A\n").hlp;
  loeschen("rired.hlp");
  // Each copy spoils one header field: the low byte of the signature at 82, the high byte of the
  // version at 80, and the buffer size at 90.
  std::string kein_kopf = gut, alte_version = gut, grosser_puffer = gut;
  kein_kopf[82] = 'X';
  alte_version[81] = 2;
  setzen<uint16_t>(grosser_puffer, 90, 60000);
  // The cases build on each other: the first relies on the file deleted above, later ones
  // overwrite the previous file, and the last three remove whatever stands at that path before
  // they put something else there.
  const struct {
    const char* fall;
    std::function<void(HilfeViewer&)> datei;
    std::vector<std::string> meldung;
  } faelle[] = {
      {"not found", [](HilfeViewer&) {}, {"Die Hilfedatei rired.HLP wurde nicht gefunden."}},
      {"wrong signature", [&](HilfeViewer& t) { t.schreiben("rired.hlp", kein_kopf); },
       {"Datei ist keine Hilfe-Datenbank."}},
      {"wrong version", [&](HilfeViewer& t) { t.schreiben("rired.hlp", alte_version); },
       {"Falsche Versionsnummer der .HLP-Datei."}},
      {"cut short", [&](HilfeViewer& t) { t.schreiben("rired.hlp", gut.substr(0, 100)); },
       {"Lesefehler in der Hilfe-Datenbank aufgetreten.", "Name: C:\\RIRED.HLP"}},
      {"no memory",
       [&](HilfeViewer& t) {
         // Room for the message box, not for a text buffer of 60000 bytes.
         t.schreiben("rired.hlp", grosser_puffer);
         plat::heap_set_limit(plat::heap_in_use() + 30000);
       },
       {"Ben\x94tigter Speicher kann nicht angefordert werden."}},
      // What is no file is found and not read, never waited on.
      {"a directory",
       [](HilfeViewer& t) {
         std::filesystem::remove_all(t.laufwerk_->host("rired.hlp"));
         t.schreiben("rired.hlp/drin", "mine");
       },
       {"Lesefehler in der Hilfe-Datenbank aufgetreten.", "Name: C:\\RIRED.HLP"}},
      {"a FIFO",
       [](HilfeViewer& t) {
         // Opening a FIFO for reading normally waits until someone writes to it, and /dev/zero in
         // the next case has no end. Both would hang a loader that did not check for a regular
         // file.
         std::filesystem::remove_all(t.laufwerk_->host("rired.hlp"));
         ASSERT_EQ(::mkfifo(t.laufwerk_->host("rired.hlp").c_str(), 0644), 0);
       },
       {"Lesefehler in der Hilfe-Datenbank aufgetreten.", "Name: C:\\RIRED.HLP"}},
      {"a link to a device",
       [](HilfeViewer& t) {
         std::filesystem::remove_all(t.laufwerk_->host("rired.hlp"));
         ASSERT_EQ(::symlink("/dev/zero", t.laufwerk_->host("rired.hlp").c_str()), 0);
       },
       {"Lesefehler in der Hilfe-Datenbank aufgetreten.", "Name: C:\\RIRED.HLP"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    f.datei(*this);
    // Expectations inside a queued step count for nothing if the step does not run. The flag turns
    // a message box that failed to appear into a test failure.
    bool gesehen = false;
    pruefe([&] {
      for (const std::string& z : f.meldung) EXPECT_TRUE(steht(z)) << z;
      gesehen = true;
    });
    taste(ENTER);
    // The file is not named again between the cases, so each request has to try the load anew on
    // its own after the previous failure.
    DLGHILFEZEIGEN("A");
    plat::heap_set_limit(plat::kNoHeapLimit);
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(buch->schritte.empty());
  }
  // Once the file is sound, the same run loads it.
  std::filesystem::remove_all(laufwerk_->host("rired.hlp"));
  // The device link had to go first, as writing through it would reach the device instead of
  // creating a file.
  schreiben("rired.hlp", gut);
  pruefe([&] { EXPECT_EQ(text(8, 5, 5), "nur A"); });
  taste(ESC);
  DLGHILFEZEIGEN("A");
  EXPECT_TRUE(buch->schritte.empty());
}

// Started from another folder, the program finds the help installed beside
// it, also where no drive holds that folder; help in the current directory
// comes first.
TEST_F(HilfeViewer, HelpIsLookedForInTheCurrentDirectoryThenBesideTheProgram) {
  // Compiling also puts both files on the test drive, so they are deleted below and only the
  // returned contents are used.
  const hlpc::Output beim_programm = uebersetzen("[A] Thema vom Programm\nbeim Programm\n");
  const hlpc::Output hier = uebersetzen("[A] Thema von hier\nhier\n");
  loeschen("rired.hlp");
  loeschen("rired.idx");
  std::string aussen = (std::filesystem::temp_directory_path() / "zentrix-help-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, which is why it gets the
  // string's own buffer.
  ASSERT_TRUE(::mkdtemp(aussen.data()));
  const struct {
    const char* fall;
    std::string ordner;
  } faelle[] = {{"a folder of the drive", laufwerk_->host("PROG")}, {"a folder no drive holds", aussen}};
  // Covers both files with one search: the viewer must show the given text and the index list the
  // given title, so a database and an index from different folders would be noticed.
  auto zeigt = [&](const char* text, const char* index) {
    DLGHILFEDATEI("rired");
    pruefe([&] { EXPECT_TRUE(steht(text)) << text; });
    taste(ESC);
    DLGHILFEZEIGEN("A");
    pruefe([&] { EXPECT_TRUE(steht(index)) << index; });
    taste(ESC);
    DLGHILFEINDEX();
    EXPECT_TRUE(buch->schritte.empty());
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    std::filesystem::create_directories(f.ordner);
    std::ofstream(f.ordner + "/rired.hlp", std::ios::binary) << beim_programm.hlp;
    std::ofstream(f.ordner + "/rired.idx", std::ios::binary) << beim_programm.idx;
    plat::set_program_file_host(f.ordner + "/zen-trix.exe");
    zeigt("beim Programm", "Thema vom Programm");
    // The copies beside the program remain, so this shows that the current directory wins and not
    // merely that it is searched.
    schreiben("rired.hlp", hier.hlp);
    schreiben("rired.idx", hier.idx);
    zeigt("hier", "Thema von hier");
    // Removed again so that the next folder starts without help in the current directory.
    loeschen("rired.hlp");
    loeschen("rired.idx");
  }
  // The program path is global and would otherwise lead later tests to a folder that is about to
  // disappear.
  plat::set_program_file_host("");
  std::filesystem::remove_all(aussen);
}

TEST_F(HilfeViewer, ViewerThatCannotBeSetUpIsReportedAndLeavesNothing) {
  beispiel();
  taste(ESC);
  // Loading happens before the limit is set. Otherwise the shortage would strike the database and
  // bring its memory message instead of the one about the window.
  DLGHILFEZEIGEN("A");  // loads the database
  const Bild vorher = bildschirm();
  // Room for the wait window and the message box, not for the viewer.
  plat::heap_set_limit(plat::heap_in_use() + 1500);
  bool gesehen = false;
  pruefe([&] { gesehen = steht("Fenster kann nicht eingerichtet werden."); });
  taste(ENTER);
  DLGHILFEZEIGEN("A");
  EXPECT_TRUE(gesehen);
  EXPECT_TRUE(buch->schritte.empty()) << "no viewer loop waits for keys";
  EXPECT_EQ(bildschirm(), vorher);
  plat::heap_set_limit(plat::kNoHeapLimit);
  // The same request works once there is memory again, so the failed setup has not damaged the
  // loaded database.
  pruefe([&] { EXPECT_EQ(text(8, 5, 2), "Z1"); });
  taste(ESC);
  DLGHILFEZEIGEN("A");
  EXPECT_TRUE(buch->schritte.empty());
}

TEST_F(HilfeViewer, IndexListsTheTopicsAndScrollsThroughTheVideoBios) {
  beispiel();  // 13 entries: A, H.NOTFOUND, DLGINDEX, T1 .. T10
  const Bild vorher = bildschirm();
  const COLORSET& cs = ACS_G[WCSIND_G];
  pruefe([&] {
    EXPECT_TRUE(steht(" Index der Hilfsbildschirme "));
    EXPECT_EQ(text(12, 10, 14), "Das Thema A   ");
    EXPECT_EQ(text(12, 17, 9), "Eintrag 5");
    EXPECT_EQ(VIOLA(12, 10), cs.WCS_MF_CA);
    EXPECT_EQ(VIOLA(65, 10), cs.WCS_MF_CA);
    EXPECT_EQ(VIOLA(12, 11), cs.WCS_DLG);
    EXPECT_EQ(VIOLZ(61, 9), 0xC4);
    EXPECT_EQ(VIOLZ(63, 9), 0x19);
    EXPECT_EQ(VIOLA(63, 9), cs.WCS_DLG_SP);
    EXPECT_EQ(text(14, 19, 11), "<\xC4\xD9=Eingabe");
  });
  taste(HOCH);  // at the top: the warning tone
  std::string rahmen_oben, rahmen_unten, links, rechts;
  // Collects the frame around the list before and after scrolling. The BIOS scroll moves a
  // rectangle of the screen, and one column or row too many would shift frame characters with it.
  auto rand = [&](std::string& o, std::string& u, std::string& l, std::string& r) {
    o = text(11, 9, 56);
    u = text(11, 18, 56);  // the rule under the list
    l.clear();
    r.clear();
    for (int z = 10; z <= 17; ++z) {
      l += text(11, z, 1);
      r += text(66, z, 1);
    }
  };
  pruefe([&] { rand(rahmen_oben, rahmen_unten, links, rechts); });
  // The list shows 8 entries in rows 10 to 17. Eight steps from entry 1 lead to entry 9, T6, so
  // the list moves by one and entry 2, "Fehlt", becomes the top row.
  for (int i = 0; i < 8; ++i) taste(RUNTER);
  pruefe([&] {
    std::string o, u, l, r;
    rand(o, u, l, r);
    EXPECT_EQ(u, rahmen_unten) << "the scroll stays inside rows 10..17";
    EXPECT_EQ(l, links);
    EXPECT_EQ(r, rechts);
    // Compares columns 11 to 59 only, because the scroll arrows at 61 and 63 change with the
    // position.
    EXPECT_EQ(o.substr(0, 49), rahmen_oben.substr(0, 49));
    EXPECT_EQ(text(12, 10, 10), "Fehlt     ") << "the list moved up one line";
    EXPECT_EQ(text(12, 17, 9), "Eintrag 6");
    EXPECT_EQ(VIOLA(12, 17), cs.WCS_MF_CA);
    EXPECT_EQ(VIOLA(12, 16), cs.WCS_DLG);
    EXPECT_EQ(VIOLA(12, 10), cs.WCS_DLG) << "the new line has the list's colour";
    EXPECT_EQ(VIOLZ(61, 9), 0x18);
  });
  taste(ENTER);
  pruefe([&] { EXPECT_EQ(text(8, 5, 6), "Text 6"); });
  taste(ESC);
  taste(F1);
  pruefe([&] { EXPECT_EQ(text(8, 5, 10), "Indexhilfe"); });
  taste(ESC);
  // Seven steps up from entry 9 reach entry 2 in row 10 without scrolling; the eighth, queued
  // further down, scrolls back to entry 1.
  for (int i = 0; i < 7; ++i) taste(HOCH);
  pruefe([&] {
    EXPECT_EQ(VIOLA(12, 10), cs.WCS_MF_CA);
    EXPECT_EQ(text(12, 10, 5), "Fehlt");
  });
  taste(HOCH);
  pruefe([&] {
    EXPECT_EQ(text(12, 10, 11), "Das Thema A") << "scrolled back down";
    EXPECT_EQ(text(12, 11, 5), "Fehlt");
    EXPECT_EQ(VIOLZ(61, 9), 0xC4);
  });
  taste(TASTE_X);  // the warning tone
  taste(ESC);
  DLGHILFEINDEX();
  EXPECT_TRUE(buch->schritte.empty());
  EXPECT_EQ(toene(), 2);
  EXPECT_EQ(bildschirm(), vorher);
}

TEST_F(HilfeViewer, IndexTakesClicksDoubleClicksAndHeldArrows) {
  beispiel();
  const COLORSET& cs = ACS_G[WCSIND_G];
  // Row 12 less the first list row 10 is 2, counted from 0: the third entry, DLGINDEX.
  klick(30, 12);  // line 3
  pruefe([&] {
    EXPECT_EQ(VIOLA(12, 12), cs.WCS_MF_CA);
    EXPECT_EQ(VIOLA(12, 10), cs.WCS_DLG);
  });
  klick(30, 12);  // again at once: a double click shows entry 2
  pruefe([&] { EXPECT_EQ(text(8, 5, 10), "Indexhilfe"); });
  taste(ESC);
  klick(30, 13);  // line 4, then the same line again too late for a double click
  // Empty steps that just let time pass, so that the second click falls outside the double-click
  // interval.
  for (int i = 0; i < 20; ++i) pruefe([] {});
  klick(30, 13);
  pruefe([&] {
    EXPECT_EQ(VIOLA(12, 13), cs.WCS_MF_CA);
    EXPECT_TRUE(steht(" Index der Hilfsbildschirme ")) << "still the index, no viewer";
  });
  klick(45, 19);  // F1=Hilfe on the hint row
  pruefe([&] { EXPECT_EQ(text(8, 5, 10), "Indexhilfe"); });
  taste(ESC);
  klick(5, 5);    // outside: the warning tone
  // Held on ↓: one step at once, then one a tick once the delay has passed,
  // down to the last entry and beyond it with the warning tone.
  buch->schritte.push_back([] { plat::mouse_report(63, 9, MSM_L_DOWN); });
  // The button went down without a release, so these steps hold it. From entry 4 the last one,
  // entry 13, is 9 steps away; 40 leave enough for the start delay and for running on past the
  // end.
  for (int i = 0; i < 40; ++i) pruefe([] {});
  pruefe([&] {
    EXPECT_EQ(VIOLA(12, 17), cs.WCS_MF_CA);
    EXPECT_EQ(text(12, 17, 10), "Eintrag 10");
    EXPECT_EQ(VIOLZ(63, 9), 0xC4) << "the last entry";
  });
  buch->schritte.push_back([] { plat::mouse_report(63, 9, 0); });
  klick(30, 19);  // Esc=Abbruch
  DLGHILFEINDEX();
  // A click queues press and release separately. The list closes on the press, so one step
  // remains.
  EXPECT_EQ(buch->schritte.size(), 1u) << "only the release of the last click is left";
  // How many tones sound at the end of the list depends on how long the button is held there, so
  // only a lower bound is checked.
  EXPECT_GT(toene(), 2);
}

TEST_F(HilfeViewer, IndexFailuresAreReported) {
  beispiel();
  const std::string n1("\x01\x00", 2);
  const struct {
    const char* fall;
    std::string datei;  // empty: no index file
    std::vector<std::string> meldung;
  } faelle[] = {
      {"not found", "", {"Die Hilfedatei rired.IDX wurde nicht gefunden."}},
      {"line without CR LF", n1 + "A\r\nText", {"Fehler beim Konvertieren des Hilfe-Index."}},
      {"bytes after the last line", n1 + "A\r\nText\r\nx", {"Fehler beim Konvertieren", "des Hilfe-Index."}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    if (f.datei.empty()) loeschen("rired.idx");
    else schreiben("rired.idx", f.datei);
    // Forces a new search, so that the index file just written or deleted is the one that counts.
    DLGHILFEDATEI("rired");
    bool gesehen = false;
    pruefe([&] {
      for (const std::string& z : f.meldung) EXPECT_TRUE(steht(z)) << z;
      gesehen = true;
    });
    taste(ENTER);
    DLGHILFEINDEX();
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(buch->schritte.empty());
  }
}

}  // namespace
