// The program's settings: the ZENTRIX_... variables of its environment (see
// README).  Each has one accessor here that gives its default when it is
// unset or empty.  A value that cannot be used ends the start before the
// terminal is touched (settings_problem); an accessor handed one anyway, as
// in a test, gives the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ZENTRIX_MONO=1: the machine has a monochrome adapter and boots in mode 7.
bool monochrome_requested();
// ZENTRIX_BLINK=bright: attribute bit 7 gives a bright background, not a blink.
bool blink_as_bright();
// ZENTRIX_REP=1|0: the terminal repeats any character (CSI b), or none;
// nothing when its terminfo entry is to say.
std::optional<bool> repeat_setting();

// ZENTRIX_GRAPHICS: how graphics pages are shown; ask: the terminal is asked.
enum class GraphicsSetting { ask, sixel, kitty, text, none };
GraphicsSetting graphics_setting();
// ZENTRIX_PNG_DIR: where every graphics page is also saved; empty: nowhere.
std::string png_dir_setting();

// ZENTRIX_DRIVES: drive letters (upper case) as host folders.
struct DriveMapping {
  char letter;
  std::string folder;
};
std::vector<DriveMapping> drive_settings();
// The form "A=/path,D=/mnt/data": a letter, "=" and an absolute path to a
// folder that is there, each letter once.  The entries that can be used;
// bad_entry (when given) names the first that cannot, else it is cleared.
std::vector<DriveMapping> parse_drives(std::string_view text, std::string* bad_entry = nullptr);

// ZENTRIX_DOSVER: the DOS version reported, 5.0 by default.
struct DosVersion {
  uint8_t major = 5, minor = 0;
};
DosVersion dos_version_setting();
// ZENTRIX_DOSEMU: the command that runs DOS images; empty: none.
std::string dos_emulator_setting();
// ZENTRIX_MODEL: the BIOS model byte and submodel, FC:00 (an AT) by default.
struct BiosModel {
  uint8_t model = 0xFC, submodel = 0;
};
BiosModel model_setting();
// ZENTRIX_ESCDELAY: milliseconds an Esc waits for the rest of its sequence.
unsigned escdelay_ms_setting();

// ZENTRIX_MOUSE: off, on (also where the terminal would rather not), or
// automatic: the terminal decides.
enum class MouseSetting { automatic, off, on };
MouseSetting mouse_setting();

// ZENTRIX_SOUND: the terminal bell by default; file only for wav.
struct SoundSetting {
  enum Kind { bell, none, tone, wav } kind = bell;
  std::string file;
};
SoundSetting sound_setting();

// Every setting the program knows, in the order of its help.
std::vector<std::string_view> setting_names();
// The first setting that cannot be used, as the line that ends the start
// (after the program's name and ": ", without the newline); empty when every
// setting can be used.
std::string settings_problem();
// The settings' part of --help: one line for each.
std::string settings_help();

}  // namespace plat
