/*
 * Checks how the scanner behind plat::scan_escape and plat::scan_rest splits terminal input into
 * sequences. Tables of byte strings go through it, and the kind, status and length that come back
 * are compared with the expected ones. The first test starts at an ESC, the second in the middle
 * of a sequence whose beginning is already gone, so the caller has to pass the kind along.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/term/escape.h"

using plat::EscapeKind;
using plat::EscapeScan;
using plat::EscapeStatus;

namespace {

constexpr EscapeKind C = EscapeKind::kControl, S = EscapeKind::kString, P = EscapeKind::kPair;
constexpr EscapeStatus kDone = EscapeStatus::kComplete, kMore = EscapeStatus::kIncomplete,
                       kCut = EscapeStatus::kBroken, kLong = EscapeStatus::kOverlong;

struct ScanCase {
  const char* what;
  std::string bytes;  // from the ESC on
  EscapeKind kind;
  EscapeStatus status;
  std::size_t length;
};

}  // namespace

TEST(EscapeScanner, FindsWhereEachSequenceEnds) {
  // The limits count the introducer: 2 + 63 digits + the final byte make 66 and pass, while 2 + 64
  // digits reach 66 with no end and are overlong. Strings do the same at 4098.
  const std::string body64(64, '1'), text4096(4096, 'x');
  // A separate "x" or "y" literal is input after the sequence and must not be counted. "\x1b" "f"
  // has to be split, since f would be read as another hex digit of the escape.
  const ScanCase cases[] = {
      {"csi key", "\x1b[A" "x", C, kDone, 3},
      {"csi with parameters", "\x1b[1;5H" "x", C, kDone, 6},
      {"csi with sub-parameters", "\x1b[97:65;2:1u", C, kDone, 12},
      {"csi private reply", "\x1b[?62;22c" "x", C, kDone, 9},
      {"csi intermediate", "\x1b[2 q" "x", C, kDone, 5},
      {"csi rxvt shift key ends in $", "\x1b[2$" "y", C, kDone, 4},
      {"csi $ after a marker is an intermediate", "\x1b[?2026;2$y" "x", C, kDone, 11},
      {"csi cut by a control byte", "\x1b[1;5\x01", C, kCut, 5},
      {"csi cut by an escape", "\x1b[1;5\x1b[B", C, kCut, 5},
      {"csi cut by a character", "\x1b[1\xc3\xa4", C, kCut, 3},
      {"csi not yet finished", "\x1b[12;3", C, kMore, 6},
      {"csi introducer alone", "\x1b[", C, kMore, 2},
      {"csi overlong", "\x1b[" + body64 + "A", C, kLong, 66},
      {"csi of the longest length", "\x1b[" + body64.substr(1) + "A", C, kDone, 66},
      {"ss3 key", "\x1bOP" "x", C, kDone, 3},
      {"ss3 with modifiers", "\x1bO5P", C, kDone, 4},
      {"ss3 alone", "\x1bO", C, kMore, 2},
      {"osc ended by bel", "\x1b]10;rgb:ffff/ffff/ffff\a" "x", S, kDone, 24},
      {"osc ended by st", "\x1b]11;rgb:0/0/0\x1b\\" "x", S, kDone, 16},
      {"dcs ended by st", "\x1bP>|tmux 3.4\x1b\\" "x", S, kDone, 14},
      {"dcs ended by bel", "\x1bP1$r0m\a" "x", S, kDone, 8},
      {"apc ended by st", "\x1b_Gi=31;OK\x1b\\" "x", S, kDone, 12},
      {"apc ended by bel", "\x1b_Gi=31;OK\a", S, kDone, 11},
      {"string cut by another sequence", "\x1b]11;rgb\x1b[A", S, kCut, 8},
      {"string waiting for its st", "\x1bP1$r0m\x1b", S, kMore, 8},
      {"string not yet finished", "\x1b_Gi=31", S, kMore, 7},
      {"string overlong", "\x1b]" + text4096 + "\a", S, kLong, 4098},
      {"string of the longest length", "\x1b]" + text4096.substr(1) + "\a", S, kDone, 4098},
      {"alt with a character", "\x1b" "f" "x", P, kDone, 2},
      {"an escape before an escape", "\x1b\x1b[A", P, kDone, 1},
      {"escape alone", "\x1b", P, kMore, 1},
  };
  for (const ScanCase& c : cases) {
    // The two bytes in front show that the length counts from the ESC and not from the start of
    // the buffer.
    const std::string s = "ab" + c.bytes;
    const EscapeScan e = plat::scan_escape(s, 2);
    EXPECT_EQ(e.kind, c.kind) << c.what;
    EXPECT_EQ(e.status, c.status) << c.what;
    EXPECT_EQ(e.length, c.length) << c.what;
  }
}

TEST(EscapeScanner, TheRestOfAnOverlongSequenceRunsToItsEnd) {
  const ScanCase cases[] = {
      {"control to its final byte", "1111;22Ax", C, kDone, 8},
      {"control with a $ inside", "1$y", C, kDone, 3},
      {"control cut by a control byte", "11\r", C, kCut, 2},
      {"control going on", "111", C, kMore, 3},
      {"string to bel", "xxxx\ax", S, kDone, 5},
      {"string to st", "xxxx\x1b\\x", S, kDone, 6},
      {"string cut by another sequence", "xx\x1b[A", S, kCut, 2},
      {"string going on", std::string(10000, 'x'), S, kMore, 10000},
  };
  for (const ScanCase& c : cases) {
    // No length limit applies here: 10000 bytes are still incomplete, not overlong. A $ does not
    // end a control either, so "1$y" runs to the y.
    const EscapeScan e = plat::scan_rest(c.kind, c.bytes, 0);
    EXPECT_EQ(e.status, c.status) << c.what;
    EXPECT_EQ(e.length, c.length) << c.what;
  }
}
