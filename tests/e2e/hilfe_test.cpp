#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "harness.h"

using e2e::Terminal;

namespace {

// The help files the build compiled, beside the test programs' build folder.
std::string hilfe_ordner() {
  return (std::filesystem::path(e2e::prog("hilfe")).parent_path() / ".." / ".." / ".." / "rired")
      .lexically_normal()
      .string();
}

TEST(Hilfe, ViewerPagesThroughTheKeySummaryInARealTerminal) {
  Terminal t;
  t.start(e2e::prog("hilfe"), {"kurztasten"}, {}, hilfe_ordner());
  ASSERT_TRUE(t.wait_text("Bild↓=Nächste")) << t.screen_text();
  EXPECT_TRUE(t.wait_row(22, "Bild↑=Vorherige   <─┘=Eingabe   F1=Hilfe")) << t.row_text(22);
  EXPECT_EQ(t.cell(6, 4).ch, U'┌');
  EXPECT_NE(t.row_text(4).find("─ Menüs ─"), std::string::npos) << t.row_text(4);
  EXPECT_NE(t.row_text(5).find("F10 oder Alt    Menüzeile aktivieren"), std::string::npos);
  EXPECT_EQ(t.cell(8, 5).ch, U' ');
  EXPECT_EQ(t.cell(10, 5).ch, U'F');

  t.send("\x1b[6~");  // Bild↓
  ASSERT_TRUE(t.wait_text("─ Dialoge ─")) << t.screen_text();
  t.send("\x1bOP");  // F1: the key summary of the viewer
  ASSERT_TRUE(t.wait_text("Verwenden Sie folgende Tasten im Hilfefenster:")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Bild↑  vorige Seite ansehen")) << t.screen_text();
  t.send("\r");
  EXPECT_TRUE(t.wait_gone("Verwenden Sie")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("─ Dialoge ─")) << t.screen_text();
  t.send("\r");  // leaves the viewer
  ASSERT_TRUE(t.wait_text("Geschlossen")) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return t.cell(6, 4).ch == U'▒'; })) << "the screen below is back";
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(Hilfe, IndexOpensTheChosenTopic) {
  Terminal t;
  t.start(e2e::prog("hilfe"), {}, {}, hilfe_ordner());
  ASSERT_TRUE(t.wait_text("Index der Hilfsbildschirme")) << t.screen_text();
  EXPECT_TRUE(t.wait_row(10, "Die wichtigsten Tasten von Zentrix")) << t.screen_text();
  t.send("\x1b[B");  // down to the index's own topic
  t.send("\r");
  ASSERT_TRUE(t.wait_text("─ Hilfeindex ─")) << t.screen_text();
  t.send("\r");
  EXPECT_TRUE(t.wait_gone("─ Hilfeindex ─")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Index der Hilfsbildschirme")) << t.screen_text();
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("Geschlossen")) << t.screen_text();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace

namespace {

// A paste into the viewer, which takes no letters: each is refused with the
// warning tone, but the tones do not wait while keys are behind them, so the
// Esc at the end is read at once and nothing of the paste is lost.
TEST(Hilfe, APasteOfTenThousandKeysLeavesTheViewerAtItsEsc) {
  Terminal t;
  t.start(e2e::prog("hilfe"), {"kurztasten"}, {}, hilfe_ordner());
  ASSERT_TRUE(t.wait_text("Bild↓=Nächste")) << t.screen_text();
  size_t before = t.output().size();
  t.send(std::string(10'000, 'x') + "\x1b");
  ASSERT_TRUE(t.wait_text("Geschlossen")) << t.screen_text();
  // One warning tone for the run (a bell for each would have taken 2000 s).
  size_t bells = std::count(t.output().begin() + long(before), t.output().end(), '\a');
  EXPECT_LE(bells, 2u);
  EXPECT_GE(bells, 1u);
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
