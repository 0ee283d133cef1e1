// A host file opened through the DOS view: read where it is, written through
// its replacement (replacement.h), so it is never left half-written.  A file
// that had a failed write, or that was deleted or replaced while it was
// open, keeps what it holds: close drops the replacement and reports the
// error.  So does a file object destroyed without close.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/replacement.h"

namespace plat {

// A host file opened through the DOS view, with the atomic replace.
class HostFile {
 public:
  HostFile() = default;
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // 0 or a DOS error.
  int open_existing(std::string_view dos_name, bool for_writing);
  int create(std::string_view dos_name);
  // The same for a file named by its host path, mapped to a drive or not
  // (the program's own file).  keep_links: a file with more than one link
  // is not written at all (error 5) rather than in place.
  int open_host(const std::string& host_path, bool for_writing, bool keep_links = false);
  int create_host(const std::string& host_path, bool keep_links = false);
  int close();     // commits what was written
  void discard();  // drops what was written
  bool is_open() const { return fd_ >= 0 || repl_.active(); }

  int read_at(int64_t pos, void* buf, std::size_t n, std::size_t& got);
  int write_at(int64_t pos, const void* buf, std::size_t n);
  int size(int64_t& out);
  int truncate_at(int64_t pos);

 private:
  int open_file(const std::string& host, bool for_writing);
  int open_null();
  int create_file(const std::string& host, bool exists);
  int make_writable();
  bool holds(int64_t pos, const void* buf, std::size_t n);
  int failed(int code);
  void reset_state();
  int fd_ = -1;          // the file as it is (for NUL: /dev/null)
  Replacement repl_;     // what is written, while it is written
  std::string target_;
  struct stat original_ {};  // who the file was at open: identity, mode, owner, links
  bool existed_ = false;     // there was a file to replace
  bool emptied_ = false;     // created anew: the old content is not taken over
  bool writable_ = false;
  bool null_ = false;        // the NUL device: reads nothing, takes every write
  bool keep_links_ = false;
  int failure_ = 0;          // the first failed write: close keeps the file as it was
};

// A set-user-ID program runs as the owner of its file, who may not write
// into the folder the file lies in; the user who started it may.  Runs body
// with that user's rights (the effective user switched to the real one and
// back) and returns its result; false without running it when the program
// does not run set-user-ID or cannot switch.
bool with_invoker_rights(const std::function<bool()>& body);

}  // namespace plat
