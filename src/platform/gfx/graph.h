// The graphics library: a VGA adapter with 640 x 200 (four pages), 640 x 350
// (two pages) or 640 x 480 (one page) in 16 colours, and the drawing
// operations the chart uses.  Pages are shown in the terminal through gfxout.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/gfxout.h"

namespace plat {

// Drivers and modes.
inline constexpr int16_t DETECT = 0;
inline constexpr int16_t VGA = 9;
inline constexpr int16_t VGALO = 0;   // 640 x 200, 4 pages
inline constexpr int16_t VGAMED = 1;  // 640 x 350, 2 pages
inline constexpr int16_t VGAHI = 2;   // 640 x 480, 1 page

// Results of GRAPHRESULT.
inline constexpr int16_t GROK = 0;
inline constexpr int16_t GRNOINITGRAPH = -1;
inline constexpr int16_t GRNOTDETECTED = -2;
inline constexpr int16_t GRINVALIDDRIVER = -4;
inline constexpr int16_t GRERROR = -11;
inline constexpr int16_t GRINVALIDMODE = -10;
inline constexpr int16_t GRFONTNOTFOUND = -8;
inline constexpr int16_t GRINVALIDFONT = -13;

inline constexpr uint16_t DEFAULTFONT = 0;
inline constexpr uint16_t HORIZDIR = 0;
inline constexpr uint16_t VERTDIR = 1;

// The driver images held in the program.  This library draws without them,
// so every registration succeeds.
enum class BgiDriverImage { cga, egavga, herc, att, pc3270, ibm8514 };

// A driver number (not negative) for the registered image.
int16_t REGISTERBGIDRIVER(BgiDriverImage image);
// DETECT chooses VGA with its best mode (VGAHI).  On failure GRAPHDRIVER holds
// the error code (GRNOTDETECTED when the terminal is to show no graphics).
void INITGRAPH(int16_t& GRAPHDRIVER, int16_t& GRAPHMODE, std::string_view path);
// The result of the last operation that can fail; reading it resets it.
int16_t GRAPHRESULT();
void SETGRAPHMODE(int16_t mode);
void SETVISUALPAGE(uint16_t page);
void SETACTIVEPAGE(uint16_t page);
void CLEARVIEWPORT();
void CLEARDEVICE();
void OUTTEXT(std::string_view text);
void OUTTEXTXY(int16_t x, int16_t y, std::string_view text);
void SETTEXTSTYLE(uint16_t font, uint16_t direction, uint16_t charsize);
void LINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void BAR3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top);
void CLOSEGRAPH();

// The library's state as the adapter holds it (tests, the memory of the pages).
namespace graph {
bool up();
int width();
int height();
int pages();
int visual_page();
int active_page();
uint8_t pixel(int page, int x, int y);
const std::vector<GfxText>& texts(int page);
GfxFrame frame(int page);
// Shows the visible page when something was drawn on it since it was last
// shown; true when it wrote.  While graphics mode is up the pump calls this
// instead of the text renderer.
bool present();
}  // namespace graph

}  // namespace plat
