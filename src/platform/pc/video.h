// The video BIOS (interrupt 10h) on the BIOS data area and the display memory
// of the memory image.  Rows and columns are 0-based, as the BIOS counts.
#pragma once
#include <cstdint>

namespace plat {

// 00h: sets the mode; bit 7 of mode keeps the display memory as it is.
void video_set_mode(uint8_t mode);
// 01h: cursor start and stop line; start bit 5 hides the cursor.
void video_set_cursor_shape(uint8_t start, uint8_t stop);
// 02h: cursor position of a display page.
void video_set_cursor(uint8_t page, uint8_t row, uint8_t col);

struct CursorInfo {
  uint8_t row, col, start, stop;
};
// 03h: position of a page's cursor and the cursor shape.
CursorInfo video_get_cursor(uint8_t page);
// 05h: the displayed page.
void video_select_page(uint8_t page);

// 06h / 07h: scrolls the rectangle (inclusive corners) of the displayed page
// up or down by lines, filling with blanks in attr; 0 lines blanks it all.
void video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right);
void video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right);

struct VideoMode {
  uint8_t mode, columns, page;
};
// 0Fh: the mode, the columns and the displayed page.
VideoMode video_get_mode();

// A text mode (0..3, 7), as opposed to the graphics modes.
bool video_text_mode(uint8_t mode);

}  // namespace plat
