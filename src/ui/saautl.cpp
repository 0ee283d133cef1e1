/*
 * Turns mouse, Alt key and keyboard into one stream of events, and holds small helpers for text,
 * file names and addresses. UTLEVENT is a poll that never waits for input: it compares the present
 * state with the one remembered at file level and reports at most one change per call, mouse
 * before Alt before keys. The helpers keep no state; those for text work on code page 437 bytes.
 */
#include "ui/saautl.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/speaker.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"

namespace {

// Kind of a button event by previous (row) and new (column) button state.
constexpr uint16_t kUebergang[4][4] = {
    {EVENT_NULL, EVENT_L_PRESS, EVENT_R_PRESS, EVENT_B_PRESS},
    {EVENT_L_RELEASE, EVENT_NULL, EVENT_R_PRESS, EVENT_B_PRESS},
    {EVENT_R_RELEASE, EVENT_L_PRESS, EVENT_NULL, EVENT_B_PRESS},
    {EVENT_B_RELEASE, EVENT_B_RELEASE, EVENT_B_RELEASE, EVENT_NULL},
};

uint16_t wAltButton = 0;
// 0 lies outside the 1-based cells, so the first poll with a mouse reports a move unless a button
// change comes first.
uint16_t wAltSpalte = 0, wAltZeile = 0;
bool boAltGedrueckt = false;

// Scan codes of the letters A..Z on the US layout, which the BIOS reports.
constexpr uint8_t kBuchstabenScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

void I_UTLRESETEVENTSTATE() {
  wAltButton = 0;
  wAltSpalte = wAltZeile = 0;
  boAltGedrueckt = false;
}

// Fills e with the first change found, or EVENT_NULL. UTLGETUHRTICKS must stay in front: it calls
// plat::poll before flags, mouse and key queue are looked at. Without a mouse the button and
// position fields keep what the caller had in them.
void UTLEVENT(EVENT& e) {
  e.WART = EVENT_NULL;
  e.WTASTE = 0;
  e.WOPTION = 0;
  UTLGETUHRTICKS(e.SLTICKS);
  e.WKBFLAGS = UTLKBFLAGS();
  if (BOMAUSDA_G) {
    MSMGETPOSITION(e.WBUTTON, e.WSPALTE, e.WZEILE);
    e.WBUTTON &= 3;
    // The mask keeps the column within 0 to 3. Left down, right down as well, right up, left up
    // gives L_PRESS, B_PRESS, B_RELEASE, L_RELEASE: leaving the both-buttons state is a B_RELEASE
    // whichever button went up.
    e.WART = kUebergang[wAltButton][e.WBUTTON];
    if (e.WART != EVENT_NULL) {
      wAltButton = e.WBUTTON;
    } else if (e.WSPALTE != wAltSpalte || e.WZEILE != wAltZeile) {
      // The remembered position changes only here: a cell reached during a
      // button event is reported as a move at the next poll.
      wAltSpalte = e.WSPALTE;
      wAltZeile = e.WZEILE;
      e.WART = EVENT_MOUSE_MOVE;
    }
    // Nothing is lost by returning early: the key stays queued and the remembered Alt state is
    // still the old one.
    if (e.WART != EVENT_NULL) return;
  }
  bool down = (e.WKBFLAGS & ALT) != 0;
  if (down != boAltGedrueckt) {
    boAltGedrueckt = down;
    if (down) {
      e.WART = EVENT_ALT_PRESS;
      return;
    }
    // With a key waiting the release is not reported, now or later, because the remembered state
    // has already changed; the key is delivered instead.
    if (!plat::key_waiting()) {
      e.WART = EVENT_ALT_RELEASE;
      return;
    }
  }
  if (plat::key_waiting()) {
    e.WART = EVENT_TASTE;
    e.WTASTE = UTLTASTE();
  }
}

// Returns 0 when no key waits. A low byte other than 0 is the character itself; otherwise the scan
// code is offset by 256, so F1, 0x3B00, becomes 256 + 59 = 315, T_F1.
uint16_t UTLTASTE() {
  plat::poll();
  if (!plat::key_waiting()) return 0;
  uint16_t key = plat::pop_key();
  return (key & 0xFF) != 0 ? uint16_t(key & 0xFF) : uint16_t(ERW_CODE + (key >> 8));
}

uint16_t UTLKBFLAGS() { return plat::shift_flags(); }

uint16_t UTLGETUHRTICKS(int32_t& ticks) {
  plat::poll();
  uint32_t t = 0;
  uint16_t flag = plat::read_ticks(t);
  ticks = int32_t(t);
  return flag;
}

// Gives the code UTLTASTE would deliver for Alt with this character, 0 if there is none: 'a' is
// raised to 'A' and becomes 256 + 0x1E = 286, T_A_A. '0' needs its own case because its code
// follows that of '9'.
uint16_t UTLALTCODE(uint16_t zeichen) {
  if (zeichen >= 'a' && zeichen <= 'z') zeichen = uint16_t(zeichen - 'a' + 'A');
  if (zeichen >= 'A' && zeichen <= 'Z') return uint16_t(ERW_CODE + kBuchstabenScan[zeichen - 'A']);
  if (zeichen == '0') return T_A_0;
  if (zeichen >= '1' && zeichen <= '9') return uint16_t(T_A_1 + (zeichen - '1'));
  return 0;
}

void UTLSOUND(uint16_t frequenz, uint16_t dauer) {
  plat::sound_on(frequenz);
  plat::delay_ms(dauer);
  plat::sound_off();
}

void I_BEEP() {
  if (BOBEEPEN_G) UTLSOUND(WBEEPFREQ_G, WBEEPDAUER_G);
}

// ---- text utilities

namespace {
constexpr uint16_t kAe = 0x84, kOe = 0x94, kUe = 0x81, kAeGross = 0x8E, kOeGross = 0x99,
                   kUeGross = 0x9A;
}  // namespace

uint16_t UTLLOWCASE(uint16_t zeichen) {
  if (zeichen >= 'A' && zeichen <= 'Z') return uint16_t(zeichen + 32);
  switch (zeichen) {
    case kAeGross: return kAe;
    case kOeGross: return kOe;
    case kUeGross: return kUe;
    default: return zeichen;
  }
}

uint16_t UTLUPCASE(uint16_t zeichen) {
  if (zeichen >= 'a' && zeichen <= 'z') return uint16_t(zeichen - 32);
  switch (zeichen) {
    case kAe: return kAeGross;
    case kOe: return kOeGross;
    case kUe: return kUeGross;
    default: return zeichen;
  }
}

namespace {
template <uint16_t (*F)(uint16_t)>
STRING jedes_zeichen(const STRING& s) {
  STRING r = s;
  // Index 0 is the length byte, so the characters run from 1 to size. The wide index matters: one
  // of 8 bits could not pass 255 and end the loop.
  for (std::size_t i = 1; i <= r.size(); ++i) r[i] = uint8_t(F(r[i]));
  return r;
}
}  // namespace

STRING UTLSTRLWR(const STRING& s) { return jedes_zeichen<UTLLOWCASE>(s); }
STRING UTLSTRUPR(const STRING& s) { return jedes_zeichen<UTLUPCASE>(s); }

bool UTLISUMLAUT(uint16_t zeichen) {
  return zeichen == kAe || zeichen == kOe || zeichen == kUe || zeichen == kAeGross ||
         zeichen == kOeGross || zeichen == kUeGross;
}

// True only if every bit of the mask is set: 5 against mask 6 is false. Mask 0 is true for any
// value.
bool UTLBITTEST(uint16_t wert, uint16_t maske) { return (wert & maske) == maske; }

// Expects digits and capitals A to F and checks neither. "3F" gives 3 * 16 + 15 = 63; a missing
// character counts as '0', so "A" gives 160.
uint8_t UTLHEX2BYTE(std::string_view s) {
  uint8_t v = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    uint8_t c = i < s.size() ? uint8_t(s[i]) : uint8_t('0');
    v = uint8_t(v * 16);
    v = uint8_t(c < 'A' ? v + c - 48 : v + c - 55);
  }
  return v;
}

namespace {

// Full stop and wildcards are listed too; komponente_gueltig lets them through again where they
// are allowed. Bytes above 127, such as umlauts, pass.
bool verboten(uint8_t c) {
  if (c < 32) return true;
  switch (c) {
    case ' ': case '"': case '*': case '+': case ',': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '[': case ']': case '\\': case '{': case '}':
    case '|':
      return true;
    default:
      return false;
  }
}

bool buchstabe(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One component: at most 8 characters, or 8 before a single full stop (not the
// first character) and 3 after it; wildcards only where allowed.
bool komponente_gueltig(std::string_view t, bool wildcards) {
  if (t.empty()) return false;
  std::size_t grenze = 8;
  bool punkt = false;
  for (std::size_t i = 1; i <= t.size(); ++i) {
    uint8_t c = uint8_t(t[i - 1]);
    if (verboten(c)) {
      if (c == '.') {
        if (punkt || i == 1) return false;
        punkt = true;
        // The limit moves with the full stop: in "README.TXT" it stands at 7, so 10 characters are
        // allowed. A ninth character other than the full stop has already failed.
        grenze = i + 3;
      } else if (c == '*' || c == '?') {
        if (!wildcards) return false;
      } else {
        return false;
      }
    }
    if (i > grenze) return false;
  }
  return true;
}

}  // namespace

// Trims s to its first word, even when the answer is false, then checks the path backwards from
// the file name. For "C:\DOS\*.COM" it checks "*.COM" with wildcards allowed, then "DOS" without,
// and stops at the drive.
bool UTLDATEINAMEGUELTIG(STRING& s) {
  std::string_view v = s.view();
  std::size_t erstes = v.find_first_not_of(' ');
  v = erstes == std::string_view::npos ? std::string_view() : v.substr(erstes);
  std::size_t blank = v.find(' ');
  if (blank != std::string_view::npos) v = v.substr(0, blank);
  // v points into s, so the text is copied out first; v must not be used after this.
  s = STRING(std::string(v));

  std::size_t n = s.size();
  if (n == 0 || s[n] == '\\' || s[n] == ':') return false;
  std::size_t start = 1;
  if (n >= 2 && s[2] == ':') {
    if (!buchstabe(s[1])) return false;
    start = 3;
  }
  std::size_t ende = n;
  bool letzte = true;
  for (;;) {
    std::size_t anfang = ende;
    while (anfang > start && s[anfang - 1] != '\\') --anfang;
    std::string_view t = s.view().substr(anfang - 1, ende - anfang + 1);
    bool verzeichnis_punkt = !letzte && (t == "." || t == "..");
    if (!verzeichnis_punkt && !komponente_gueltig(t, letzte)) return false;
    // Skips a run of backslashes as one separator. start is at least 1, so the unsigned p stops at
    // 0 at the lowest.
    std::size_t p = anfang - 1;
    while (p >= start && s[p] == '\\') --p;
    if (p < start) return true;
    ende = p;
    letzte = false;
  }
}

// ---- addresses, flat

namespace {
uintptr_t lin(const void* p) { return reinterpret_cast<uintptr_t>(p); }
}  // namespace

// Adds plain numbers, so an offset passed as a pointer counts in bytes whatever the element type.
void* UTLPTRADD(const void* a, const void* b) { return reinterpret_cast<void*>(lin(a) + lin(b)); }
void* UTLPTRSUB(const void* a, const void* b) { return reinterpret_cast<void*>(lin(a) - lin(b)); }
bool UTLPTREQ(const void* a, const void* b) { return lin(a) == lin(b); }
bool UTLPTRNE(const void* a, const void* b) { return lin(a) != lin(b); }
// Compared as integers because C++ leaves the order of raw pointers into different objects
// unspecified.
bool UTLPTRGT(const void* a, const void* b) { return lin(a) > lin(b); }
bool UTLPTRGE(const void* a, const void* b) { return lin(a) >= lin(b); }
bool UTLPTRLT(const void* a, const void* b) { return lin(a) < lin(b); }
bool UTLPTRLE(const void* a, const void* b) { return lin(a) <= lin(b); }
