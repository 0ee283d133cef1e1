// A started interface for the dialog tests, and input that happens while a
// dialog waits: one step after every few polls of the platform, so that each
// key or button change is seen on its own and the screen can be read between.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/term/headless.h"
#include "platform/term/input.h"
#include "platform/term/terminal.h"
#include "oberflaeche_start.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

class Drehbuch : public plat::HeadlessBackend {
 public:
  bool read(std::string& into, int timeout_ms) override {
    if (!schritte.empty() && ++leer_ >= 20) {
      leer_ = 0;
      auto s = std::move(schritte.front());
      schritte.pop_front();
      s();
      ++getan;
      // The polls between steps are no waiting for input that never comes:
      // only the empty polls after the last step count.
      set_starvation_limit(gelesen_ + grenze);
      return false;
    }
    ++gelesen_;
    return HeadlessBackend::read(into, timeout_ms);
  }
  std::deque<std::function<void()>> schritte;
  int getan = 0;
  long grenze = 5000;  // empty polls after the last step before the test fails

 private:
  int leer_ = 0;
  long gelesen_ = 0;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { starten(false); }
  // The machine started again, with a monochrome adapter or a colour one.
  void starten(bool mono) {
    buch = &oberflaeche_starten(std::make_unique<Drehbuch>(), true, mono);
    buch->set_starvation_limit(buch->grenze);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) VIOSZA(uint16_t(c), uint16_t(r), '.', 0x07);
  }
  void TearDown() override { plat::heap_set_limit(plat::kNoHeapLimit); }

 public:
  void taste(uint16_t bios) {
    buch->schritte.push_back([bios] { plat::stage_key(bios); });
  }
  void klick(int c, int r, uint16_t knopf = MSM_L_DOWN) {
    buch->schritte.push_back([c, r, knopf] { plat::mouse_report(c, r, knopf); });
    buch->schritte.push_back([c, r] { plat::mouse_report(c, r, 0); });
  }
  void pruefe(std::function<void()> f) { buch->schritte.push_back(std::move(f)); }
  uint64_t jetzt() { return buch->monotonic_us(); }

 protected:
  Drehbuch* buch = nullptr;
};
