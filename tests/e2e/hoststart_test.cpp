// The program where people install it: deep below their home, outside every
// drive, with drive entries that do not work, and killed while it writes.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;

namespace {

std::string lesen(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int temporaere(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zentrix-", 0) == 0) ++n;
  return n;
}

ino_t inode(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string block(uint16_t speed, uint16_t cs, uint16_t freq, uint16_t dauer, uint8_t an) {
  std::string b = "\x18QZ Fenster-Werkzeugkiste";
  for (uint16_t w : {speed, cs, freq, dauer}) {
    b += char(w & 0xFF);
    b += char(w >> 8);
  }
  b += char(an);
  return b;
}

class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zhXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base = tmpl;
  }
  void TearDown() override { fs::remove_all(base); }

  // The program without its block, and the help files, in dir.
  void installieren(const fs::path& dir) {
    fs::create_directories(dir);
    std::string programm = lesen(ZENTRIX_EXE);
    ohne_block = programm.substr(0, programm.size() - 34);
    std::ofstream(dir / "zen-trix.exe", std::ios::binary) << ohne_block;
    fs::permissions(dir / "zen-trix.exe", fs::perms(0755));
    const fs::path hilfe = fs::path(ZENTRIX_EXE).parent_path() / "rired";
    for (const char* f : {"rired.hlp", "rired.idx"}) fs::copy_file(hilfe / f, dir / f);
  }
  // From the intro to the menu bar; no message about the options block on the way.
  void bis_zum_menu(Terminal& t) {
    ASSERT_TRUE(t.wait_text("╔════╗")) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_text("Drück auf RETURN.")) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("Konfigurationsdaten"), std::string::npos) << t.screen_text();
    for (const char* text : {"Drück auf RETURN.", "Geh zuerst zum Menüpunkt Test", "Wenn Du deine Festplatte auswuchtest"}) {
      ASSERT_TRUE(t.wait_text(text)) << text << "\n" << t.screen_text();
      t.send("\r");
    }
    ASSERT_TRUE(t.wait_row(1, "File")) << t.screen_text();
  }
  void beenden(Terminal& t) {
    waehlen(t, 'f', 'q');
    EXPECT_EQ(t.wait_exit(), 0);
    e2e::expect_restored(t);
  }

  fs::path base;
  std::string ohne_block;
};

TEST_F(HostStart, ADriveEntryThatCannotBeUsedEndsTheStartBeforeTheTerminalIsTouched) {
  for (const char* entry : {"D=x", "DD=/tmp", "E=/missing"}) {
    SCOPED_TRACE(entry);
    Terminal t;
    t.start(ZENTRIX_EXE, {}, {{"ZENTRIX_DRIVES", std::string("C=/,") + entry}}, base.string());
    EXPECT_EQ(t.wait_exit(), 2);
    const std::string line = std::string("zentrix: ZENTRIX_DRIVES: der Eintrag \"") + entry + "\" ist nicht zu gebrauchen";
    EXPECT_EQ(t.output().rfind(line, 0), 0u) << t.output();
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << "nothing but the line";
    EXPECT_EQ(std::count(t.output().begin(), t.output().end(), '\n'), 1);
    e2e::expect_restored(t);
  }
}

// Without a terminal too, a setting that cannot be used is what the start
// ends on; with every setting usable it is the missing terminal, in German.
TEST_F(HostStart, SettingsAreCheckedBeforeTheTerminal) {
  struct Fall {
    const char* name;
    std::string value;
    std::string zeile;  // what stderr says, up to the hint
    int code;
  } faelle[] = {
      {"ZENTRIX_DRIVES", "D=/nonexist", "zentrix: ZENTRIX_DRIVES: der Eintrag \"D=/nonexist\" ist nicht zu gebrauchen (", 2},
      {"ZENTRIX_DRIVES", "C=/tmp,C=/var", "zentrix: ZENTRIX_DRIVES: der Eintrag \"C=/var\" ist nicht zu gebrauchen (", 2},
      {"ZENTRIX_ESCDELAY", "kurz", "zentrix: ZENTRIX_ESCDELAY: der Wert \"kurz\" ist nicht zu gebrauchen (", 2},
      {"ZENTRIX_SOUND", "laut", "zentrix: ZENTRIX_SOUND: der Wert \"laut\" ist nicht zu gebrauchen (", 2},
      {"ZENTRIX_DRIVES", "D=" + base.string(),
       "zentrix: kein Terminal: /dev/tty ist nicht zu öffnen (kein solches Gerät).", 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.name) + "=" + f.value);
    for (const char* args : {"", "APRIL"}) {
      std::string out, err;
      std::vector<std::string> argumente;
      if (*args) argumente.push_back(args);
      const int code = e2e::run_detached(ZENTRIX_EXE, argumente, {{"TERM", "xterm"}, {f.name, f.value}},
                                         base.string(), out, err);
      if (*args && f.code == 1) {
        EXPECT_EQ(code, 0) << "the April answer needs no terminal";
        continue;
      }
      EXPECT_EQ(code, f.code) << err;
      EXPECT_EQ(err.rfind(f.zeile, 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_EQ(out, "");
    }
  }
  EXPECT_TRUE(fs::is_empty(base)) << "nothing written";
}

TEST_F(HostStart, InstalledOneHundredAndFiftyCharactersDeep) {
  fs::path dir = base;
  while (dir.string().size() < 150) dir /= "Programme und Daten";
  installieren(dir);
  const std::map<std::string, std::string> env = {{"ZENTRIX_SOUND", "none"}, {"ZENTRIX_GRAPHICS", "text"}};
  {
    Terminal t;
    t.start((dir / "zen-trix.exe").string(), {}, env, dir.string());
    bis_zum_menu(t);
    // Help from the current directory.
    t.send("\x1b[21~");  // F10
    ASSERT_TRUE(t.wait_row(25, "Du befindest dich im Filemenu.")) << t.screen_text();
    t.send("\x1bOP");  // F1
    // The viewer with the topic's page, not a message that the help is missing.
    EXPECT_TRUE(t.wait_text("Bild↓=Nächste   Bild↑=Vorherige")) << t.screen_text();
    EXPECT_NE(t.row_text(4).find("─ File ─"), std::string::npos) << t.screen_text();
    t.send("\x1b");
    t.wait_taken();
    ASSERT_TRUE(t.wait_gone("Bild↓=Nächste")) << t.screen_text();
    t.send("\x1b");
    t.wait_taken();
    // The test writes its scratch files through the current directory's DOS path.
    waehlen(t, 't', 't');
    ASSERT_TRUE(t.wait_text("<─┘=Eingabe", 2 * e2e::kWaitMs)) << t.screen_text();
    t.send("\r");
    ASSERT_TRUE(t.wait_gone("<─┘=Eingabe")) << t.screen_text();
    EXPECT_EQ(lesen(dir / "hd1.gew"), "####\r\n");
    EXPECT_EQ(lesen(dir / "hd2.gew"), "####\r\n");
    beenden(t);
  }
  // The block appended at the start and filled at the end.
  EXPECT_TRUE(lesen(dir / "zen-trix.exe") == ohne_block + block(50, 0, 1000, 200, 1));
  EXPECT_EQ(temporaere(dir), 0);
  // Nothing changed: the next run leaves the program as it is.
  ino_t vorher = inode(dir / "zen-trix.exe");
  Terminal t;
  t.start((dir / "zen-trix.exe").string(), {}, env, dir.string());
  bis_zum_menu(t);
  beenden(t);
  EXPECT_EQ(inode(dir / "zen-trix.exe"), vorher);
}

TEST_F(HostStart, TheProgramOutsideEveryDriveKeepsItsSettings) {
  // C: is the data folder, the start directory gets a drive of its own
  // (rooted at "woanders"): no drive holds the program.
  installieren(base / "programm");
  fs::create_directories(base / "daten");
  fs::create_directories(base / "woanders" / "arbeit");
  Terminal t;
  t.start((base / "programm" / "zen-trix.exe").string(), {},
          {{"ZENTRIX_SOUND", "none"}, {"ZENTRIX_DRIVES", "C=" + (base / "daten").string()}},
          (base / "woanders" / "arbeit").string());
  bis_zum_menu(t);
  beenden(t);
  EXPECT_TRUE(lesen(base / "programm" / "zen-trix.exe") == ohne_block + block(50, 0, 1000, 200, 1));
}

TEST_F(HostStart, NoTemporaryFileOutlivesASignalOrTheNextStart) {
  fs::copy_file(e2e::prog("halfwrite"), base / "halfwrite");
  // Started from another folder: the file it writes is there, not beside it.
  const fs::path hier = base / "arbeit";
  fs::create_directories(hier);
  for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig);
    std::ofstream(hier / "data.txt", std::ios::binary | std::ios::trunc) << "alt\r\n";
    Terminal t;
    t.start((base / "halfwrite").string(), {"warte"}, {}, hier.string());
    ASSERT_TRUE(t.wait_text("geschrieben")) << t.screen_text();
    EXPECT_EQ(temporaere(hier), 1);
    t.signal(sig);
    EXPECT_EQ(t.wait_exit(), 128 + sig);
    EXPECT_EQ(lesen(hier / "data.txt"), "alt\r\n");
    if (sig != SIGKILL) {
      EXPECT_EQ(temporaere(hier), 0);
      continue;
    }
    // A kill leaves it; the next start from there removes it once it is old.
    ASSERT_EQ(temporaere(hier), 1);
    for (auto& e : fs::directory_iterator(hier))
      if (e.path().filename().string().rfind(".zentrix-", 0) == 0)
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(2));
    Terminal t2;
    t2.start((base / "halfwrite").string(), {}, {}, hier.string());
    ASSERT_TRUE(t2.wait_text("bereit")) << t2.screen_text();
    EXPECT_EQ(temporaere(hier), 0);
    t2.send("x");
    EXPECT_EQ(t2.wait_exit(), 0);
  }
}

}  // namespace
#endif
