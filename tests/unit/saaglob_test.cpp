#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/heap.h"
#include "platform/settings.h"
#include "platform/term/headless.h"
#include "ui/saaglob.h"
#include "ui/saastart.h"
#include "ui/saavio.h"

namespace {

class SaaGlob : public ::testing::Test {
 protected:
  void SetUp() override { plat::install_headless(); }
  void TearDown() override { plat::heap_set_limit(plat::kNoHeapLimit); }
};

TEST_F(SaaGlob, StartValues) {
  WFEHLER_G = 21;
  WCSIND_G = 3;
  BOBEEPEN_G = false;
  STRERRTYP_G.assign("alt");
  STRERRTXT_G.assign("alt");
  SAAGLOB_INIT();
  EXPECT_EQ(WB_G, 80);
  EXPECT_EQ(WH_G, 25);
  EXPECT_EQ(WLS_G, 80);
  EXPECT_EQ(WLZ_G, 25);
  EXPECT_EQ(WVIOMODE_G, NICHT_INIT);
  EXPECT_EQ(WCSIND_G, PAL_BLAU);
  EXPECT_FALSE(BOAKTPAL_G);
  EXPECT_EQ(WMAUSSPEED_G, 50);
  // The warning tone: 1000 Hz for 200 ms, switched on.
  EXPECT_EQ(WBEEPFREQ_G, 1000);
  EXPECT_EQ(WBEEPDAUER_G, 200);
  EXPECT_TRUE(BOBEEPEN_G);
  EXPECT_FALSE(BOMAUSDA_G);
  EXPECT_EQ(WFEHLER_G, 0);
  EXPECT_EQ(WERRNR_G, 0);
  EXPECT_TRUE(STRERRTYP_G.empty());
  EXPECT_TRUE(STRERRTXT_G.empty());
  ASSERT_NE(PWCOPYBUFFER_G, nullptr);
  EXPECT_EQ(plat::heap_block_size(PWCOPYBUFFER_G), 4000u);
}

// ZENTRIX_MONO=1 boots a monochrome adapter; the screen layer then starts
// the menus and dialogs with colour set 4.
TEST_F(SaaGlob, ScreenLayerPicksColourSetByAdapter) {
  struct Case {
    const char* wert;
    uint16_t modus, farbsatz;
  } cases[] = {{"1", 7, PAL_MONO}, {"0", 3, PAL_BLAU}, {"", 3, PAL_BLAU}, {"yes", 3, PAL_BLAU}};
  for (const Case& c : cases) {
    setenv("ZENTRIX_MONO", c.wert, 1);
    plat::install_headless(plat::monochrome_requested());
    SAASTART();
    EXPECT_EQ(WVIOMODE_G, c.modus) << c.wert;
    EXPECT_EQ(WCSIND_G, c.farbsatz) << c.wert;
  }
  unsetenv("ZENTRIX_MONO");
  EXPECT_FALSE(plat::monochrome_requested());
  // Set 4 is what the menus read on the monochrome adapter, not set 0.
  EXPECT_EQ(ACS_G[PAL_MONO].WCS_MF_CA, 0x70);
  EXPECT_EQ(ACS_G[PAL_MONO].WCS_DLG_SP, 0x0F);
}

TEST_F(SaaGlob, ColourSetRecordKeepsFieldOrder) {
  static_assert(sizeof(COLORSET) == 19 * 2);
  // First, middle and last field of each set, as the table gives them.
  struct Case {
    uint16_t satz, ca, hz, wdlg_sf;
  } cases[] = {{PAL_BLAU, 0x30, 0x71, 0x1F},
               {PAL_WEISS, 0x70, 0x70, 0x1F},
               {PAL_KOBALT, 0x10, 0x30, 0x1F},
               {PAL_SCHWARZ, 0x70, 0x70, 0x1F},
               {PAL_MONO, 0x07, 0x70, 0x0F}};
  for (const Case& c : cases) {
    EXPECT_EQ(ACS_G[c.satz].WCS_CA, c.ca) << c.satz;
    EXPECT_EQ(ACS_G[c.satz].WCS_HZ, c.hz) << c.satz;
    EXPECT_EQ(ACS_G[c.satz].WCS_WDLG_SF, c.wdlg_sf) << c.satz;
  }
  EXPECT_EQ(ACS_G[PAL_BLAU].WCS_DLG_SF, 0x06);
  EXPECT_EQ(ACS_G[PAL_MONO].WCS_WDLG, 0x78);
}

TEST_F(SaaGlob, HintKeyLabelsAreCodePageBytes) {
  struct Case {
    std::string_view label, bytes;
  } cases[] = {
      {STRF1_G, "F1=Hilfe"},
      {STRNEXT_G, "Bild\x19=N\x84" "chste"},
      {STRVORIGE_G, "Bild\x18=Vorherige"},
      {STRRETRY_G, "<\xC4\xD9=Wiederholen"},
      {STRESC_G, "Esc=Abbruch"},
      {STRRETURN_G, "<\xC4\xD9=Eingabe"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, c.bytes);
}

// Every frame kind follows from its bits: top 8, right 4, bottom 2, left 1.
TEST_F(SaaGlob, FrameTableFollowsTheSideBits) {
  // Corner characters indexed by [horizontal side double][vertical side double].
  const uint8_t ol[2][2] = {{0xDA, 0xD6}, {0xD5, 0xC9}};
  const uint8_t orr[2][2] = {{0xBF, 0xB7}, {0xB8, 0xBB}};
  const uint8_t ul[2][2] = {{0xC0, 0xD3}, {0xD4, 0xC8}};
  const uint8_t ur[2][2] = {{0xD9, 0xBD}, {0xBE, 0xBC}};
  for (int k = 0; k < 16; ++k) {
    int oben = (k >> 3) & 1, rechts = (k >> 2) & 1, unten = (k >> 1) & 1, links = k & 1;
    const uint8_t* z = ACRAHMENZEICHEN_G[k];
    EXPECT_EQ(z[RT_OL], ol[oben][links]) << k;
    EXPECT_EQ(z[RT_OR], orr[oben][rechts]) << k;
    EXPECT_EQ(z[RT_UL], ul[unten][links]) << k;
    EXPECT_EQ(z[RT_UR], ur[unten][rechts]) << k;
    EXPECT_EQ(z[RT_WAAGEO], oben ? 0xCD : 0xC4) << k;
    EXPECT_EQ(z[RT_WAAGEU], unten ? 0xCD : 0xC4) << k;
    EXPECT_EQ(z[RT_SENKL], links ? 0xBA : 0xB3) << k;
    EXPECT_EQ(z[RT_SENKR], rechts ? 0xBA : 0xB3) << k;
  }
  // Kind 1 has the double left side, not the double top.
  EXPECT_EQ(ACRAHMENZEICHEN_G[RT_EEED][RT_SENKL], 0xBA);
  EXPECT_EQ(ACRAHMENZEICHEN_G[RT_EEED][RT_WAAGEO], 0xC4);
}

TEST_F(SaaGlob, MemoryRequestReportsFailureInsteadOfEnding) {
  SAAGLOB_INIT();
  plat::heap_set_limit(plat::heap_in_use() + 100);
  void* p = reinterpret_cast<void*>(1);
  I_GETM(p, 101);
  EXPECT_EQ(p, nullptr);
  I_GETM(p, 100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(p)[99], 0);
  I_FREEM(p);
  EXPECT_EQ(p, nullptr);

  // Without room the copy buffer is none and the start still completes.
  I_FREEM(PWCOPYBUFFER_G);
  plat::heap_set_limit(plat::heap_in_use());
  SAAGLOB_INIT();
  EXPECT_EQ(PWCOPYBUFFER_G, nullptr);
  EXPECT_EQ(WBEEPFREQ_G, 1000);
}

}  // namespace
