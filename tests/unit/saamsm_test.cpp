/*
 * Exercises the MSM mouse calls against the driver simulated in plat, first without a driver, then
 * with its presence decided by the environment, and otherwise with one present. Mouse input enters
 * through plat::mouse_report and is taken in by plat::poll or by MSMGETPOSITION. The results are
 * read back through the MSM calls, plat::mouse_state and the pointer overlay. Hiding, masks and
 * ratio are driver state shared by these calls, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"

class SaaMsm : public InputTest {};

TEST_F(SaaMsm, WithoutDriverEverythingIsANoOp) {
  start(false);
  EXPECT_EQ(MSMINIT(), 0);
  EXPECT_FALSE(BOMAUSDA_G);
  EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AUS);
  MSMCURSORON();
  // Even after a switch-on the answer stays MSM_WAR_AUS, so no shown state is remembered without a
  // driver.
  EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AUS);
  // Three different values other than zero, so that an output written by mistake shows, even if it
  // is only cleared.
  uint16_t b = 7, x = 8, y = 9;
  MSMGETPOSITION(b, x, y);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 9);
  EXPECT_FALSE(MSMTREIBERSICHERN());
  EXPECT_FALSE(MSMTREIBERRESTORE());
  EXPECT_FALSE(plat::pointer_overlay().visible);
}

TEST_F(SaaMsm, SettingAndTerminalDecideWhetherThereIsADriver) {
  struct Case {
    const char* mouse;
    const char* term;
    const char* sty;   // GNU screen's session
    const char* tmux;
    int buttons;
  } cases[] = {{nullptr, "xterm-256color", nullptr, nullptr, 2},
               {"off", "xterm-256color", nullptr, nullptr, 0},
               {nullptr, "dumb", nullptr, nullptr, 0},
               {nullptr, "linux", nullptr, nullptr, 0},
               // GNU screen holds a lone Esc while mouse reports are on.
               {nullptr, "screen", nullptr, nullptr, 0},
               {nullptr, "screen.xterm-256color", nullptr, nullptr, 0},
               {nullptr, "xterm-256color", "1234.pts-0.host", nullptr, 0},
               {nullptr, "screen-256color", "1234.pts-0.host", "/tmp/tmux-0/default,1,0", 0},
               {"on", "screen", nullptr, nullptr, 2},
               {"on", "xterm-256color", "1234.pts-0.host", nullptr, 2},
               // tmux says screen as well.
               {nullptr, "screen-256color", nullptr, "/tmp/tmux-0/default,1,0", 2}};
  // The variables belong to the whole test process and are put back at the end. The flag keeps an
  // unset variable apart from one that is set but empty.
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  } saved[] = {{"TERM", false, {}}, {"STY", false, {}}, {"TMUX", false, {}}};
  for (Saved& v : saved)
    if (const char* e = getenv(v.name)) v.had = true, v.value = e;
  // setenv takes no null value, so null stands for removing the variable.
  auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.sty ? " STY" : "") + (c.tmux ? " TMUX" : "") +
                 (c.mouse ? std::string(" ZENTRIX_MOUSE=") + c.mouse : ""));
    set("ZENTRIX_MOUSE", c.mouse);
    set("TERM", c.term);
    set("STY", c.sty);
    set("TMUX", c.tmux);
    // Comes after all four variables are set, because the answers below must follow from this
    // case's environment and not from the previous one.
    plat::mouse_driver_reset();
    EXPECT_EQ(plat::mouse_reset(), c.buttons);
    // The start sequence for the terminal is empty exactly when no buttons are reported, so a
    // terminal without a driver is never asked for mouse reports.
    EXPECT_EQ(plat::mouse_terminal_start().empty(), c.buttons == 0);
  }
  unsetenv("ZENTRIX_MOUSE");
  for (const Saved& v : saved) set(v.name, v.had ? v.value.c_str() : nullptr);
}

TEST_F(SaaMsm, PointerIsHiddenAfterInitAndTheSwitchIsNoCounter) {
  EXPECT_TRUE(BOMAUSDA_G);
  EXPECT_EQ(MSMINIT(), 2);  // once only: the first answer again
  EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AUS);
  MSMCURSORON();
  EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AN);
  EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AUS);
  // A counting driver would stand at minus one after two hides and one show, and the pointer would
  // stay hidden.
  MSMCURSORON();  // hidden twice, shown once: shown
  plat::mouse_report(4, 4, 0);
  plat::poll();
  EXPECT_TRUE(plat::pointer_overlay().visible);
}

TEST_F(SaaMsm, PointerIsDrawnOnlyOnceTheTerminalReportedTheMouse) {
  MSMCURSORON();
  EXPECT_FALSE(plat::pointer_overlay().visible);
  plat::mouse_report(12, 3, 0);
  plat::poll();
  // The masks are set after the last poll and still appear in the overlay, without a new mouse
  // report.
  MSMSETSOFTCURSOR(0x4000, 0xFF02);
  plat::PointerOverlay o = plat::pointer_overlay();
  EXPECT_TRUE(o.visible);
  EXPECT_EQ(o.column, 12);
  EXPECT_EQ(o.row, 3);
  EXPECT_EQ(o.screen_mask, 0x4000);
  EXPECT_EQ(o.pointer_mask, 0xFF02);
  MSMCURSOROFF();
  EXPECT_FALSE(plat::pointer_overlay().visible);
}

// Cells count from 1 and each axis is clamped by itself: 200, 0 becomes 80, 1, and -3, 12 becomes
// 1, 12.
TEST_F(SaaMsm, PositionsAreTextCellsAndClamped) {
  struct Case {
    int col, row;
    uint16_t want_col, want_row;
  } cases[] = {{1, 1, 1, 1}, {80, 25, 80, 25}, {81, 30, 80, 25}, {200, 0, 80, 1}, {-3, 12, 1, 12}};
  for (const Case& c : cases) {
    plat::mouse_report(c.col, c.row, MSM_R_DOWN | 4);
    uint16_t b = 0, x = 0, y = 0;
    MSMGETPOSITION(b, x, y);
    EXPECT_EQ(x, c.want_col) << c.col;
    EXPECT_EQ(y, c.want_row) << c.row;
    EXPECT_EQ(b, MSM_R_DOWN | 4);  // higher bits as the driver gives them
  }
  // The driver's own grid: 639, 199 is the last cell.
  uint16_t b = 0, x = 0, y = 0;
  plat::mouse_report(80, 25, 0);
  plat::poll();
  // This call gives the driver's units, eight to a cell and counted from 0. Dividing by 8 and
  // adding 1 gives the text cell: 639 / 8 + 1 = 80 and 199 / 8 + 1 = 25.
  plat::mouse_position(b, x, y);
  EXPECT_EQ(x / 8 + 1, 80);
  EXPECT_EQ(y / 8 + 1, 25);
}

TEST_F(SaaMsm, RatioIsRecordedAndStateSavedAndRestored) {
  MSMSETRATIO(15, 30);
  EXPECT_EQ(plat::mouse_state().ratio_h, 15);
  EXPECT_EQ(plat::mouse_state().ratio_v, 30);
  EXPECT_FALSE(MSMTREIBERRESTORE());  // nothing saved yet
  MSMSETSOFTCURSOR(0x4000, 0xFF02);
  ASSERT_TRUE(MSMTREIBERSICHERN());
  // Ratio and masks are changed after saving, otherwise a restore that does nothing would pass as
  // well.
  MSMSETRATIO(1, 2);
  MSMSETSOFTCURSOR(0xFFFF, 0x7700);
  plat::mouse_report(7, 8, 0);
  plat::poll();
  EXPECT_TRUE(MSMTREIBERRESTORE());
  EXPECT_EQ(plat::mouse_state().ratio_h, 15);
  EXPECT_EQ(plat::mouse_state().screen_mask, 0x4000);
  EXPECT_EQ(plat::mouse_state().x, 6 * 8);  // where the mouse is now stays
  EXPECT_EQ(plat::pointer_overlay().column, 7);
  EXPECT_FALSE(MSMTREIBERRESTORE());  // the buffer is gone
}
