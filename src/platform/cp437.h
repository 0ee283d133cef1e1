// Code page 437: the character set of every text inside the program.
// UTF-8 exists only in source files and at the terminal.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// What the display shows for each byte: 0 as a blank, 1..31 and 127 as the PC glyphs.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// Unicode code point -> code page 437 byte; -1 when the character has no place there.
constexpr int unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of byte b as the display shows it.
void append_utf8(std::string& out, uint8_t b);
// Appends the UTF-8 form of any code point.
void append_code_point(std::string& out, char32_t c);
std::string cp437_to_utf8(std::string_view cp437);
// Converts UTF-8 to code page 437; characters outside it are dropped.
std::string utf8_to_cp437(std::string_view utf8);

namespace detail {
// Kept as constexpr so the literal conversion below runs at compile time.
inline constexpr char32_t kTable[256] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Decodes one UTF-8 sequence at s[i]; advances i.  Returns U+FFFD on a broken sequence.
constexpr char32_t decode_utf8(const char* s, std::size_t n, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > n) { ++i; return 0xFFFD; }
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    c = (c << 6) | (b & 0x3F);
  }
  i += len;
  return c;
}
}  // namespace detail

// In source text, control codes and plain ASCII stand for themselves; the glyph
// forms (☺, ♥, ↑ …) and the other PC characters map to their bytes.
constexpr int unicode_to_cp437(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c == U'\u00A0') return 0xFF;
  for (int b = 1; b < 256; ++b)
    if (detail::kTable[b] == c) return b;
  // Common alternative forms of a few glyphs.
  if (c == U'\u03B2') return 0xE1;  // beta drawn as sharp s
  if (c == U'\u2126') return 0xEA;  // ohm sign
  if (c == U'\u2208') return 0xEE;  // element of
  return -1;
}

// A code page 437 text made at compile time from a UTF-8 literal.
template <std::size_t N>
struct CpText {
  unsigned char b[N + 1]{};  // N bytes and a terminating 0 for convenience
  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return {reinterpret_cast<const char*>(b), N}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr unsigned char operator[](std::size_t i) const { return b[i]; }
};

template <std::size_t N>
struct Utf8Literal {
  char s[N]{};
  consteval Utf8Literal(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
  }
  consteval std::size_t cp_length() const {
    std::size_t i = 0, n = 0;
    while (i < N - 1) { detail::decode_utf8(s, N - 1, i); ++n; }
    return n;
  }
};

// Thrown only at compile time: a character outside code page 437 stops the build.
inline void character_outside_code_page_437() {}

namespace literals {
template <Utf8Literal L>
consteval auto operator""_cp() {
  constexpr std::size_t n = L.cp_length();
  CpText<n> out{};
  std::size_t i = 0, k = 0;
  while (i < sizeof(L.s) - 1) {
    char32_t c = detail::decode_utf8(L.s, sizeof(L.s) - 1, i);
    int b = unicode_to_cp437(c);
    if (b < 0) character_outside_code_page_437();  // not constexpr: compile error
    out.b[k++] = static_cast<unsigned char>(b);
  }
  return out;
}
}  // namespace literals

}  // namespace plat
