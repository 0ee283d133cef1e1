#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "restored.h"

using e2e::Terminal;
using e2e::expect_restored;

namespace {

const std::string kFehler = e2e::prog("fehler");

struct Fault {
  const char* what;
  int number;
  const char* text;
};
const Fault kFaults[] = {
    {"teilen", 200, "Division durch Null."},
    {"stapel", 202, "Stack-Überlauf."},
    {"speicher", 203, "Heap-Überlauf."},
    {"null", 204, "Ungültige Zeigeroperation."},
    {"bus", 204, "Ungültige Zeigeroperation."},
};

bool traps_division() {
#if defined(__x86_64__) || defined(__i386__)
  return true;
#else
  return false;  // integer division by zero gives 0 there, no fault
#endif
}

}  // namespace

// A fault of the host reaches the one fatal path: the red box with the
// run-time error, its address unknown; Enter puts the screen back and the
// program ends with the number, the terminal as before.
TEST(Faults, EachFaultShowsTheFatalBoxWithItsNumber) {
  for (const Fault& f : kFaults) {
    if (std::string(f.what) == "teilen" && !traps_division()) continue;
    for (const char* how : {"", "virtuell"}) {
      SCOPED_TRACE(std::string(f.what) + " " + how);
      Terminal t;
      t.start(kFehler, {f.what, how});
      ASSERT_TRUE(t.wait_text("Laufzeitfehler aufgetreten !")) << t.screen_text();
      EXPECT_TRUE(t.wait_text("Adresse : unbekannt")) << t.screen_text();
      EXPECT_TRUE(t.wait_text("Nummer  : " + std::to_string(f.number))) << t.screen_text();
      EXPECT_TRUE(t.wait_text(std::string("Art     : ") + f.text)) << t.screen_text();
      // The box is drawn on the screen as it was, not on a hidden page.
      EXPECT_NE(t.screen_text().find("▒▒▒"), std::string::npos) << t.screen_text();
      t.send("\r");
      EXPECT_EQ(t.wait_exit(), f.number);
      expect_restored(t);
      EXPECT_EQ(t.screen_text().find("Runtime error"), std::string::npos) << t.screen_text();
    }
  }
}

// Without the exit handler of the interface (as the uninstaller) the
// run-time reports the error itself, on the normal screen.
TEST(Faults, WithoutTheExitHandlerTheRunTimeWritesItsLine) {
  for (const Fault& f : kFaults) {
    if (std::string(f.what) == "teilen" && !traps_division()) continue;
    SCOPED_TRACE(f.what);
    Terminal t;
    t.start(kFehler, {f.what, "ohne"});
    EXPECT_EQ(t.wait_exit(), f.number);
    expect_restored(t);
    EXPECT_NE(t.screen_text().find("Runtime error " + std::to_string(f.number) + " at 0000:0000."),
              std::string::npos)
        << t.screen_text();
  }
}
