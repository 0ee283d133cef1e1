// The DOS view: the directory search.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, AttributeMaskSelectsHiddenAndDirectoriesOnlyWhenAsked) {
  tree();
  std::vector<std::string> plain, dirs;
  for (auto& s : find_sorted("*.*", 0)) plain.push_back(s.name);
  EXPECT_EQ(plain, (std::vector<std::string>{"B\x8eR.TXT", "LO74BD~1.TXT", "LO8674~1.TEX", "NOEXT", "RE8D96~1.TXT",
                                             "README.TXT", "RO.DAT", "__33C9~1.TXT"}));
  for (auto& s : find_all("*.*", DIRECTORY))
    if (s.attr & DIRECTORY) dirs.push_back(s.name);
  EXPECT_EQ(dirs, std::vector<std::string>{"GAMES"});
  EXPECT_TRUE(find_all("*.*", VOLUMEID).empty());

  // A subdirectory has "." and ".." first.
  auto sub = find_all("GAMES\\*.*", ANYFILE);
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0], (Seen{".", DIRECTORY}));
  EXPECT_EQ(sub[1], (Seen{"..", DIRECTORY}));
  EXPECT_EQ(sub[2], (Seen{"SAVE", DIRECTORY}));
}

TEST_F(DosFs, LargeDirectoriesAreListedWhole) {
  for (int i = 0; i < 600; ++i) drive->file("many/file" + std::to_string(i) + ".dat", "");
  for (int i = 0; i < 600; ++i) drive->file("many/a long name " + std::to_string(i) + ".dat", std::to_string(i));
  auto all = find_all("MANY\\*.*", ANYFILE);
  EXPECT_EQ(all.size(), 1202u);  // with "." and ".."
  std::set<std::string> names, counted_on;
  for (auto& s : all) {
    names.insert(s.name);
    std::size_t tilde = s.name.find('~');
    if (tilde != std::string::npos && s.name.compare(tilde, 3, "~1.") != 0) counted_on.insert(s.name);
  }
  EXPECT_EQ(names.size(), all.size()) << "every entry has a name of its own";
  EXPECT_TRUE(names.count("FILE599.DAT"));
  // So many long names of one stem share a hash; the counter tells them apart.
  ASSERT_FALSE(counted_on.empty());
  for (const std::string& dos : counted_on)
    for (std::string name : {dos, dos.substr(0, dos.find('~')) + "~1.DAT"}) {
      std::string host = "many/a long name " + text_of("MANY\\" + name) + ".dat";
      EXPECT_EQ(dos_name_of(host), name) << "leads back to its own file";
    }
}

TEST_F(DosFs, SearchRecordsCarrySizeAndLocalDateOfTheHostFile) {
  drive->file("old.txt", "12345");
  drive->file("new.txt", "1234567");
  auto set_time = [&](const char* name, int y, int mo, int d, int h, int mi, int s) {
    struct tm tm {};
    tm.tm_year = y - 1900; tm.tm_mon = mo - 1; tm.tm_mday = d; tm.tm_hour = h; tm.tm_min = mi; tm.tm_sec = s;
    tm.tm_isdst = -1;
    struct utimbuf ut {std::mktime(&tm), std::mktime(&tm)};
    ::utime(drive->host(name).c_str(), &ut);
  };
  set_time("old.txt", 1975, 6, 1, 12, 0, 0);
  set_time("new.txt", 1991, 3, 5, 9, 5, 1);
  SearchRec s;
  FINDFIRST("NEW.TXT", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  DateTime dt;
  UNPACKTIME(s.Time, dt);
  EXPECT_EQ(s.Size, 7);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec),
            std::make_tuple(uint16_t(1991), uint16_t(3), uint16_t(5), uint16_t(9), uint16_t(5), uint16_t(0)));
  FINDFIRST("OLD.TXT", 0, s);
  UNPACKTIME(s.Time, dt);
  EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day), std::make_tuple(uint16_t(1980), uint16_t(1), uint16_t(1)));
}

TEST_F(DosFs, SearchesLookAtEachEntryWhenItComes) {
  for (int i = 0; i < 20; ++i) drive->file("many/f" + std::to_string(i) + ".dat", "x");
  SearchRec s;
  FINDFIRST("MANY\\*.*", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  // What changes after the first answer shows in the entries still to come.
  for (int i = 0; i < 20; ++i) {
    std::string name = "many/f" + std::to_string(i) + ".dat";
    if (s.Name.str() != "F" + std::to_string(i) + ".DAT") drive->file(name, "grown to 14 b");
  }
  std::string first = s.Name.str();
  int grown = 0, n = 1;
  for (FINDNEXT(s); DOSERROR == 0; FINDNEXT(s), ++n) grown += s.Size == 13;
  EXPECT_EQ(n, 20);
  EXPECT_EQ(grown, 19) << "every entry but the first, " << first;

  // Names that differ only in case: the first in byte order has the 8.3
  // name, whatever order the directory gives them in.
  drive->file("case/readme.txt", "lower");
  drive->file("case/ReadMe.txt", "mixed");
  drive->file("case/README.TXT", "upper");
  auto all = find_sorted("CASE\\*.*", 0);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].name, "README.TXT");
  EXPECT_EQ(text_of("CASE\\README.TXT"), "upper");

  // So too in a folder a search names in one pass once it has gone past its
  // first few hundred entries: the upper-case spelling (five bytes) has the
  // 8.3 name, the lower (three) an alias, wherever the two stand.
  for (int i = 0; i < 700; ++i) {
    drive->file("pairs/f" + std::to_string(i) + ".dat", "low");
    drive->file("pairs/F" + std::to_string(i) + ".DAT", "upper");
  }
  std::set<std::string> names;
  int pairs = 0;
  for (FINDFIRST("PAIRS\\*.*", 0, s); DOSERROR == 0; FINDNEXT(s), ++pairs) {
    const std::string name = s.Name.str();
    names.insert(name);
    EXPECT_EQ(s.Size, name.find('~') == std::string::npos ? 5 : 3) << name;
  }
  EXPECT_EQ(pairs, 1400);
  EXPECT_EQ(names.size(), 1400u);
}

}  // namespace
