// The balancing commands in a terminal: the chart in characters and the test
// result, the filter test and the balancing run with the files they leave.
#ifdef ZENTRIX_EXE
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dateien.h"
#include "harness.h"
#include "programm.h"

namespace fs = std::filesystem;
using e2e::Terminal;

namespace {

using e2e::lesen;

bool hat_braille(const Terminal& t) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      char32_t ch = t.cell(c, r).ch;
      if (ch > U'\u2800' && ch <= U'\u28FF') return true;
    }
  return false;
}

class Wuchten : public e2e::Programm {
 protected:
  void SetUp() override { starten({{"ZENTRIX_GRAPHICS", "text"}}); }
  void TearDown() override {
    waehlen(t, 'f', 'q');
    EXPECT_EQ(t.wait_exit(), 0);
    Programm::TearDown();
  }
  // The test: the chart moves in characters, then the box names the imbalance.
  int testen() {
    waehlen(t, 't', 't');
    EXPECT_TRUE(t.wait_text("Ich teste die dynamische Unwucht der Festplatte...")) << t.screen_text();
    EXPECT_TRUE(t.wait_text("Sektor in Grad")) << t.screen_text();
    EXPECT_TRUE(t.wait_text("Yerks/Byte"));
    EXPECT_TRUE(t.wait_for([&] { return hat_braille(t); })) << t.screen_text();
    const std::string satz = "Die dynamische Unwucht Deiner Platte beträgt ";
    const std::string rest = "Deine Platte ist hienreichend genau ausgewuchtet.";
    // The box, down to its hint line.
    EXPECT_TRUE(t.wait_for([&] {
      std::string s = t.screen_text();
      return (s.find(satz) != std::string::npos || s.find(rest) != std::string::npos) &&
             s.find("<─┘=Eingabe") != std::string::npos;
    })) << t.screen_text();
    std::string s = t.screen_text();
    int rr = -1;
    std::size_t p = s.find(satz);
    if (p != std::string::npos) {
      rr = std::atoi(s.c_str() + p + satz.size());
      EXPECT_NE(s.find("Das ist zuviel. Bitte Auswuchten."), std::string::npos) << s;
      EXPECT_NE(s.find(std::to_string(rr) + " Yerks/Byte"), std::string::npos) << s;
    } else if ((p = s.find("Die Restunwucht beträgt ")) != std::string::npos) {
      rr = std::atoi(s.c_str() + p + std::string("Die Restunwucht beträgt ").size());
    }
    // The text screen is back whole: the menu bar and the background.
    EXPECT_TRUE(t.wait_row(1, "File")) << t.row_text(1);
    EXPECT_TRUE(t.wait_row(24, "▒▒▒▒")) << t.row_text(24);
    EXPECT_FALSE(hat_braille(t));
    t.send("\r");
    EXPECT_TRUE(t.wait_gone("<─┘=Eingabe")) << t.screen_text();
    EXPECT_EQ(lesen(dir / "hd1.gew"), "####\r\n");
    EXPECT_EQ(lesen(dir / "hd2.gew"), "####\r\n");
    return rr;
  }

};

TEST_F(Wuchten, TestFilterAndBalancingRun) {
  // A first start: the imbalance is fresh, 105 to 129.
  int rr = testen();
  EXPECT_GE(rr, 105);
  EXPECT_LE(rr, 129);
  EXPECT_FALSE(fs::exists(dir / "hd0.gew"));

  waehlen(t, 't', 'f');
  for (const char* text : {"Ich teste nun den Grad der Verschmutzung des",
                           "Der Feinstaubfilter ist noch brauchbar,", "Mach das unter keinen Umständen selber!",
                           "Ich trau Dir nicht...", "Lass also nur einen Fachmann oder eine Fachfrau `ran. Klar?!"})
    antwort(t, text);
  EXPECT_EQ(lesen(dir / "hd0.gew"), std::string(40, '#'));

  waehlen(t, 'r', 'w');
  antwort(t, "partiell ausgewuchtet. Der Vorgang dauert etwa 15 Sek.");
  EXPECT_TRUE(t.wait_text("Festplatte wird gewuchtet")) << t.screen_text();
  EXPECT_TRUE(t.wait_text("Alocation         :")) << t.screen_text();
  antwort(t, "Ermittle mit Test, wieweit Deine", 2 * e2e::kWaitMs);
  std::string hd4 = lesen(dir / "hd4.gew");
  int neu = std::atoi(hd4.c_str());
  EXPECT_EQ(hd4, std::to_string(neu) + "\r\n");
  EXPECT_GE(neu, rr * 81 / 100);
  EXPECT_LT(neu, rr * 81 / 100 + rr / 6);
  std::string hd0 = lesen(dir / "hd0.gew");
  ASSERT_EQ(hd0.size(), 19u) << hd0;
  EXPECT_EQ(hd0.substr(0, 3), " 2.");
  EXPECT_EQ(hd0.substr(13), "E+06\r\n");
  EXPECT_EQ(lesen(dir / "hd1.gew"), "####");

  // The test reports what the run left, without changing it.
  EXPECT_EQ(testen(), neu);
  EXPECT_EQ(lesen(dir / "hd4.gew"), hd4);
}

}  // namespace
#endif
