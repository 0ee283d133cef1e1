// DOS names: what an 8.3 name is, upper case as the country has it, the
// devices every folder has, wildcards, and the 8.3 name or alias a host name
// shows as.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/dosfs.h"

namespace plat::dosview {

// Strict host -> code page 437: nothing for a name with a character that has
// no place there or with broken UTF-8.
std::optional<std::string> host_to_cp437(std::string_view utf8);

// The devices DOS has in every directory, whatever the extension.
enum class Device { None, Null, Other };
Device device_of(std::string_view up83);

// A host name's own 8.3 name, upper case; empty when it has none (a device
// name is no name of a file).
std::string own_name(const std::string& host_name);

// The alias of a host name with the counter n ("LO5C2E~1.TXT" for n = 1).
// It depends on that name alone (two of its characters and a hash of all of
// it), so it is the same beside any neighbours and in every run; a folder
// counts on only when it has given the alias with a lower counter already.
std::string alias_of(const std::string& host_name, int n);

// A name as typed, in the form it is looked up with; "FOO." is "FOO".
std::string without_final_dot(std::string_view typed);
bool has_wildcards(std::string_view s);
std::string ascii_lower(std::string s);

}  // namespace plat::dosview
