/*
 * Turns the text of each setting into a typed value, and builds the refusal line and the help from
 * one table of rows. An accessor hands its row and parser to read(), which falls back to the
 * default without a word. settings_problem() reaches the same parsers through the row's bad
 * function, so both agree on what can be used. Nothing is cached here: each accessor call fetches
 * and parses the text again.
 */
#include "platform/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>

#include "platform/host.h"

namespace plat {

namespace {

// A set value as its setting means it; nothing when it cannot be used.
template <class T>
using Parser = std::optional<T> (*)(std::string_view);

// Follows symbolic links, so a link to a folder counts. A stat that fails for whatever reason
// gives false.
bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Which of the words v is.
std::optional<int> one_of(std::string_view v, std::initializer_list<std::string_view> words) {
  // The result is the position in the list, which callers turn into a bool or an enumerator, so
  // the order of the words matters. Case must match.
  int i = 0;
  for (std::string_view w : words) {
    if (v == w) return i;
    ++i;
  }
  return std::nullopt;
}

// A number of 1 to digits digits in base 10 or 16, nothing else.
std::optional<unsigned> number(std::string_view v, unsigned base, std::size_t digits) {
  // The length limit also keeps n from overflowing and lets callers narrow the result to a byte.
  // Leading zeros count as digits: "005" is refused where two are allowed.
  if (v.empty() || v.size() > digits) return std::nullopt;
  unsigned n = 0;
  for (char c : v) {
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return std::nullopt;
    // "FC" in base 16 gives 15, then 15 * 16 + 12 = 252.
    n = n * base + d;
  }
  return n;
}

// The part before sep and the part after it (nothing without sep).
std::pair<std::string_view, std::optional<std::string_view>> split(std::string_view v, char sep) {
  // Only the first sep splits. "5." gives an empty second part rather than none, and number() then
  // refuses it.
  std::size_t p = v.find(sep);
  if (p == std::string_view::npos) return {v, std::nullopt};
  return {v.substr(0, p), v.substr(p + 1)};
}

std::optional<bool> parse_mono(std::string_view v) {
  if (auto i = one_of(v, {"0", "1"})) return *i == 1;
  return std::nullopt;
}
std::optional<bool> parse_blink(std::string_view v) {
  if (auto i = one_of(v, {"blink", "bright"})) return *i == 1;
  return std::nullopt;
}
// The outer optional says whether the text can be used, the inner one is the setting's own value.
std::optional<std::optional<bool>> parse_rep(std::string_view v) {
  if (auto i = one_of(v, {"0", "1"})) return std::optional<bool>(*i == 1);
  return std::nullopt;
}
std::optional<GraphicsSetting> parse_graphics(std::string_view v) {
  // The + 1 steps over ask, which has no word of its own: "sixel" is position 0 and becomes
  // enumerator 1. The words must stay in the order of the enum.
  if (auto i = one_of(v, {"sixel", "kitty", "text", "none"})) return GraphicsSetting(*i + 1);
  return std::nullopt;
}
// A folder that is there, or one that can be made in a folder that is.
std::optional<std::string> parse_png_dir(std::string_view v) {
  std::string dir(v);
  if (is_dir(dir)) return dir;
  struct stat st;
  // Something other than a folder already has this name, so no folder can be made there.
  if (::stat(dir.c_str(), &st) == 0) return std::nullopt;
  std::size_t slash = dir.find_last_of('/');
  // "shots" has the parent ".", "/shots" has "/", and "/a/b" has "/a". The folder itself is not
  // made here.
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  if (!is_dir(parent)) return std::nullopt;
  return dir;
}
std::optional<std::vector<DriveMapping>> parse_drive_list(std::string_view v) {
  std::string bad;
  std::vector<DriveMapping> d = parse_drives(v, &bad);
  // One bad entry refuses the whole list, so drive_settings() then gives no drives rather than
  // some of them.
  if (!bad.empty()) return std::nullopt;
  return d;
}
std::optional<DosVersion> parse_dosver(std::string_view v) {
  auto [a, b] = split(v, '.');
  auto major = number(a, 10, 2);
  // A missing minor part counts as 0. The part is read as a plain number: "3.30" gives 30, "3.3"
  // gives 3.
  auto minor = b ? number(*b, 10, 2) : std::optional<unsigned>(0);
  if (!major || !minor || *major < 2) return std::nullopt;
  return DosVersion{uint8_t(*major), uint8_t(*minor)};
}
std::optional<std::string> parse_dosemu(std::string_view v) { return std::string(v); }
std::optional<BiosModel> parse_model(std::string_view v) {
  auto [a, b] = split(v, ':');
  auto model = number(a, 16, 2);
  auto sub = b ? number(*b, 16, 2) : std::optional<unsigned>(0);
  if (!model || !sub) return std::nullopt;
  return BiosModel{uint8_t(*model), uint8_t(*sub)};
}
std::optional<unsigned> parse_escdelay(std::string_view v) {
  auto ms = number(v, 10, 4);
  if (!ms || *ms > 2000) return std::nullopt;
  return ms;
}
std::optional<MouseSetting> parse_mouse(std::string_view v) {
  // As with the graphics words, + 1 skips the first enumerator, automatic.
  if (auto i = one_of(v, {"off", "on"})) return MouseSetting(*i + 1);
  return std::nullopt;
}
std::optional<SoundSetting> parse_sound(std::string_view v) {
  // A bare "wav:" without a file name fails the size test and is then refused as an unknown word.
  if (v.size() > 4 && v.substr(0, 4) == "wav:") return SoundSetting{SoundSetting::wav, std::string(v.substr(4))};
  // Here the positions are the enumerators themselves: bell 0, none 1, tone 2.
  if (auto i = one_of(v, {"bell", "none", "tone"})) return SoundSetting{SoundSetting::Kind(*i), {}};
  return std::nullopt;
}

// One setting: its name, how --help shows it, and what can be used, for the
// line that refuses a value.
struct Row {
  std::string_view name;
  std::string_view form;   // the value as --help shows it
  std::string_view help;   // the rest of its line in --help
  std::string_view range;  // what a value must be
  // The part of a value set that cannot be used; empty when it all can.
  std::string (*bad)(std::string_view value);
  // The noun for the refused part in the refusal line. The drives row replaces it because its bad
  // function returns a single entry, not the whole value.
  std::string_view part = "der Wert";
};

// A setting whose value is used whole.
template <auto parse>
std::string whole(std::string_view v) {
  // The parser is a template argument, so each instance is a plain function that fits Row::bad.
  return parse(v) ? std::string() : std::string(v);
}
std::string first_bad_drive(std::string_view v) {
  std::string bad;
  parse_drives(v, &bad);
  return bad;
}

constexpr Row kMono{"ZENTRIX_MONO", "1", "wie mit Monochrom-Adapter (Modus 7)", "1 oder 0",
                    whole<parse_mono>};
constexpr Row kBlink{"ZENTRIX_BLINK", "blink|bright", "Attributbit 7 blinkt | hellt auf", "blink oder bright",
                     whole<parse_blink>};
constexpr Row kRep{"ZENTRIX_REP", "1|0", "Terminal wiederholt Zeichen | nicht", "1 oder 0", whole<parse_rep>};
constexpr Row kGraphics{"ZENTRIX_GRAPHICS", "sixel|kitty|text|none", "so wird das Diagramm gezeigt",
                        "sixel, kitty, text oder none", whole<parse_graphics>};
constexpr Row kPngDir{"ZENTRIX_PNG_DIR", "ORDNER", "jede Graphikseite auch als PNG dort",
                      "ein Ordner, der da ist oder in einem vorhandenen Ordner angelegt werden kann",
                      whole<parse_png_dir>};
constexpr Row kDrives{"ZENTRIX_DRIVES", "D=/ORDNER,...", "weitere Laufwerke",
                      "Buchstabe=Ordner, jeder Buchstabe nur einmal; der Ordner als absoluter Pfad, "
                      "und er muss da sein",
                      first_bad_drive, "der Eintrag"};
constexpr Row kDosver{"ZENTRIX_DOSVER", "5.0", "gemeldete DOS-Version",
                      "Hauptversion[.Unterversion], etwa 3.30; Hauptversion 2 bis 99, Unterversion 0 bis 99",
                      whole<parse_dosver>};
constexpr Row kDosemu{"ZENTRIX_DOSEMU", "BEFEHL", "DOS-Emulator für DOS-Programme", "ein Befehl",
                      whole<parse_dosemu>};
constexpr Row kModel{"ZENTRIX_MODEL", "FC:00", "BIOS-Modellbyte[:Untermodell]",
                     "Modellbyte[:Untermodell] hexadezimal, etwa FC:04 oder FE", whole<parse_model>};
constexpr Row kEscdelay{"ZENTRIX_ESCDELAY", "50", "ms, die Esc auf den Rest wartet", "Millisekunden von 0 bis 2000",
                        whole<parse_escdelay>};
constexpr Row kMouse{"ZENTRIX_MOUSE", "off|on", "ohne Maus | auch unter GNU screen", "off oder on",
                     whole<parse_mouse>};
constexpr Row kSound{"ZENTRIX_SOUND", "bell|none|tone|wav:DATEI", "die Töne", "bell, none, tone oder wav:DATEI",
                     whole<parse_sound>};

// The order here is that of the help and of the names, and decides which problem is reported
// first. A row left out would still be read by its accessor, but neither checked nor listed.
constexpr const Row* kRows[] = {&kMono,  &kBlink, &kRep,   &kGraphics, &kPngDir, &kDrives,
                                &kDosver, &kDosemu, &kModel, &kEscdelay, &kMouse,  &kSound};

// Unset and empty are the same.
std::string value_of(const Row& r) { return setting(std::string(r.name).c_str()); }

template <class T>
T read(const Row& r, Parser<T> parse, T fallback) {
  std::string v = value_of(r);
  // Empty text never reaches a parser, so an unset setting is not taken for a bad one.
  if (v.empty()) return fallback;
  return parse(v).value_or(std::move(fallback));
}

}  // namespace

bool monochrome_requested() { return read<bool>(kMono, parse_mono, false); }
bool blink_as_bright() { return read<bool>(kBlink, parse_blink, false); }
// T is spelled out because std::nullopt alone has another type. read() unwraps just the outer
// optional.
std::optional<bool> repeat_setting() { return read<std::optional<bool>>(kRep, parse_rep, std::nullopt); }
GraphicsSetting graphics_setting() { return read(kGraphics, parse_graphics, GraphicsSetting::ask); }
std::string png_dir_setting() { return read<std::string>(kPngDir, parse_png_dir, {}); }
std::vector<DriveMapping> drive_settings() { return read<std::vector<DriveMapping>>(kDrives, parse_drive_list, {}); }
DosVersion dos_version_setting() { return read(kDosver, parse_dosver, DosVersion{}); }
std::string dos_emulator_setting() { return read<std::string>(kDosemu, parse_dosemu, {}); }
BiosModel model_setting() { return read(kModel, parse_model, BiosModel{}); }
unsigned escdelay_ms_setting() { return read(kEscdelay, parse_escdelay, 50u); }
MouseSetting mouse_setting() { return read(kMouse, parse_mouse, MouseSetting::automatic); }
SoundSetting sound_setting() { return read(kSound, parse_sound, SoundSetting{}); }

std::vector<DriveMapping> parse_drives(std::string_view text, std::string* bad_entry) {
  std::vector<DriveMapping> out;
  if (bad_entry) bad_entry->clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t comma = text.find(',', pos);
    std::string_view item = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    if (!item.empty()) {
      // Folded to upper case first, so "d=" and "D=" count as the same letter.
      char letter = item[0] >= 'a' && item[0] <= 'z' ? char(item[0] - 'a' + 'A') : item[0];
      // The min keeps substr from throwing on an item of one character; the folder is then empty.
      std::string folder(item.substr(std::min<std::size_t>(2, item.size())));
      // Only accepted entries take up a letter: if "D=/x" was refused, a later "D=/y" can still be
      // used.
      bool again = std::any_of(out.begin(), out.end(), [&](const DriveMapping& d) { return d.letter == letter; });
      // The cheap checks of the form come first, so the file system is asked only about a
      // well-formed, new entry.
      bool usable = letter >= 'A' && letter <= 'Z' && item.size() >= 3 && item[1] == '=' && folder[0] == '/' &&
                    !again && is_dir(folder);
      if (usable) out.push_back({letter, folder});
      else if (bad_entry && bad_entry->empty()) *bad_entry = std::string(item);
    }
    // Without this break, npos + 1 would wrap to 0 and the loop would start over.
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return out;
}

// The views point at string literals in the rows, so they stay valid after the call.
std::vector<std::string_view> setting_names() {
  std::vector<std::string_view> names;
  for (const Row* r : kRows) names.push_back(r->name);
  return names;
}

std::string settings_problem() {
  for (const Row* r : kRows) {
    std::string v = value_of(*r);
    if (v.empty()) continue;
    std::string bad = r->bad(v);
    if (!bad.empty())
      return std::string(r->name) + ": " + std::string(r->part) + " \"" + bad + "\" ist nicht zu gebrauchen (" +
             std::string(r->range) + ").";
  }
  return {};
}

std::string settings_help() {
  std::string out;
  for (const Row* r : kRows) {
    std::string line = "  " + std::string(r->name) + "=" + std::string(r->form);
    // Pads to column 40, or by two blanks when the form is long: 16 characters grow to 40, but 40
    // grow to 42.
    line.resize(std::max(line.size() + 2, std::size_t(40)), ' ');
    out += line + std::string(r->help) + "\n";
  }
  return out;
}

}  // namespace plat
