// The ZENTRIX_... settings: what each accepts, what it refuses and how, and
// that they are the ones the README lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "platform/settings.h"
#include "setting_env.h"

using namespace plat;
using testutil::Setting;

namespace {

// Every setting unset for the test, then the one the case names.
class Settings : public ::testing::Test {
 protected:
  // The variables are cleared first so that values from the caller's shell cannot leak into a
  // case. The name is copied into a std::string because a string_view need not end in a zero byte.
  // The folder carries the process id, which keeps test processes running side by side apart. In
  // it "da" is a folder that exists and "datei" a plain file, for the cases that need something
  // there that is not a folder.
  void SetUp() override {
    for (std::string_view n : setting_names()) unset_.push_back(std::make_unique<Setting>(std::string(n).c_str(), nullptr));
    dir_ = std::filesystem::temp_directory_path() / ("zentrix-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "da");
    std::ofstream(dir_ / "datei") << "x";
  }
  void TearDown() override {
    unset_.clear();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const char* rest) const { return (dir_ / rest).string(); }

  // Held in the fixture so that the variables stay unset for the whole test and not just for the
  // loop in SetUp.
  std::vector<std::unique_ptr<Setting>> unset_;
  std::filesystem::path dir_;
};

// The cases set one variable after the other in the same process, so this also requires
// settings_problem() and the accessors to follow the present environment and not a value
// remembered from an earlier case.
TEST_F(Settings, EachValueIsTakenOrRefusedWithALineThatNamesIt) {
  const std::string da = path("da"), datei = path("datei");
  struct Case {
    const char* name;
    std::string value;
    std::string refused;  // the part the line names; empty: the value is taken
    // Refused cases leave this out. It is called while the variable is still set, since the
    // accessors take no argument.
    std::function<bool()> seen = nullptr;  // what the accessor gives for a value taken
  } cases[] = {
      {"ZENTRIX_MONO", "1", "", [] { return monochrome_requested(); }},
      {"ZENTRIX_MONO", "0", "", [] { return !monochrome_requested(); }},
      {"ZENTRIX_MONO", "ja", "ja"},
      {"ZENTRIX_BLINK", "bright", "", [] { return blink_as_bright(); }},
      {"ZENTRIX_BLINK", "blink", "", [] { return !blink_as_bright(); }},
      {"ZENTRIX_BLINK", "Bright", "Bright"},
      {"ZENTRIX_REP", "0", "", [] { return repeat_setting() == std::optional<bool>(false); }},
      {"ZENTRIX_REP", "1", "", [] { return repeat_setting() == std::optional<bool>(true); }},
      {"ZENTRIX_REP", "2", "2"},
      {"ZENTRIX_GRAPHICS", "kitty", "", [] { return graphics_setting() == GraphicsSetting::kitty; }},
      {"ZENTRIX_GRAPHICS", "none", "", [] { return graphics_setting() == GraphicsSetting::none; }},
      {"ZENTRIX_GRAPHICS", "braille", "braille"},
      {"ZENTRIX_PNG_DIR", da, "", [da] { return png_dir_setting() == da; }},
      {"ZENTRIX_PNG_DIR", da + "/neu", "", [da] { return png_dir_setting() == da + "/neu"; }},
      {"ZENTRIX_PNG_DIR", datei, datei},
      {"ZENTRIX_PNG_DIR", da + "/neu/tiefer", da + "/neu/tiefer"},
      {"ZENTRIX_DRIVES", "d=" + da + ",A=/", "",
       [da] {
         // A small drive letter comes back as a capital, and the entries keep the order in which
         // they were written: "d=..." is d[0] although A sorts before D.
         auto d = drive_settings();
         return d.size() == 2 && d[0].letter == 'D' && d[0].folder == da && d[1].letter == 'A' && d[1].folder == "/";
       }},
      {"ZENTRIX_DRIVES", "C=/tmp,C=/var", "C=/var"},
      {"ZENTRIX_DRIVES", "C=/,D=da", "D=da"},
      {"ZENTRIX_DRIVES", "D=/nonexist", "D=/nonexist"},
      {"ZENTRIX_DRIVES", "E=" + datei, "E=" + datei},
      {"ZENTRIX_DOSVER", "3.30", "", [] { return dos_version_setting().major == 3 && dos_version_setting().minor == 30; }},
      {"ZENTRIX_DOSVER", "6", "", [] { return dos_version_setting().major == 6 && dos_version_setting().minor == 0; }},
      {"ZENTRIX_DOSVER", "1.0", "1.0"},
      {"ZENTRIX_DOSVER", "5.0x", "5.0x"},
      {"ZENTRIX_DOSVER", "5.100", "5.100"},
      {"ZENTRIX_DOSEMU", "dosbox -c \"x y\"", "", [] { return dos_emulator_setting() == "dosbox -c \"x y\""; }},
      {"ZENTRIX_MODEL", "fe", "", [] { return model_setting().model == 0xFE && model_setting().submodel == 0; }},
      {"ZENTRIX_MODEL", "FC:04", "", [] { return model_setting().model == 0xFC && model_setting().submodel == 4; }},
      {"ZENTRIX_MODEL", "100", "100"},
      {"ZENTRIX_MODEL", "FC:", "FC:"},
      {"ZENTRIX_ESCDELAY", "0", "", [] { return escdelay_ms_setting() == 0; }},
      {"ZENTRIX_ESCDELAY", "2000", "", [] { return escdelay_ms_setting() == 2000; }},
      {"ZENTRIX_ESCDELAY", "2001", "2001"},
      {"ZENTRIX_ESCDELAY", "-5", "-5"},
      {"ZENTRIX_ESCDELAY", "50ms", "50ms"},
      {"ZENTRIX_MOUSE", "on", "", [] { return mouse_setting() == MouseSetting::on; }},
      {"ZENTRIX_MOUSE", "off", "", [] { return mouse_setting() == MouseSetting::off; }},
      {"ZENTRIX_MOUSE", "0", "0"},
      {"ZENTRIX_SOUND", "wav:/tmp/t.wav", "",
       [] { return sound_setting().kind == SoundSetting::wav && sound_setting().file == "/tmp/t.wav"; }},
      {"ZENTRIX_SOUND", "tone", "", [] { return sound_setting().kind == SoundSetting::tone; }},
      {"ZENTRIX_SOUND", "wav:", "wav:"},
      {"ZENTRIX_SOUND", "laut", "laut"},
  };
  // The Setting lives for one pass of the loop, so no case sees the variable of the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    Setting s(c.name, c.value.c_str());
    const std::string problem = settings_problem();
    if (c.refused.empty()) {
      EXPECT_EQ(problem, "");
      // This ends the test at a taken case without an accessor check; calling an empty
      // std::function would throw instead.
      ASSERT_TRUE(c.seen);
      EXPECT_TRUE(c.seen());
      continue;
    }
    // A drive list can hold several entries, so its message quotes the bad one alone:
    // "C=/tmp,C=/var" must give der Eintrag "C=/var". Elsewhere the whole value is quoted.
    const std::string part = std::string(c.name) == "ZENTRIX_DRIVES" ? "der Eintrag" : "der Wert";
    const std::string head = std::string(c.name) + ": " + part + " \"" + c.refused + "\" ist nicht zu gebrauchen (";
    // rfind with position 0 is a test for the beginning. The hint in the brackets differs between
    // settings and is left open here; the line must still close with ")." and contain no line
    // break.
    EXPECT_EQ(problem.rfind(head, 0), 0u) << problem;
    EXPECT_EQ(problem.substr(problem.size() - 2), ").");
    EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
}

// Three rounds against the same defaults: variables missing, set to an empty string, and set to
// something unusable. Missing and empty must also give no message.
TEST_F(Settings, UnsetEmptyAndRefusedValuesGiveTheDefaults) {
  auto defaults = [] {
    return !monochrome_requested() && !blink_as_bright() && !repeat_setting() &&
           graphics_setting() == GraphicsSetting::ask && png_dir_setting().empty() && drive_settings().empty() &&
           dos_version_setting().major == 5 && dos_version_setting().minor == 0 && dos_emulator_setting().empty() &&
           model_setting().model == 0xFC && model_setting().submodel == 0 && escdelay_ms_setting() == 50 &&
           mouse_setting() == MouseSetting::automatic && sound_setting().kind == SoundSetting::bell;
  };
  EXPECT_TRUE(defaults());
  EXPECT_EQ(settings_problem(), "");
  std::vector<std::unique_ptr<Setting>> set;
  for (std::string_view n : setting_names()) set.push_back(std::make_unique<Setting>(std::string(n).c_str(), ""));
  EXPECT_TRUE(defaults()) << "set but empty";
  EXPECT_EQ(settings_problem(), "");
  // The empty values go before the next round puts its own in place.
  set.clear();
  // ZENTRIX_DOSEMU is left out because it holds a free command line, for which the table above has
  // no refused case either. For the others "?/?" fits no accepted form.
  for (std::string_view n : setting_names())
    if (n != "ZENTRIX_DOSEMU") set.push_back(std::make_unique<Setting>(std::string(n).c_str(), "?/?"));
  EXPECT_TRUE(defaults()) << "none can be used";
  // Several settings are wrong at once here, yet one line comes back, and it begins with the first
  // of them.
  EXPECT_EQ(settings_problem().rfind("ZENTRIX_MONO: ", 0), 0u) << "the first in the table is named";
}

// The table test checks the beginning and the end of a message; here the full text is fixed, hint
// included. The first C is accepted, and the repeated letter is what gets quoted.
TEST_F(Settings, TheDriveHintSaysLettersOnceAndAbsoluteFolders) {
  Setting s("ZENTRIX_DRIVES", "C=/tmp,C=/var");
  EXPECT_EQ(settings_problem(),
            "ZENTRIX_DRIVES: der Eintrag \"C=/var\" ist nicht zu gebrauchen (Buchstabe=Ordner, jeder Buchstabe nur "
            "einmal; der Ordner als absoluter Pfad, und er muss da sein).");
}

// The README's table of settings names each the program knows, and no other.
TEST_F(Settings, AreThoseTheReadmeLists) {
  std::ifstream readme(std::string(ZENTRIX_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme);
  std::set<std::string> listed;
  std::string line;
  // A table row starts with "| `", three characters, and the name runs to the next backquote. In
  // "| `ZENTRIX_MONO` |" that quote is at 15, so substr(3, 12) gives ZENTRIX_MONO.
  while (std::getline(readme, line))
    if (line.rfind("| `ZENTRIX_", 0) == 0) listed.insert(line.substr(3, line.find('`', 3) - 3));
  const std::vector<std::string_view> names = setting_names();
  EXPECT_EQ(listed, std::set<std::string>(names.begin(), names.end()));
  // The sets above drop duplicates, so a name occurring twice in setting_names() shows up only in
  // this count.
  EXPECT_EQ(names.size(), listed.size()) << "each once";
  const std::string help = settings_help();
  // The two blanks before and the "=" after the name keep one setting from passing because its
  // name is part of another word in the help text.
  for (std::string_view n : names) EXPECT_NE(help.find("  " + std::string(n) + "="), std::string::npos) << n;
}

}  // namespace
