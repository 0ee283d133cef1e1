// The main program in a terminal, installed in a folder of its own and
// brought through its start to the menu bar.
#pragma once
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace e2e {

// Alt with a title's hotkey, then an item's hotkey: a choice in the menus.
inline void waehlen(Terminal& t, char titel, char eintrag) {
  EXPECT_TRUE(t.choose(titel, eintrag)) << "Alt+" << titel << "\n" << t.screen_text();
}
// A message box that shows text, closed with Enter.
inline void antwort(Terminal& t, std::string_view text, int ms = kWaitMs) {
  EXPECT_TRUE(t.confirm(text, ms)) << text << "\n" << t.screen_text();
}
// The menu bar on row 1 shows the title.
inline void leiste(Terminal& t, std::string_view titel) {
  ASSERT_TRUE(t.wait_row(1, titel)) << titel << "\n" << t.screen_text();
}
// Enter on a start, then typing at once, as a user does who does not wait
// for the program: the keys follow when the program took the choice (it
// switches its mouse reports off then), a few microseconds after Enter,
// long before a typist's next key.
inline void starten_und_tippen(Terminal& t, std::string_view enter, std::string_view zeile) {
  const std::size_t ab = t.output().size();
  t.send(enter);
  ASSERT_TRUE(t.wait_for([&] { return t.output().find("\x1b[?1000l", ab) != std::string::npos; }))
      << t.screen_text();
  t.send(zeile);
}

// From the intro through the welcome window and both hints to the menu bar,
// on a Terminal or anything read and typed into as one.
template <class T>
void zum_menu(T& t) {
  ASSERT_TRUE(t.wait_text("╔════╗")) << t.screen_text();
  t.send("x");
  for (const char* text : {"Drück auf RETURN.", "Geh zuerst zum Menüpunkt Test",
                           "Wenn Du deine Festplatte auswuchtest"}) {
    ASSERT_TRUE(t.wait_text(text)) << text << "\n" << t.screen_text();
    t.send("\r");
  }
  ASSERT_TRUE(t.wait_text(" F10 oder ALT : Menu")) << t.screen_text();
}

class Programm : public ::testing::Test {
 protected:
  // A fresh folder with the program, started there with tones off and the
  // settings env, through the intro, the welcome window and both hints.
  // A shell command given as vorher (a ulimit) runs first in the same process;
  // a command given as huelle (a multiplexer) runs the program.
  void starten(std::map<std::string, std::string> env = {}, const std::string& vorher = {},
               std::vector<std::string> huelle = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zpXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    std::filesystem::copy_file(ZENTRIX_EXE, dir / "zen-trix.exe");
    env.emplace("ZENTRIX_SOUND", "none");
    const std::string exe = (dir / "zen-trix.exe").string();
    if (!huelle.empty()) {
      std::string was = huelle.front();
      huelle.erase(huelle.begin());
      huelle.push_back(exe);
      t.start(was, huelle, env, dir.string());
    } else if (vorher.empty()) {
      t.start(exe, {}, env, dir.string());
    } else {
      t.start("/bin/sh", {"-c", vorher + " && exec \"$0\"", exe}, env, dir.string());
    }
    zum_menu(t);
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  Terminal t;
};

}  // namespace e2e
#endif
