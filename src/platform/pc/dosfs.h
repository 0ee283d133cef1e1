// The DOS view of the host's files: drive letters mapped to host folders, a
// current directory per drive, 8.3 names (upper case, matched without regard
// to case) with stable ~N aliases for host names that are no 8.3 names, DOS
// wildcards, directory search and attributes.  Every name the program sees or
// gives is code page 437; the host's names are UTF-8.
//
// This header is what the program calls.  The view is made in these files,
// each standing on those before it:
//   doserror   the DOS error numbers of host failures
//   hostpath   host paths joined, made real, and inside a folder or not
//   dosnames   8.3 names, the devices, wildcards, and how an alias is chosen
//   dostime    packed dates and times
//   namecache  the names each folder has given, kept while it is unchanged
//   drives     where drive letters are made, current directories, DOS paths
//   dosattr    attributes as a host file keeps them
//   hostdrive  a host folder as a drive: paths walked, folders listed, entries
//              made, renamed and removed
//   dossearch  FINDFIRST and FINDNEXT
//   doscalls   the calls on paths, directories, disk space and attributes
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pstr.h"
#include "platform/settings.h"

namespace plat {

// DOS error of the last directory search, program start or attribute call.
extern int16_t DOSERROR;

// The longest full DOS path ("C:\DIR\NAME.EXT") and the longest current
// directory GETDIR can give ("C:\" and 63 characters).  A path beyond them
// fails with error 3; it is never cut into another name.
inline constexpr std::size_t kMaxPath = 79;
inline constexpr std::size_t kMaxDirectory = 66;

// DOS and run-time error numbers the file services report.
namespace doserr {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidEnvironment = 10;
inline constexpr int kInvalidFormat = 11;
inline constexpr int kInvalidAccessCode = 12;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kDiskRead = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kNotAssigned = 102;
inline constexpr int kNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kInvalidNumber = 106;
}  // namespace doserr

// Attribute bits.
inline constexpr uint8_t READONLY = 0x01;
inline constexpr uint8_t HIDDEN = 0x02;
inline constexpr uint8_t SYSFILE = 0x04;
inline constexpr uint8_t VOLUMEID = 0x08;
inline constexpr uint8_t DIRECTORY = 0x10;
inline constexpr uint8_t ARCHIVE = 0x20;
inline constexpr uint8_t ANYFILE = 0x3F;

// --- Drives --------------------------------------------------------------

// Maps drive letters to host folders: C: is the host root unless the mapping
// names it (the drives setting, or parse_drives of its form).  The current
// drive and directory become those of host_cwd as seen through the drives.
// A start directory that has no DOS path there (outside every drive, or
// deeper than kMaxDirectory) becomes a drive of its own, the first free
// letter from D:, rooted at its parent: it is X:\NAME, and ".." leads out of
// it.  A folder that cannot be mounted is left out, and the result is false.
bool mount_drives(const std::vector<DriveMapping>& mapping, const std::string& host_cwd,
                  bool map_root_as_c = true);
// Removes every drive (the headless start: tests mount their own folders).
void unmount_all_drives();
// One drive: letter -> host folder (replaces a mapping of the same letter).
bool mount_drive(char letter, const std::string& host_folder);
bool drive_exists(int drive);   // 1 = A:, 2 = B:, ...
int current_drive();            // 1 = A:
std::string drive_root(int drive);  // host folder, empty when not mapped

// --- Names and paths -----------------------------------------------------

// A host path as the DOS view shows it ("C:\HOME\USER"), empty when it lies
// outside every drive or its DOS path is longer than kMaxPath.  The path
// must exist; its folders need not be listable.
std::string dos_path_of_host(const std::string& host_path);

// What a DOS path names on the host.
struct Resolved {
  int error = 0;           // 0, or 2/3/5/15 ...
  std::string host;        // host path (also for a missing last component)
  std::string dos;         // the full DOS path, upper case
  bool exists = false;     // the last component exists
  std::string new_name;    // missing last component: the host spelling to create
  bool null_device = false;  // NUL: host is /dev/null
};
// wants_new: a missing last component is no error (create, mkdir, rename).
// follow_last false: a symbolic link named last is the entry itself, which
// must lie inside the drive; where it points is not looked at (delete).
// DOS refuses what it refuses: an empty path, an empty component ("A\\B",
// "FILE.TXT\"), a path longer than kMaxPath (all error 3).  The device
// names are devices in every folder, with any extension: NUL is /dev/null,
// CON, PRN, AUX, COM1..COM4 and LPT1..LPT3 are refused (error 5); host
// files of such a name get an alias.
Resolved resolve_path(std::string_view dos_path, bool wants_new = false, bool follow_last = true);

// A host name that is a valid 8.3 name shows as that name in upper case; any
// other gets an alias made of two of its characters, a hash of the whole name
// and ~1 ("LO5C2E~1.TXT"; ~2, ~3 ... only when that is taken), so the alias is
// the same in every run.  Within a run a DOS name, once given, keeps meaning
// its host name: a name appearing beside it never takes it over, and when the
// entry is gone the name finds nothing (creating it makes that host name
// again).  Only an 8.3 name of its own, when its entry is gone, goes to a host
// name that differs from it in case.
bool is_valid_83(std::string_view cp437_name);
std::string upcase_name(std::string_view cp437);

// DOS wildcard match of one 8.3 name against a pattern (name and extension
// compared separately; "*" fills the rest of its part with "?").
bool wildcard_match(std::string_view pattern, std::string_view name);

// --- Search ----------------------------------------------------------------

struct SearchRec {
  uint8_t Fill[21]{};  // the search's own state, as DOS keeps it in the record
  uint8_t Attr = 0;
  int32_t Time = 0;
  int32_t Size = 0;
  PStr<12> Name;
};

// Entries come in the host directory's own order ("." and ".." first in a
// subdirectory), each looked at when it is returned, so the first answer
// does not wait for the whole directory.  A link that leads out of the drive
// is left out (nothing could open it); a pattern whose full path is longer
// than kMaxPath is error 3.
void FINDFIRST(std::string_view path, uint8_t attr, SearchRec& s);
void FINDNEXT(SearchRec& s);

struct DateTime {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0;
};
void UNPACKTIME(int32_t packed, DateTime& dt);
void PACKTIME(const DateTime& dt, int32_t& packed);

// --- Paths ---------------------------------------------------------------

// Empty when the full path would be longer than kMaxPath.
PStr<79> FEXPAND(std::string_view path);
void FSPLIT(std::string_view path, PStr<67>& dir, PStr<8>& name, PStr<4>& ext);
PStr<79> FSEARCH(std::string_view path, std::string_view dirlist);

// --- Directories (I/O result, as the file operations) ----------------------

// drive 0 = current; "C:\DIR" (the root as "C:\").  CHDIR and MKDIR refuse
// a directory deeper than kMaxDirectory (error 3).
void GETDIR(uint8_t drive, PStr<255>& dir);
void CHDIR(std::string_view path);
void MKDIR(std::string_view path);
void RMDIR(std::string_view path);

// --- Disk space, attributes, delete ------------------------------------------

// Bytes; -1 for a drive that does not exist or cannot be measured.
int64_t DISKFREE(uint8_t drive);
int64_t DISKSIZE(uint8_t drive);

// Attributes of a path (DOS function 43h): 0 or a DOS error.  READONLY is
// a file's owner write bit; HIDDEN, SYSTEM and ARCHIVE live in the extended
// attribute user.DOSATTRIB ("0x20").  A directory shows DIRECTORY with at
// most HIDDEN and SYSTEM, never READONLY; an ARCHIVE given to it is let go.
// Without it a regular file shows ARCHIVE, a device or FIFO SYSTEM; a name
// beginning with "." always shows HIDDEN.  Setting HIDDEN or SYSTEM where it
// cannot be kept is error 5; ARCHIVE that cannot be kept is let go.
int get_attributes(std::string_view path, uint8_t& attr);
int set_attributes(std::string_view path, uint8_t attr);
// Deletes a file (DOS function 41h): 0 or a DOS error.
int delete_file(std::string_view path);
int rename_file(std::string_view from, std::string_view to);

// Host errno -> DOS error number; the second for a failed write (EIO: 101).
int dos_error_from_errno(int err, int fallback = doserr::kAccessDenied);
int dos_write_error_from_errno(int err);

}  // namespace plat
