/*
 * Checks what reaches the terminal when a graphics page is shown as characters, as sixel or as
 * kitty pictures. Drawing calls fill a page, graph::frame hands it to an encoder, and the tests
 * decode the result or search the bytes that the headless backend recorded. Other tests let a
 * scripted terminal answer the program's questions and look at the rendition and scale chosen from
 * them. Rendition, terminal capabilities, backend and TERM are global state, so the tests set them
 * before INITGRAPH and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "platform/gfx/graph.h"
#include "platform/pc/keyboard.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/renderer.h"
#include "platform/term/terminal.h"

#ifdef ZENTRIX_HAVE_PNG
#include <png.h>
#endif

using namespace plat;
using namespace plat::literals;

namespace {

// One frame of the imbalance chart, with the bar tops given.
void draw_chart_frame(const int (&tops)[12]) {
  CLEARVIEWPORT();
  OUTTEXTXY(0, 0, "  Ich teste die dynamische Unwucht der Festplatte...");
  OUTTEXTXY(0, 16, "  Bitte warten...");
  LINE(550, 20, 550, 250);
  OUTTEXTXY(563, 5, "Yerks/Byte");
  LINE(20, 300, 480, 300);
  for (int j = 0; j <= 23; ++j) {
    LINE(20 * j + 20, 300, 20 * j + 20, 305);
    // Direction 1 turns the degree labels upright; it has to go back to 0 after the loop, or the
    // remaining labels would be vertical too.
    SETTEXTSTYLE(0, 1, 1);
    OUTTEXTXY(20 * j + 25, 310, std::to_string(15 * j));
  }
  SETTEXTSTYLE(0, 0, 1);
  OUTTEXTXY(500, 310, "Sektor in Grad");
  for (int j = 0; j <= 11; ++j) {
    LINE(550, 20 * j + 30, 555, 20 * j + 30);
    OUTTEXTXY(563, 20 * j + 25, std::to_string(110 - 10 * j));
  }
  for (int j = 0; j <= 11; ++j) BAR3D(40 * j + 20, tops[j], 40 * j + 40, 250, 10, true);
}

// A terminal that answers the device attributes request, and each question
// for its size in pixels, as it is told to.
class AnsweringTerminal : public HeadlessBackend {
 public:
  // An empty size stands for a terminal that ignores the size questions.
  explicit AnsweringTerminal(std::string answer, std::string size = {})
      : answer_(std::move(answer)), size_(std::move(size)) {}
  bool headless() const override { return false; }
  // The answers are queued before write returns, so the program finds them as soon as it reads.
  // The size goes first, in the order in which the probe asks. A request is only recognised when
  // it arrives whole in one write.
  void write(std::string_view bytes) override {
    HeadlessBackend::write(bytes);
    if (bytes.find("\x1b[14t") != std::string_view::npos) type(size_);
    if (bytes.find("\x1b[c") != std::string_view::npos) type(answer_);
  }

 private:
  std::string answer_, size_;
};

// Opens a 640 x 350 page on a headless backend with the rendition fixed to text, so that no probe
// takes place. Tests that need another backend close the graphics first and open them again.
class GfxOut : public ::testing::Test {
 protected:
  void SetUp() override {
    term = &install_headless();
    gfx_set_rendition(Rendition::text);
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(driver, mode, "");
    SETGRAPHMODE(VGAMED);
  }
  void TearDown() override { CLOSEGRAPH(); }
  // Not owned; a test that installs another backend must point it there before using it.
  HeadlessBackend* term = nullptr;
};

std::u32string row_text(const std::vector<GfxCell>& cells, int row) {
  std::u32string s;
  for (int c = 0; c < kGfxColumns; ++c) s += cells[row * kGfxColumns + c].ch;
  return s;
}

std::u32string cells_at(const std::vector<GfxCell>& cells, int row, int col, int n) {
  return row_text(cells, row).substr(size_t(col), size_t(n));
}

TEST_F(GfxOut, ChartInCharactersShowsLabelsBarsAndAxes) {
  int tops[12] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
  draw_chart_frame(tops);
  // A cell covers 8 x 14 pixels, as 640 x 350 is spread over 80 x 25 cells. The label "110" at
  // (563, 25) has the centre of its first character at (567, 29), which gives column 70 and row 2.
  auto cells = gfx_text_cells(graph::frame(0));
  // Texts as characters, each under its centre; the labels leave no dots behind.
  EXPECT_EQ(cells_at(cells, 0, 0, 80),
            U"  Ich teste die dynamische Unwucht der Festplatte...                  Yerks/Byte");
  EXPECT_EQ(cells_at(cells, 1, 0, 20), U"  Bitte warten...   ");
  struct Label { int row, col; std::u32string text; };
  for (const Label& l : std::initializer_list<Label>{{2, 70, U"110 "}, {3, 70, U"100 "}, {4, 70, U"90 "},
                                                     {17, 70, U"0 "}, {22, 63, U"Sektor in Grad "}})
    EXPECT_EQ(cells_at(cells, l.row, l.col, int(l.text.size())), l.text) << "row " << l.row;
  EXPECT_EQ(cells[2 * kGfxColumns + 70].colour, 15);
  // Vertical labels read top to bottom from the row below the axis.
  struct Column { int col; std::u32string text; };
  // The label for j stands at x = 20 * j + 25, and its centre 4 pixels further right picks the
  // column: j = 10 gives 229 / 8 = 28 for "150".
  for (const Column& c : std::initializer_list<Column>{{3, U"0  "}, {6, U"15 "}, {28, U"150"}, {61, U"345"}}) {
    std::u32string down;
    for (int r = 22; r < 25; ++r) down += cells[r * kGfxColumns + c.col].ch;
    EXPECT_EQ(down, c.text) << "column " << c.col;
  }
  // Bars as full braille cells between y = 200 and 250 (rows 14 to 17).
  for (int j = 0; j < 12; ++j) {
    // The column lies wholly inside the front: for j = 1 it is 68 / 8 = 8, pixels 64 to 71 of a
    // bar from 60 to 80. Rows 15 and 16 cover y = 210 to 237, so all eight dots are set. Row 12
    // ends at y = 181, above the bar's top edge at 190.
    int col = (40 * j + 28) / 8;
    for (int row = 15; row <= 16; ++row) EXPECT_EQ(cells[row * kGfxColumns + col].ch, U'\u28FF') << j;
    EXPECT_EQ(cells[12 * kGfxColumns + col].ch, U' ') << j;
  }
  // The horizontal axis at y = 300 is the second dot row of row 21; the
  // vertical axis at x = 550 the right dot column of column 68.
  for (int col = 6; col < 60; col += 5) EXPECT_EQ(cells[21 * kGfxColumns + col].ch & 0x12, 0x12u) << col;
  // U+28B8 is the right dot column alone. The ticks start at x = 550 too, but within this cell
  // they only touch its right half, so the exact comparison holds.
  for (int row = 3; row < 17; ++row) EXPECT_EQ(cells[row * kGfxColumns + 68].ch, U'\u28B8') << row;
  EXPECT_EQ(cells[20 * kGfxColumns + 68].ch, U' ');
}

// The Linux console has no braille in its fonts: there the dots are quarters
// drawn with block characters, and bright colours are bold.
TEST_F(GfxOut, BlocksForTheLinuxConsole) {
  LINE(550, 20, 550, 250);
  LINE(20, 300, 480, 300);
  BAR3D(20, 200, 40, 250, 10, true);
  OUTTEXTXY(563, 5, "Yerks/Byte");
  // With quarters a cell has two halves of 7 pixels in height. The line at y = 300 is 6 pixels
  // into row 21 and so fills the upper half; x = 550 is 6 pixels into column 68 and fills the
  // right one.
  auto cells = gfx_text_cells(graph::frame(0), GfxDots::blocks);
  EXPECT_EQ(cells_at(cells, 0, 70, 10), U"Yerks/Byte");
  for (int row = 3; row < 17; ++row) EXPECT_EQ(cells[row * kGfxColumns + 68].ch, U'▐') << row;
  for (int col = 3; col < 60; ++col) EXPECT_EQ(cells[21 * kGfxColumns + col].ch, U'▀') << col;
  EXPECT_EQ(cells_at(cells, 16, 3, 2), U"██");
  TerminalCaps linux_console;
  linux_console.colour = TerminalCaps::Colour::linux8;
  // The capabilities are global and encode_text picks the dots and colours by them, so the
  // defaults return right after the call, before any check.
  set_terminal_caps(linux_console);
  std::string s = encode_text(graph::frame(0));
  set_terminal_caps(TerminalCaps{});
  // These two-byte beginnings cover the whole braille block, U+2800 to U+28FF, in UTF-8.
  for (const char* braille : {"\xE2\xA0", "\xE2\xA1", "\xE2\xA2", "\xE2\xA3"})
    EXPECT_EQ(s.find(braille), std::string::npos);
  EXPECT_NE(s.find("\x1b[0;1;37;40m"), std::string::npos);
  EXPECT_NE(s.find("▐"), std::string::npos);
}

TEST_F(GfxOut, CharactersDrawnOverBecomeDots) {
  OUTTEXTXY(0, 16, "  Bitte warten...");
  // The bar with its side ends at x = 50, while "warten..." starts in column 8 at x = 64 and
  // therefore stays text.
  BAR3D(20, 21, 40, 250, 10, true);  // the top reaches y = 11, over "Bitte"
  auto cells = gfx_text_cells(graph::frame(0));
  std::u32string row = cells_at(cells, 1, 0, 17);
  EXPECT_EQ(row.substr(0, 2), U"  ");
  EXPECT_GE(row[3], U'\u2800');  // the 'i' under the bar's slanted top
  EXPECT_EQ(row.substr(8, 9), U"warten...");
}

TEST_F(GfxOut, TextRenditionWritesEveryRowInUtf8) {
  OUTTEXTXY(0, 0, std::string("Grüße"_cp.view()));
  LINE(0, 100, 639, 100);
  std::string s = encode_text(graph::frame(0));
  for (int r = 1; r <= 25; ++r) EXPECT_NE(s.find("\x1b[" + std::to_string(r) + ";1H"), std::string::npos) << r;
  EXPECT_NE(s.find("\x1b[1;1HGrüße"), std::string::npos);
  EXPECT_NE(s.find("\u2809\u2809\u2809"), std::string::npos);  // ⠉ the line at y = 100
  // "Grüße" takes 7 bytes in UTF-8, since ü and ß need two each.
  EXPECT_EQ(cp437_to_utf8(utf8_to_cp437(s.substr(s.find("Gr"), 7))), "Grüße");
  // A terminal of 60 x 20 gets 20 rows of 60 cells and nothing beyond.
  std::string small = encode_text(graph::frame(0), 60, 20);
  EXPECT_NE(small.find("\x1b[20;1H"), std::string::npos);
  EXPECT_EQ(small.find("\x1b[21;1H"), std::string::npos);
  std::string dots;
  for (int i = 0; i < 60; ++i) dots += "\u2809";
  // The line at y = 100 falls in row 7 counted from 0, which is terminal row 8. Adding 6 skips the
  // position sequence itself, so what is left must be exactly 60 dots, with no colour change in
  // between and no 61st cell.
  size_t row8 = small.find("\x1b[8;1H") + 6;
  EXPECT_EQ(small.substr(row8, small.find("\x1b[9;1H") - row8), dots);
}
}  // namespace

namespace {

// A small page with every colour, an odd height and long runs.
struct TestPage {
  // A height of 13 leaves a last sixel band with a single row in it. Whoever changes w or h must
  // resize px to match.
  int w = 37, h = 13;
  std::vector<uint8_t> px;
  TestPage() {
    px.resize(size_t(w) * h);
    // The left 20 columns are black except for a white row at y = 6, which gives long runs. The 17
    // columns to the right contain all 16 colours in every row.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t(x < 20 ? (y == 6 ? 15 : 0) : (x + 3 * y) % 16);
  }
  // The frame only points into px, so the page must outlive it.
  GfxFrame frame() const { return {w, h, px.data(), {}}; }
};

// Reads a sixel image back into colour numbers through the colours it defines.
std::vector<int> decode_sixel(const std::string& s, int& w, int& h, std::array<uint32_t, 16>& defs) {
  EXPECT_EQ(s.rfind("\x1bP0;1;0q\"1;1;", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  size_t i = s.find('"') + 1;
  auto number = [&] {
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
    return n;
  };
  // Steps over the aspect ratio 1;1 and its separators, which leaves i at the width.
  number(), ++i, number(), ++i;
  w = number(), ++i, h = number();
  // -1 marks a pixel that was never painted; it matches no colour, so a gap in the picture shows
  // up in the comparison.
  std::vector<int> img(size_t(w) * h, -1);
  int x = 0, band = 0, colour = 0;
  while (i < s.size() - 2) {
    char c = s[i++];
    if (c == '#') {
      colour = number();
      // With parameters the colour is defined as well as selected: 2 means RGB in percent. A value
      // of 33 comes back as 33 * 255 / 100 = 84, so some loss is expected and the caller compares
      // with a tolerance.
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(number(), 2);
        uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k) ++i, rgb = rgb << 8 | uint32_t(number() * 255 / 100);
        defs[size_t(colour)] = rgb;
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, where the next colour is laid over the ones
      // before.
      x = 0;
    } else if (c == '-') {
      x = 0, ++band;
    } else {
      int run = 1;
      // After ! comes a count and then the character to repeat.
      if (c == '!') run = number(), c = s[i++];
      EXPECT_GE(c, 63);
      EXPECT_LE(c, 126);
      // A character less 63 is six bits, the lowest being the top pixel: @ sets only the top one,
      // ~ all six.
      for (int r = 0; r < run; ++r, ++x)
        for (int k = 0; k < 6; ++k)
          if ((c - 63) & (1 << k)) {
            EXPECT_LT(x, w);
            EXPECT_LT(band * 6 + k, h);
            // The expectations above do not stop the test, so this check keeps a wrong position
            // from writing outside img.
            if (x < w && band * 6 + k < h) img[size_t(band * 6 + k) * w + x] = colour;
          }
    }
  }
  // 13 rows need (13 + 5) / 6 = 3 bands, so band ends at 2; a band separator after the last band
  // would fail here.
  EXPECT_EQ(band, (h + 5) / 6 - 1);
  return img;
}

TEST(GfxEncode, SixelCarriesEveryPixelInThePalette) {
  TestPage page;
  std::string s = encode_sixel(page.frame());
  int w = 0, h = 0;
  std::array<uint32_t, 16> defs{};
  std::vector<int> img = decode_sixel(s, w, h, defs);
  ASSERT_EQ(w, page.w);
  ASSERT_EQ(h, page.h);
  for (size_t p = 0; p < img.size(); ++p) ASSERT_EQ(img[p], page.px[p]) << "pixel " << p;
  for (int c = 0; c < 16; ++c)  // percentages lose at most one step of 255
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(int(defs[c] >> (8 * k) & 0xFF), int(kGfxPalette[c] >> (8 * k) & 0xFF), 3) << c;
  EXPECT_NE(s.find("!20"), std::string::npos);  // the black run is repeated, not spelt out
}

#ifdef ZENTRIX_HAVE_PNG
// Gives 0xRRGGBB values, comparable with kGfxPalette. On failure the result is empty and w and h
// keep the caller's values, so callers start them at 0 to notice it.
std::vector<uint32_t> decode_png(const void* data, size_t n, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, n)) return {};
  // Must come after the header is read, which fills in the format, and before PNG_IMAGE_SIZE,
  // which computes the buffer from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  w = int(image.width), h = int(image.height);
  std::vector<uint32_t> out(size_t(w) * h);
  for (size_t p = 0; p < out.size(); ++p) out[p] = uint32_t(rgb[3 * p]) << 16 | rgb[3 * p + 1] << 8 | rgb[3 * p + 2];
  return out;
}

std::string base64_decode(const std::string& s) {
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    const char* k = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
    if (c == '=' || !k) continue;
    v = v << 6 | uint32_t(k - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // A byte is ready once 8 bits have gathered, and the rest waits: in "TWE=" the first two
    // characters give 12 bits, of which 8 become M and 4 stay for the next.
    if ((bits += 6) >= 8) out += char(v >> (bits -= 8));
  }
  return out;
}

// A failed ASSERT leaves only this helper, not the test that called it. The size check comes first
// because it also guards the indexing.
void expect_picture(const std::vector<uint32_t>& rgb, const TestPage& page) {
  ASSERT_EQ(rgb.size(), page.px.size());
  for (size_t p = 0; p < rgb.size(); ++p) ASSERT_EQ(rgb[p], kGfxPalette[page.px[p]]) << "pixel " << p;
}

TEST(GfxEncode, PngHoldsThePageInThePaletteColours) {
  TestPage page;
  std::vector<uint8_t> png = encode_png(page.frame());
  int w = 0, h = 0;
  std::vector<uint32_t> rgb = decode_png(png.data(), png.size(), w, h);
  EXPECT_EQ(w, page.w);
  EXPECT_EQ(h, page.h);
  expect_picture(rgb, page);
}

TEST(GfxEncode, KittyTransmitsThePngInChunksInTheTerminalsOwnPixels) {
  TestPage page;
  page.w = 640, page.h = 350;  // big enough for several chunks
  page.px.assign(size_t(page.w) * page.h, 0);
  uint32_t seed = 1;  // noise, so that the picture does not compress into one chunk
  // Bits 16 to 19 are taken because the low bits of such a generator repeat after a short period.
  // The fixed seed gives the same page on every run.
  for (auto& p : page.px) p = uint8_t((seed = seed * 1103515245 + 12345) >> 16 & 15);
  std::string s = encode_kitty(page.frame(), 2);
  std::string payload;
  size_t i = 0;
  int chunks = 0;
  while (i < s.size()) {
    ASSERT_EQ(s.compare(i, 3, "\x1b_G"), 0) << "at " << i;
    size_t semi = s.find(';', i), end = s.find("\x1b\\", i);
    ASSERT_LT(semi, end);
    std::string keys = s.substr(i + 3, semi - i - 3), data = s.substr(semi + 1, end - semi - 1);
    EXPECT_LE(data.size(), 4096u);
    // The final chunk must end the whole output, and only there may the m key be 0.
    bool last = end + 2 == s.size();
    EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
    if (chunks == 0) {
      // Commas around both sides make each key match whole, so i=2 would not be found in i=21. The
      // search is case sensitive, so C=1 does not trip the check for c= below.
      for (const char* k : {"a=T", "f=100", "i=2", "q=2", "C=1"})
        EXPECT_NE(("," + keys + ",").find(std::string(",") + k + ","), std::string::npos) << k;
      // No cell count: the terminal would stretch or shrink the picture to it.
      EXPECT_EQ(keys.find("c="), std::string::npos) << keys;
      EXPECT_EQ(keys.find("r="), std::string::npos) << keys;
    }
    // The chunks are pieces of one base64 stream and are joined before decoding.
    payload += data;
    ++chunks;
    i = end + 2;
  }
  EXPECT_GT(chunks, 1);
  std::string png = base64_decode(payload);
  int w = 0, h = 0;
  expect_picture(decode_png(png.data(), png.size(), w, h), page);
}
#endif

// What each rendition writes around the pages of one chart.
TEST_F(GfxOut, EachRenditionDrawsOverAClearedScreenAndCleansUp) {
  // The fixture has already opened the graphics on its own backend, so they are closed before that
  // backend is replaced.
  CLOSEGRAPH();
  use_backend(std::make_unique<AnsweringTerminal>("\x1b[?62;4c", "\x1b[4;400;640t"));
  term = &static_cast<HeadlessBackend&>(backend());
  struct Case { Rendition r; const char* page; };
  for (const Case& c : std::initializer_list<Case>{{Rendition::text, "\x1b[1;1H"}, {Rendition::sixel, "\x1b[2;1H\x1bP"},
                                                   {Rendition::kitty, "\x1b[2;1H\x1b_Ga=T"}}) {
    gfx_set_rendition(c.r);
    int16_t driver = DETECT, mode = 0;
    INITGRAPH(driver, mode, "");
    SETGRAPHMODE(VGAMED);
    // Drops what opening wrote, so that first holds the output of the page change alone and can be
    // checked from its first byte.
    term->output().clear();
    SETVISUALPAGE(1);
    std::string first = term->output();
    EXPECT_EQ(first.rfind("\x1b[?25l\x1b[0;40m\x1b[H\x1b[2J", 0), 0u) << int(c.r);
    EXPECT_NE(first.find(c.page), std::string::npos) << int(c.r);
    term->output().clear();
    SETVISUALPAGE(0);
    std::string second = term->output();
    // Clearing happens once; the second page is drawn over the first.
    EXPECT_EQ(second.find("\x1b[2J"), std::string::npos) << int(c.r);
    term->output().clear();
    CLOSEGRAPH();
    std::string end = term->output();
    EXPECT_NE(end.find("\x1b[0m\x1b[2J"), std::string::npos) << int(c.r);
    if (c.r == Rendition::kitty) {
      // Each new picture replaces the one before; the last one is taken away at the end.
      EXPECT_NE(first.find(",i=1,"), std::string::npos);
      EXPECT_NE(second.find(",i=2,"), std::string::npos);
      EXPECT_NE(second.find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\"), std::string::npos);
      EXPECT_NE(end.find("\x1b_Ga=d,d=I,q=2,i=2\x1b\\"), std::string::npos);
    }
  }
}

#ifdef ZENTRIX_HAVE_PNG
TEST_F(GfxOut, EveryShownPageIsSavedAsPng) {
  CLOSEGRAPH();
  // The process number keeps test runs at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("zentrix-png-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ::setenv("ZENTRIX_PNG_DIR", dir.c_str(), 1);
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  ::unsetenv("ZENTRIX_PNG_DIR");
  SETGRAPHMODE(VGAMED);
  // The line goes on page 1 while page 0 is in sight, so the first saved file has the line and the
  // second is blank.
  SETACTIVEPAGE(1);
  LINE(0, 100, 639, 100);
  SETVISUALPAGE(1);
  SETVISUALPAGE(0);
  CLOSEGRAPH();
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  // A directory is listed in no particular order; sorting by name puts the page shown first in
  // front.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  std::ifstream in(files[0], std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  std::vector<uint32_t> rgb = decode_png(png.data(), png.size(), w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 350);
  EXPECT_EQ(rgb[100 * 640 + 17], 0xFFFFFFu);
  EXPECT_EQ(rgb[101 * 640 + 17], 0u);
  std::filesystem::remove_all(dir);
}
#endif

TEST(GfxProbe, TheTerminalsAnswerChoosesTheRendition) {
  std::string term_before = setting("TERM");
  ::setenv("TERM", "xterm-256color", 1);
  // An OK to the kitty query wins. Otherwise parameter 4 in the device attributes means sixel, and
  // it must stand alone: the 64 in the fourth case does not count. No answer at all gives text.
  struct Case { const char* answer; Rendition r; };
  for (const Case& c : std::initializer_list<Case>{
           {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", Rendition::kitty},
           {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4;22c", Rendition::sixel},
           {"\x1b[?63;1;2;4;6;9;15;22c", Rendition::sixel},
           {"\x1b[?64;1;2;6;9;15;18;21;22c", Rendition::text},
           {"x\x1b[?1;2c", Rendition::text},
           {"", Rendition::text}}) {
    install_headless();
    use_backend(std::make_unique<AnsweringTerminal>(c.answer));
    // Without a fixed rendition, gfx_rendition has to ask the terminal.
    gfx_set_rendition(std::nullopt);
    EXPECT_EQ(gfx_rendition(), c.r) << c.answer;
    if (c.answer[0] == 'x') {
      input_tick(backend().monotonic_us());
      EXPECT_EQ(pop_key() & 0xFF, 'x');  // a key typed meanwhile is kept
    }
  }
  ::setenv("TERM", "linux", 1);  // the console gets no query
  install_headless();
  // This terminal would claim sixel if asked, so getting text shows that TERM alone decided.
  use_backend(std::make_unique<AnsweringTerminal>("\x1b[?62;4c"));
  gfx_set_rendition(std::nullopt);
  EXPECT_EQ(gfx_rendition(), Rendition::text);
  if (term_before.empty()) ::unsetenv("TERM");
  else ::setenv("TERM", term_before.c_str(), 1);
  gfx_set_rendition(Rendition::text);
}

}  // namespace

namespace {

// The rendition and the size of the terminal's text area come from one probe.
TEST(GfxProbe, TheRenditionAndTheSizeAreOneQuestion) {
  std::string term_before = setting("TERM");
  ::setenv("TERM", "xterm-256color", 1);
  install_headless();
  use_backend(std::make_unique<AnsweringTerminal>("\x1b[?62;4c", "\x1b[4;400;640t"));
  gfx_set_rendition(std::nullopt);
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  SETGRAPHMODE(VGAMED);
  SETVISUALPAGE(0);
  auto& term = static_cast<HeadlessBackend&>(backend());
  // A reference to the live output, so the checks have to run before CLOSEGRAPH adds to it.
  const std::string& s = term.output();
  EXPECT_EQ(gfx_rendition(), Rendition::sixel);
  // The attributes request comes last, so that its answer follows those about the size.
  EXPECT_NE(s.find("\x1b\\\x1b[14t\x1b[16t\x1b[?2;1;0S\x1b[c"), std::string::npos);
  EXPECT_EQ(s.find("\x1b[c"), s.rfind("\x1b[c"));  // asked once
  EXPECT_NE(s.find("\"1;1;640;350"), std::string::npos);  // the picture at the size it told
  CLOSEGRAPH();
  if (term_before.empty()) ::unsetenv("TERM");
  else ::setenv("TERM", term_before.c_str(), 1);
  gfx_set_rendition(Rendition::text);
}

// The page goes up in real pixels by the largest whole factor that fits
// between the first and the last text row; where not even 1:1 fits, or the
// terminal does not tell its size, it is shown in characters.
TEST(GfxProbe, PicturesInRealPixelsByAWholeFactorThatFitsOrInCharacters) {
  struct Case {
    const char* size;  // the terminal's answers about its size in pixels
    int scale;         // 0: characters
  };
  // With 25 rows, 400 pixels make 16 a row and leave 368 between the first and last, enough for
  // 350. At 740 only about 681 are left, too few for 700. The reply ending in t gives the height
  // first, the one ending in S the width.
  const Case cases[] = {
      {"", 0},
      {"\x1b[4;325;480t", 0},
      {"\x1b[4;400;640t", 1},
      {"\x1b[4;500;800t", 1},
      {"\x1b[4;1000;1600t", 2},
      {"\x1b[4;740;1600t", 1},  // two times would reach the last row
      {"\x1b[6;40;20t", 2},     // cells of 20 x 40: 1600 x 1000
      {"\x1b[?2;0;1600;1000S", 2},
      {"\x1b[4;0;99999t", 0},
  };
  for (Rendition r : {Rendition::sixel, Rendition::kitty})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.size) + (r == Rendition::sixel ? " sixel" : " kitty"));
      install_headless();
      use_backend(std::make_unique<AnsweringTerminal>("\x1b[?62;4c", c.size));
      gfx_set_rendition(r);
      int16_t driver = DETECT, mode = 0;
      INITGRAPH(driver, mode, "");
      SETGRAPHMODE(VGAMED);
      BAR3D(20, 200, 40, 250, 10, true);
      auto& term = static_cast<HeadlessBackend&>(backend());
      term.output().clear();
      uint64_t before_us = term.monotonic_us();
      SETVISUALPAGE(0);
      std::string s = term.output();
      EXPECT_LT(term.monotonic_us() - before_us, 50'000u);  // no waiting for answers that never come
      if (c.scale == 0) {
        EXPECT_EQ(s.find("\x1bP"), std::string::npos);
        EXPECT_EQ(s.find("\x1b_Ga=T"), std::string::npos);
        EXPECT_NE(s.find("\x1b[25;1H"), std::string::npos);  // the rendition in characters
      } else if (r == Rendition::sixel) {
        size_t at = s.find("\x1b[2;1H\x1bP");
        ASSERT_NE(at, std::string::npos);
        std::string raster = "\"1;1;" + std::to_string(640 * c.scale) + ";" + std::to_string(350 * c.scale);
        // 14 skips the cursor position (6 bytes) and the sixel introducer up to its q (8 bytes).
        EXPECT_EQ(s.compare(at + 14, raster.size(), raster), 0) << s.substr(at, 32);
      } else {
        EXPECT_NE(s.find("\x1b[2;1H\x1b_Ga=T"), std::string::npos);
#ifdef ZENTRIX_HAVE_PNG
        std::string payload;
        // Starts at the picture itself and collects the data of its chunks; i + 1 moves past the
        // one just read.
        for (size_t i = s.find("\x1b_Ga=T"); i != std::string::npos; i = s.find("\x1b_G", i + 1)) {
          size_t semi = s.find(';', i), end = s.find("\x1b\\", i);
          payload += s.substr(semi + 1, end - semi - 1);
        }
        std::string png = base64_decode(payload);
        int w = 0, h = 0;
        // Only the size matters here: the enlarged pixels must be in the PNG, not left to the
        // terminal.
        decode_png(png.data(), png.size(), w, h);
        EXPECT_EQ(w, 640 * c.scale);
        EXPECT_EQ(h, 350 * c.scale);
#endif
      }
      // Closed in every round, because the next one installs a new backend.
      CLOSEGRAPH();
    }
  gfx_set_rendition(Rendition::text);
}

TEST(GfxEncode, ScalingTakesTheNearestPixel) {
  const uint8_t px[] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  GfxFrame f{3, 2, px, {}};
  EXPECT_EQ(gfx_scale(f, 6, 4), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,
                                                     4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
  // Shrinking drops pixels and does not mix them: column 1 of 2 comes from 1 * 3 / 2 = 1, the
  // pixel with value 2.
  EXPECT_EQ(gfx_scale(f, 2, 1), (std::vector<uint8_t>{1, 2}));
}

}  // namespace
