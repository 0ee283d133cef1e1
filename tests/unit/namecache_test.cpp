// The DOS view: the names a folder has given: kept for the run, found again without reading the folder while it is unchanged.
#include "dosview_fixture.h"

using namespace plat;
using namespace plat::literals;
using namespace dosview_test;

namespace {

TEST_F(DosFs, AnAliasKeepsItsEntryWhenNamesAppearBesideIt) {
  drive->file("zentrix-e2e-m/own.txt", "own\r\n");
  const std::string own = dos_name_of("zentrix-e2e-m");
  ASSERT_NE(own.find('~'), std::string::npos) << own;
  CHDIR(own);
  // Other folders of the same stem appear, all sorting before the first one.
  for (const char* n : {"zentrix-e2e-a", "zentrix-a", "Zentrix-e2e-z", "zentrix-", "zentrix-e2e-l"})
    drive->file(std::string(n) + "/own.txt", "other\r\n");

  EXPECT_EQ(dos_name_of("zentrix-e2e-m"), own);
  PStr<255> d;
  GETDIR(0, d);
  EXPECT_EQ(d, "C:\\" + own);
  EXPECT_EQ(text_of("OWN.TXT"), "own") << "the current directory is still the first folder";
  EXPECT_EQ(text_of("\\" + own + "\\OWN.TXT"), "own");
  ASSERT_EQ(write_text("hdob.cnf", "cnf"), 0);
  EXPECT_EQ(drive->read("zentrix-e2e-m/hdob.cnf"), "cnf");

  // Every folder has a name of its own, and each leads to its folder.
  std::set<std::string> names;
  for (auto& s : find_all("\\*.*", DIRECTORY)) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    if (s.name != own) {
      EXPECT_EQ(text_of("\\" + s.name + "\\OWN.TXT"), "other") << s.name;
    }
  }
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(DosFs, AGoneEntryLeavesItsAliasUnresolved) {
  drive->file("Long Folder Name/in.txt", "in\r\n");
  drive->file("Long File Name.text", "file\r\n");
  const std::string folder = dos_name_of("Long Folder Name"), file = dos_name_of("Long File Name.text");
  CHDIR(folder);
  std::filesystem::remove_all(drive->host("Long Folder Name"));
  std::filesystem::remove(drive->host("Long File Name.text"));
  drive->file("Long Folder Name 2/in.txt", "other\r\n");
  drive->file("Long Folder/in.txt", "other\r\n");
  drive->file("Long File Name.text2", "other\r\n");
  EXPECT_NE(dos_name_of("Long Folder Name 2"), folder);
  EXPECT_NE(dos_name_of("Long Folder"), folder);

  // The current directory is gone: nothing is read from or written into another folder.
  EXPECT_EQ(reset_result("IN.TXT"), 3);
  EXPECT_EQ(write_text("HDOB.CNF", "x"), 3);
  EXPECT_FALSE(drive->exists("Long Folder Name 2/HDOB.CNF"));
  EXPECT_FALSE(drive->exists("Long Folder/HDOB.CNF"));
  CHDIR("\\");
  {
    CheckedIo checked;
    CHDIR(folder);
    EXPECT_EQ(IORESULT(), 3);
  }
  SearchRec s;
  FINDFIRST(folder + "\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);

  EXPECT_EQ(reset_result(file), 2);
  uint8_t a = 0;
  EXPECT_EQ(get_attributes(file, a), 2);
  EXPECT_EQ(delete_file(file), 2);
  FINDFIRST(file, ANYFILE, s);
  EXPECT_EQ(DOSERROR, 18);

  // A host file named like the gone entry's alias does not take the alias over.
  std::string like_alias = file;
  for (char& ch : like_alias) ch = char(std::tolower(uint8_t(ch)));
  drive->file(like_alias, "impostor\r\n");
  EXPECT_NE(dos_name_of(like_alias), file);
  EXPECT_EQ(reset_result(file), 2);

  // Made again through its alias, the entry gets its own host name back.
  ASSERT_EQ(write_text(file, "again"), 0);
  EXPECT_EQ(drive->read("Long File Name.text"), "again");
  EXPECT_EQ(drive->read(like_alias), "impostor\r\n");
  EXPECT_EQ(dos_name_of("Long File Name.text"), file);
  drive->file("Long Folder Name/in.txt", "back\r\n");
  EXPECT_EQ(dos_name_of("Long Folder Name"), folder);
  EXPECT_EQ(text_of(folder + "\\IN.TXT"), "back");
}

TEST_F(DosFs, NamesThatDifferOnlyInCase) {
  // Seen together, the first in byte order has the 8.3 name.
  drive->file("both/README.TXT", "upper\r\n");
  drive->file("both/ReadMe.txt", "mixed\r\n");
  EXPECT_EQ(dos_name_of("both/README.TXT"), "README.TXT");
  EXPECT_NE(dos_name_of("both/ReadMe.txt").find('~'), std::string::npos);
  EXPECT_EQ(text_of("BOTH\\" + dos_name_of("both/ReadMe.txt")), "mixed");

  // A name that comes later does not take the 8.3 name from the one that has it.
  drive->file("later/ReadMe.txt", "mixed\r\n");
  EXPECT_EQ(dos_name_of("later/ReadMe.txt"), "README.TXT");
  drive->file("later/README.TXT", "upper\r\n");
  EXPECT_EQ(dos_name_of("later/ReadMe.txt"), "README.TXT");
  EXPECT_EQ(text_of("LATER\\README.TXT"), "mixed");
  const std::string alias = dos_name_of("later/README.TXT");
  EXPECT_NE(alias.find('~'), std::string::npos) << alias;
  EXPECT_EQ(text_of("LATER\\" + alias), "upper");

  // Gone, an 8.3 name goes to the next case variant of it, as when a tool
  // writes the file again in other case.
  drive->file("again/readme.txt", "old\r\n");
  EXPECT_EQ(text_of("AGAIN\\README.TXT"), "old");
  std::filesystem::remove(drive->host("again/readme.txt"));
  drive->file("again/ReadMe.TXT", "new\r\n");
  EXPECT_EQ(dos_name_of("again/ReadMe.TXT"), "README.TXT");
  EXPECT_EQ(text_of("AGAIN\\README.TXT"), "new");
}

TEST_F(DosFs, AFolderReadWholeIsReadAgainOnlyAfterItChanged) {
  // The aliases that names coming later will have, from a folder of their own.
  const std::vector<std::string> later = {"A Later Long Name.text", "Renamed Long Name.text", "later.dat"};
  std::map<std::string, std::string> alias;
  for (auto& h : later) {
    drive->file("probe/" + h);
    alias[h] = dos_name_of("probe/" + h);
  }
  // Read whole by a listing, and by a lookup of a name it does not have.
  const std::vector<std::string> folders = {"listed", "looked"};
  for (auto& f : folders) {
    drive->file(f + "/Long File Name.text", "first\r\n");
    for (int i = 0; i < 30; ++i) drive->file(f + "/file" + std::to_string(i) + ".dat");
  }
  wait_until_settled(drive->host("listed"));
  wait_until_settled(drive->host("looked"));
  EXPECT_EQ(find_all("LISTED\\*.*", ANYFILE).size(), 33u);
  EXPECT_EQ(reset_result("LOOKED\\NOSUCH.TXT"), 2);

  // The first line of a file, or the error of opening it.
  auto line_of = [](const std::string& name) {
    int e = reset_result(name);
    return e ? "error " + std::to_string(e) : text_of(name);
  };
  for (auto& f : folders) {
    SCOPED_TRACE(f);
    const std::string dir = "\\" + upcase_name(f) + "\\";
    const std::string first = dos_name_of(f + "/Long File Name.text");
    EXPECT_EQ(line_of(dir + "NOSUCH.TXT"), "error 2");
    // What comes into the folder is found by the name it will show.
    drive->file(f + "/A Later Long Name.text", "later\r\n");
    EXPECT_EQ(line_of(dir + alias["A Later Long Name.text"]), "later");
    std::filesystem::rename(drive->host(f + "/A Later Long Name.text"), drive->host(f + "/Renamed Long Name.text"));
    EXPECT_EQ(line_of(dir + alias["Renamed Long Name.text"]), "later");
    EXPECT_EQ(line_of(dir + alias["A Later Long Name.text"]), "error 2");
    drive->file(f + "/later.dat", "dat\r\n");
    EXPECT_EQ(line_of(dir + "LATER.DAT"), "dat");
    // The names given before keep their entries.
    EXPECT_EQ(line_of(dir + first), "first");
    EXPECT_EQ(dos_name_of(f + "/Long File Name.text"), first);
  }
}

}  // namespace
