#include "platform/pc/dosnames.h"

#include <cstdint>

#include "platform/pc/country.h"

namespace plat {

namespace {

// Characters DOS allows in a name besides letters, digits and 80h..FFh.
bool name_char(uint8_t c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
}

// Every character that cannot be in a DOS name becomes "_", for the alias.
std::string host_to_alias_chars(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = detail::decode_utf8(utf8.data(), utf8.size(), i);
    int b = c < 0x80 ? int(c) : unicode_to_cp437(c);
    if (b == '.' || b == ' ') { out += char(b); continue; }
    uint8_t u = b < 0 ? '_' : dos_upcase(uint8_t(b));
    out += name_char(u) ? char(u) : '_';
  }
  return out;
}

// 16 bits of an FNV-1a hash of the host name's bytes.
uint16_t name_hash(std::string_view host_name) {
  uint32_t h = 2166136261u;
  for (char c : host_name) h = (h ^ uint8_t(c)) * 16777619u;
  return uint16_t((h >> 16) ^ h);
}

}  // namespace

namespace dosview {

// Strict host -> code page 437: nothing for a name with a character that has
// no place there or with broken UTF-8.
std::optional<std::string> host_to_cp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = detail::decode_utf8(utf8.data(), utf8.size(), i);
    int b = c < 0x80 ? int(c) : unicode_to_cp437(c);
    if (b < 0 || c == 0xFFFD) return std::nullopt;
    out += char(b);
  }
  return out;
}


Device device_of(std::string_view up83) {
  std::string_view base = up83.substr(0, up83.find('.'));
  if (base == "NUL") return Device::Null;
  for (const char* n : {"CON", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"})
    if (base == n) return Device::Other;
  return Device::None;
}

// A host name's own 8.3 name, upper case; empty when it has none (a device
// name is no name of a file).
std::string own_name(const std::string& host_name) {
  auto cp = host_to_cp437(host_name);
  if (!cp) return {};
  std::string up = upcase_name(*cp);
  return is_valid_83(up) && device_of(up) == Device::None ? up : std::string();
}

std::string alias_of(const std::string& host_name, int n) {
  std::string s = host_to_alias_chars(host_name);
  std::size_t lead = s.find_first_not_of('.');
  s = lead == std::string::npos ? std::string() : s.substr(lead);
  std::string base, ext;
  std::size_t dot = s.rfind('.');
  std::string b = dot == std::string::npos ? s : s.substr(0, dot);
  std::string e = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  for (char c : b)
    if (c != '.' && c != ' ' && base.size() < 2) base += c;
  for (char c : e)
    if (c != ' ' && ext.size() < 3) ext += c;
  if (base.empty()) base = "_";
  static const char hex[] = "0123456789ABCDEF";
  uint16_t h = name_hash(host_name);
  for (int shift = 12; shift >= 0; shift -= 4) base += hex[(h >> shift) & 15];
  std::string tail = "~" + std::to_string(n);
  std::string name = base.substr(0, 8 - tail.size()) + tail;
  if (!ext.empty()) name += "." + ext;
  return name;
}

// A name as typed, in the form it is looked up with; "FOO." is "FOO".
std::string without_final_dot(std::string_view typed) {
  std::string s(typed);
  if (s.size() > 1 && s.back() == '.' && s.find('.') == s.size() - 1) s.pop_back();
  return s;
}

bool has_wildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

}  // namespace dosview

using namespace dosview;

std::string upcase_name(std::string_view cp437) {
  std::string s(cp437);
  for (char& c : s) c = char(dos_upcase(uint8_t(c)));
  return s;
}

bool is_valid_83(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  std::size_t dot = n.find('.');
  std::string_view base = n.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!name_char(uint8_t(c))) return false;
  for (char c : ext)
    if (!name_char(uint8_t(c))) return false;
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Both sides in the 11-character form of a directory entry.
  auto expand = [](std::string_view part, std::size_t width, std::string& out) {
    std::size_t k = 0;
    for (char c : part) {
      if (c == '*') {
        while (k < width) { out += '?'; ++k; }
        return true;
      }
      if (k == width) return false;  // too long: names no 8.3 name
      out += c;
      ++k;
    }
    while (k < width) { out += ' '; ++k; }
    return true;
  };
  auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
    if (s == "." || s == "..") { base = s; ext = {}; return; }
    std::size_t dot = s.find('.');
    base = s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  };
  std::string p, n;
  std::string up = upcase_name(pattern);
  std::string_view pb, pe, nb, ne;
  split(up, pb, pe);
  split(name, nb, ne);
  if (!expand(pb, 8, p) || !expand(pe, 3, p)) return false;
  if (!expand(nb, 8, n) || !expand(ne, 3, n)) return false;
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

}  // namespace plat
