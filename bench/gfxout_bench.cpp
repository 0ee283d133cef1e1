// The time to show one frame of the imbalance chart, in each rendition: the
// frame is drawn once, then shown again and again into the headless terminal.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/graph.h"
#include "platform/term/headless.h"
#include "platform/term/terminal.h"

using namespace plat;

namespace {

void draw_frame() {
  CLEARVIEWPORT();
  OUTTEXTXY(0, 0, "  Ich teste die dynamische Unwucht der Festplatte...");
  OUTTEXTXY(0, 16, "  Bitte warten...");
  LINE(550, 20, 550, 250);
  OUTTEXTXY(563, 5, "Yerks/Byte");
  LINE(20, 300, 480, 300);
  for (int j = 0; j <= 23; ++j) {
    LINE(int16_t(20 * j + 20), 300, int16_t(20 * j + 20), 305);
    SETTEXTSTYLE(0, 1, 1);
    OUTTEXTXY(int16_t(20 * j + 25), 310, std::to_string(15 * j));
  }
  SETTEXTSTYLE(0, 0, 1);
  OUTTEXTXY(500, 310, "Sektor in Grad");
  for (int j = 0; j <= 11; ++j) {
    LINE(550, int16_t(20 * j + 30), 555, int16_t(20 * j + 30));
    OUTTEXTXY(563, int16_t(20 * j + 25), std::to_string(110 - 10 * j));
  }
  for (int j = 0; j <= 11; ++j) BAR3D(int16_t(40 * j + 20), int16_t(200 - (j * 37) % 120 - 60), int16_t(40 * j + 40), 250, 10, true);
}

// A terminal of 1280 x 800 pixels in its text area, so the pictures go up in
// real pixels at twice their size.
class PixelTerminal : public HeadlessBackend {
 public:
  bool headless() const override { return false; }
  void write(std::string_view bytes) override {
    HeadlessBackend::write(bytes);
    if (bytes.find("\x1b[14t") != std::string_view::npos) type("\x1b[4;800;1280t");
    if (bytes.find("\x1b[c") != std::string_view::npos) type("\x1b[?62;4c");
  }
};

void show_frame(benchmark::State& state, Rendition r) {
  install_headless();
  use_backend(std::make_unique<PixelTerminal>());
  auto& term = static_cast<HeadlessBackend&>(backend());
  gfx_set_rendition(r);
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  SETGRAPHMODE(VGAMED);
  draw_frame();
  size_t bytes = 0;
  for (auto _ : state) {
    term.output().clear();
    SETVISUALPAGE(0);
    bytes = term.output().size();
  }
  state.counters["bytes"] = double(bytes);
  CLOSEGRAPH();
}

void BM_ShowText(benchmark::State& s) { show_frame(s, Rendition::text); }
void BM_ShowSixel(benchmark::State& s) { show_frame(s, Rendition::sixel); }
void BM_ShowKitty(benchmark::State& s) { show_frame(s, Rendition::kitty); }

void BM_DrawFrame(benchmark::State& state) {
  install_headless();
  gfx_set_rendition(Rendition::text);
  int16_t driver = DETECT, mode = 0;
  INITGRAPH(driver, mode, "");
  SETGRAPHMODE(VGAMED);
  SETACTIVEPAGE(1);  // out of sight, so nothing is shown
  for (auto _ : state) draw_frame();
  CLOSEGRAPH();
}

}  // namespace

BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowSixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowKitty)->Unit(benchmark::kMicrosecond);
