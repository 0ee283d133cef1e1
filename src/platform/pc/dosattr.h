// Attributes as a host file keeps them: READONLY is the owner's write bit;
// HIDDEN, SYSTEM and ARCHIVE live in the extended attribute user.DOSATTRIB
// ("0x20").  A directory shows DIRECTORY with at most HIDDEN and SYSTEM.
// Without the extended attribute a regular file shows ARCHIVE, a device or
// FIFO SYSTEM; a name beginning with "." always shows HIDDEN.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace plat::dosview {

// The attribute byte of a host entry (host its path, st what stat says).
uint8_t attributes_of(const std::string& host, const std::string& host_name, const struct stat& st);
// The attribute byte of the host entry a path names (links followed): 0 or
// a DOS error.
int host_attributes(const std::string& host, uint8_t& attr);
// Gives a host entry the attributes (no DIRECTORY or VOLUMEID): 0 or a DOS
// error.  Setting HIDDEN or SYSTEM where it cannot be kept is error 5;
// ARCHIVE that cannot be kept is let go.
int set_host_attributes(const std::string& host, uint8_t attr);

}  // namespace plat::dosview
