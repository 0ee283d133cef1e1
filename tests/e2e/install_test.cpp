// Installing as a user does: `make install` with the command zentrix on the
// PATH and the manual page, the program started through the command from
// another folder (its help, launcher table, settings and stale temporary
// files found beside its target), `make uninstall`, what install refuses, and --help and
// --version of both programs.
#if defined(ZENTRIX_EXE) && defined(KEHRIX_EXE)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../unit/hostfaults.h"
#include "dateien.h"
#include "harness.h"
#include "programm.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;
using e2e::block;
using e2e::expect_restored;
using e2e::lesen;

namespace {

const std::string kSource = ZENTRIX_SOURCE_DIR;
const std::string kBuild = ZENTRIX_BINARY_DIR;
using e2e::inhalt;
using e2e::kShipped;
// Every file under dir with its bytes, links as what they point to.
std::map<std::string, std::string> baum(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) out[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) out[name] = lesen(e.path());
    else out[name] = "/";
  }
  return out;
}

// The names ZENTRIX_... in text; with quoted, only those that open a string
// literal (what the program looks up).
std::set<std::string> variablen(const std::string& text, bool quoted = false) {
  std::set<std::string> out;
  const std::string stem = "ZENTRIX_";
  for (std::size_t p = text.find(stem); p != std::string::npos; p = text.find(stem, p + 1)) {
    if (quoted && (p == 0 || text[p - 1] != '"')) continue;
    std::size_t e = p + stem.size();
    while (e < text.size() && (std::isupper(static_cast<unsigned char>(text[e])) ||
                               std::isdigit(static_cast<unsigned char>(text[e])) || text[e] == '_'))
      ++e;
    if (e > p + stem.size()) out.insert(text.substr(p, e - p));
  }
  return out;
}

// Whether the ELF file still holds a symbol table or debug information.
bool unstripped(const fs::path& exe) {
  std::string out, err;
  e2e::run_detached("/usr/bin/readelf", {"-S", "-W", exe.string()}, {}, {}, out, err);
  return out.find(".symtab") != std::string::npos || out.find(".debug_") != std::string::npos;
}

class Einrichtung : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zeXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    prefix = root / "share";
    rired = prefix / "rired";
    bin = root / "bin";
    man = root / "man";
    anderswo = root / "anderswo";
    fs::create_directories(anderswo);
  }
  void TearDown() override { fs::remove_all(root); }

  std::vector<std::string> ziele(const fs::path& p, const fs::path& b, const fs::path& m) const {
    return {"PREFIX=" + p.string(), "BINDIR=" + b.string(), "MANDIR=" + m.string()};
  }
  // `make install` as a user types it (it only finds nothing left to build).
  int make_install(std::string& out, std::string& err) {
    std::vector<std::string> args = {"-s", "-C", kSource, "install", "BUILD=" + kBuild};
    for (auto& z : ziele(prefix, bin, man)) args.push_back(z);
    return e2e::run_detached("/usr/bin/make", args, umgebung(), root.string(), out, err);
  }
  // What `make install` runs once it has built, with other folders.
  int skript(const fs::path& p, const fs::path& b, const fs::path& m, std::string& err) {
    std::string out;
    return e2e::run_detached("/bin/sh",
                             {kSource + "/tools/install-dir.sh", "--update", kBuild, (p / "rired").string(),
                              b.string(), m.string()},
                             umgebung(), root.string(), out, err);
  }
  std::map<std::string, std::string> umgebung() const {
    // make passes on the jobs of a make that runs the tests; this one is the user's.
    return {{"MAKEFLAGS", ""}, {"MAKELEVEL", ""}, {"MFLAGS", ""}, {"PATH", bin.string() + ":/usr/bin:/bin"}};
  }
  // `make uninstall` in a terminal, answered with antwort.
  void make_uninstall(const std::string& antwort) {
    Terminal t;
    std::vector<std::string> args = {"-s", "-C", kSource, "uninstall"};
    for (auto& z : ziele(prefix, bin, man)) args.push_back(z);
    auto env = umgebung();
    env["ZENTRIX_SOUND"] = "none";
    t.start("/usr/bin/make", args, env, root.string());
    ASSERT_TRUE(t.wait_text("Soll ich ZENTRIX wirklich von der Platte löschen? j,n")) << t.screen_text();
    t.send(antwort + "\r");
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
  }

  fs::path root, prefix, rired, bin, man, anderswo;
};

}  // namespace

TEST_F(Einrichtung, MakeInstallMakesACommandOnThePathAndUninstallTakesItAway) {
  std::string out, err;
  ASSERT_EQ(make_install(out, err), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(inhalt(rired), kShipped);
  ASSERT_TRUE(fs::is_symlink(bin / "zentrix"));
  EXPECT_EQ(fs::read_symlink(bin / "zentrix"), rired / "zen-trix.exe");
  EXPECT_EQ(inhalt(bin), std::set<std::string>{"zentrix"});
  EXPECT_TRUE(lesen(man / "man1" / "zentrix.1") == lesen(kSource + "/man/zentrix.1"));
  // Stripped, with the delivered block after the stripping.
  for (const char* f : {"zen-trix.exe", "kehrix.exe"}) EXPECT_FALSE(unstripped(rired / f)) << f;
  EXPECT_TRUE(unstripped(ZENTRIX_EXE)) << "the build keeps what a debugger needs";
  const std::string exe = lesen(rired / "zen-trix.exe");
  EXPECT_TRUE(exe.substr(exe.size() - 34) == block(50, 0, 1000, 200, 1));
  EXPECT_LT(exe.size(), lesen(ZENTRIX_EXE).size());

  // What a killed run left beside the program, a minute old and more.
  const fs::path liegen = rired / ".zentrix-Ab12Cd";
  std::ofstream(liegen) << "halb";
  utimbuf alt{std::time(nullptr) - 300, std::time(nullptr) - 300};
  ::utime(liegen.c_str(), &alt);

  // `zentrix` typed in another folder: the PATH finds the link.
  {
    Terminal t;
    auto env = umgebung();
    env["ZENTRIX_SOUND"] = "none";
    t.start("/bin/sh", {"-c", "exec zentrix"}, env, anderswo.string());
    ASSERT_NO_FATAL_FAILURE(e2e::zum_menu(t));
    EXPECT_FALSE(fs::exists(liegen));
    // The help is found beside the program.
    t.send("\x1b[21~");  // F10
    t.wait_taken();
    t.send("\x1bOP");  // F1
    EXPECT_TRUE(t.wait_text("File (Hauptmenü)")) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("nicht gefunden"), std::string::npos) << t.screen_text();
    t.send("\r");
    EXPECT_TRUE(t.wait_gone("File (Hauptmenü)")) << t.screen_text();
    t.send("\x1b");
    t.wait_taken();
    // The launcher table goes beside the program.
    e2e::waehlen(t, 'f', 'e');
    e2e::leiste(t, "Anzeigeformat");
    e2e::waehlen(t, 'a', 'h');
    e2e::leiste(t, "Options");
    EXPECT_TRUE(t.wait_for([&] { return fs::exists(rired / "hdob.cnf"); }));
    // The current directory is the one it was started in.
    e2e::waehlen(t, 't', 'd');
    std::string dos = "Directory C:";
    for (char c : anderswo.string()) dos += c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(t.wait_text(dos + "\\*.*")) << t.screen_text();
    ASSERT_TRUE(t.wait_text("Welches Laufwerk")) << t.screen_text();
    t.send("\r");
    EXPECT_TRUE(t.wait_gone("Directory")) << t.screen_text();
    // A changed setting is stored in the installed program.
    e2e::waehlen(t, 'o', 'f');
    ASSERT_TRUE(t.wait_text("Farbpalette wählen")) << t.screen_text();
    t.send("w\r");
    ASSERT_TRUE(t.wait_gone("Farbpalette wählen"));
    e2e::waehlen(t, 'f', 'q');
    EXPECT_EQ(t.wait_exit(), 0);
    expect_restored(t);
  }
  const std::string danach = lesen(rired / "zen-trix.exe");
  EXPECT_TRUE(danach.substr(danach.size() - 34) == block(50, 1, 1000, 200, 1));
  EXPECT_TRUE(fs::is_symlink(bin / "zentrix"));
  EXPECT_EQ(inhalt(bin), std::set<std::string>{"zentrix"});
  for (const char* f : {"hdob.cnf", "zen-trix.exe", "zentrix"}) EXPECT_FALSE(fs::exists(anderswo / f)) << f;

  // An update keeps the settings and the launcher table.
  const std::string tabelle = lesen(rired / "hdob.cnf");
  ASSERT_EQ(skript(prefix, bin, man, err), 0) << err;
  EXPECT_TRUE(lesen(rired / "zen-trix.exe") == danach);
  EXPECT_TRUE(lesen(rired / "hdob.cnf") == tabelle);

  // Answered with n, everything stays; with j, the installation goes and
  // then the command and the manual page.
  make_uninstall("n");
  EXPECT_TRUE(fs::exists(rired / "zen-trix.exe"));
  EXPECT_TRUE(fs::is_symlink(bin / "zentrix"));
  EXPECT_TRUE(fs::exists(man / "man1" / "zentrix.1"));
  make_uninstall("j");
  EXPECT_FALSE(fs::exists(rired));
  EXPECT_EQ(inhalt(prefix), std::set<std::string>{});
  EXPECT_EQ(inhalt(bin), std::set<std::string>{});
  EXPECT_EQ(inhalt(man / "man1"), std::set<std::string>{});
}

// Whatever install refuses, it says so, and leaves an installation there as
// it was and nothing half made beside it.
TEST_F(Einrichtung, InstallRefusesWhatItCannotUseAndHalfInstallsNothing) {
  std::string err;
  ASSERT_EQ(skript(prefix, bin, man, err), 0) << err;
  // The user's settings and data in the installation.
  std::string exe = lesen(rired / "zen-trix.exe");
  exe.replace(exe.size() - 34, 34, block(15, 3, 440, 100, 0));
  std::ofstream(rired / "zen-trix.exe", std::ios::binary | std::ios::trunc) << exe;
  std::ofstream(rired / "kubax.dat", std::ios::binary) << std::string(352, 'k');
  std::ofstream(rired / "hdob.cnf", std::ios::binary) << std::string(10773, 'o');
  const auto vorher = baum(root);

  const fs::path datei = root / "datei";
  std::ofstream(datei) << "kein Ordner";
  struct Fall {
    const char* name;
    fs::path prefix, bin, man;
    const char* meldung;
  } faelle[] = {
      {"BINDIR below a file", prefix, datei / "bin", man, "BINDIR"},
      {"MANDIR below a file", prefix, bin, datei / "man", "MANDIR"},
      {"BINDIR a file", prefix, datei, man, "not a folder"},
      {"the installation folder a file", datei.parent_path() / "x", bin, man, "not a folder"},
  };
  fs::create_directories(root / "x");
  std::ofstream(root / "x" / "rired") << "eine Datei";
  const auto mit_x = baum(root);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    err.clear();
    EXPECT_NE(skript(f.prefix, f.bin, f.man, err), 0);
    EXPECT_NE(err.find(f.meldung), std::string::npos) << err;
    EXPECT_NE(err.find("nothing installed"), std::string::npos) << err;
    EXPECT_EQ(baum(root), mit_x);
  }
  fs::remove_all(root / "x");
  fs::remove(datei);
  EXPECT_EQ(baum(root), vorher);

  // A full disk.
  {
    testutil::SmallMount klein("tmpfs", "size=64k");
    if (klein.mounted()) {
      err.clear();
      EXPECT_NE(skript(klein.path(), bin, man, err), 0);
      EXPECT_NE(err.find("nothing installed"), std::string::npos) << err;
      EXPECT_EQ(baum(klein.path()), (std::map<std::string, std::string>{}));
      EXPECT_EQ(baum(root), vorher);
    }
  }

  // Folders the user may not write into: root may write anywhere, so there
  // a plain user owns everything but the one folder.
  const std::pair<std::string, fs::path> gesperrt[] = {{"BINDIR", bin}, {"MANDIR", man / "man1"}, {"rired", rired}};
  for (auto& [name, ordner] : gesperrt) {
    SCOPED_TRACE(name);
    const bool als_root = ::geteuid() == 0;
    auto besitzer = [&](uid_t u) {
      ::lchown(root.c_str(), u, u);
      for (auto& e : fs::recursive_directory_iterator(root)) ::lchown(e.path().c_str(), u, u);
    };
    if (als_root) {
      besitzer(testutil::kNobody);
      ::chown(ordner.c_str(), 0, 0);
    } else {
      fs::permissions(ordner, fs::perms::owner_write, fs::perm_options::remove);
    }
    auto ergebnis = testutil::as_plain_user([&, o = ordner.string()] {
      std::string e;
      int rc = skript(prefix, bin, man, e);
      return std::vector<int>{rc, e.find(o + " is not writable; nothing installed") != std::string::npos};
    });
    if (als_root) besitzer(0);
    else fs::permissions(ordner, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(ergebnis.has_value());
    EXPECT_NE((*ergebnis)[0], 0);
    EXPECT_TRUE((*ergebnis)[1]);
    EXPECT_EQ(baum(root), vorher);
  }

  // A zentrix of the user's own: kept, said so, the rest installed.
  fs::remove(bin / "zentrix");
  std::ofstream(bin / "zentrix") << "#!/bin/sh\necho mein eigenes\n";
  std::ofstream(man / "man1" / "zentrix.1") << "alt";
  err.clear();
  EXPECT_EQ(skript(prefix, bin, man, err), 0) << err;
  EXPECT_NE(err.find(bin.string() + "/zentrix is there and is not a link to zen-trix.exe; it is kept"), std::string::npos)
      << err;
  EXPECT_FALSE(fs::is_symlink(bin / "zentrix"));
  EXPECT_TRUE(lesen(bin / "zentrix") == "#!/bin/sh\necho mein eigenes\n");
  EXPECT_TRUE(lesen(man / "man1" / "zentrix.1") == lesen(kSource + "/man/zentrix.1"));
  EXPECT_TRUE(lesen(rired / "zen-trix.exe") == exe);
  EXPECT_EQ(lesen(rired / "kubax.dat"), std::string(352, 'k'));
}

// Both programs answer --help and --version on stdout and end, with or
// without a terminal, and touch none; a later argument is no option.
TEST(Aufruf, HelpAndVersionNeedNoTerminalAndTouchNone) {
  struct Fall {
    const char* exe;
    const char* arg;
    std::vector<std::string> zeilen;  // what the answer must hold
  } faelle[] = {
      {ZENTRIX_EXE, "--help",
       {"Aufruf: zentrix [APRIL | --help | --version]\n", "Einstellungen (Umgebungsvariablen):\n",
        "hdob.cnf neben zen-trix.exe", "Beenden: im Menü File > Quit (Alt+F, dann Q)"}},
      {ZENTRIX_EXE, "--version", {"Zentrix 1.0\n"}},
      {KEHRIX_EXE, "--help",
       {"Aufruf: kehrix.exe [--help | --version]\n", "\"Soll ich ZENTRIX wirklich von der Platte löschen? j,n\""}},
      {KEHRIX_EXE, "--version", {"kehrix (Zentrix) 1.0\n"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.exe) + " " + f.arg);
    std::string out, err;
    EXPECT_EQ(e2e::run_detached(f.exe, {f.arg}, {{"TERM", "xterm"}}, {}, out, err), 0) << err;
    EXPECT_EQ(err, "");
    for (const std::string& z : f.zeilen) EXPECT_NE(out.find(z), std::string::npos) << out;
    if (std::string(f.arg) == "--version") {
      EXPECT_EQ(out, f.zeilen[0]);
    }
    // In a terminal: the same text, nothing written to the terminal itself.
    Terminal t;
    t.start(f.exe, {f.arg});
    EXPECT_EQ(t.wait_exit(), 0);
    std::string wie_gesendet;
    for (char c : out) wie_gesendet += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(t.output(), wie_gesendet);
    expect_restored(t);
  }
  Terminal t;
  t.start(ZENTRIX_EXE, {"x", "--help"}, {{"ZENTRIX_SOUND", "none"}}, fs::temp_directory_path().string());
  EXPECT_TRUE(t.wait_text("╔════╗")) << t.screen_text();
  t.signal(SIGTERM);
  t.wait_exit();
}

// The manual page renders without a warning, and the settings it lists are
// those the README lists, --help names and the program reads.
TEST(Handbuch, RendersCleanlyAndListsTheSettingsTheProgramReads) {
  const std::string seite = kSource + "/man/zentrix.1";
  std::string out, err;
  EXPECT_EQ(e2e::run_detached("/usr/bin/man", {"--warnings", "-l", seite},
                              {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}, {"LANG", "C.UTF-8"}}, {},
                              out, err),
            0);
  EXPECT_EQ(err, "");
  for (const char* teil : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"})
    EXPECT_NE(out.find("\n" + std::string(teil) + "\n"), std::string::npos) << teil;
  for (const char* datei : {"hdob.cnf", "kubax.dat", "hd0.gew", "hd4.gew", "rired.hlp", "options block"})
    EXPECT_NE(lesen(seite).find(datei), std::string::npos) << datei;

  std::string quellen;
  for (auto& e : fs::recursive_directory_iterator(kSource + "/src"))
    if (e.is_regular_file()) quellen += lesen(e.path());
  const std::set<std::string> gelesen = variablen(quellen, true);
  EXPECT_GE(gelesen.size(), 10u);
  EXPECT_EQ(variablen(lesen(seite)), gelesen);
  EXPECT_EQ(variablen(lesen(kSource + "/README.md")), gelesen);
  std::string hilfe;
  e2e::run_detached(ZENTRIX_EXE, {"--help"}, {}, {}, hilfe, err);
  EXPECT_EQ(variablen(hilfe), gelesen);
}

#endif
