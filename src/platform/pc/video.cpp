/*
 * Carries out the video calls by reading and writing the BIOS data area and the text cells,
 * keeping no state of its own. video_set_mode lays down the columns, last row and page size that
 * scrolling and page selection read back later. Both scroll directions share one routine, which
 * works on the active page and takes a signed line count.
 */
#include "platform/pc/video.h"

#include "platform/host.h"
#include "platform/memory.h"

namespace plat {

namespace {

uint8_t active_page() { return peekb(bda::kActivePage) & 7; }
uint8_t columns() { return uint8_t(peekw(bda::kColumns)); }
uint8_t last_row() { return peekb(bda::kRows); }

uint32_t cell_address(uint8_t page, uint8_t row, uint8_t col) {
  // Each cell is two bytes: at 80 columns, row 1, column 2 lies (80 + 2) * 2 = 164 bytes into the
  // page.
  return text_page_address(page) + (uint32_t(row) * columns() + col) * 2;
}

// Moves rows of the rectangle by lines (up when positive) and blanks what is
// left open; BIOS clamps the rectangle to the screen.
void scroll(int lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  uint8_t cols = columns();
  if (right >= cols) right = uint8_t(cols - 1);
  if (bottom > last_row()) bottom = last_row();
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A count of 0 or one that moves every row out becomes the full height, which takes the blanking
  // branch below.
  if (lines == 0 || lines >= height || -lines >= height) lines = height;  // blank all
  uint8_t page = active_page();
  int width = right - left + 1;
  auto copy_row = [&](int to, int from) {
    for (int c = 0; c < width; ++c)
      pokew(cell_address(page, uint8_t(to), uint8_t(left + c)),
            peekw(cell_address(page, uint8_t(from), uint8_t(left + c))));
  };
  auto blank_row = [&](int r) {
    for (int c = 0; c < width; ++c)
      pokew(cell_address(page, uint8_t(r), uint8_t(left + c)), uint16_t(attr << 8 | ' '));
  };
  int n = lines < 0 ? -lines : lines;
  if (n >= height) {
    for (int r = top; r <= bottom; ++r) blank_row(r);
  } else if (lines > 0) {
    // Goes from the top so that each source row is read before it is overwritten. For rows 0 to 4
    // and n = 2, rows 2, 3, 4 land on 0, 1, 2, then 3 and 4 are blanked.
    for (int r = top; r + n <= bottom; ++r) copy_row(r, r + n);
    for (int r = bottom - n + 1; r <= bottom; ++r) blank_row(r);
  } else {
    // Downward the order is reversed for the same reason: rows 2, 1, 0 land on 4, 3, 2, then 0 and
    // 1 are blanked.
    for (int r = bottom; r - n >= top; --r) copy_row(r, r - n);
    for (int r = top; r < top + n; ++r) blank_row(r);
  }
}

}  // namespace

bool video_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

void video_set_mode(uint8_t mode) {
  bool keep = mode & 0x80;
  // The keep flag must be taken off before the mode number is stored and compared.
  mode &= 0x7F;
  pokeb(bda::kVideoMode, mode);
  bool wide = !(mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13);
  pokew(bda::kColumns, wide ? 80 : 40);
  pokeb(bda::kRows, 24);
  pokew(bda::kPageSize, wide ? 4096 : 2048);
  pokew(bda::kPageStart, 0);
  pokeb(bda::kActivePage, 0);
  pokew(bda::kCrtcBase, mode == 7 ? 0x3B4 : 0x3D4);
  for (int p = 0; p < 8; ++p) pokew(bda::kCursorPos + 2 * p, 0);
  pokeb(bda::kCursorStart, mode == 7 ? 11 : 6);
  pokeb(bda::kCursorEnd, mode == 7 ? 12 : 7);
  // Blank cells are 0x0720, a space with attribute 7; graphics modes leave the memory untouched.
  if (!keep && video_text_mode(mode)) {
    uint32_t base = text_page_address(0);
    for (int p = 0; p < kTextPages; ++p)
      for (uint32_t i = 0; i < kTextPageBytes; i += 2) pokew(base + p * kTextPageBytes + i, 0x0720);
  }
  redraw_display();
}

void video_set_cursor_shape(uint8_t start, uint8_t stop) {
  pokeb(bda::kCursorStart, start);
  pokeb(bda::kCursorEnd, stop);
}

void video_set_cursor(uint8_t page, uint8_t row, uint8_t col) {
  // Column in the low byte and row in the high one, so row 5, column 10 reads as the word 0x050A.
  pokeb(bda::kCursorPos + 2 * (page & 7), col);
  pokeb(bda::kCursorPos + 2 * (page & 7) + 1, row);
}

CursorInfo video_get_cursor(uint8_t page) {
  return {peekb(bda::kCursorPos + 2 * (page & 7) + 1), peekb(bda::kCursorPos + 2 * (page & 7)),
          peekb(bda::kCursorStart), peekb(bda::kCursorEnd)};
}

void video_select_page(uint8_t page) {
  page &= 7;
  pokeb(bda::kActivePage, page);
  // The start offset follows the page size of the current mode: page 2 begins at 8192 with 80
  // columns, at 4096 with 40.
  pokew(bda::kPageStart, uint16_t(page * peekw(bda::kPageSize)));
}

void video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
  scroll(lines, attr, top, left, bottom, right);
}

void video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right) {
  // A negative count means down to scroll; 0 still blanks the rectangle.
  scroll(lines ? -int(lines) : 0, attr, top, left, bottom, right);
}

VideoMode video_get_mode() {
  return {peekb(bda::kVideoMode), uint8_t(peekw(bda::kColumns)), active_page()};
}

}  // namespace plat
