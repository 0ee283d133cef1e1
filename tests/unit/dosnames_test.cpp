// The DOS view: 8.3 names and aliases of host names, wildcards.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, HostNamesShowAsUpperCase83NamesOrStableAliases) {
  tree();
  // The aliases are the same in every run: paths stored in files rely on them.
  std::vector<Seen> want = {
      {"CAB2DB~1", DIRECTORY | HIDDEN}, {"B\x8eR.TXT", ARCHIVE},    {"GAMES", DIRECTORY},
      {"LO8674~1.TEX", ARCHIVE},        {"LO74BD~1.TXT", ARCHIVE},  {"NOEXT", ARCHIVE},
      {"PR6839~1", ARCHIVE | HIDDEN},   {"README.TXT", ARCHIVE},    {"RE8D96~1.TXT", ARCHIVE},
      {"RO.DAT", ARCHIVE | READONLY},   {"__33C9~1.TXT", ARCHIVE},
  };
  std::sort(want.begin(), want.end(), [](const Seen& a, const Seen& b) { return a.name < b.name; });
  EXPECT_EQ(find_sorted("*.*", ANYFILE), want);

  // Each name leads back to its own host file, whatever case it is typed in.
  EXPECT_EQ(text_of("readme.txt"), "upper");
  EXPECT_EQ(text_of("RE8D96~1.TXT"), "mixed");
  EXPECT_EQ(text_of("c:\\lo8674~1.tex"), "long");
  EXPECT_EQ(text_of("LO74BD~1.TXT"), "second long");
  EXPECT_EQ(text_of("pr6839~1"), "dot");
  EXPECT_EQ(text_of("b\x84r.txt"), "umlaut");  // typed with a lower-case ä
  EXPECT_EQ(text_of("__33C9~1.TXT"), "cjk");

  // The aliases stay the same from search to search.
  EXPECT_EQ(find_sorted("*.*", ANYFILE), want);
}

TEST(DosWildcard, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},  {"*.*", "NOEXT", true},        {"*.*", ".", true},
      {"*.*", "..", true},          {"*", "NOEXT", true},          {"*", "README.TXT", false},
      {"*.TXT", "README.TXT", true}, {"*.txt", "README.TXT", true}, {"*.TXT", "README.TX", false},
      {"R*.T*", "README.TXT", true}, {"?EADME.TXT", "README.TXT", true}, {"??.*", "RO.DAT", true},
      {"??.*", "README.TXT", false}, {"A*B.TXT", "AXXXX.TXT", true}, {"*.", "NOEXT", true},
      {"*.", "A.B", false},         {"README.TXT", "README.TXT", true}, {"READMEXYZ.TXT", "README.TXT", false},
      {"*.?", "A.B", true},         {"*.?", "A.BC", false},        {"GAME?.SAV", "GAME1.SAV", true},
      {"GAME?.SAV", "GAME.SAV", true}, {"*.*", "B\x8eR.TXT", true}, {"b\x84r.*", "B\x8eR.TXT", true},
  };
  for (auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosFs, NamesOutsideCodePage437GetAliasesOfTheirOwn) {
  const std::vector<std::string> hosts = {
      "\xE6\x97\xA5\xE6\x9C\xAC.txt",  // two CJK characters
      "\xE4\xB8\xAD\xE5\x9B\xBD.txt",  // two others
      "\xFF\xFE.txt",                  // no UTF-8 at all
      "\xCE\xB1\xCE\xB2\xCE\xB3.txt",  // Greek letters, not all in code page 437
  };
  std::map<std::string, std::string> alias;
  for (auto& h : hosts) {
    drive->file(h, h + "\r\n");
    alias[h] = dos_name_of(h);
  }
  drive->file("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "new\r\n");  // one more sorting near them
  std::set<std::string> distinct;
  for (auto& h : hosts) {
    EXPECT_TRUE(is_valid_83(alias[h])) << alias[h];
    EXPECT_EQ(dos_name_of(h), alias[h]);
    EXPECT_EQ(text_of(alias[h]), h);
    distinct.insert(alias[h]);
  }
  EXPECT_EQ(distinct.size(), hosts.size());
}

TEST_F(DosFs, AliasesDependOnTheHostNameOnlyNotOnItsNeighbours) {
  drive->file("one/Long File Name.text");
  drive->file("two/Long File Aardvark.text");
  drive->file("two/Long File Name.text");
  drive->file("two/Long File.text");
  const std::string alias = dos_name_of("one/Long File Name.text");
  EXPECT_EQ(dos_name_of("two/Long File Name.text"), alias);
  // A new run, with the neighbours made first, gives the same alias.
  std::string root = drive->root();
  unmount_all_drives();
  ASSERT_TRUE(mount_drive('C', root));
  drive->file("three/Long File Aardvark.text");
  drive->file("three/Long File.text");
  drive->file("three/Long File Name.text");
  EXPECT_EQ(dos_name_of("three/Long File Name.text"), alias);
  EXPECT_EQ(dos_name_of("two/Long File Name.text"), alias);
}

}  // namespace
