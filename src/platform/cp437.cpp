/*
 * Converts text between code page 437 and UTF-8 at run time: bytes are looked up in a table and
 * encoded, and decoded characters are matched back to their byte.
 */
#include "platform/cp437.h"

namespace plat {

const std::array<char32_t, 256> kCp437ToUnicode = [] {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = detail::kTable[i];
  return t;
}();

// The value range sets the length: byte C9h maps to U+2554, which lies below 10000h and becomes
// the three bytes E2 95 94.
void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_utf8(std::string& out, uint8_t b) { append_code_point(out, kCp437ToUnicode[b]); }

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (unsigned char b : cp437) append_utf8(out, b);
  return out;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = detail::decode_utf8(utf8.data(), utf8.size(), i);
    int b = unicode_to_cp437(c);
    // A broken sequence decodes to U+FFFD, which has no byte here, so it is dropped like other
    // foreign characters.
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

}  // namespace plat
