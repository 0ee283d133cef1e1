/*
 * Types raw terminal bytes into the headless host and checks the key, Alt and mouse events that
 * polling hands back. The fixture's helpers poll until the input has settled and reduce the events
 * to key codes with flags, or to event kinds, which tables then compare with what is wanted. The
 * rows of a key table share one machine, so a row must leave nothing pending for the next, while
 * the mouse tables start a new machine per row. Derived fixtures change the start: one with the
 * mouse driver, one with a terminal that has answered the kitty keyboard query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.h"
#include "platform/pc/console.h"
#include "platform/term/protocol.h"

using namespace plat::literals;

namespace {

// A key event cut down to what the tables compare: its code and the low four flag bits.
struct Key {
  uint16_t code, flags;
  bool operator==(const Key&) const = default;
};
// Lets gtest print a Key in a failed comparison. It must stay in the namespace of Key, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& o, const Key& k) {
  return o << "{" << k.code << ", flags " << k.flags << "}";
}

}  // namespace

// One table row. The bytes are a std::string and not a C string because a row may hold a zero
// byte, as Ctrl+Space does. An empty want means that the bytes must give no key.
struct SeqCase {
  const char* family;
  std::string bytes;
  std::vector<Key> want;
};

class Input : public InputTest {
 protected:
  void SetUp() override { start(false); }

  // Every event of the polls after the terminal sent bytes (and the escape
  // timeout has long passed).
  std::vector<EVENT> events(std::string_view bytes) {
    host->type(bytes);
    std::vector<EVENT> out;
    // The count is fixed because an empty poll does not mean the end: a lone Esc gives nothing
    // until its timeout has run out. Empty polls are left out of the result.
    for (int i = 0; i < 300; ++i) {
      EVENT e = poll();
      if (e.WART != EVENT_NULL) out.push_back(e);
    }
    return out;
  }
  // Keeps key events only, so the Alt press and release around a key do not show here. The mask
  // keeps the Shift, Ctrl and Alt bits that the tables name and cuts off lock states such as
  // NUM_LOCK.
  std::vector<Key> keys(std::string_view bytes) {
    std::vector<Key> k;
    for (const EVENT& e : events(bytes))
      if (e.WART == EVENT_TASTE) k.push_back({e.WTASTE, uint16_t(e.WKBFLAGS & 0x0F)});
    return k;
  }
  // Keys of the polls during the next us of virtual time.
  std::vector<Key> keys_for(uint64_t us) {
    std::vector<Key> k;
    uint64_t end = host->monotonic_us() + us;
    // The loop ends only because polling moves the virtual clock on; no real time is waited for.
    while (host->monotonic_us() < end) {
      EVENT e = poll();
      if (e.WART == EVENT_TASTE) k.push_back({e.WTASTE, uint16_t(e.WKBFLAGS & 0x0F)});
    }
    return k;
  }
  // The message leaves out the first byte, mostly an Esc that would disturb the terminal showing
  // it. A row needs at least one byte, since substr(1) throws on an empty string.
  void table(const std::vector<SeqCase>& cases) {
    for (const SeqCase& c : cases)
      EXPECT_EQ(keys(c.bytes), c.want) << c.family << ": " << c.bytes.substr(1);
  }
  // Unlike keys(), this keeps the Alt and mouse events too, in the order they came.
  std::vector<uint16_t> kinds_of(std::string_view bytes) {
    std::vector<uint16_t> k;
    for (const EVENT& e : events(bytes)) k.push_back(e.WART);
    return k;
  }
};

TEST_F(Input, CursorAndEditingKeysOfEachTerminalFamily) {
  const uint16_t S = LEFT_SHIFT, C = CTRL, A = ALT;
  // The second parameter of an xterm sequence is 1 plus Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl, 3
  // is Alt and 2 is Shift. Rxvt marks the modifier in the last byte instead: ^ for Ctrl, $ for
  // Shift, a small letter for a shifted or controlled arrow. Ctrl with Left gives a code of its
  // own, but Ctrl with Up keeps T_UP and shows only in the flags.
  std::vector<SeqCase> cases = {
      {"xterm", "\x1b[A", {{T_UP, 0}}},         {"xterm", "\x1b[B", {{T_DOWN, 0}}},
      {"xterm", "\x1b[C", {{T_RIGHT, 0}}},      {"xterm", "\x1b[D", {{T_LEFT, 0}}},
      {"xterm", "\x1b[H", {{T_HOME, 0}}},       {"xterm", "\x1b[F", {{T_END, 0}}},
      {"xterm app", "\x1bOA", {{T_UP, 0}}},     {"xterm app", "\x1bOD", {{T_LEFT, 0}}},
      {"xterm app", "\x1bOH", {{T_HOME, 0}}},   {"xterm app", "\x1bOF", {{T_END, 0}}},
      {"xterm", "\x1b[1;5D", {{T_C_LEFT, C}}},  {"xterm", "\x1b[1;5C", {{T_C_RIGHT, C}}},
      {"xterm", "\x1b[1;5H", {{T_C_HOME, C}}},  {"xterm", "\x1b[1;5F", {{T_C_END, C}}},
      {"xterm", "\x1b[5;5~", {{T_C_PGUP, C}}},  {"xterm", "\x1b[6;5~", {{T_C_PGDN, C}}},
      {"xterm", "\x1b[1;2A", {{T_UP, S}}},      {"xterm", "\x1b[1;3B", {{T_DOWN, A}}},
      {"xterm", "\x1b[1;5A", {{T_UP, C}}},      {"xterm", "\x1b[3;2~", {{T_DEL, S}}},
      {"xterm", "\x1b[Z", {{T_SHIFT_TAB, S}}},
      {"vt220", "\x1b[1~", {{T_HOME, 0}}},      {"vt220", "\x1b[4~", {{T_END, 0}}},
      {"vt220", "\x1b[2~", {{T_INS, 0}}},       {"vt220", "\x1b[3~", {{T_DEL, 0}}},
      {"vt220", "\x1b[5~", {{T_PGUP, 0}}},      {"vt220", "\x1b[6~", {{T_PGDN, 0}}},
      {"rxvt", "\x1b[7~", {{T_HOME, 0}}},       {"rxvt", "\x1b[8~", {{T_END, 0}}},
      {"rxvt", "\x1b[a", {{T_UP, S}}},          {"rxvt", "\x1bOd", {{T_C_LEFT, C}}},
      {"rxvt", "\x1bOc", {{T_C_RIGHT, C}}},     {"rxvt", "\x1b[7^", {{T_C_HOME, C}}},
      {"rxvt", "\x1b[3$", {{T_DEL, S}}},
      {"tmux/screen", "\x1b[1~", {{T_HOME, 0}}}, {"tmux/screen", "\x1b[4~", {{T_END, 0}}},
      {"keypad", "\x1bOM", {{T_RETURN, 0}}},    {"keypad", "\x1bOq", {{'1', 0}}},
      {"keypad", "\x1bOk", {{'+', 0}}},
      {"alt prefix", "\x1b\x1b[A", {{T_UP, A}}},
  };
  table(cases);
}

TEST_F(Input, FunctionKeysWithModifiers) {
  const uint16_t S = LEFT_SHIFT, C = CTRL, A = ALT;
  // With two modifiers the flags report both, but the code can name only one. Parameter 6 is
  // 1+1+4, Shift and Ctrl, and gives the Ctrl code; 7 is 1+2+4, Alt and Ctrl, and gives the Alt
  // code.
  std::vector<SeqCase> cases = {
      {"xterm", "\x1bOP", {{T_F1, 0}}},          {"xterm", "\x1bOQ", {{T_F2, 0}}},
      {"xterm", "\x1bOR", {{T_F3, 0}}},          {"xterm", "\x1bOS", {{T_F4, 0}}},
      {"xterm", "\x1b[15~", {{T_F5, 0}}},        {"xterm", "\x1b[17~", {{T_F6, 0}}},
      {"xterm", "\x1b[18~", {{T_F7, 0}}},        {"xterm", "\x1b[19~", {{T_F8, 0}}},
      {"xterm", "\x1b[20~", {{T_F9, 0}}},        {"xterm", "\x1b[21~", {{T_F10, 0}}},
      {"xterm", "\x1b[1;2P", {{T_S_F1, S}}},     {"xterm", "\x1b[1;5Q", {{T_C_F2, C}}},
      {"xterm", "\x1b[1;3P", {{T_A_F1, A}}},     {"xterm", "\x1b[15;2~", {{T_S_F5, S}}},
      {"xterm", "\x1b[21;3~", {{T_A_F10, A}}},   {"xterm", "\x1b[1;6P", {{T_C_F1, S | C}}},
      {"xterm", "\x1b[1;7S", {{T_A_F4, A | C}}}, {"xterm old", "\x1bO2P", {{T_S_F1, S}}},
      {"xterm", "\x1b[23~", {}},                 {"xterm", "\x1b[24~", {}},  // F11, F12: none
      {"vt220", "\x1b[11~", {{T_F1, 0}}},        {"vt220", "\x1b[14~", {{T_F4, 0}}},
      {"rxvt", "\x1b[11^", {{T_C_F1, C}}},       {"rxvt", "\x1b[25~", {{T_S_F3, S}}},
      {"rxvt", "\x1b[34~", {{T_S_F10, S}}},      {"rxvt", "\x1b[21$", {{T_S_F10, S}}},
      {"linux", "\x1b[[A", {{T_F1, 0}}},         {"linux", "\x1b[[E", {{T_F5, 0}}},
  };
  table(cases);
}

TEST_F(Input, KeypadDigitsInEveryFormAndTheKeypadWithoutNumLock) {
  // For d = 3 the three forms are the character 3, Esc O s ('p' + 3) and the kitty code 57402.
  // They must be indistinguishable to the program: same code, no flags.
  for (int d = 0; d <= 9; ++d) {
    SCOPED_TRACE(d);
    const std::vector<Key> ziffer{{uint16_t('0' + d), 0}};
    EXPECT_EQ(keys(std::string(1, char('0' + d))), ziffer);
    EXPECT_EQ(keys(std::string("\x1bO") + char('p' + d)), ziffer);  // application keypad
    EXPECT_EQ(keys("\x1b[" + std::to_string(57399 + d) + "u"), ziffer);  // kitty KP_0 .. KP_9
  }
  // Without NumLock the keypad gives cursor keys, and its 5 nothing.
  std::vector<SeqCase> cases = {
      {"kitty", "\x1b[57417u", {{T_LEFT, 0}}}, {"kitty", "\x1b[57420u", {{T_DOWN, 0}}},
      {"kitty", "\x1b[57423u", {{T_HOME, 0}}}, {"kitty", "\x1b[57427u", {}},
      {"xterm", "\x1b[E", {}},                 {"xterm app", "\x1bOE", {}},
      {"linux", "\x1b[G", {}},
  };
  table(cases);
}

TEST_F(Input, RxvtAndTheConsoleSendShiftF1AsF11) {
  const char* old = getenv("TERM");
  // Copied because setenv may invalidate the pointer getenv returned; after that, old serves only
  // to tell whether TERM was set at all.
  std::string saved = old ? old : "";
  for (const char* term : {"rxvt-unicode", "linux"}) {
    // The input is not reset after this, so a new TERM has to count for the very next sequence.
    setenv("TERM", term, 1);
    EXPECT_EQ(keys("\x1b[23~"), (std::vector<Key>{{T_S_F1, LEFT_SHIFT}})) << term;
    EXPECT_EQ(keys("\x1b[24~"), (std::vector<Key>{{T_S_F2, LEFT_SHIFT}})) << term;
  }
  // The environment belongs to the whole process, so a TERM that was absent is removed again
  // rather than left empty.
  if (old) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
}

TEST_F(Input, CharactersAndControlKeys) {
  const uint16_t C = CTRL, A = ALT;
  // Characters arrive as code page 437 bytes: ä is 0x84, while € has no place there and vanishes
  // without harming its neighbours. In the broken UTF-8 row the lead byte is dropped but the
  // letter after it is kept. Esc O and Esc [ also begin longer sequences, so they become Alt keys
  // only when nothing follows. Literals such as "\x1b" "f" are split because a hex escape would
  // swallow the f as another digit.
  std::vector<SeqCase> cases = {
      {"plain", "a", {{'a', 0}}},             {"plain", "Z", {{'Z', 0}}},
      {"plain", " ", {{' ', 0}}},             {"enter", "\r", {{T_RETURN, 0}}},
      {"ctrl+enter", "\n", {{T_CRETURN, C}}}, {"tab", "\t", {{T_TAB, 0}}},
      {"backspace", "\x7f", {{T_BACKSPACE, 0}}}, {"backspace", "\x08", {{T_BACKSPACE, 0}}},
      {"ctrl", "\x01", {{T_C_A, C}}},         {"ctrl", "\x1a", {{T_C_Z, C}}},
      {"ctrl", "\x03", {{T_C_C, C}}},         {"ctrl+space", std::string(1, '\0'), {{259, C}}},
      {"utf-8", "ä", {{0x84, 0}}},            {"utf-8", "ö", {{0x94, 0}}},
      {"utf-8", "ü", {{0x81, 0}}},            {"utf-8", "Ä", {{0x8E, 0}}},
      {"utf-8", "Ö", {{0x99, 0}}},            {"utf-8", "Ü", {{0x9A, 0}}},
      {"utf-8", "ß", {{0xE1, 0}}},            {"utf-8", "€", {}},
      {"utf-8", "a€b", {{'a', 0}, {'b', 0}}}, {"broken utf-8", "\xC3" "a", {{'a', 0}}},
      {"alt", "\x1b" "f", {{T_A_F, A}}},      {"alt", "\x1bq", {{T_A_Q, A}}},
      {"alt", "\x1bQ", {{T_A_Q, A}}},         {"alt", "\x1b" "7", {{T_A_7, A}}},
      {"alt", "\x1b" "0", {{T_A_0, A}}},      {"alt", "\x1b-", {{T_A_DASH, A}}},
      {"alt", "\x1b=", {{T_A_GLEICH, A}}},    {"alt", "\x1bä", {{0x84, A}}},
      {"alt", "\x1bO", {{T_A_O, A}}},         {"alt", "\x1b[", {{'[', A}}},
      {"esc", "\x1b", {{T_ESC, 0}}},          {"esc esc", "\x1b\x1b", {{T_ESC, 0}, {T_ESC, 0}}},
      {"modifyOtherKeys", "\x1b[27;5;127~", {{T_C_BACKSPACE, C}}},
      {"modifyOtherKeys", "\x1b[27;3;102~", {{T_A_F, A}}},
  };
  table(cases);
}

// The terminal sends only Esc and the letter, so the Alt press and release must be made up around
// the key. The test looks at whole events because keys() would hide those two.
TEST_F(Input, AltAsEscPrefixArrivesAsPressKeyRelease) {
  std::vector<EVENT> e = events("\x1b" "f");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].WART, EVENT_ALT_PRESS);
  EXPECT_EQ(e[1].WART, EVENT_TASTE);
  EXPECT_EQ(e[1].WTASTE, T_A_F);
  EXPECT_EQ(e[2].WART, EVENT_ALT_RELEASE);
  // Two in a row keep their order.
  EXPECT_EQ(kinds_of("\x1b" "f\x1bg"),
            (std::vector<uint16_t>{EVENT_ALT_PRESS, EVENT_TASTE, EVENT_ALT_RELEASE, EVENT_ALT_PRESS,
                                   EVENT_TASTE, EVENT_ALT_RELEASE}));
}

TEST_F(Input, EscapeTimeoutSeparatesEscFromTheNextKey) {
  host->type("\x1b");
  // The f comes 200 ms after the Esc, later than the default timeout, so the Esc has already been
  // given out as a key of its own. The 400 ms of polling cover both.
  host->type_at(host->monotonic_us() + 200'000, "f");
  EXPECT_EQ(keys_for(400'000), (std::vector<Key>{{T_ESC, 0}, {'f', 0}}));
  // Within the timeout the two are one Alt key, even in two reads.
  host->type("\x1b");
  host->type_at(host->monotonic_us() + 10'000, "f");
  EXPECT_EQ(keys_for(400'000), (std::vector<Key>{{T_A_F, ALT}}));
}

TEST_F(Input, EscapeTimeoutIsASetting) {
  // A delay of 300 outlasts the same gap of 200 ms that separates the two keys in the test before,
  // so here they join into Alt+F.
  setenv("ZENTRIX_ESCDELAY", "300", 1);
  plat::input_reset();
  host->type("\x1b");
  host->type_at(host->monotonic_us() + 200'000, "f");
  // The result is kept and compared only after the variable is removed and the input reset, so the
  // longer delay does not reach later tests.
  std::vector<Key> k = keys_for(600'000);
  unsetenv("ZENTRIX_ESCDELAY");
  plat::input_reset();
  EXPECT_EQ(k, (std::vector<Key>{{T_A_F, ALT}}));
}

TEST_F(Input, BrokenAndUnknownSequencesAreDroppedWhole) {
  // The letter after a broken sequence is the probe: dropping too little lets parameter digits
  // through as keys, dropping too much loses the letter. A control byte or a new Esc inside a
  // sequence ends it and still counts itself, so the cut at \x01 gives Ctrl+A. In the key release
  // row, :3 marks a release, which is no key press. Esc P opens a terminal answer, but alone it
  // must still become Alt+P.
  std::vector<SeqCase> cases = {
      {"unknown final", "\x1b[99z" "a", {{'a', 0}}},
      {"device reply", "\x1b[?62;22c" "b", {{'b', 0}}},
      {"cut by a control byte", "\x1b[1;5\x01", {{T_C_A, CTRL}}},
      {"cut by an escape", "\x1b[1;5\x1b[B", {{T_DOWN, 0}}},
      {"never finished", "\x1b[12;3", {}},
      {"focus report", "\x1b[I\x1b[O", {}},
      {"overlong", "\x1b[" + std::string(200, '1') + "Ax", {{'x', 0}}},
      {"mouse is no key", "\x1b[<0;5;5M\x1b[<0;5;5m", {}},
      {"key release", "\x1b[1;1:3A", {}},
      {"osc answer", "\x1b]11;rgb:0000/0000/0000\x1b\\" "c", {{'c', 0}}},
      {"osc answer with bel", "\x1b]10;rgb:ffff/ffff/ffff\a" "d", {{'d', 0}}},
      {"dcs answer", "\x1bP1$r0m\x1b\\" "e", {{'e', 0}}},
      {"mode report", "\x1b[?1036;2$y" "f", {{'f', 0}}},
      {"dcs answer with bel", "\x1bP>|tmux 3.4\a" "i", {{'i', 0}}},
      {"mode report of another kind", "\x1b[>2026;2$y" "g", {{'g', 0}}},
      {"overlong answer", "\x1b]11;" + std::string(5000, '0') + "\x1b\\" "h", {{'h', 0}}},
      {"answer cut by a key", "\x1b]11;rgb\x1b[B", {{T_DOWN, 0}}},
      {"alt+shift+p alone", "\x1bP", {{T_A_P, ALT}}},
  };
  table(cases);
}

TEST_F(Input, APasteLargerThanTheQueueArrivesWholeAndInOrder) {
  std::string paste;
  // Since 7 and 26 share no factor, the letters run a, h, o, v, c and so on through all 26 before
  // repeating; neighbours differ, so a swapped pair shows.
  for (int i = 0; i < 5000; ++i) paste += char('a' + (i * 7) % 26);
  host->type(paste);
  std::string got;
  // The limit on polls turns a lost character into a failed comparison instead of an endless loop.
  for (int i = 0; i < 20000 && got.size() < paste.size(); ++i)
    if (EVENT e = poll(); e.WART == EVENT_TASTE) got += char(e.WTASTE);
  EXPECT_EQ(got, paste);
  EXPECT_EQ(plat::staged_count(), 0u);
}

TEST_F(Input, GarbageNeverBlocksTheKeysAfterIt) {
  std::string junk;
  // The factor is odd, so any 256 bytes in a row hold each byte value once (0, 239, 222, ...),
  // control bytes and Esc included. The junk is the same in each run, so a failure can be
  // repeated.
  for (int i = 0; i < 20000; ++i) junk += char((i * 7919) % 256);
  host->type(junk);
  // Drained before the real Enter is typed, because the junk contains carriage returns too and one
  // of them must not pass for it.
  for (int i = 0; i < 30000 && (plat::staged_count() > 0 || plat::key_waiting()); ++i) poll();
  EXPECT_EQ(plat::staged_count(), 0u);
  host->type("\r");
  bool enter = false;
  for (int i = 0; i < 3000 && !enter; ++i) enter = poll().WTASTE == T_RETURN;
  EXPECT_TRUE(enter);
}

class InputMouse : public Input {
 protected:
  void SetUp() override { start(true); }
};

// With both buttons down the second press and the first release are reported as B events, and the
// last release again under its own button. Moves that arrive in one burst may merge, four into two
// here, but presses and releases are all kept. The middle button and the wheel give nothing.
TEST_F(InputMouse, ReportsBecomeButtonEvents) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> kinds;
  } cases[] = {
      {"sgr left click", "\x1b[<0;41;13M\x1b[<0;41;13m", {EVENT_L_PRESS, EVENT_L_RELEASE}},
      {"sgr right click", "\x1b[<2;41;13M\x1b[<2;41;13m", {EVENT_R_PRESS, EVENT_R_RELEASE}},
      {"sgr both", "\x1b[<0;41;13M\x1b[<2;41;13M\x1b[<2;41;13m\x1b[<0;41;13m",
       {EVENT_L_PRESS, EVENT_B_PRESS, EVENT_B_RELEASE, EVENT_L_RELEASE}},
      {"sgr motion", "\x1b[<35;42;13M\x1b[<35;43;13M", {EVENT_MOUSE_MOVE, EVENT_MOUSE_MOVE}},
      {"sgr moves merge", "\x1b[<35;42;13M\x1b[<35;43;13M\x1b[<35;44;13M\x1b[<35;45;13M",
       {EVENT_MOUSE_MOVE, EVENT_MOUSE_MOVE}},
      {"sgr drag", "\x1b[<0;41;13M\x1b[<32;42;13M\x1b[<0;42;13m",
       {EVENT_L_PRESS, EVENT_MOUSE_MOVE, EVENT_L_RELEASE}},
      {"sgr middle and wheel", "\x1b[<1;41;13M\x1b[<64;41;13M\x1b[<65;41;13M", {}},
      {"x10", "\x1b[M I-\x1b[M#I-", {EVENT_L_PRESS, EVENT_L_RELEASE}},
      {"1015", "\x1b[34;41;13M\x1b[35;41;13M", {EVENT_R_PRESS, EVENT_R_RELEASE}},
  };
  for (const Case& c : cases) {
    // A new machine per row, so that a held button or the last pointer cell does not carry over.
    start(true);
    EXPECT_EQ(kinds_of(c.bytes), c.kinds) << c.what;
  }
}

// A terminal larger than 80 x 25 reports the mouse beyond the screen: such a
// report means nothing, only a button let go there is taken, at the last
// cell inside, and a button pressed there means nothing until it is let go.
TEST_F(InputMouse, ReportsOutsideTheScreenAreDroppedButReleasesCount) {
  struct Ev {
    uint16_t kind, col, row;
    bool operator==(const Ev&) const = default;
  };
  // In the row that lets go outside, the drag to column 95 is dropped and the release is placed at
  // 60, 12, the last cell seen inside. In the row that presses outside, only the move in counts:
  // its release has no press to match, so it gives no event.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Ev> want;
  } cases[] = {
      {"a move beyond the last column", "\x1b[<35;95;10M", {}},
      {"a move below the last row", "\x1b[<35;40;26M", {}},
      {"a click at column 95", "\x1b[<0;95;10M\x1b[<0;95;10m", {}},
      {"column and row 0", "\x1b[<0;0;0M\x1b[<0;0;0m", {}},
      {"an x10 click at column 95", std::string("\x1b[M ") + char(32 + 95) + char(32 + 10) + "\x1b[M#" +
                                        char(32 + 95) + char(32 + 10),
       {}},
      {"pressed inside, let go outside",
       "\x1b[<0;40;10M\x1b[<32;60;12M\x1b[<32;95;12M\x1b[<0;95;12m",
       {{EVENT_L_PRESS, 40, 10}, {EVENT_MOUSE_MOVE, 60, 12}, {EVENT_L_RELEASE, 60, 12}}},
      {"pressed outside, dragged in and let go",
       "\x1b[<0;95;10M\x1b[<32;40;10M\x1b[<0;40;10m",
       {{EVENT_MOUSE_MOVE, 40, 10}}},
  };
  for (const Case& c : cases) {
    start(true);
    std::vector<Ev> got;
    for (const EVENT& e : events(c.bytes)) got.push_back({e.WART, e.WSPALTE, e.WZEILE});
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// The driver moves the pointer on its own: a loop that only reads keys still
// sees it follow the mouse, while the clicks wait in order for the next query.
TEST_F(InputMouse, PointerFollowsTheMouseWhileOnlyKeysArePolled) {
  // The pointer must be shown first, or the overlay would not be visible.
  MSMCURSORON();
  struct Pump {
    const char* what;
    // READKEY waits until there is a key, so its row types an x behind the move; the other calls
    // return without one.
    const char* key;  // typed after the move
    void (*run)();
  } pumps[] = {{"key test", "", [] { plat::crt::KEYPRESSED(); }},
               {"key read", "", [] { UTLTASTE(); }},
               {"console key read", "x", [] { plat::crt::READKEY(); }},
               {"pump", "", [] { plat::poll(); }}};
  // The column grows by 7 over all twelve steps, from 3 to 80, so an old position cannot pass for
  // a new one. 80 is the last column of the screen: a further pump would need a smaller step,
  // since moves beyond it are dropped.
  int col = 3;
  for (const Pump& p : pumps)
    for (int step = 0; step < 3; ++step, col += 7) {
      host->type("\x1b[<35;" + std::to_string(col) + ";" + std::to_string(step + 2) + "M" + p.key);
      p.run();
      plat::PointerOverlay o = plat::pointer_overlay();
      EXPECT_TRUE(o.visible) << p.what;
      EXPECT_EQ(o.column, col) << p.what << " step " << step;
      EXPECT_EQ(o.row, step + 2) << p.what << " step " << step;
    }
  // A click between, then a move on: the pointer is already there, the events
  // still come in the order they happened, the click where it was made.
  host->type("\x1b[<0;30;10M\x1b[<0;30;10m\x1b[<35;50;20M");
  // Only keys are read here, so the click has to stay queued while the pointer moves on to 50, 20.
  for (int i = 0; i < 5; ++i) UTLTASTE();
  EXPECT_EQ(plat::pointer_overlay().column, 50);
  EXPECT_EQ(plat::pointer_overlay().row, 20);
  std::vector<EVENT> e;
  for (int i = 0; i < 20; ++i)
    if (EVENT x = poll(); x.WART != EVENT_NULL) e.push_back(x);
  ASSERT_GE(e.size(), 3u);
  std::vector<uint16_t> k;
  for (const EVENT& x : e) k.push_back(x.WART);
  // Searched for rather than expected first, because moves left from the pumps may come before it.
  // The press must carry its own cell 30, 10, not the cell where the pointer is by now.
  auto press = std::find(k.begin(), k.end(), EVENT_L_PRESS);
  ASSERT_NE(press, k.end());
  const EVENT& pe = e[std::size_t(press - k.begin())];
  EXPECT_EQ(pe.WSPALTE, 30);
  EXPECT_EQ(pe.WZEILE, 10);
  ASSERT_NE(press + 1, k.end());
  EXPECT_EQ(press[1], EVENT_L_RELEASE);
  EXPECT_EQ(e.back().WART, EVENT_MOUSE_MOVE);
  EXPECT_EQ(e.back().WSPALTE, 50);
  EXPECT_EQ(e.back().WZEILE, 20);
}

class Kitty : public Input {
 protected:
  // The kitty protocol counts as active only once the terminal has answered, and the poll is what
  // takes the answer in. The base must run first, since it sets host.
  void SetUp() override {
    Input::SetUp();
    host->type("\x1b[?0u");  // the terminal answers the query
    poll();
  }
};

TEST_F(Kitty, TheProtocolIsSwitchedOnAndBackOff) {
  EXPECT_TRUE(plat::input_kitty_active());
  // The protocol is pushed on entry with flags 27 and popped by the leave string; without the pop
  // the shell would go on receiving keys in this form.
  EXPECT_NE(host->output().find("\x1b[>27u"), std::string::npos);
  EXPECT_NE(plat::terminal_modes_leave().find("\x1b[<u"), std::string::npos);
}

// Here Alt is a key with its own press and release (57443, with :3 for the release), so nothing is
// made up. The release of the f gives no event, which leaves three events from four reports.
TEST_F(Kitty, AltAloneAndAltWithAKey) {
  EXPECT_EQ(kinds_of("\x1b[57443u\x1b[57443;3:3u"),
            (std::vector<uint16_t>{EVENT_ALT_PRESS, EVENT_ALT_RELEASE}));
  std::vector<EVENT> e = events("\x1b[57443u\x1b[102;3u\x1b[102;3:3u\x1b[57443;3:3u");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].WART, EVENT_ALT_PRESS);
  EXPECT_EQ(e[1].WTASTE, T_A_F);
  EXPECT_EQ(e[1].WKBFLAGS & ALT, ALT);
  EXPECT_EQ(e[2].WART, EVENT_ALT_RELEASE);
}

TEST_F(Kitty, KeysAndExactFlags) {
  const uint16_t S = LEFT_SHIFT, C = CTRL;
  // The modifier number says only that Shift is down; which side it is comes from the Shift key's
  // own report, 57441 for left and 57447 for right. Without such a report the modifier alone still
  // sets the flag, as Ctrl+Backspace shows with 5, that is 1+4.
  std::vector<SeqCase> cases = {
      {"text", "\x1b[97;;97u\x1b[97;1:3u", {{'a', 0}}},
      {"umlaut", "\x1b[228;;228u", {{0x84, 0}}},
      {"shift", "\x1b[57441u\x1b[97;2;65u\x1b[57441;2:3u", {{'A', S}}},
      {"right shift", "\x1b[57447u\x1b[97:65;2u\x1b[57447;2:3u", {{'A', RIGHT_SHIFT}}},
      {"ctrl+c", "\x1b[57442u\x1b[99;5u\x1b[57442;5:3u", {{T_C_C, C}}},
      {"ctrl+backspace", "\x1b[127;5u", {{T_C_BACKSPACE, C}}},
      {"enter", "\x1b[13u", {{T_RETURN, 0}}},
      {"esc without timeout", "\x1b[27u", {{T_ESC, 0}}},
      {"f1", "\x1b[P", {{T_F1, 0}}},
      {"f3", "\x1b[13~", {{T_F3, 0}}},
      {"ctrl+left", "\x1b[1;5D", {{T_C_LEFT, C}}},
      {"keypad", "\x1b[57400u\x1b[57414u", {{'1', 0}, {T_RETURN, 0}}},
      {"release only", "\x1b[98;1:3u", {}},
      {"caps lock", "\x1b[65;65;65u", {{'A', 0}}},
  };
  for (const SeqCase& c : cases) {
    // Sets the flags anew before each row, so that no modifier is left from the row before; this
    // is why table() is not used. NUM_LOCK must not show in the keys' flags.
    plat::set_shift_flags(NUM_LOCK);
    EXPECT_EQ(keys(c.bytes), c.want) << c.family;
  }
  // Relies on the Caps Lock row being the last one: its modifier 65 is 1+64, and 64 is Caps Lock.
  EXPECT_EQ(plat::shift_flags() & CAPS_LOCK, CAPS_LOCK);  // the lock state is the terminal's
}
