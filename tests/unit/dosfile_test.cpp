// Files as the run-time has them: text and record files, number formats, devices.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "hostfaults.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/runtime.h"
#include "platform/tempfile.h"
#include "platform/term/headless.h"
#include "dosview_fixture.h"
#include "tempdrive.h"


using namespace plat;
using namespace plat::literals;
using testutil::TempDrive;
using dosview_test::DosFile;

namespace {

// A string marked _cp is converted to code page 437, where ä is the single byte 84h. The last
// write has no line end, and closing adds neither CR LF nor a character 26.
TEST_F(DosFile, TextLinesAreWrittenWithCrLfAndNumbersInTheRunTimeForms) {
  Text t;
  t.assign("hd0.gew");
  t.rewrite();
  t.writeln(real_str(2448714.375));
  t.writeln("Zähler: "_cp, int16_t(-7), ' ', fmt(42, 5), fmt(3.14159, 8, 2));
  t.write("####"_cp);
  t.close();
  EXPECT_EQ(drive->read("hd0.gew"), " 2.4487143750E+06\r\nZ\x84hler: -7    42    3.14\r\n####");
}

TEST(NumberFormats, AsWriteAndStrGiveThem) {
  // A width or decimals of -1 means not given. Without decimals the width sets the digits of the
  // exponent form: width 10 leaves three after the point, width 12 five, and the default is 17
  // characters. With decimals a width too small is exceeded, as 123.5 in width 0 shows.
  struct Case {
    double v;
    int width, decimals;
    const char* text;
  } cases[] = {
      {2448714.375, -1, -1, " 2.4487143750E+06"}, {-1.5, -1, -1, "-1.5000000000E+00"},
      {0.0, -1, -1, " 0.0000000000E+00"},        {123.456, 10, -1, " 1.235E+02"},
      {123.456, 0, 1, "123.5"},                  {3.14159, 8, 2, "    3.14"},
      {-2.26, 6, 1, "  -2.3"},                   {1e-5, 12, -1, " 1.00000E-05"},
  };
  for (auto& c : cases) EXPECT_EQ(real_str(c.v, c.width, c.decimals), c.text) << c.v;
  EXPECT_EQ(int_str(5, 3), "  5");
  // A number wider than its field is written whole, never cut.
  EXPECT_EQ(int_str(-12345, 3), "-12345");
}

TEST_F(DosFile, TextReadingTakesCrLfOrLfAndStopsAtCharacter26) {
  drive->file("a.txt", "first\r\nsecond\nthird\r\n\x1Ahidden after the end");
  Text t;
  t.assign("A.TXT");
  t.reset();
  PStr<255> s;
  std::vector<std::string> lines;
  while (!t.eof()) {
    t.readln(s);
    lines.push_back(s.str());
  }
  t.close();
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));

  // Read stops before the line end; a short string takes what fits.
  drive->file("b.txt", "abcdefgh\r\nx");
  t.assign("B.TXT");
  t.reset();
  // Three characters fit, so the read takes "abc" and leaves "defgh" for the next one.
  PStr<3> part;
  t.read(part);
  EXPECT_EQ(part, "abc");
  PStr<255> rest;
  t.read(rest);
  EXPECT_EQ(rest, "defgh");
  t.read(rest);
  EXPECT_EQ(rest, "") << "at the line end every further read gives nothing";
  EXPECT_TRUE(t.eoln());
  // Only readln passes the line end; the reads before it stay in front of it.
  t.readln();
  t.read(rest);
  EXPECT_EQ(rest, "x");
  EXPECT_TRUE(t.eof());
  t.close();
}

TEST_F(DosFile, NumbersAreReadAfterBlanksAndLineEnds) {
  drive->file("n.txt", "  \r\n 2.4487143750E+06\r\n-7\r\n12 $1F\r\n####\r\n");
  // Blanks, empty lines and line ends before a number are skipped, so one read each finds the
  // values on three different lines. A dollar sign starts a hexadecimal number: $1F is 31.
  Text t;
  t.assign("N.TXT");
  t.reset();
  double d = 0;
  int16_t i = 0, j = 0, k = 0;
  t.read(d);
  t.read(i);
  t.read(j);
  t.read(k);
  EXPECT_DOUBLE_EQ(d, 2448714.375);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(j, 12);
  EXPECT_EQ(k, 31);
  {
    CheckedIo checked;
    // "####" is no number and gives 106. It is used up all the same, because only a line end is
    // left for seek_eof.
    t.read(i);
    EXPECT_EQ(IORESULT(), 106);
    EXPECT_TRUE(t.seek_eof());
    t.read(i);  // at the end: 0 and no error
    EXPECT_EQ(i, 0);
    EXPECT_EQ(IORESULT(), 0);
  }
  t.close();
}

TEST_F(DosFile, CheckedFailureWaitsAndBlocksFurtherIoUntilRead) {
  // While this object lives, a failure is kept for IORESULT instead of ending the program.
  CheckedIo checked;
  Text t;
  t.assign("MISSING.TXT");
  t.reset();
  t.assign("OTHER.TXT");
  t.rewrite();  // skipped: an error is waiting
  EXPECT_FALSE(drive->exists("OTHER.TXT"));
  EXPECT_EQ(IORESULT(), 2);
  // Reading the result clears it, so the second call gives 0 and I/O works again.
  EXPECT_EQ(IORESULT(), 0);
  t.rewrite();
  t.close();
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(drive->exists("OTHER.TXT"));

  // Each misuse has its number: 102 for a file without a name, 103 for one not open, 105 for
  // writing to a text opened for reading and 104 for reading from one opened for writing.
  File f;
  f.reset(1);
  EXPECT_EQ(IORESULT(), 102);
  f.assign("OTHER.TXT");
  f.close();
  EXPECT_EQ(IORESULT(), 103);
  t.assign("OTHER.TXT");
  t.reset();
  t.write('x');
  EXPECT_EQ(IORESULT(), 105);
  PStr<10> s;
  t.close();
  t.rewrite();
  t.read(s);
  EXPECT_EQ(IORESULT(), 104);
  t.close();
}

TEST_F(DosFile, UncheckedTextFailureEndsTheProgram) {
  Text t;
  t.assign("MISSING.TXT");
  // Without CheckedIo the failing call does not return: it throws ProgramExit with the error
  // number as exit code.
  try {
    t.reset();
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
  error_address().reset();
}

TEST_F(DosFile, AppendWritesAfterTheEndAndOverAClosingCharacter26) {
  drive->file("log.txt", "one\r\n\x1A");
  Text t;
  t.assign("LOG.TXT");
  t.append();
  t.writeln("two"_cp);
  t.close();
  // Written behind the character 26, the new line would be hidden from every text reader, so it
  // takes that character's place.
  EXPECT_EQ(drive->read("log.txt"), "one\r\ntwo\r\n");
}

struct Score {
  uint8_t name[16];
  int32_t score;
  int16_t level;
} __attribute__((packed));
// 16 + 4 + 2 bytes. Without packing the compiler would pad the record to 24, and the file size
// checked below would not be 352.
static_assert(sizeof(Score) == 22);

TEST_F(DosFile, FixedRecordsSeekSizeAndTheEnd) {
  File f;
  f.assign("kubax.dat");
  f.rewrite(sizeof(Score));
  for (int i = 0; i < 16; ++i) {
    Score s{};
    s.name[0] = 1;
    s.name[1] = uint8_t('A' + i);
    s.score = i * 100;
    s.level = int16_t(i);
    // Positions count records, not bytes, so the file size is the place just behind the last
    // record.
    f.seek(f.file_size());
    f.write_record(s);
  }
  f.close();
  EXPECT_EQ(std::filesystem::file_size(drive->host("kubax.dat")), 352u);

  // FileMode is global and takes effect at reset. 0 opens for reading only; it is set back to 2 at
  // once so that later opens are not affected.
  FileMode = 0;
  f.reset(sizeof(Score));
  FileMode = 2;
  EXPECT_EQ(f.file_size(), 16);
  // Record 5 is the sixth one written: score 500 and the letter 'A' + 5 = 'F'. Reading it moves
  // the position to 6.
  f.seek(5);
  Score s{};
  f.read_record(s);
  EXPECT_EQ(s.score, 500);
  EXPECT_EQ(s.name[1], 'F');
  EXPECT_EQ(f.file_pos(), 6);
  f.seek(16);
  EXPECT_TRUE(f.eof());
  {
    CheckedIo checked;
    f.read_record(s);
    EXPECT_EQ(IORESULT(), 100);
    f.write_record(s);
    EXPECT_EQ(IORESULT(), 5) << "opened for reading only";
  }
  f.close();

  // Block reads report what they got; without a count a short read is 100.
  f.reset(1);
  char buf[400];
  uint16_t got = 0;
  f.block_read(buf, 400, &got);
  EXPECT_EQ(got, 352);
  {
    CheckedIo checked;
    f.seek(0);
    f.block_read(buf, 400);
    EXPECT_EQ(IORESULT(), 100);
  }
  f.close();
}

// A window channel: its buffer is flushed at every write statement and when full.
struct Channel : TextDevice {
  std::vector<std::string> chunks;
  // The characters are copied because a string view does not own them.
  void output(std::string_view s) override { chunks.emplace_back(s); }
};

TEST(TextDevice, FlushesAtEachWriteAndAFullBuffer) {
  Channel ch;
  Text t;
  t.assign_device(&ch, 222);
  t.write("ab"_cp, 12, 'c');
  // The 300 characters overflow the buffer of 222 once. The remaining 78 go out with CR LF when
  // the statement ends, while the three arguments of the write before came as one chunk.
  t.writeln(std::string(300, 'x'));
  ASSERT_EQ(ch.chunks.size(), 3u);
  EXPECT_EQ(ch.chunks[0], "ab12c");
  EXPECT_EQ(ch.chunks[1].size(), 222u);
  EXPECT_EQ(ch.chunks[2], std::string(78, 'x') + "\r\n");
}

}  // namespace
