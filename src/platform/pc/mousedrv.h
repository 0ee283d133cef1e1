// The mouse driver of the platform (interrupt 33h), fed by the terminal's
// mouse reports: SGR 1006 with all-motion tracking, the older 1000/X10 and
// 1015 encodings as fallback.  Positions are on the 640 x 200 text-mode grid,
// 8 x 8 pixels to a cell.  With ZENTRIX_MOUSE=off, a terminal that sends no
// mouse reports, or under GNU screen without ZENTRIX_MOUSE=on, there is no
// driver and reset answers 0.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What the renderer draws on top of the page: the software text pointer,
// (cell AND screen mask) XOR pointer mask, only while it is shown.
struct PointerOverlay {
  bool visible = false;
  int column = 1, row = 1;  // 1-based text cell
  uint16_t screen_mask = 0xFFFF, pointer_mask = 0x7700;
};
PointerOverlay pointer_overlay();

// Driver functions.
int mouse_reset();                                         // 00h: buttons, 0 = no driver
void mouse_show();                                         // 01h
void mouse_hide();                                         // 02h
void mouse_position(uint16_t& buttons, uint16_t& x, uint16_t& y);  // 03h, pixels
void mouse_text_pointer(uint16_t kind, uint16_t screen_mask, uint16_t pointer_mask);  // 0Ah
void mouse_ratio(uint16_t horizontal, uint16_t vertical);  // 0Fh
uint16_t mouse_state_size();                               // 15h
void mouse_save_state(uint8_t* buffer);                    // 16h
void mouse_restore_state(const uint8_t* buffer);           // 17h

// What the driver holds, for the tests and the settings dialog's slider.
struct MouseState {
  bool present = false;
  int pointer_counter = -1;  // shown at 0
  bool reported = false;     // the terminal has sent a report
  // What the position query answers: the queued reports one after another.
  uint16_t x = 320, y = 96, buttons = 0;
  // Where the pointer is drawn: always the newest report, asked for or not.
  uint16_t pointer_x = 320, pointer_y = 96;
  uint16_t kind = 0, screen_mask = 0x77FF, pointer_mask = 0x7700;
  uint16_t ratio_h = 8, ratio_v = 16;
};
const MouseState& mouse_state();

// A mouse report from the terminal: 1-based cell, buttons as driver bits.
// The pointer moves to it at once.  For the position query reports queue up
// so that each change of the buttons is seen by one query (a quick click that
// arrives whole between two polls is not lost); moves with the same buttons
// merge into the newest.
void mouse_report(int column, int row, uint16_t buttons);
// Hands the next queued report to the driver once the last one was asked for;
// called by the pump.
void mouse_apply_reports();

// Whether the terminal gets asked for mouse reports at all (setting, TERM).
bool mouse_wanted();
// Escape sequences the terminal backend writes at start and end.
std::string mouse_terminal_start();
std::string mouse_terminal_end();

// Back to the state of a fresh process: whether there is a driver follows the
// settings, or, for a test, what wanted says whatever the settings say.
void mouse_driver_reset(std::optional<bool> wanted = std::nullopt);

}  // namespace plat
