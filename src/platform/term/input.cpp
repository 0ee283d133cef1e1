#include "platform/term/input.h"

#include <algorithm>
#include <csignal>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mousedrv.h"
#include "platform/settings.h"
#include "platform/term/escape.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"

namespace plat {

namespace {

using kbflag::kAlt;
using kbflag::kCtrl;
using kbflag::kLeftShift;
using kbflag::kRightShift;

// Keys without a character, as the terminal names them.
enum class Fn {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTab, kEnter, kBackspace, kEsc, kNone,
};

Fn fkey(int n) { return Fn(int(Fn::kF1) + n - 1); }

// BIOS codes as interrupt 16h function 00h returns them: unmodified, with
// Shift, with Ctrl, with Alt (0: the key has no code of its own there and
// gives its plain code; the flags still tell the modifier).
struct FnCodes {
  uint16_t plain, shift, ctrl, alt;
};
constexpr FnCodes kFnCodes[] = {
    {0x4800, 0, 0, 0},           {0x5000, 0, 0, 0},           {0x4D00, 0, 0x7400, 0},
    {0x4B00, 0, 0x7300, 0},      {0x4700, 0, 0x7700, 0},      {0x4F00, 0, 0x7500, 0},
    {0x5200, 0, 0, 0},           {0x5300, 0, 0, 0},           {0x4900, 0, 0x8400, 0},
    {0x5100, 0, 0x7600, 0},
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0, 0, 0, 0},                {0, 0, 0, 0},  // F11, F12: not read by function 00h
    {0x0F09, 0x0F00, 0, 0},      {0x1C0D, 0, 0x1C0A, 0},      {0x0E08, 0, 0x0E7F, 0},
    {0x011B, 0, 0, 0},
};

uint16_t fn_code(Fn k, uint8_t mods) {
  if (k == Fn::kNone) return 0;
  const FnCodes& c = kFnCodes[int(k)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  if ((mods & kAlt) && c.alt) return c.alt;
  if ((mods & kCtrl) && c.ctrl) return c.ctrl;
  if ((mods & (kLeftShift | kRightShift)) && c.shift) return c.shift;
  return c.plain;
}

// Scan codes of A..Z on the US layout.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

int letter_index(uint32_t c) {
  if (c >= 'a' && c <= 'z') return int(c - 'a');
  if (c >= 'A' && c <= 'Z') return int(c - 'A');
  return -1;
}

// The BIOS code of a character key (code page 437 byte) with modifiers.
uint16_t char_code(uint8_t ch, uint8_t mods) {
  int l = letter_index(ch);
  if (mods & kAlt) {
    if (l >= 0) return uint16_t(kLetterScan[l] << 8);
    if (ch >= '1' && ch <= '9') return uint16_t((0x78 + ch - '1') << 8);
    if (ch == '0') return 0x8100;
    if (ch == '-') return 0x8200;
    if (ch == '=') return 0x8300;
  } else if (mods & kCtrl) {
    if (l >= 0) return uint16_t(kLetterScan[l] << 8 | (l + 1));
    switch (ch) {
      case ' ': case '@': case '2': return 0x0300;
      case '[': return 0x1A1B;
      case '\\': return 0x2B1C;
      case ']': return 0x1B1D;
      case '^': case '6': return 0x071E;
      case '_': case '-': return 0x0C1F;
      default: break;
    }
  }
  if (l >= 0) return uint16_t(kLetterScan[l] << 8 | ch);
  if (ch == ' ') return 0x3920;
  return ch;
}

// A control character typed without a sequence.
uint16_t control_code(uint8_t c) {
  switch (c) {
    case 0x0D: return fn_code(Fn::kEnter, 0);
    case 0x0A: return fn_code(Fn::kEnter, kCtrl);  // Ctrl+Enter is Ctrl+J
    case 0x09: return fn_code(Fn::kTab, 0);
    case 0x08: case 0x7F: return fn_code(Fn::kBackspace, 0);
    case 0x1B: return fn_code(Fn::kEsc, 0);
    case 0x00: return 0x0300;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    default: return uint16_t(kLetterScan[c - 1] << 8 | c);  // Ctrl+A .. Ctrl+Z
  }
}

// Modifier parameter of xterm and kitty (value - 1 as bits) -> shift flags.
uint8_t mods_from_param(int p) {
  if (p < 1) return 0;
  int m = p - 1;
  uint8_t f = 0;
  if (m & 1) f |= kLeftShift;
  if (m & (2 | 32)) f |= kAlt;  // Alt or Meta
  if (m & 4) f |= kCtrl;
  return f;
}

// What the decoder keeps between two reads of the terminal.
struct Decoder {
  std::string pending;
  uint64_t last_us = 0;
  bool kitty = false;
  std::optional<EscapeKind> skipping;  // inside an overlong sequence of that kind
  bool backlog = false;   // pending holds keys that wait for room
  int64_t escdelay_us = -1;
  uint16_t mouse_buttons = 0;
  uint16_t held_outside = 0;      // buttons pressed outside the screen
  uint16_t reported_buttons = 0;  // what the driver was last told
  int mouse_col = 1, mouse_row = 1;  // the pointer's last cell on the screen
  uint64_t tick_due_us = 0, tick_backend = 0;  // when the tick count moves on next, on whose clock
} decoder;

// Steps one sequence may stage at most (a key with its modifiers).
constexpr std::size_t kRoomForOne = 32;

// ZENTRIX_ESCDELAY: milliseconds an ESC waits for the rest of its sequence.
uint64_t escdelay_us() {
  if (decoder.escdelay_us < 0) {
    decoder.escdelay_us = int64_t(escdelay_ms_setting()) * 1000;
  }
  return uint64_t(decoder.escdelay_us);
}

// rxvt and the Linux console send Shift+F1/F2 as what xterm calls F11/F12.
bool shifted_f11_f12() {
  std::string t = setting("TERM");
  return t.rfind("rxvt", 0) == 0 || t == "linux";
}

// A key as it goes to the BIOS: with the modifiers it was typed with.  In
// the kitty protocol the terminal reports the modifier keys themselves, so
// the flags follow them; elsewhere the modifiers are held for this key only.
void emit(uint16_t key, uint8_t mods) {
  if (key == 0 || staged_count() + 3 > kStageRoom) return;  // a flood: the key is dropped whole
  // Behind the size notice nothing of the program can be seen: there Ctrl-C
  // and q end it at once, as an interrupt ends it, and nothing is saved.
  const uint8_t ch = uint8_t(key);
  if ((ch == 0x03 || ch == 'q' || ch == 'Q') && size_notice_shown() && has_backend() && !backend().headless()) {
    std::raise(SIGINT);
    return;
  }
  uint8_t before = staged_shift_flags() & kbflag::kModifiers;
  if (decoder.kitty) {
    // Which Shift is held the modifier events told already.
    uint8_t shifts = before & (kLeftShift | kRightShift);
    uint8_t want = mods & (kCtrl | kAlt);
    if (mods & kLeftShift) want |= shifts ? shifts : kLeftShift;
    stage_flags(kbflag::kModifiers, want);
    stage_key(key);
    return;
  }
  stage_flags(kbflag::kModifiers, uint8_t(before | mods));
  stage_key(key);
  stage_flags(kbflag::kModifiers, before);
}

void emit_fn(Fn k, uint8_t mods) { emit(fn_code(k, mods), mods); }

void emit_char(char32_t u, uint8_t mods) {
  int b = unicode_to_cp437(u);
  if (u < 0x20 || u == 0x7F) {
    // Ctrl+letter arrives as a control character.
    if (u == 0x7F || u == 0x08) emit_fn(Fn::kBackspace, mods);
    else if (u == 0x0D) emit_fn(Fn::kEnter, mods);
    else if (u == 0x09) emit_fn(Fn::kTab, mods);
    else if (u == 0x1B) emit_fn(Fn::kEsc, mods);
    else emit(control_code(uint8_t(u)), mods);
    return;
  }
  if (b < 0) return;  // outside code page 437
  emit(char_code(uint8_t(b), mods), mods);
}

// ---- sequences

struct Csi {
  char prefix = 0;           // '<', '?', '>', '=' before the parameters
  std::vector<std::vector<int>> params;  // parameters with their ':' sub-parameters
  char final = 0;
  int p(std::size_t i, int def = 0) const {
    return i < params.size() && !params[i].empty() && params[i][0] >= 0 ? params[i][0] : def;
  }
  int sub(std::size_t i, std::size_t j, int def = 0) const {
    return i < params.size() && j < params[i].size() && params[i][j] >= 0 ? params[i][j] : def;
  }
};

// Result of looking at the bytes from an ESC on.
struct Parsed {
  enum Kind { kDone, kNeedMore, kBroken } kind;
  std::size_t length;  // bytes used (kDone) or to drop (kBroken)
};

Fn tilde_key(int n) {
  switch (n) {
    case 1: case 7: return Fn::kHome;
    case 2: return Fn::kIns;
    case 3: return Fn::kDel;
    case 4: case 8: return Fn::kEnd;
    case 5: return Fn::kPgUp;
    case 6: return Fn::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return fkey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return fkey(n - 11);
    case 23: return Fn::kF11;
    case 24: return Fn::kF12;
    default: return Fn::kNone;
  }
}

// F13..F20 of VT220-style keyboards: Shift+F3..Shift+F10 on rxvt and the console.
int shifted_f_of_tilde(int n) {
  switch (n) {
    case 25: return 3;
    case 26: return 4;
    case 28: return 5;
    case 29: return 6;
    case 31: return 7;
    case 32: return 8;
    case 33: return 9;
    case 34: return 10;
    default: return 0;
  }
}

Fn letter_key(char f) {
  switch (f) {
    case 'A': return Fn::kUp;
    case 'B': return Fn::kDown;
    case 'C': return Fn::kRight;
    case 'D': return Fn::kLeft;
    case 'H': return Fn::kHome;
    case 'F': return Fn::kEnd;
    case 'P': return Fn::kF1;
    case 'Q': return Fn::kF2;
    case 'R': return Fn::kF3;
    case 'S': return Fn::kF4;
    default: return Fn::kNone;
  }
}

// A report from the terminal, which may be larger than the screen: a report
// outside the 80 x 25 cells is dropped, only a button going up is taken, at
// the last cell inside, so no button stays held.  A button pressed outside
// means nothing until it is let go.
void mouse_at(int x, int y, uint16_t buttons) {
  bool inside = x >= 1 && x <= kCols && y >= 1 && y <= kRows;
  if (!inside) decoder.held_outside |= uint16_t(buttons & ~decoder.mouse_buttons);
  decoder.mouse_buttons = buttons;
  decoder.held_outside &= buttons;
  uint16_t seen = uint16_t(buttons & ~decoder.held_outside);
  if (inside) {
    decoder.mouse_col = x, decoder.mouse_row = y;
  } else if ((decoder.reported_buttons & ~seen) == 0) {
    return;
  }
  decoder.reported_buttons = seen;
  mouse_report(decoder.mouse_col, decoder.mouse_row, seen);
}

void mouse_sgr(const Csi& c) {
  int b = c.p(0), x = c.p(1, 1), y = c.p(2, 1);
  if (b & (64 | 128)) return;  // wheel and extra buttons: the driver has none
  static constexpr uint16_t kBit[4] = {1, 4, 2, 0};  // left, middle, right, none
  uint16_t bit = kBit[b & 3];
  uint16_t buttons = decoder.mouse_buttons;
  if (c.final == 'm') buttons &= uint16_t(~bit);
  else if ((b & 3) == 3) buttons = 0;  // motion with no button held
  else buttons |= bit;
  mouse_at(x, y, buttons);
}

// X10 and 1015 reports: button 3 is a release of whatever was held.
void mouse_x10(int b, int x, int y) {
  if (b & 64) return;
  static constexpr uint16_t kBit[4] = {1, 4, 2, 0};
  uint16_t buttons = decoder.mouse_buttons;
  if ((b & 3) == 3) buttons = 0;
  else if (b & 32) buttons = kBit[b & 3];  // motion while that button is held
  else buttons |= kBit[b & 3];
  mouse_at(x, y, buttons);
}

void kitty_enable() {
  if (decoder.kitty) return;
  decoder.kitty = true;
  // Disambiguate, event types, all keys as escapes, associated text.
  add_terminal_mode("\x1b[>27u", "\x1b[<u");
}

// Kitty key codes of the modifier keys and the keypad.
void kitty_modifier(int code, bool down) {
  uint8_t bit = 0;
  switch (code) {
    case 57441: bit = kLeftShift; break;
    case 57447: bit = kRightShift; break;
    case 57442: case 57448: bit = kCtrl; break;
    case 57443: case 57449: case 57446: case 57452: bit = kAlt; break;
    default: return;
  }
  stage_flags(bit, down ? bit : 0);
}

bool kitty_keypad(int code, uint8_t mods) {
  if (code < 57399 || code > 57427) return false;
  static const char kChars[] = "0123456789./*-+\r=,";
  static constexpr Fn kKeys[] = {Fn::kLeft, Fn::kRight, Fn::kUp, Fn::kDown, Fn::kPgUp,
                                 Fn::kPgDn, Fn::kHome, Fn::kEnd, Fn::kIns, Fn::kDel, Fn::kNone};
  int i = code - 57399;
  if (i < 18) emit_char(char32_t(uint8_t(kChars[i])), mods);
  else emit_fn(kKeys[i - 18], mods);
  return true;
}

void kitty_key(const Csi& c) {
  int code = c.p(0);
  uint8_t mods = mods_from_param(c.p(1, 1));
  int event = c.sub(1, 1, 1);
  int raw = c.p(1, 1) - 1;
  if (code >= 57441 && code <= 57452) {
    kitty_modifier(code, event != 3);
    return;
  }
  if (raw >= 0) {
    uint8_t caps = (raw & 64) ? kbflag::kCapsLock : 0;
    stage_flags(kbflag::kCapsLock, caps);
  }
  if (event == 3) return;  // releases of other keys mean nothing to the BIOS
  if (kitty_keypad(code, mods)) return;
  // The protocol sends Ctrl+Z as a key; it still suspends, as in the line mode.
  if (code == 'z' && mods == kCtrl && has_backend() && !backend().headless()) {
    std::raise(SIGTSTP);
    return;
  }
  switch (code) {
    case 27: emit_fn(Fn::kEsc, mods); return;
    case 13: emit_fn(Fn::kEnter, mods); return;
    case 9: emit_fn(Fn::kTab, mods); return;
    case 127: emit_fn(Fn::kBackspace, mods); return;
    default: break;
  }
  if (code >= 57344 && code <= 63743) return;  // other functional keys: none on a PC
  bool text = c.params.size() > 2 && !(mods & (kAlt | kCtrl));
  if (text) {
    for (int u : c.params[2])
      if (u > 0) emit_char(char32_t(u), mods);
    return;
  }
  char32_t u = char32_t(code);
  int shifted = c.sub(0, 1, 0);
  if ((mods & kLeftShift) && shifted > 0) u = char32_t(shifted);
  else if ((mods & kLeftShift) && u >= 'a' && u <= 'z') u -= 32;
  emit_char(u, mods);
}

void csi_dispatch(const Csi& c, uint8_t extra_mods) {
  uint8_t mods = uint8_t(mods_from_param(c.p(1, 1)) | extra_mods);
  int event = c.sub(1, 1, 1);
  if (c.prefix == '<' && (c.final == 'M' || c.final == 'm')) return mouse_sgr(c);
  if (c.prefix == '?' && c.final == 'u') return kitty_enable();
  if (c.prefix) return;  // replies and private reports
  if (c.final == 'M' && c.params.size() >= 3) return mouse_x10(c.p(0) - 32, c.p(1, 1), c.p(2, 1));
  if (c.final == 'u') return kitty_key(c);
  if (event == 3) return;  // a key let go
  switch (c.final) {
    case 'Z': return emit_fn(Fn::kTab, uint8_t(mods | kLeftShift));
    case '~': case '$': case '^': case '@': {
      int n = c.p(0);
      if (n == 27 && c.params.size() >= 3) {  // modifyOtherKeys
        Csi k;
        k.final = 'u';
        k.params = {{c.p(2)}, {c.p(1, 1)}};
        return kitty_key(k);
      }
      if (c.final == '$' || c.final == '@') mods |= kLeftShift;
      if (c.final == '^' || c.final == '@') mods |= kCtrl;
      if (int s = shifted_f_of_tilde(n)) return emit_fn(fkey(s), uint8_t(mods | kLeftShift));
      if ((n == 23 || n == 24) && shifted_f11_f12())
        return emit_fn(fkey(n - 22), uint8_t(mods | kLeftShift));
      return emit_fn(tilde_key(n), mods);
    }
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift+cursor
      return emit_fn(letter_key(char(c.final - 32)), uint8_t(mods | kLeftShift));
    default:
      return emit_fn(letter_key(c.final), mods);
  }
}

void ss3_dispatch(const Csi& c, uint8_t extra_mods) {
  uint8_t mods = uint8_t(mods_from_param(c.p(0, 1)) | extra_mods);
  char f = c.final;
  if (f >= 'a' && f <= 'd') return emit_fn(letter_key(char(f - 32)), uint8_t(mods | kCtrl));  // rxvt
  if (f == 'M') return emit_fn(Fn::kEnter, mods);
  // The keypad in application mode.
  if (f >= 'j' && f <= 'y') {
    static const char kPad[] = "*+,-./0123456789";
    return emit_char(char32_t(uint8_t(kPad[f - 'j'])), mods);
  }
  if (f == 'X') return emit_char('=', mods);
  emit_fn(letter_key(f), mods);
}

// Parameters and final byte of a complete CSI or SS3 sequence whose body is
// s[i, end); false when they make no sense (a marker among the parameters).
bool parse_params(const std::string& s, std::size_t i, std::size_t end, Csi& c) {
  std::size_t j = i;
  if (s[j] == '<' || s[j] == '?' || s[j] == '>' || s[j] == '=') c.prefix = s[j++];
  std::vector<int> cur;
  int num = -1;
  bool any = false;
  for (; j + 1 < end; ++j) {
    unsigned char b = uint8_t(s[j]);
    if (b >= '0' && b <= '9') {
      num = (num < 0 ? 0 : num) * 10 + (b - '0');
      if (num > 1'000'000) num = 1'000'000;
      any = true;
    } else if (b == ':') {
      cur.push_back(num);
      num = -1;
      any = true;
    } else if (b == ';') {
      cur.push_back(num);
      c.params.push_back(cur);
      cur.clear();
      num = -1;
      any = true;
    } else if (b > 0x2F) {
      return false;
    }  // intermediates: none of the keys uses them
  }
  if (any) {
    cur.push_back(num);
    c.params.push_back(cur);
  }
  c.final = s[end - 1];
  return true;
}

std::size_t utf8_length(unsigned char b0) {
  return b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
}

// A character (UTF-8) at s[i]: its length, 0 while incomplete, or a broken
// byte (length 1, u = 0xFFFD).
std::size_t read_char(const std::string& s, std::size_t i, char32_t& u) {
  std::size_t n = utf8_length(uint8_t(s[i]));
  if (n == 0) {
    u = 0xFFFD;
    return 1;
  }
  if (i + n > s.size()) {
    for (std::size_t k = i + 1; k < s.size(); ++k)
      if ((uint8_t(s[k]) & 0xC0) != 0x80) {
        u = 0xFFFD;
        return 1;
      }
    return 0;
  }
  std::size_t k = i;
  u = detail::decode_utf8(s.data(), s.size(), k);
  return k - i;
}

// One sequence from the ESC at s[i]; with alt the key gets Alt (an ESC in
// front of a sequence).
Parsed parse_escape(const std::string& s, std::size_t i, bool flush, uint8_t alt) {
  if (i + 1 >= s.size()) {
    if (!flush) return {Parsed::kNeedMore, 0};
    emit_fn(Fn::kEsc, alt);
    return {Parsed::kDone, 1};
  }
  unsigned char k = uint8_t(s[i + 1]);
  if (k == 0x1B) {
    // ESC ESC [ ... is Alt with a sequence; two ESCs alone are two Esc keys.
    if (i + 2 >= s.size() && !flush) return {Parsed::kNeedMore, 0};
    if (i + 2 < s.size() && (s[i + 2] == '[' || s[i + 2] == 'O') && !alt) {
      Parsed p = parse_escape(s, i + 1, flush, kAlt);
      if (p.kind == Parsed::kDone || p.kind == Parsed::kBroken) p.length += 1;
      return p;
    }
    emit_fn(Fn::kEsc, alt);
    return {Parsed::kDone, 1};
  }
  if (k == '[' && i + 2 < s.size() && s[i + 2] == '[') {  // the Linux console's F1..F5
    if (i + 3 >= s.size()) return flush ? Parsed{Parsed::kBroken, s.size() - i} : Parsed{Parsed::kNeedMore, 0};
    char f = s[i + 3];
    if (f >= 'A' && f <= 'E') emit_fn(fkey(f - 'A' + 1), alt);
    return {Parsed::kDone, 4};
  }
  const EscapeScan e = scan_escape(s, i);
  if (e.kind == EscapeKind::kPair) {
    char32_t u;
    std::size_t n = read_char(s, i + 1, u);
    if (n == 0) return flush ? Parsed{Parsed::kBroken, s.size() - i} : Parsed{Parsed::kNeedMore, 0};
    if (u != 0xFFFD) emit_char(u, uint8_t(kAlt | alt));
    return {Parsed::kDone, n + 1};
  }
  switch (e.status) {
    case EscapeStatus::kIncomplete:
      if (!flush) return {Parsed::kNeedMore, 0};
      if (e.length > 2) return {Parsed::kBroken, e.length};
      emit_char(k, uint8_t(kAlt | alt));  // Alt+[, Alt+O, Alt+Shift+P ... typed alone
      return {Parsed::kDone, 2};
    case EscapeStatus::kOverlong:
      decoder.skipping = e.kind;  // the rest up to its end goes too
      return {Parsed::kBroken, e.length};
    case EscapeStatus::kBroken:
      return {Parsed::kBroken, e.length};
    case EscapeStatus::kComplete:
      break;
  }
  // A string from the terminal (a late answer to a question) is dropped whole.
  if (e.kind == EscapeKind::kString) return {Parsed::kDone, e.length};
  Csi c;
  if (!parse_params(s, i + 2, i + e.length, c)) return {Parsed::kBroken, e.length};
  if (k == 'O') {
    ss3_dispatch(c, alt);
    return {Parsed::kDone, e.length};
  }
  if (c.final == 'M' && c.params.empty() && !c.prefix) {  // X10 mouse: three raw bytes
    std::size_t end = i + e.length + 3;
    if (end > s.size()) return flush ? Parsed{Parsed::kBroken, s.size() - i} : Parsed{Parsed::kNeedMore, 0};
    std::size_t b = i + e.length;
    mouse_x10(uint8_t(s[b]) - 32, uint8_t(s[b + 1]) - 32, uint8_t(s[b + 2]) - 32);
    return {Parsed::kDone, end - i};
  }
  csi_dispatch(c, alt);
  return {Parsed::kDone, e.length};
}

void decode(bool flush) {
  std::string& s = decoder.pending;
  std::size_t i = 0;
  decoder.backlog = false;
  while (i < s.size()) {
    // A paste larger than the staging room waits here, in order, until the
    // program has read enough keys.
    if (staged_count() + kRoomForOne > kStageRoom) {
      decoder.backlog = true;
      break;
    }
    unsigned char c = uint8_t(s[i]);
    if (decoder.skipping) {
      const EscapeScan rest = scan_rest(*decoder.skipping, s, i);
      i += rest.length;
      if (rest.status == EscapeStatus::kIncomplete) break;
      decoder.skipping.reset();
      continue;
    }
    if (c == 0x1B) {
      Parsed p = parse_escape(s, i, flush, 0);
      if (p.kind == Parsed::kNeedMore) break;
      i += p.length;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      // Tab, Enter and Backspace are also Ctrl+I, M, H; the rest is Ctrl held.
      bool ctrl = c != 0x08 && c != 0x09 && c != 0x0D && c != 0x7F;
      emit(control_code(c), ctrl ? kCtrl : 0);
      ++i;
      continue;
    }
    char32_t u;
    std::size_t n = read_char(s, i, u);
    if (n == 0) {
      if (!flush) break;
      n = s.size() - i;  // a character cut off: dropped
    } else if (u != 0xFFFD) {
      emit_char(u, 0);
    }
    i += n;
  }
  s.erase(0, i);
  // Whatever cannot be a sequence any more is dropped, so a flood never piles up.
  if (!decoder.backlog && s.size() > kMaxStringBytes + kMaxControlBytes) s.clear();
}

}  // namespace

void input_feed(std::string_view bytes, uint64_t now_us) {
  if (bytes.empty()) return;
  decoder.pending += bytes;
  decoder.last_us = now_us;
  decode(false);
}

void input_tick(uint64_t now_us) {
  if (decoder.backlog) decode(false);
  if (!decoder.backlog && !decoder.pending.empty() && now_us - decoder.last_us >= escdelay_us()) decode(true);
  apply_staged();
  mouse_apply_reports();
  // The count in the BIOS data area moves on at each tick, as the timer
  // interrupt moves it: between ticks there is nothing to bring up to date.
  // Another backend's clock starts afresh.
  if (now_us >= decoder.tick_due_us || decoder.tick_backend != backend_generation()) {
    update_ticks();
    decoder.tick_backend = backend_generation();
    decoder.tick_due_us = next_tick_us(now_us);
  }
}

InputWait input_wait(uint64_t now_us) {
  if (decoder.backlog) return {now_us, true};
  if (key_waiting() || staged_count() > 0) return {now_us, false};
  uint64_t due = kNever;
  if (!decoder.pending.empty()) due = decoder.last_us + escdelay_us();
  // A held button repeats its action by the clock.
  if (decoder.mouse_buttons) due = std::min(due, next_tick_us(now_us));
  return {due, false};
}

void input_reset() { decoder = Decoder{}; }

bool input_kitty_active() { return decoder.kitty; }

}  // namespace plat
