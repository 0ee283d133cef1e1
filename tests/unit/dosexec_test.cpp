/*
 * Starts host programs, batch files and DOS images with EXEC and checks DOSERROR, DOSEXITCODE and
 * the files the children leave behind. The fixture puts a copy of the host shell on a temporary
 * drive C: and names it in COMSPEC; each test then writes scripts beside it, calls EXEC and reads
 * the results before the next call replaces them. The children print their arguments with a bar
 * after each, so the output files show where one argument ends. The splitting of a command tail,
 * the test for host programs and the exchange of interrupt vectors are also called directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/term/headless.h"
#include "tempdrive.h"

using namespace plat;
using testutil::TempDrive;

namespace {

class Exec : public ::testing::Test {
 protected:
  // The shell has to be on the drive before a batch file can run, because COMSPEC gives its DOS
  // path and not the host's /bin/sh.
  void SetUp() override {
    install_headless();
    drive = std::make_unique<TempDrive>();
    std::filesystem::create_directories(drive->host("bin"));
    std::filesystem::copy_file("/bin/sh", drive->host("bin/sh"));
    start_dos({{"COMSPEC=C:\\BIN\\SH"}, "C:\\ZEN-TRIX.EXE", {}}, headless_machine());
  }
  // The emulator setting lives in the environment of the whole test process. Left set, it would
  // let later tests run DOS images where they expect error 11.
  void TearDown() override {
    ::unsetenv("ZENTRIX_DOSEMU");
    drive.reset();
  }
  // The first line makes the file a script the host can execute, and the mode is set after
  // writing. Mode 0644 gives a script that is well formed but may not be started.
  void script(const std::string& rel, const std::string& body, mode_t mode = 0755) {
    drive->file(rel, "#!/bin/sh\n" + body + "\n");
    ::chmod(drive->host(rel).c_str(), mode);
  }
  std::unique_ptr<TempDrive> drive;
};

TEST_F(Exec, ExitCodesOfHostPrograms) {
  script("exit0", "exit 0");
  script("exit3", "exit 3");
  script("intr", "kill -INT $$");
  script("term", "kill -TERM $$");
  // The high byte tells how the program ended and the low byte carries the detail: an exit gives 0
  // and its code, SIGINT gives 0x100, and SIGTERM, signal 15, gives 0x20F.
  struct Case {
    const char* path;
    uint16_t code;
  } cases[] = {{"C:\\EXIT0", 0}, {"C:\\EXIT3", 3}, {"C:\\INTR", 0x100}, {"C:\\TERM", 0x200 | 15}};
  for (auto& c : cases) {
    EXEC(c.path, "");
    // A program killed by a signal was still started, so DOSERROR stays 0.
    EXPECT_EQ(DOSERROR, 0) << c.path;
    EXPECT_EQ(DOSEXITCODE(), c.code) << c.path;
  }
}

TEST_F(Exec, StartFailuresGiveTheirDosErrors) {
  drive->file("data.exe", "just text");
  script("noexec", "exit 0", 0644);
  drive->dir("folder");
  drive->file("prog.exe", "MZ\x90\0rest of a DOS program");
  drive->file("tool.com", "\xB4\x4C\xCD\x21");
  // A missing file gives 2 and a missing folder 3. A file that is there but is no program gives
  // 11; one without execute permission, a folder or a device gives 5. An empty name counts as a
  // missing file.
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\MISSING.EXE", 2}, {"C:\\NODIR\\X.EXE", 3}, {"C:\\DATA.EXE", 11}, {"C:\\NOEXEC", 5},
      {"C:\\FOLDER", 5},      {"C:\\PROG.EXE", 11},     {"C:\\TOOL.COM", 11}, {"", 2},
      {"NUL", 5},             {"CON", 5},
  };
  for (auto& c : cases) {
    EXEC(c.path, "");
    EXPECT_EQ(DOSERROR, c.error) << c.path;
  }
}

TEST_F(Exec, TheTailIsSplitIntoArgumentsAndNeverGivenToAShell) {
  script("args", "printf '%s|' \"$@\" > out.txt");
  drive->dir("work");
  CHDIR("WORK");
  // Through a shell, the semicolon would end the command and $HOME and the backquotes would be
  // replaced. Here they arrive as typed, and the two blanks separate only once.
  EXEC("C:\\ARGS", "one  two;rm -rf $HOME `x`");
  ASSERT_EQ(DOSERROR, 0);
  // The child runs in the current DOS directory.
  EXPECT_EQ(drive->read("work/out.txt"), "one|two;rm|-rf|$HOME|`x`|");
}

TEST(CommandTail, IsSplitAsADosCRunTimeSplitsIt) {
  using W = std::vector<std::string>;
  // Backslashes count only in front of a quote: there each pair becomes one, and an odd one left
  // over makes the quote an ordinary character. An open quote runs to the end of the tail, CR and
  // LF separate like blanks, and an asterisk is not expanded.
  struct Case {
    const char* tail;
    W words;
  } cases[] = {
      {"", {}},
      {"  lead  and\ttrail  ", {"lead", "and", "trail"}},
      {"a \"b c\"", {"a", "b c"}},
      {"\"C:\\EIGENE D\\BRIEF.TXT\" /p", {"C:\\EIGENE D\\BRIEF.TXT", "/p"}},
      {"x\"y z\"w", {"xy zw"}},              // quotes group inside a word
      {"a \"\" b", {"a", "", "b"}},          // an empty word
      {"\"\"", {""}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},  // \" is a quote
      {"\"a \\\"b\\\" c\"", {"a \"b\" c"}},
      {"C:\\DIR\\ D:\\", {"C:\\DIR\\", "D:\\"}},  // backslashes are themselves
      {"\\\\\"a b\"", {"\\a b"}},            // \\" : one backslash, the quote groups
      {"\\\\\\\"a", {"\\\"a"}},              // \\\" : one backslash and a quote
      {"\"offen bis zum Ende", {"offen bis zum Ende"}},
      {"a\r\n", {"a"}},
      {";rm -rf $HOME `x` *", {";rm", "-rf", "$HOME", "`x`", "*"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_tail(c.tail), c.words) << c.tail;
}

TEST_F(Exec, AQuotedParameterReachesTheProgramWithItsBlanks) {
  script("args", "printf '%s|' \"$@\" > out.txt");
  // The empty pair of quotes must arrive as an argument of its own, seen as two bars in a row.
  EXEC("C:\\ARGS", "a \"b c\" \"\" \\\"d\\\"");
  ASSERT_EQ(DOSERROR, 0);
  EXPECT_EQ(drive->read("out.txt"), "a|b c||\"d\"|");
  // And to a batch file through the shell, as one argument.
  drive->file("eins.bat", "printf '%s' \"$1\" > eins.txt\n");
  // Split a second time by the shell, the first argument would be only "mit".
  EXEC("C:\\EINS.BAT", "\"mit blank\"");
  ASSERT_EQ(DOSERROR, 0);
  EXPECT_EQ(drive->read("eins.txt"), "mit blank");
}

TEST_F(Exec, BatchFilesRunThroughTheCommandInterpreter) {
  drive->file("run.bat", "printf '%s' \"$1\" > bat.txt\nexit 4\n");
  EXEC("C:\\RUN.BAT", "hello");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(DOSEXITCODE(), 4);
  EXPECT_EQ(drive->read("bat.txt"), "hello");

  // Written on DOS, with CR LF and a closing character 26: the shell gets
  // the text without the carriage returns.
  drive->file("dos.bat", "printf '%s|' \"$0\" \"$@\" > dos.txt\r\nexit 5\r\n\x1A");
  EXEC("C:\\DOS.BAT", "eins zwei");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(DOSEXITCODE(), 5);
  // $0 is the host path of the batch file, while the arguments are those of the DOS command tail.
  EXPECT_EQ(drive->read("dos.txt"), drive->host("dos.bat") + "|eins|zwei|");
  // The length is given because the literal has a NUL inside: six characters, the NUL and the line
  // feed make 8.
  drive->file("zero.bat", std::string("exit 0\0\n", 8));
  EXEC("C:\\ZERO.BAT", "");
  EXPECT_EQ(DOSERROR, 11) << "a NUL in the text cannot be passed on";

  // An interpreter that is no POSIX shell gets the DOS form.
  script("bin/command", "printf '%s|' \"$@\" > cmd.txt");
  // Starting DOS again replaces the environment, so from here on COMSPEC names the other
  // interpreter.
  start_dos({{"COMSPEC=C:\\BIN\\COMMAND"}, "C:\\ZEN-TRIX.EXE", {}}, headless_machine());
  EXEC("C:\\RUN.BAT", "a b");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(drive->read("cmd.txt"), "/C|C:\\RUN.BAT|a|b|");

  // Without an interpreter the start fails as DOS reports a missing file.
  start_dos({{"PATH=C:\\"}, "C:\\ZEN-TRIX.EXE", {}}, headless_machine());
  EXEC("C:\\RUN.BAT", "");
  // The batch file itself is there; the 2 stands for the interpreter that the environment does not
  // name.
  EXPECT_EQ(DOSERROR, 2);
}

TEST_F(Exec, DosImagesRunThroughTheEmulatorOfTheSetting) {
  drive->file("prog.exe", "MZ\x90\0");
  script("emu", "printf '%s|' \"$@\" > emu.txt\nexit 7");
  ::setenv("ZENTRIX_DOSEMU", drive->host("emu").c_str(), 1);
  EXEC("C:\\PROG.EXE", "/x y");
  EXPECT_EQ(DOSERROR, 0);
  EXPECT_EQ(DOSEXITCODE(), 7);
  // The emulator gets the image's host path first and then the split tail. Its own exit code is
  // what DOSEXITCODE gives.
  EXPECT_EQ(drive->read("emu.txt"), drive->host("prog.exe") + "|/x|y|");
}

TEST_F(Exec, HostProgramsAreExecutableElfImagesAndScriptsWhateverTheirName) {
  script("tool", "exit 0");
  script("brief.txt", "exit 0", 0644);
  drive->file("text", "plain words");
  ::chmod(drive->host("text").c_str(), 0755);
  drive->file("prog.exe", "MZ\x90\0");
  ::chmod(drive->host("prog.exe").c_str(), 0755);
  drive->dir("folder");
  std::filesystem::copy_file("/bin/true", drive->host("elf"));
  // Contents and mode decide together: TEXT may be executed but starts like no program, BRIEF.TXT
  // is a script without execute permission, and PROG.EXE is a DOS image in spite of its mode.
  struct Case {
    const char* path;
    bool program;
  } cases[] = {{"C:\\TOOL", true},     {"C:\\ELF", true},    {"C:\\BRIEF.TXT", false},
               {"C:\\TEXT", false},    {"C:\\PROG.EXE", false}, {"C:\\FOLDER", false},
               {"C:\\MISSING", false}, {"C:\\BIN\\SH", true}};
  for (auto& c : cases) EXPECT_EQ(host_program(c.path), c.program) << c.path;
}

TEST(SwapVectors, ExchangesTheRunTimesVectorsWithThoseDosSet) {
  install_headless();
  // Vector n lies at address 4n, offset word first and segment word after it; vector 21h is thus
  // read from 84h and 86h.
  auto vec = [](uint8_t n) { return uint32_t(peekw(n * 4u)) | uint32_t(peekw(n * 4u + 2)) << 16; };
  uint32_t own = vec(0x00), own23 = vec(0x23), v21 = vec(0x21);
  SWAPVECTORS();
  EXPECT_NE(vec(0x00), own);
  EXPECT_NE(vec(0x23), own23);
  EXPECT_EQ(vec(0x21), v21) << "vectors the run-time did not take stay";
  // The exchange is its own inverse, so a second call must bring back the first state.
  SWAPVECTORS();
  EXPECT_EQ(vec(0x00), own);
  EXPECT_EQ(vec(0x23), own23);
}

}  // namespace
