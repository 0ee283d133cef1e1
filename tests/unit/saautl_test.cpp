/*
 * Drives the toolbox's event poll, key translation, tick clock, tone output, text helpers and
 * pointer helpers against a simulated host. The event tests put keys, shift flags or mouse reports
 * into the platform layer, call poll() and check the one event it returns, so the order of inputs
 * and polls is what they test. Time comes from the host as well, which lets them check tone
 * lengths and midnight exactly. The sound tests also depend on environment variables, which they
 * set and put back around their own calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "toene.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/pc/speaker.h"

using namespace plat::literals;

class SaaUtl : public InputTest {};

// Alt pressed and released as a real keyboard does it.
void alt(bool down) { plat::stage_flags(ALT, down ? ALT : 0); }

// The second poll after each change proves that Alt is reported on the change itself and not for
// as long as the key is held.
TEST_F(SaaUtl, AltAloneGivesPressAndRelease) {
  alt(true);
  EXPECT_EQ(poll().WART, EVENT_ALT_PRESS);
  EXPECT_EQ(poll().WART, EVENT_NULL);
  alt(false);
  EXPECT_EQ(poll().WART, EVENT_ALT_RELEASE);
  EXPECT_EQ(poll().WART, EVENT_NULL);
}

// All three inputs are staged before the first poll, yet they must come out one per poll and in
// order. The key still carries the ALT flag although the release is already staged behind it. In
// 0x2100 the low byte is zero, so there is no character and the key is known by its high byte.
TEST_F(SaaUtl, AltFWhilePollingGivesPressKeyRelease) {
  alt(true);
  plat::stage_key(0x2100);
  alt(false);
  EVENT a = poll();
  EXPECT_EQ(a.WART, EVENT_ALT_PRESS);
  EVENT k = poll();
  EXPECT_EQ(k.WART, EVENT_TASTE);
  EXPECT_EQ(k.WTASTE, T_A_F);
  EXPECT_EQ(k.WKBFLAGS & ALT, ALT);
  EXPECT_EQ(poll().WART, EVENT_ALT_RELEASE);
  EXPECT_EQ(poll().WART, EVENT_NULL);
}

// Here the flags and the key are set directly instead of staged, so by the second poll Alt is
// already up. The key takes that poll, and the release must not turn up late in the next one.
TEST_F(SaaUtl, AltReleasedBeforeThePollReturnsTheKeyAndNoRelease) {
  plat::set_shift_flags(ALT);
  EXPECT_EQ(poll().WART, EVENT_ALT_PRESS);
  // F and the release of Alt both happen between two polls.
  plat::push_key(0x2100);
  plat::set_shift_flags(0);
  EVENT k = poll();
  EXPECT_EQ(k.WART, EVENT_TASTE);
  EXPECT_EQ(k.WTASTE, T_A_F);
  EXPECT_EQ(poll().WART, EVENT_NULL);
}

TEST_F(SaaUtl, ButtonTransitionsFollowTheTable) {
  // The row is the button state before and the column the state after, with 0 where nothing
  // changes. For example table[1][3] is 4, both buttons now down, and table[3][1] is 7. Every way
  // out of state 3 gives 7, whichever button goes up.
  const uint16_t table[4][4] = {{0, 2, 3, 4}, {5, 0, 3, 4}, {6, 2, 0, 4}, {7, 7, 7, 0}};
  for (uint16_t from = 0; from < 4; ++from)
    for (uint16_t to = 0; to < 4; ++to) {
      // A fresh start for each pair keeps the buttons left down by the previous pair out of this
      // one.
      start(true);
      plat::mouse_report(41, 13, from);
      // Takes the event that reaching the first state makes, so that the checked poll sees the
      // second step alone. The cell stays the same because a changed cell would leave a move
      // waiting for that poll.
      poll();
      plat::mouse_report(41, 13, to);
      EXPECT_EQ(poll().WART, table[from][to]) << from << " -> " << to;
    }
}

// Pressing both and letting go one by one gives two different releases: leaving the both-down
// state is a B release, and the left button still held then gives its own.
TEST_F(SaaUtl, BothButtonsPressAndReleaseRightFirst) {
  plat::mouse_report(41, 13, MSM_L_DOWN);
  EXPECT_EQ(poll().WART, EVENT_L_PRESS);
  plat::mouse_report(41, 13, MSM_B_DOWN);
  EVENT b = poll();
  EXPECT_EQ(b.WART, EVENT_B_PRESS);
  EXPECT_EQ(b.WBUTTON, MSM_B_DOWN);
  plat::mouse_report(41, 13, MSM_L_DOWN);
  EXPECT_EQ(poll().WART, EVENT_B_RELEASE);
  plat::mouse_report(41, 13, 0);
  EXPECT_EQ(poll().WART, EVENT_L_RELEASE);
}

// A report makes a move event when its cell differs from the last one, so a repeated report of the
// same cell yields nothing.
TEST_F(SaaUtl, MovesAreReportedPerCell) {
  plat::mouse_report(10, 5, 0);
  EVENT m = poll();
  EXPECT_EQ(m.WART, EVENT_MOUSE_MOVE);
  EXPECT_EQ(m.WSPALTE, 10);
  EXPECT_EQ(m.WZEILE, 5);
  plat::mouse_report(10, 5, 0);  // the same cell again
  EXPECT_EQ(poll().WART, EVENT_NULL);
  plat::mouse_report(11, 5, 0);
  EXPECT_EQ(poll().WART, EVENT_MOUSE_MOVE);
  EXPECT_EQ(poll().WART, EVENT_NULL);
}

// One poll returns one event, and the press wins over the move. The press already carries the new
// position, but the move stays due and comes at the next poll without a further mouse report.
TEST_F(SaaUtl, CellReachedWithAClickIsAMoveAtTheNextPoll) {
  plat::mouse_report(1, 1, 0);
  poll();
  plat::mouse_report(20, 7, MSM_R_DOWN);
  EVENT p = poll();
  EXPECT_EQ(p.WART, EVENT_R_PRESS);
  EXPECT_EQ(p.WSPALTE, 20);
  EVENT m = poll();
  EXPECT_EQ(m.WART, EVENT_MOUSE_MOVE);
  EXPECT_EQ(m.WZEILE, 7);
}

// With all three pending, the mouse comes first, then the Alt change, then the key. Nothing is
// lost: each waits for a later poll.
TEST_F(SaaUtl, MouseEventHidesKeyAndAltUntilTheNextPoll) {
  plat::mouse_report(2, 2, 0);
  poll();
  plat::push_key(0x1E61);
  plat::set_shift_flags(ALT);
  plat::mouse_report(2, 2, MSM_L_DOWN);
  EXPECT_EQ(poll().WART, EVENT_L_PRESS);
  EXPECT_EQ(poll().WART, EVENT_ALT_PRESS);
  EVENT k = poll();
  EXPECT_EQ(k.WART, EVENT_TASTE);
  EXPECT_EQ(k.WTASTE, 'a');
}

TEST_F(SaaUtl, EmptyPollFillsFlagsAndTicks) {
  host->set_local_time({2026, 12, 18, 5, 10, 0, 0, 0});
  plat::set_shift_flags(NUM_LOCK | CAPS_LOCK);
  // UTLEVENT is called directly on a block with stale values, to show that an empty poll
  // overwrites the key and option fields instead of leaving them.
  EVENT e{};
  e.WTASTE = 99;
  e.WOPTION = 7;
  UTLEVENT(e);
  EXPECT_EQ(e.WART, EVENT_NULL);
  EXPECT_EQ(e.WTASTE, 0);
  EXPECT_EQ(e.WOPTION, 0);
  EXPECT_EQ(e.WKBFLAGS, NUM_LOCK | CAPS_LOCK);
  // 10:00 is 36000 s after midnight: 36000 * 1573040 / 86400 ticks.
  EXPECT_NEAR(e.SLTICKS, 655433, 1);
}

// The counterpart to the empty poll above: with no driver, UTLEVENT does not write the mouse
// fields at all, so a caller must set them beforehand if it reads them.
TEST_F(SaaUtl, WithoutDriverTheMouseFieldsStayAsTheCallerHadThem) {
  start(false);
  EXPECT_FALSE(BOMAUSDA_G);
  plat::mouse_report(9, 9, MSM_L_DOWN);
  EVENT e{};
  e.WBUTTON = 77;
  e.WSPALTE = 66;
  e.WZEILE = 55;
  UTLEVENT(e);
  EXPECT_EQ(e.WART, EVENT_NULL);
  EXPECT_EQ(e.WBUTTON, 77);
  EXPECT_EQ(e.WSPALTE, 66);
  EXPECT_EQ(e.WZEILE, 55);
}

// The high byte is the scan code and the low byte the character. 0x1E61 gives just 'a', while
// 0x3B00 has no character and is told by its scan code. With the buffer empty the call returns 0
// at once, so 0 means that no key was there.
TEST_F(SaaUtl, KeyCodesFromTheBiosBuffer) {
  struct Case {
    uint16_t bios;
    uint16_t code;
  } cases[] = {{0x3B00, T_F1},      {0x0F00, T_SHIFT_TAB}, {0x1C0A, T_CRETURN},
               {0x0E7F, T_C_BACKSPACE}, {0x1E61, 'a'},     {0x0084, 0x84},
               {0x4800, T_UP},      {0x7300, T_C_LEFT},    {0x6800, T_A_F1}};
  for (const Case& c : cases) {
    plat::push_key(c.bios);
    EXPECT_EQ(UTLTASTE(), c.code) << std::hex << c.bios;
  }
  EXPECT_EQ(UTLTASTE(), 0);
}

// Both cases of a letter give the same Alt code, and characters without one give 0. The last entry
// has 'a' in its low byte but lies above 255, so the whole value must be tested and not just that
// byte.
TEST_F(SaaUtl, AltCodesOfLettersAndDigits) {
  struct Case {
    uint16_t zeichen, code;
  } cases[] = {{'q', T_A_Q}, {'Q', T_A_Q}, {'z', T_A_Z}, {'y', T_A_Y}, {'f', T_A_F},
               {'m', T_A_M}, {'7', 382},   {'1', T_A_1}, {'0', T_A_0}, {0x84, 0},
               {'-', 0},     {'@', 0},     {'[', 0},     {T_A_Q, 0},   {256 + 'a', 0}};
  for (const Case& c : cases) EXPECT_EQ(UTLALTCODE(c.zeichen), c.code) << c.zeichen;
}

TEST_F(SaaUtl, ClockReportsMidnightOnce) {
  // The clock starts 0.1 s before midnight. One second later it is 0.9 s into the new day, about
  // 16 ticks, hence the bound of 30. The third call returns 0 because reporting midnight once uses
  // it up.
  host->set_local_time({2026, 12, 18, 5, 23, 59, 59, 90});
  int32_t t = 0;
  EXPECT_EQ(UTLGETUHRTICKS(t), 0);
  EXPECT_GT(t, TICKS_PRO_TAG - 30);
  host->sleep_us(1'000'000);
  EXPECT_NE(UTLGETUHRTICKS(t), 0);
  EXPECT_LT(t, 30);
  EXPECT_EQ(UTLGETUHRTICKS(t), 0);
  // The count runs in the BIOS data area too, for whoever looks there.
  host->sleep_us(10'000'000);
  plat::poll();
  // The count is 32 bits wide and stored as two words, the low one first.
  uint32_t bda = plat::peekw(plat::bda::kTicks) | uint32_t(plat::peekw(plat::bda::kTicks + 2)) << 16;
  EXPECT_NEAR(double(bda), t + 10 * TICKS_PRO_SEK, 1.5);
}

// Adds a recorder whose toene() lists the tones sounded, with frequency and length, for the span
// of one test.
class SaaUtlTone : public SaaUtl {
 protected:
  std::unique_ptr<Tonband> band;
  void SetUp() override {
    SaaUtl::SetUp();
    band = std::make_unique<Tonband>();
  }
  void TearDown() override { band.reset(); }
};

TEST_F(SaaUtlTone, WarningToneFollowsTheSettings) {
  I_BEEP();                 // 1000 Hz, 200 ms by default
  BOBEEPEN_G = false;
  I_BEEP();                 // switched off: nothing
  UTLSOUND(400, 100);       // sounds whatever the setting
  BOBEEPEN_G = true;
  WBEEPFREQ_G = 2000;
  WBEEPDAUER_G = 50;
  I_BEEP();
  auto t = band->toene();
  // Stops the test here if a tone is missing, since the lines below index the list.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[0].hz, 1000, 10);
  EXPECT_NEAR(t[0].ms, 200, 1);
  EXPECT_NEAR(t[1].hz, 400, 10);
  EXPECT_NEAR(t[1].ms, 100, 1);
  EXPECT_NEAR(t[2].hz, 2000, 20);
  EXPECT_NEAR(t[2].ms, 50, 1);
}

// A paste into a place that takes no keys: every key is refused with the
// warning tone, but while further keys wait the tone neither waits out its
// length nor sounds again, so the run is one tone and takes no time.
TEST_F(SaaUtlTone, ARunOfRefusedKeysSoundsOnceAndDoesNotWait) {
  for (int i = 0; i < 50; ++i) plat::stage_key(0x2D78);  // x
  uint64_t t0 = host->monotonic_us();
  int refused = 0;
  while (refused < 50) {
    // A 0 means no key at this call, so it is not counted as refused and the loop asks again.
    if (UTLTASTE() == 0) continue;
    ++refused;
    I_BEEP();
  }
  // Only the last, with nothing behind it, waits its 200 ms (all fifty
  // would take ten seconds).
  EXPECT_LT(host->monotonic_us() - t0, 300'000u);
  // Later, with no key waiting, a refused key sounds again in full.
  host->sleep_us(1'000'000);
  I_BEEP();
  auto t = band->toene();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].ms, 200, 1);  // the run's one tone keeps its length
  EXPECT_NEAR(t[1].ms, 200, 1);
}

TEST_F(SaaUtl, BellsNeverComeFasterThanTheTonesTheyStandFor) {
  unsetenv("ZENTRIX_SOUND");
  // Shutting the speaker down after changing the variable makes the next tone choose its output
  // anew.
  plat::speaker_shutdown();
  host->output().clear();
  for (int i = 0; i < 30; ++i) plat::stage_key(0x2D78);
  // Keys may be still staged or already in the buffer; the run is over when both are empty.
  while (plat::staged_count() > 0 || plat::key_waiting())
    if (UTLTASTE() != 0) I_BEEP();
  EXPECT_EQ(std::count(host->output().begin(), host->output().end(), '\a'), 1);
  host->sleep_us(1'000'000);
  I_BEEP();
  EXPECT_EQ(std::count(host->output().begin(), host->output().end(), '\a'), 2);
  plat::speaker_shutdown();
}

// Conversion works on code page bytes: 0x84 and 0x8E are the small and capital a umlaut. Codes
// without a partner, and key codes such as T_A_Q, come back unchanged.
TEST(SaaUtlText, CaseConversion) {
  EXPECT_EQ(UTLUPCASE(0xE1), 0xE1);  // sharp s has no capital
  EXPECT_EQ(UTLUPCASE(0x82), 0x82);  // é stays
  EXPECT_EQ(UTLUPCASE(0x84), 0x8E);
  EXPECT_EQ(UTLLOWCASE(0x9A), 0x81);
  EXPECT_EQ(UTLLOWCASE('Q'), 'q');
  EXPECT_EQ(UTLUPCASE(T_A_Q), T_A_Q);
  EXPECT_EQ(UTLSTRUPR(STRING("Größe"_cp)), STRING("GRÖßE"_cp));
  EXPECT_EQ(UTLSTRLWR(STRING("ÄRGER Über"_cp)), STRING("ärger über"_cp));
  for (uint16_t c = 0; c < 256; ++c)
    EXPECT_EQ(UTLISUMLAUT(c), c == 0x84 || c == 0x94 || c == 0x81 || c == 0x8E || c == 0x99 ||
                                  c == 0x9A)
        << c;
}

// The second argument is a mask, not a bit number, and all its bits must be set: 6 & 3 is 2, not
// 3, so that test fails. An empty mask is met by any value.
TEST(SaaUtlText, BitTestAndHex) {
  EXPECT_TRUE(UTLBITTEST(6, 2));
  EXPECT_FALSE(UTLBITTEST(6, 3));
  EXPECT_TRUE(UTLBITTEST(0, 0));
  EXPECT_TRUE(UTLBITTEST(0xFFFF, 0));
  EXPECT_EQ(UTLHEX2BYTE("1F"), 31);
  EXPECT_EQ(UTLHEX2BYTE("FF"), 255);
  EXPECT_EQ(UTLHEX2BYTE("0A"), 10);
  EXPECT_EQ(UTLHEX2BYTE("00"), 0);
}

// The check also edits its argument: outer blanks go, and the text is cut at an inner blank, so "A
// B" passes as "A". A name has up to 8 characters, an extension up to 3, and wildcards may stand
// in the last part but not in a directory.
TEST(SaaUtlText, FileNameCheck) {
  struct Case {
    std::string in;
    bool ok;
    std::string after;
  } cases[] = {
      {"  TEST.TXT  ", true, "TEST.TXT"},
      {"C:\\DOS\\..\\X.BAT", true, "C:\\DOS\\..\\X.BAT"},
      {"*.BAK", true, "*.BAK"},
      {std::string("ÄNDERN.TXT"_cp.view()), true, std::string("ÄNDERN.TXT"_cp.view())},
      {"ABCDEFGH.TXT", true, "ABCDEFGH.TXT"},
      {"\\DOS\\X", true, "\\DOS\\X"},
      {"C:X", true, "C:X"},
      {"..\\X", true, "..\\X"},
      {"A B", true, "A"},
      {"C:\\", false, "C:\\"},
      {"A:", false, "A:"},
      {"1:\\X", false, "1:\\X"},
      {"LANGERNAME.TXT", false, "LANGERNAME.TXT"},
      {"X.TEXT", false, "X.TEXT"},
      {".BAK", false, ".BAK"},
      {"A.B.C", false, "A.B.C"},
      {"C:\\*\\X", false, "C:\\*\\X"},
      {"A+B", false, "A+B"},
      {"   ", false, ""},
      {"..", false, ".."},
      {"C:\\A:B", false, "C:\\A:B"},
      {"X?.T*", true, "X?.T*"},
  };
  for (const Case& c : cases) {
    STRING s(c.in);
    EXPECT_EQ(UTLDATEINAMEGUELTIG(s), c.ok) << c.in;
    EXPECT_EQ(s.str(), c.after) << c.in;
  }
}

// Offsets travel as pointer values: 40 - 10 gives a pointer whose value is 30, and adding it to
// the first address leads back to the second.
TEST(SaaUtlText, AddressesAreFlat) {
  char buf[100] = {};
  const void* a = buf + 10;
  const void* b = buf + 40;
  EXPECT_EQ(UTLPTRSUB(b, a), reinterpret_cast<void*>(uintptr_t(30)));
  EXPECT_EQ(UTLPTRADD(a, reinterpret_cast<void*>(uintptr_t(30))), b);
  EXPECT_TRUE(UTLPTRLT(a, b) && UTLPTRLE(a, b) && UTLPTRLE(a, a) && UTLPTRNE(a, b));
  EXPECT_TRUE(UTLPTRGT(b, a) && UTLPTRGE(b, a) && UTLPTRGE(b, b) && UTLPTREQ(a, a));
  EXPECT_FALSE(UTLPTRGT(a, b) || UTLPTREQ(a, b) || UTLPTRLT(b, a));
}

TEST_F(SaaUtl, ToneBackendsBySetting) {
  struct Case {
    const char* sound;  // nullptr: unset
    const char* path;
    bool bell;
  } cases[] = {{nullptr, nullptr, true}, {"bell", nullptr, true}, {"none", nullptr, false},
               {"tone", "/nonexistent", true}};  // no sound player: the bell
  // Copied into a string because the pointer from getenv may no longer be valid after setenv.
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  for (const Case& c : cases) {
    if (c.sound) setenv("ZENTRIX_SOUND", c.sound, 1);
    else unsetenv("ZENTRIX_SOUND");
    if (c.path) setenv("PATH", c.path, 1);
    // Without this the backend chosen for the previous case could still be in use.
    plat::speaker_shutdown();
    host->output().clear();
    uint64_t t0 = host->monotonic_us();
    UTLSOUND(440, 120);
    EXPECT_EQ(host->output().find('\a') != std::string::npos, c.bell) << (c.sound ? c.sound : "unset");
    EXPECT_GE(host->monotonic_us() - t0, 120'000u);  // the length is kept as a wait
    setenv("PATH", old_path.c_str(), 1);
  }
  unsetenv("ZENTRIX_SOUND");
  plat::speaker_shutdown();
}

// The typed bytes are the terminal's sequence for the Ins key. The event of that key already shows
// the toggled flag, and the second press turns it off again.
TEST_F(SaaUtl, FlagsStartWithNumLockAndInsToggles) {
  EXPECT_EQ(poll().WKBFLAGS, NUM_LOCK);
  host->type("\x1b[2~");
  EVENT e = poll();
  EXPECT_EQ(e.WTASTE, T_INS);
  EXPECT_EQ(e.WKBFLAGS, NUM_LOCK | INSERT_ON);
  host->type("\x1b[2~");
  poll();
  EXPECT_EQ(poll().WKBFLAGS, NUM_LOCK);
}

// The time an event carries is the time its input came, however long the
// program slept waiting for it.
TEST_F(SaaUtl, AnEventCarriesTheTimeItsInputCameAfterAQuietSpell) {
  struct Case {
    const char* what;
    bool mouse;
    const char* bytes;
    uint16_t kind;
  } cases[] = {
      {"a press", true, "\x1b[<0;10;5M", EVENT_L_PRESS},
      {"a key", true, "a", EVENT_TASTE},
      {"a key without a mouse driver", false, "a", EVENT_TASTE},
  };
  for (const Case& c : cases)
    for (int schief = 0; schief <= 1; ++schief) {
      // The press is due before the pump falls asleep; one poll more or less
      // decides which of an event's polls is the one that sleeps.
      SCOPED_TRACE(std::string(c.what) + (schief ? ", one poll later" : ""));
      start(c.mouse);
      if (schief) plat::poll();
      const uint64_t at = host->monotonic_us() + 3'000'000;
      host->type_at(at, c.bytes);
      EVENT e{};
      // The limit of 1000 polls makes a lost input fail the test instead of hanging it.
      for (int i = 0; i < 1000 && e.WART == EVENT_NULL; ++i) e = poll();
      ASSERT_EQ(e.WART, c.kind);
      EXPECT_GE(host->monotonic_us(), at);
      uint32_t jetzt = 0;
      plat::read_ticks(jetzt);
      // Three seconds are about 55 ticks, so a time taken before the sleep would miss the
      // tolerance of 1 by far.
      EXPECT_NEAR(e.SLTICKS, int32_t(jetzt), 1);
    }
}
