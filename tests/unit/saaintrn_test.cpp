/*
 * Runs the program-end path on a headless host and checks the error box it draws, cell by cell. A
 * test ends the program inside a lambda, through plat::halt, plat::run_fault or I_FEHLER, and then
 * reads the screen with VIOLZ for characters and VIOLA for attributes, both counted from column 1
 * and row 1. end_unanswered leaves the box standing so that its layout can be read, while end_with
 * answers it and yields the exit code, so that the restored screen can be checked. The last test
 * calls the text lookup directly and passes its data through global variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "input_fixture.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "ui/saaintrn.h"
#include "ui/saastart.h"
#include "ui/saavio.h"

using namespace plat::literals;

class SaaIntrn : public InputTest {
 protected:
  // Some tests call this again in mid-run to get a fresh host. The dots are laid down last, so
  // that a cell the box touches, or does not give back, stands out.
  void start_all(bool mono = false, bool mouse = false) {
    host = &plat::install_headless(mono);
    plat::mouse_driver_reset(mouse);
    SAASTART();
    // A screen to come back to.
    VIOSPZA('.', 0x17);
    VIOSETCURSORPOS(40, 3);
  }
  void SetUp() override { start_all(); }

  // Text of n cells from (x, y) on.
  static std::string text(uint16_t x, uint16_t y, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += char(VIOLZ(uint16_t(x + i), y));
    return s;
  }
  // Runs f, which ends the program, while nobody answers the box: the box
  // stays on the screen and the test looks at it.
  template <class F>
  void end_unanswered(F f) {
    // The box waits for a key that never comes. The starvation limit turns this endless wait into
    // a ScriptExhausted exception, which leaves the screen as it was during the wait.
    host->set_starvation_limit(50);
    EXPECT_THROW(f(), plat::ScriptExhausted);
  }
  // Runs f with the given input and returns the exit code.
  template <class F>
  int end_with(std::string_view input, F f) {
    // The input is queued before f runs, because the box reads it inside f. The end of the program
    // arrives here as a ProgramExit exception.
    host->type(input);
    try {
      f();
    } catch (const plat::ProgramExit& e) {
      return e.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
};

TEST_F(SaaIntrn, RunTimeErrorBoxShowsKindAddressNumberAndText) {
  // The high word is the segment and the low word the offset, so this value must read 1A2F:0034 in
  // the box.
  plat::error_address() = 0x1A2F0034u;
  end_unanswered([] { plat::halt(200); });
  // Kind 28, text 20 + 10: w = 30 + 6 = 36 at column 23, row 6.
  const uint16_t x = 23, y = 6, w = 36, h = 13;
  EXPECT_EQ(VIOLZ(x, y), 0xDA);
  EXPECT_EQ(VIOLZ(x + w - 1, y), 0xBF);
  EXPECT_EQ(VIOLZ(x, y + h - 1), 0xC0);
  EXPECT_EQ(VIOLZ(x + w - 1, y + h - 1), 0xD9);
  // The horizontal lines lie on rows 6, 16 and 18.
  for (uint16_t r : {y, uint16_t(y + h - 3), uint16_t(y + h - 1)})
    EXPECT_EQ(VIOLZ(x + 1, r), 0xC4) << r;
  EXPECT_EQ(VIOLZ(x, y + h - 3), 0xB3);  // the sides cover the middle line's ends
  EXPECT_EQ(VIOLZ(x + w - 1, y + h - 3), 0xB3);
  // Columns 22 and 59 lie just outside the frame and must keep their dots.
  EXPECT_EQ(VIOLZ(x - 1, y), '.');
  EXPECT_EQ(VIOLZ(x + w, y), '.');
  EXPECT_EQ(text(x + 3, y + 2, 28), std::string("Laufzeitfehler aufgetreten !"));
  EXPECT_EQ(text(x + 3, y + 4, 19), "Adresse : 1A2F:0034");
  EXPECT_EQ(text(x + 3, y + 5, 13), "Nummer  : 200");
  EXPECT_EQ(text(x + 3, y + 6, 30), "Art     : Division durch Null.");
  EXPECT_EQ(text(x + 3, y + 8, 29), "Programmbearbeitung beendet !");
  EXPECT_EQ(text(x + 3, y + 11, 11), std::string("<─┘=Eingabe"_cp.view()));
  EXPECT_EQ(VIOLA(x + 3, y + 11), 0x1F);
  // The prompt fills eleven cells from x + 3 on, so x + 14 is the first cell behind it and is back
  // in the box colour.
  EXPECT_EQ(VIOLA(x + 14, y + 11), 0x4F);
  EXPECT_EQ(VIOLA(x + 5, y + 5), 0x4F);
  EXPECT_EQ(VIOLA(x + w - 1, y + h - 1), 0x4F);
  uint16_t c, r, s, e;
  VIOGETCURSOR(c, r, s, e);
  EXPECT_EQ(s, 32);  // hidden
}

TEST_F(SaaIntrn, FatalStopNamesOperationAndModule) {
  end_unanswered([] { I_FEHLER(I_FEHLER_DOPPEL_ID, "i_MnuInsList", "SaaMnu1"); });
  std::string kind = "SAA-Toolbox-Fehler in i_MnuInsList (Datei: SaaMnu1).";
  EXPECT_EQ(STRERRTYP_G.str(), kind);
  // w = 52 + 6 = 58 at column 12.
  EXPECT_EQ(VIOLZ(12, 6), 0xDA);
  EXPECT_EQ(VIOLZ(69, 6), 0xBF);
  EXPECT_EQ(text(15, 8, kind.size()), kind);
  // The values start ten cells after the text column 15, behind labels such as "Nummer  : ", hence
  // column 25.
  EXPECT_EQ(text(25, 10, 9), "unbekannt");
  EXPECT_EQ(text(25, 11, 4), "1009");
  EXPECT_EQ(text(25, 12, 20), "Doppelte Fenster-ID.");
}

TEST_F(SaaIntrn, AFaultOfTheHostShowsItsNumberWithoutAnAddress) {
  // The literals with \x9A are split because the b and e that follow are hex digits and would
  // otherwise be read as part of the escape.
  struct Case {
    int nr;
    const char* text;
  } cases[] = {{200, "Division durch Null."},
               {202, "Stack-\x9A" "berlauf."},
               {203, "Heap-\x9A" "berlauf."},
               {204, "Ung\x81" "ltige Zeigeroperation."}};
  for (const Case& c : cases) {
    // The previous case ended with its box still on the screen, so each case needs a new start.
    start_all();
    end_unanswered([&] { plat::run_fault(c.nr); });
    SCOPED_TRACE(c.nr);
    // The closing line of 29 characters sets the least width, and the label in front of the text
    // takes 10. "Heap-Überlauf." has 14: 24 is below 29, so w = 35 and x = 45 / 2 + 1 = 23. The
    // pointer text has 26: w = 42 and x = 20.
    uint16_t w = uint16_t(std::max<std::size_t>(29, std::strlen(c.text) + 10) + 6);
    uint16_t x = uint16_t((80 - w) / 2 + 1);
    EXPECT_EQ(VIOLZ(x, 6), 0xDA);
    EXPECT_EQ(text(x + 3, 8, 28), "Laufzeitfehler aufgetreten !");
    EXPECT_EQ(text(x + 3, 10, 19), "Adresse : unbekannt");
    EXPECT_EQ(text(x + 13, 11, 3), std::to_string(c.nr));
    EXPECT_EQ(text(x + 13, 12, std::strlen(c.text)), c.text);
  }
}

// A stop while a window is being built out of sight, on the virtual page:
// the box still comes on the screen the user sees.
TEST_F(SaaIntrn, TheBoxGoesOnTheRealPage) {
  void* seite = nullptr;
  I_GETM(seite, 4000);
  ASSERT_TRUE(I_VIOSETVIRPAGE(seite));
  ASSERT_TRUE(I_VIOSP2V());
  ASSERT_TRUE(I_VIOSETPAGEMODE(VIRTUELL));
  end_unanswered([] { I_FEHLER(I_FEHLER_KETTE_PUTT, "MnuAktivieren", "SaaMnu1"); });
  // Display memory is read directly here, so the result does not depend on which page the VIO
  // calls work on. Two bytes make a cell, character first: row 6, column 11 is (5 * 80 + 10) * 2 =
  // 820, and its attribute is at 821.
  uint32_t real = plat::text_page_address(0);
  // A kind line of 53 characters: the box is 59 wide, its corner at (11, 6).
  EXPECT_EQ(plat::peekb(real + (5 * 80 + 10) * 2), 0xDA);
  EXPECT_EQ(plat::peekb(real + (5 * 80 + 10) * 2 + 1), 0x4F);
  // The page is detached before its memory is freed, so that no VIO call can reach the freed
  // block.
  I_VIOSETVIRPAGE(nullptr);
  I_FREEM(seite);
}

TEST_F(SaaIntrn, KindLineOf74CharactersGivesWidth78AtColumn2) {
  // The 22 characters of the prefix and these 74 do not fit, so the kind line is cut to 74. With
  // the usual 6 added the box would be 80 wide; it stops at 78, which gives column 2 / 2 + 1 = 2.
  std::string op(74, 'x');
  end_unanswered([&] { I_FEHLER(1001, op, "Q"); });
  EXPECT_EQ(STRERRTYP_G.size(), 74u);
  EXPECT_EQ(STRERRTYP_G.str().substr(0, 22), "SAA-Toolbox-Fehler in ");
  EXPECT_EQ(VIOLZ(1, 6), '.');
  EXPECT_EQ(VIOLZ(2, 6), 0xDA);
  EXPECT_EQ(VIOLZ(79, 6), 0xBF);
  EXPECT_EQ(VIOLZ(80, 6), '.');
}

TEST_F(SaaIntrn, OnlyEnterOrEscCloseTheBoxAndTheScreenComesBack) {
  // The third input presses and releases the left and the right button at (30, 10), inside the
  // box, then sends q and the Down key. Only the Enter at its end may close the box.
  struct Case {
    std::string input;
  } cases[] = {{"\r"}, {"\x1b"}, {"\x1b[<0;30;10M\x1b[<0;30;10m\x1b[<2;30;10M\x1b[<2;30;10mq\x1b[B\r"}};
  for (const Case& c : cases) {
    start_all(false, true);
    MSMINIT();
    MSMCURSORON();
    int code = end_with(c.input, [] { I_FEHLER(I_FEHLER_MEM, "MnuEinrichten", "SaaMnu1"); });
    EXPECT_EQ(code, 1000);
    EXPECT_TRUE(host->script_empty());  // everything was read: a click did not close it
    for (uint16_t r = 1; r <= 25; ++r) EXPECT_EQ(text(1, r, 80), std::string(80, '.')) << r;
    EXPECT_EQ(VIOLA(40, 12), 0x17);
    uint16_t col, row, s, e;
    VIOGETCURSOR(col, row, s, e);
    EXPECT_EQ(col, 1);
    // The cursor ends up at (1, 24) and not at the place start_all gave it.
    EXPECT_EQ(row, 24);
    EXPECT_EQ(s, 6);
    EXPECT_EQ(e, 7);
    EXPECT_FALSE(plat::error_address().has_value());
    EXPECT_EQ(MSMCURSOROFF(), MSM_WAR_AUS);  // the pointer stays hidden
  }
}

TEST_F(SaaIntrn, MonochromeBoxAndCursor) {
  start_all(true);
  end_unanswered([] { plat::halt(2); });
  // Text 21 + 10: w = 37 at column 22.
  EXPECT_EQ(VIOLA(22, 6), 0x70);
  EXPECT_EQ(text(22 + 3, 8, 24), "Dos-Fehler aufgetreten !");
  // The first run left its box unanswered, so the cursor that follows a closed box needs a second
  // run. Its lines are 12 to 13 here, against 6 to 7 in colour.
  start_all(true);
  EXPECT_EQ(end_with("\r", [] { plat::halt(2); }), 2);
  uint16_t col, row, s, e;
  VIOGETCURSOR(col, row, s, e);
  EXPECT_EQ(s, 12);
  EXPECT_EQ(e, 13);
}

// A global counter, because the exit procedure is a plain function without arguments and has no
// other way to report its call.
int g_vorher_gerufen = 0;
void vorher() { ++g_vorher_gerufen; }

TEST_F(SaaIntrn, NormalEndShowsNothingAndTheChainGoesOn) {
  plat::exit_proc() = vorher;
  SAAINTRN_INIT();  // in front of the earlier procedure
  g_vorher_gerufen = 0;
  EXPECT_EQ(end_with("", [] { plat::halt(0); }), 0);
  EXPECT_EQ(g_vorher_gerufen, 1);
  for (uint16_t r = 1; r <= 25; ++r) EXPECT_EQ(text(1, r, 80), std::string(80, '.'));
  uint16_t col, row, s, e;
  VIOGETCURSOR(col, row, s, e);
  EXPECT_EQ(row, 3);  // untouched

  // Same chain with an error code: the box must not keep the earlier procedure from running, nor
  // change the code.
  plat::exit_proc() = vorher;
  SAAINTRN_INIT();
  g_vorher_gerufen = 0;
  EXPECT_EQ(end_with("\r", [] { plat::halt(5); }), 5);
  EXPECT_EQ(g_vorher_gerufen, 1);
}

TEST_F(SaaIntrn, MissingCopyBufferLeavesTheBoxStanding) {
  // The screen under the box cannot be put back without this buffer. The program must still end
  // with its own code, and the corner of the box stays visible.
  I_FREEM(PWCOPYBUFFER_G);
  EXPECT_EQ(end_with("\r", [] { plat::halt(3); }), 3);
  EXPECT_EQ(VIOLZ(23, 6), 0xDA);
}

// The numbers sit at the edges of the ranges: 99 and 100, 149 and 150, 249 and 250. From 250 on
// only the text is looked up, because I_FEHLER supplies a kind line of its own.
TEST_F(SaaIntrn, ErrorTexts) {
  struct Case {
    uint16_t nr;
    std::string kind, text;
  } cases[] = {
      {0, "Dos-Fehler aufgetreten !", "Kein Fehler aufgetreten."},
      {6, "Dos-Fehler aufgetreten !", std::string("Handle ungültig."_cp.view())},
      {18, "Dos-Fehler aufgetreten !", std::string("Keine weiteren Dateieinträge."_cp.view())},
      {99, "Dos-Fehler aufgetreten !", "Fehlernummer ist nicht bekannt!"},
      {100, "Fehler bei Dateibearbeitung !", "Fehler beim Lesen von der Diskette."},
      {105, "Fehler bei Dateibearbeitung !",
       std::string("Datei nicht für Schreiboperationen geöffnet."_cp.view())},
      {149, "Fehler bei Dateibearbeitung !", "Fehlernummer ist nicht bekannt!"},
      {150, "Kritischer Fehler aufgetreten !", std::string("Diskette ist schreibgeschützt."_cp.view())},
      {162, "Kritischer Fehler aufgetreten !", "Hardware-Fehler."},
      {200, "Laufzeitfehler aufgetreten !", "Division durch Null."},
      {203, "Laufzeitfehler aufgetreten !", std::string("Heap-Überlauf."_cp.view())},
      {207, "Laufzeitfehler aufgetreten !", std::string("Fließkomma-Fehler."_cp.view())},
      {249, "Laufzeitfehler aufgetreten !", "Fehlernummer ist nicht bekannt!"},
      {250, "vorher", "Fehlernummer ist nicht bekannt!"},
      {1000, "vorher", std::string("Heap-Überlauf."_cp.view())},
      {1001, "vorher", "Zeiger zeigt nicht mehr auf Struktur."},
      {1008, "vorher", std::string("Verkettete Liste der MKBs zerstört."_cp.view())},
      {1009, "vorher", "Doppelte Fenster-ID."},
      {1020, "vorher", "Fehlernummer ist nicht bekannt!"},
  };
  for (const Case& c : cases) {
    // A preset value shows whether the lookup wrote the kind line or left it alone.
    STRERRTYP_G.assign("vorher");
    WERRNR_G = c.nr;
    I_SAAERRORTEXT();
    EXPECT_EQ(STRERRTYP_G.str(), c.kind) << c.nr;
    EXPECT_EQ(STRERRTXT_G.str(), c.text) << c.nr;
  }
}
