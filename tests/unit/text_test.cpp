/*
 * Checks the two forms text takes: code page 437 bytes, made from UTF-8 literals at compile time
 * or converted at run time, and length-prefixed strings of fixed capacity. The tests share no
 * state and can run in any order. Both forms meet in the last lines, where a code page literal
 * fills a PStr.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/pstr.h"

using namespace plat;
using namespace plat::literals;

TEST(Cp437, LiteralsBecomeCodePageBytesAtCompileTime) {
  constexpr auto t = "äöüÄÖÜß"_cp;
  static_assert(t.size() == 7);
  EXPECT_EQ(std::string(t.view()), "\x84\x94\x81\x8E\x99\x9A\xE1");
  constexpr auto frame = "┌─┐│└┘╔═╗║╚╝░"_cp;
  EXPECT_EQ(std::string(frame.view()), "\xDA\xC4\xBF\xB3\xC0\xD9\xC9\xCD\xBB\xBA\xC8\xBC\xB0");
  constexpr auto arrows = "Bild↓=Nächste <─┘"_cp;
  // An index counts code page bytes, not UTF-8 bytes: ↓ follows "Bild" as number 4, and ä and ─
  // take one place each, so ┘ is number 16.
  EXPECT_EQ(arrows[4], 0x19);
  EXPECT_EQ(arrows[16], 0xD9);
}

TEST(Cp437, TableShowsZeroAsBlankAndControlCodesAsGlyphs) {
  EXPECT_EQ(kCp437ToUnicode[0], U' ');
  EXPECT_EQ(kCp437ToUnicode[1], U'\u263A');
  EXPECT_EQ(kCp437ToUnicode[2], U'\u263B');
  EXPECT_EQ(kCp437ToUnicode[31], U'\u25BC');
  EXPECT_EQ(kCp437ToUnicode[127], U'\u2302');
  EXPECT_EQ(kCp437ToUnicode[0xE1], U'\u00DF');
  EXPECT_EQ(kCp437ToUnicode[0xFF], U'\u00A0');
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, char(b));
    std::string u = cp437_to_utf8(one);
    if (b < 32 || b == 127) continue;  // control glyphs map back to the glyph byte too
    EXPECT_EQ(utf8_to_cp437(u), one) << b;
  }
  EXPECT_EQ(utf8_to_cp437("\xE2\x98\xBA"), "\x01");  // ☺
  EXPECT_EQ(utf8_to_cp437("a\xE2\x82\xAC" "b"), "ab");  // € has no place: dropped
}

TEST(PStr, ByteLayoutIsLengthThenCapacityBytes) {
  PStr<8> s("HALLO");
  static_assert(sizeof(PStr<8>) == 9);
  static_assert(sizeof(PStr<255>) == 256);
  EXPECT_EQ(s[0], 5);
  EXPECT_EQ(s[1], 'H');
  EXPECT_EQ(s.view(), "HALLO");
  // Fourteen characters meet a capacity of 8: the text is cut and the length byte becomes 8.
  s.assign("ZU LANGER TEXT");
  EXPECT_EQ(s.size(), 8u);
  EXPECT_EQ(s.view(), "ZU LANGE");
  s.assign("AB");
  EXPECT_EQ(s[3], 0) << "bytes after the text are cleared";
}

TEST(PStr, PascalOperations) {
  PStr<20> s("Hallo Welt");
  EXPECT_EQ(s.pos("Welt"), 7u);
  EXPECT_EQ(s.pos("x"), 0u);
  EXPECT_EQ(s.copy(7, 10), "Welt");
  EXPECT_EQ(s.copy(30, 2), "");
  s.erase(6, 5);
  EXPECT_EQ(s.view(), "Hallo");
  s.insert("!", 6);
  EXPECT_EQ(s.view(), "Hallo!");
  // 6 characters plus 24 would make 30; the string stops at its capacity of 20.
  s += " und noch viel mehr Text";
  EXPECT_EQ(s.size(), 20u);
  PStr<12> f = "Größe"_cp;
  // The literal is split because a hex escape would otherwise take the e as another digit.
  EXPECT_EQ(f.view(), "Gr\x94\xE1" "e");
}
