/*
 * Runs the showcase program in a terminal of the harness and checks the cells it shows, the bytes
 * it sends, the terminal modes and the exit code. Tests that need the finished picture go through
 * start_showcase, which returns once the key prompt is on the screen. From there a key leads to
 * the regular end with exit code 3, while a signal, a new size or a setting takes another path.
 * expect_restored follows the end of the program, and also the moment a child takes over the
 * terminal.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "harness.h"
#include "platform/cp437.h"
#include "restored.h"

using e2e::Terminal;
using e2e::expect_restored;

namespace {

const std::string kShowcase = e2e::prog("showcase");

// The prompt is the last text the program writes before it waits for a key. A failed ASSERT_TRUE
// leaves this helper only: the test is marked as failed, but the caller goes on with its next
// line.
void start_showcase(Terminal& t, const std::map<std::string, std::string>& env = {}) {
  t.start(kShowcase, {}, env);
  ASSERT_TRUE(t.wait_text("Taste?")) << t.screen_text();
}


}  // namespace

TEST(Terminal, ShowsFramesUmlautsGlyphsAndColours) {
  Terminal t;
  start_showcase(t);
  EXPECT_TRUE(t.alt_screen());
  EXPECT_EQ(t.row_text(1), "╔════════════════════════════╗");
  EXPECT_EQ(t.row_text(3), "║ Grüße: äöüÄÖÜß             ║");
  EXPECT_EQ(t.row_text(5), "╚════════════════════════════╝");
  // Yellow (14) on blue (1) is bright yellow on blue in ANSI order.
  e2e::Cell corner = t.cell(1, 1);
  // DOS counts blue as 1 and red as 4, ANSI the other way round: 14 = 8+4+2 becomes 8+1+2 = 11,
  // and background 1 becomes 4.
  EXPECT_EQ(corner.fg, 11);
  EXPECT_EQ(corner.bg, 4);
  // The text starts in column 3 and "Grüße: " takes seven cells, so the ä stands in column 10.
  e2e::Cell umlaut = t.cell(10, 3);
  EXPECT_EQ(umlaut.ch, U'ä');
  EXPECT_EQ(umlaut.fg, 15);
  EXPECT_EQ(umlaut.bg, 4);
  // The glyphs are poked at cell 7 * 80 + k - 1, which is row 8, column k. Their attribute 4Eh is
  // yellow on red, so 14 becomes 11 and 4 becomes 1.
  for (int k = 1; k <= 31; ++k) {
    e2e::Cell g = t.cell(k, 8);
    EXPECT_EQ(g.ch, plat::kCp437ToUnicode[k]) << k;
    EXPECT_EQ(g.fg, 11) << k;
    EXPECT_EQ(g.bg, 1) << k;  // red
  }
  e2e::Cell blink = t.cell(1, 10);
  EXPECT_EQ(blink.ch, U'B');
  EXPECT_TRUE(blink.blink);
  EXPECT_EQ(blink.fg, 10);
  EXPECT_EQ(blink.bg, 0);
  // The number is right-aligned in five cells. With the blank after the question mark the line has
  // 5 + 5 + 8 = 18 characters, which puts the cursor in column 19.
  EXPECT_EQ(t.row_text(12), "Zahl:   42 Taste?");
  // The cursor comes last in the update.
  EXPECT_TRUE(t.wait_for([&] { return t.cursor().col == 19 && t.cursor().row == 12; }))
      << t.cursor().col << "," << t.cursor().row;
  EXPECT_TRUE(t.cursor().visible);
}

TEST(Terminal, EndRestoresTheTerminalAndLeavesTheLastScreenVisible) {
  Terminal t;
  start_showcase(t);
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 3);
  expect_restored(t);
  // The alternate screen has been left by now, so what is found here stands on the normal screen.
  std::string screen = t.screen_text();
  EXPECT_NE(screen.find("Fertig: x"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║ Grüße: äöüÄÖÜß"), std::string::npos) << screen;
  // The colours come along to the normal screen.
  EXPECT_EQ(t.cell(1, 1).bg, 4);
}

TEST(Terminal, BrightBackgroundAndTrueColourBySetting) {
  Terminal t;
  start_showcase(t, {{"COLORTERM", "truecolor"}, {"ZENTRIX_BLINK", "bright"}});
  e2e::Cell corner = t.cell(1, 1);
  EXPECT_EQ(corner.fg_rgb, 0xFFFF55);
  EXPECT_EQ(corner.bg_rgb, 0x0000AA);
  // The attribute is 8Ah. With this setting its top bit belongs to the background, giving 10 on 8
  // instead of a blinking 10 on 0.
  e2e::Cell blink = t.cell(1, 10);
  EXPECT_FALSE(blink.blink);
  EXPECT_EQ(blink.bg_rgb, 0x555555);  // background 8: dark grey
  EXPECT_EQ(blink.fg_rgb, 0x55FF55);
}

TEST(Terminal, LinuxConsoleShowsBrightAsBold) {
  Terminal t;
  start_showcase(t, {{"TERM", "linux"}});
  // The intensity bit of colour 14 goes into bold here, which leaves 3 of the 11 seen elsewhere.
  e2e::Cell corner = t.cell(1, 1);
  EXPECT_EQ(corner.fg, 3);
  EXPECT_TRUE(corner.bold);
  EXPECT_EQ(corner.bg, 4);
}

TEST(Terminal, CrashesAbortsAndExceptionsRestoreTheTerminal) {
  struct Case {
    const char* arg;
    int exit;
    const char* says;
  } cases[] = {{"absturz", 128 + SIGSEGV, ""},
               {"abbruch", 128 + SIGABRT, ""},
               {"ausnahme", 1, "showcase: interner Fehler: Versuch"}};
  for (const Case& c : cases) {
    Terminal t;
    // No key is sent, because the program fails before it reads one. A fatal signal is expected as
    // 128 plus its number, an exception as 1 with its text.
    t.start(kShowcase, {c.arg});
    EXPECT_EQ(t.wait_exit(), c.exit) << c.arg;
    expect_restored(t);
    EXPECT_NE(t.screen_text().find(c.says), std::string::npos) << t.screen_text();
  }
}

TEST(Terminal, MonochromeAdapterBySetting) {
  Terminal t;
  start_showcase(t, {{"ZENTRIX_MONO", "1"}});
  // The program writes to the monochrome display memory; 1Eh is bright on black there.
  e2e::Cell corner = t.cell(1, 1);
  EXPECT_EQ(corner.ch, U'╔');
  EXPECT_EQ(corner.fg, 15);
  EXPECT_EQ(corner.bg, 0);
  EXPECT_EQ(t.cell(1, 12).fg, 7);
}

TEST(Terminal, SignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Terminal t;
    start_showcase(t);
    t.signal(sig);
    EXPECT_EQ(t.wait_exit(), 128 + sig) << sig;
    expect_restored(t);
  }
}

TEST(Terminal, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  Terminal t;
  start_showcase(t);
  t.resize(60, 20);
  t.signal(SIGWINCH);
  ASSERT_TRUE(t.wait_text("mindestens 80 × 25")) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("Taste?"), std::string::npos);
  t.resize(100, 30);
  t.signal(SIGWINCH);
  ASSERT_TRUE(t.wait_text("Taste?")) << t.screen_text();
  // Five rows are to spare now, yet the picture still begins on row 1.
  EXPECT_EQ(t.row_text(1), "╔════════════════════════════╗");
}

// A size read again on SIGCONT that makes no sense gives the notice or the
// picture, and the program goes on.
TEST(Terminal, NonsenseSizesOnContinueAreSurvived) {
  Terminal t;
  start_showcase(t);
  for (int size : {0, 10000}) {
    t.report_size(size, size);
    t.signal(SIGCONT);
    // Gives the program time to read the odd size; without the pause the good one could replace it
    // unseen.
    t.pump(300);
    t.report_size(80, 25);
    t.signal(SIGCONT);
    ASSERT_TRUE(t.wait_for([&] { return t.row_text(3) == "║ Grüße: äöüÄÖÜß             ║"; }))
        << size << "\n" << t.screen_text();
  }
  t.send("y");
  EXPECT_EQ(t.wait_exit(), 3);
  expect_restored(t);
}

TEST(Terminal, SuspendAndResumeRepaintEverything) {
  Terminal t;
  start_showcase(t);
  // Searches start here, so that sequences from the program's start do not count.
  size_t before = t.output().size();
  t.send("\x1a");  // Ctrl-Z
  // SIGCONT has to wait until the program has given up the screen, or there would be nothing to
  // resume from.
  ASSERT_TRUE(t.wait_for([&] { return t.output().find("\x1b[?1049l", before) != std::string::npos; }));
  t.signal(SIGCONT);
  // Back on the alternate screen, the program draws everything anew.
  auto redrawn = [&] {
    // Each search begins where the one before matched: screen left, screen entered, text drawn.
    // The text from the first drawing lies earlier and cannot satisfy it.
    size_t left = t.output().find("\x1b[?1049l", before);
    size_t back = t.output().find("\x1b[?1049h", left);
    return back != std::string::npos && t.output().find("Grüße", back) != std::string::npos;
  };
  ASSERT_TRUE(t.wait_for(redrawn)) << t.output().substr(before);
  EXPECT_TRUE(t.alt_screen());
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(3) == "║ Grüße: äöüÄÖÜß             ║"; }))
      << t.row_text(3);
  EXPECT_EQ(t.screen_text().find("Fertig"), std::string::npos);  // Ctrl-Z is no key
  t.send("y");
  EXPECT_EQ(t.wait_exit(), 3);
  expect_restored(t);
}

TEST(Terminal, AChildGetsTheNormalScreenInCookedModeAndThePictureComesBack) {
  Terminal t;
  t.start(kShowcase, {"kind"});
  ASSERT_TRUE(t.wait_text("Kindprogramm läuft")) << t.screen_text();
  EXPECT_FALSE(t.alt_screen());
  // The program still runs here; a child must find the same terminal as after the end.
  expect_restored(t);
  t.send("fertig\r");
  ASSERT_TRUE(t.wait_for([&] { return t.alt_screen() && t.screen_text().find("Taste?") != std::string::npos; }));
  EXPECT_EQ(t.row_text(3), "║ Grüße: äöüÄÖÜß             ║");
  // Line mode is off again, so the single key below arrives without Enter.
  EXPECT_EQ(t.tty_modes().c_lflag & ICANON, 0u);
  t.send("z");
  EXPECT_EQ(t.wait_exit(), 3);
  expect_restored(t);
}

TEST(Terminal, WithoutAUsableTerminalOneLineAndAFailure) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* says;
  } cases[] = {{{{"TERM", "dumb"}}, "TERM"}, {{{"TERM", ""}}, "TERM"}};
  for (auto& c : cases) {
    Terminal t;
    t.start(kShowcase, {}, c.env);
    EXPECT_EQ(t.wait_exit(), 1);
    // Only the message, no screen control at all.
    EXPECT_NE(t.output().find(c.says), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << t.output();
  }
  std::string err;
  // TERM is usable this time, so the complaint must be about the missing terminal.
  EXPECT_EQ(e2e::run_detached(kShowcase, {{"TERM", "xterm"}}, err), 1);
  EXPECT_NE(err.find("/dev/tty"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
