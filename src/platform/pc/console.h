// The console of the run-time: text at the cursor in the current attribute,
// confined to a window that scrolls, keys, delays, tones and the text mode.
// Coordinates are 1-based and relative to the window, as the program sees them.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::crt {

// The attribute of console text; light grey on black at start.
extern uint8_t TEXTATTR;
// Window corners, 0-based, column in the low byte and row in the high byte.
extern uint16_t WINDMIN, WINDMAX;
// The text mode the program started in.
extern uint16_t LASTMODE;

inline constexpr uint16_t BW80 = 2, CO80 = 3, MONO = 7;

void CLRSCR();
void CLREOL();
void GOTOXY(int x, int y);
int WHEREX();
int WHEREY();
void WINDOW(int x1, int y1, int x2, int y2);
void TEXTMODE(uint16_t mode);
void TEXTCOLOR(uint8_t colour);
void TEXTBACKGROUND(uint8_t colour);

// Text output; a field width pads on the left with blanks, a wider text
// takes the room it needs.  Control characters 7, 8, 10 and 13 act.
void WRITE(std::string_view text, int width = 0);
void WRITE(char c, int width = 0);
void write_integer(long long v, int width);
template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>)
void WRITE(T v, int width = 0) {
  write_integer(static_cast<long long>(v), width);
}
// Without decimals a real is written in the floating form (" 1.0000000000E+02",
// 17 characters unless the width says otherwise); with decimals as fixed point.
void WRITE(double v, int width = -1, int decimals = -1);
void WRITELN();
void WRITELN(std::string_view text, int width = 0);

// The real-number texts that WRITE produces.
std::string real_text(double v, int width = -1, int decimals = -1);

// A line typed with echo at the cursor, ended by Enter, at most max characters
// (Backspace takes one back).  The line end is echoed.
std::string READLN(std::size_t max = 255);
// Waits for a key: its character, or 0 and on the next call the scan code.
uint8_t READKEY();
bool KEYPRESSED();
void DELAY(unsigned ms);
void SOUND(unsigned hz);
void NOSOUND();

// Back to the state of a program's start: full-screen window, attribute 7.
void reset_console();

}  // namespace plat::crt
