#include "platform/pc/console.h"

#include <cstdio>

#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/speaker.h"
#include "platform/pc/video.h"

namespace plat::crt {

uint8_t TEXTATTR = 0x07;
uint16_t WINDMIN = 0x0000;
uint16_t WINDMAX = 0x184F;
uint16_t LASTMODE = CO80;

namespace {

int pending_scan = -1;  // READKEY's second half of an extended key

int min_x() { return WINDMIN & 0xFF; }
int min_y() { return WINDMIN >> 8; }
int max_x() { return WINDMAX & 0xFF; }
int max_y() { return WINDMAX >> 8; }
int screen_cols() { return video_get_mode().columns; }
int screen_rows() { return peekb(bda::kRows) + 1; }

// The cursor of the displayed page, 0-based on the screen.
struct Pos {
  int x, y;
};
Pos cursor() {
  CursorInfo c = video_get_cursor(video_get_mode().page);
  return {c.col, c.row};
}
void set_cursor(Pos p) { video_set_cursor(video_get_mode().page, uint8_t(p.y), uint8_t(p.x)); }

void line_feed(Pos& p) {
  if (p.y < max_y()) {
    ++p.y;
  } else {
    video_scroll_up(1, TEXTATTR, uint8_t(min_y()), uint8_t(min_x()), uint8_t(max_y()),
                    uint8_t(max_x()));
  }
}

void put(Pos& p, uint8_t ch) {
  switch (ch) {
    case 7:
      sound_on(800);
      delay_ms(100);
      sound_off();
      return;
    case 8:
      if (p.x > min_x()) --p.x;
      return;
    case 10:
      line_feed(p);
      return;
    case 13:
      p.x = min_x();
      return;
    default: {
      uint32_t a = text_page_address(video_get_mode().page) + uint32_t(p.y * screen_cols() + p.x) * 2;
      pokew(a, uint16_t(TEXTATTR << 8 | ch));
      if (++p.x > max_x()) {
        p.x = min_x();
        line_feed(p);
      }
    }
  }
}

void out(std::string_view text, int width) {
  Pos p = cursor();
  for (int pad = width - int(text.size()); pad > 0; --pad) put(p, ' ');
  for (char c : text) put(p, uint8_t(c));
  set_cursor(p);
}

}  // namespace

void reset_console() {
  TEXTATTR = 0x07;
  WINDMIN = 0;
  WINDMAX = uint16_t((screen_rows() - 1) << 8 | (screen_cols() - 1));
  LASTMODE = video_get_mode().mode;
  pending_scan = -1;
}

void CLRSCR() {
  video_scroll_up(0, TEXTATTR, uint8_t(min_y()), uint8_t(min_x()), uint8_t(max_y()),
                  uint8_t(max_x()));
  set_cursor({min_x(), min_y()});
}

void CLREOL() {
  Pos p = cursor();
  uint32_t a = text_page_address(video_get_mode().page) + uint32_t(p.y * screen_cols()) * 2;
  for (int x = p.x; x <= max_x(); ++x) pokew(a + uint32_t(x) * 2, uint16_t(TEXTATTR << 8 | ' '));
}

void GOTOXY(int x, int y) {
  if (x < 1 || y < 1 || x - 1 + min_x() > max_x() || y - 1 + min_y() > max_y()) return;
  set_cursor({x - 1 + min_x(), y - 1 + min_y()});
}

int WHEREX() { return cursor().x - min_x() + 1; }
int WHEREY() { return cursor().y - min_y() + 1; }

void WINDOW(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > screen_cols() || y2 > screen_rows()) return;
  WINDMIN = uint16_t((y1 - 1) << 8 | (x1 - 1));
  WINDMAX = uint16_t((y2 - 1) << 8 | (x2 - 1));
  GOTOXY(1, 1);
}

void TEXTMODE(uint16_t mode) {
  video_set_mode(uint8_t(mode & 0x7F));
  uint16_t last = uint16_t(mode & 0x7F);
  reset_console();
  LASTMODE = last;
}

void TEXTCOLOR(uint8_t colour) { TEXTATTR = uint8_t((TEXTATTR & 0x70) | (colour & 0x8F)); }
void TEXTBACKGROUND(uint8_t colour) { TEXTATTR = uint8_t((TEXTATTR & 0x8F) | ((colour & 7) << 4)); }

void WRITE(std::string_view text, int width) { out(text, width); }
void WRITE(char c, int width) { out(std::string_view(&c, 1), width); }

void write_integer(long long v, int width) { out(std::to_string(v), width); }

std::string real_text(double v, int width, int decimals) {
  char buf[400];
  if (decimals < 0) {
    if (width < 0) width = 17;
    int frac = width - 7;
    if (frac < 1) frac = 1;
    if (frac > 10) frac = 10;
    std::snprintf(buf, sizeof buf, "%s%.*E", v < 0 ? "" : " ", frac, v);
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", decimals > 60 ? 60 : decimals, v);
  }
  std::string s = buf;
  if (width > int(s.size())) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

void WRITE(double v, int width, int decimals) { out(real_text(v, width, decimals), 0); }

void WRITELN() { out("\r\n", 0); }
void WRITELN(std::string_view text, int width) {
  out(text, width);
  WRITELN();
}

uint8_t READKEY() {
  if (pending_scan >= 0) {
    uint8_t s = uint8_t(pending_scan);
    pending_scan = -1;
    return s;
  }
  while (!key_waiting()) poll();
  uint16_t k = pop_key();
  uint8_t ch = uint8_t(k), scan = uint8_t(k >> 8);
  if (ch == 0 || (ch == 0xE0 && scan != 0)) {
    pending_scan = scan;
    return 0;
  }
  return ch;
}

bool KEYPRESSED() {
  if (pending_scan >= 0) return true;
  poll();
  return key_waiting();
}

std::string READLN(std::size_t max) {
  std::string line;
  for (;;) {
    uint8_t c = READKEY();
    if (c == 0) {
      READKEY();  // extended keys do not edit the line
    } else if (c == 13) {
      WRITELN();
      return line;
    } else if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        out("\b \b", 0);
      }
    } else if (c >= 32 && line.size() < max) {
      line += char(c);
      out(std::string_view(reinterpret_cast<const char*>(&c), 1), 0);
    }
  }
}

void DELAY(unsigned ms) { delay_ms(ms); }
void SOUND(unsigned hz) { sound_on(hz); }
void NOSOUND() { sound_off(); }

}  // namespace plat::crt
