// The DOS shell in a terminal: what the interpreter is handed, which
// interpreter starts, and the terminal when it ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "harness.h"
#include "restored.h"

namespace fs = std::filesystem;
using e2e::Terminal;

namespace {

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zxXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    // Prints a line and waits for one, so that the test can look.
    std::ofstream(dir / "shell.sh") << "#!/bin/sh\necho \"Hallo aus der Shell $#\"\nread x\n";
    ::chmod((dir / "shell.sh").c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

// The picture the program leaves on its screen when it hands the terminal
// over: everything written before it leaves the alternate screen.
std::unique_ptr<e2e::Screen> uebergeben(const Terminal& t, std::size_t ab) {
  std::size_t ende = t.output().find("\x1b[?1049l", ab);
  if (ende == std::string::npos) return nullptr;
  auto s = std::make_unique<e2e::Screen>();
  s->feed(std::string_view(t.output()).substr(0, ende));
  return s;
}

struct Fall {
  const char* attribut;
  std::map<std::string, std::string> env;
};

TEST_F(Shell, TheInterpreterGetsABlankScreenAndTheTerminalAndGivesThemBack) {
  const Fall faelle[] = {
      {"0", {{"COMSPEC", "SHELL.SH"}}},
      {"1", {{"COMSPEC", "SHELL.SH"}}},
      // Without COMSPEC on the host, DOS names the host's shell.
      {"0", {{"COMSPEC", ""}, {"SHELL", (dir / "shell.sh").string()}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.attribut);
    SCOPED_TRACE(f.env.begin()->second);
    Terminal t;
    t.start(e2e::prog("shell"), {f.attribut}, f.env, dir.string());
    ASSERT_TRUE(t.wait_text("Geben Sie EXIT ein, um zu SHELL zurückzukehren")) << t.screen_text();
    const std::size_t ab = t.output().size();
    t.send("\r");
    ASSERT_TRUE(t.wait_for([&] { return !t.alt_screen() && t.screen_text().find("Hallo aus der Shell 0") != std::string::npos; }))
        << t.screen_text();
    // The child has the terminal as a shell expects it.
    EXPECT_TRUE(t.tty_modes().c_lflag & ICANON);
    EXPECT_TRUE(t.tty_modes().c_lflag & ECHO);
    const auto bild = uebergeben(t, ab);
    ASSERT_TRUE(bild);
    int leer = 0;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) leer += bild->cell(c, r).ch == U' ' && bild->cell(c, r).bg == 0;
    EXPECT_EQ(leer, 2000);
    t.send("\r");
    ASSERT_TRUE(t.wait_text("Zurück")) << t.screen_text();
    EXPECT_TRUE(t.alt_screen());
    EXPECT_EQ(t.row_text(1).rfind("Hintergrund▒▒▒", 0), 0u) << t.row_text(1);
    EXPECT_EQ(t.screen_text().find("Fehlernummer"), std::string::npos);
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
    e2e::expect_restored(t);
  }
}

TEST_F(Shell, AnInterpreterThatCannotStartIsReportedAndTheTerminalIsOurs) {
  fs::create_directory(dir / "ordner");
  const std::pair<const char*, const char*> faelle[] = {{"FEHLT.EXE", "2"}, {"ORDNER", "5"}};
  for (const auto& [comspec, nummer] : faelle) {
    SCOPED_TRACE(comspec);
    Terminal t;
    t.start(e2e::prog("shell"), {"0"}, {{"COMSPEC", comspec}}, dir.string());
    ASSERT_TRUE(t.wait_text("DOS-Shell")) << t.screen_text();
    t.send("\r");
    ASSERT_TRUE(t.wait_text(std::string("Fehlernummer    : ") + nummer)) << t.screen_text();
    EXPECT_TRUE(t.alt_screen());
    t.send("\r");
    ASSERT_TRUE(t.wait_text("Zurück")) << t.screen_text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
    e2e::expect_restored(t);
  }
}

}  // namespace
