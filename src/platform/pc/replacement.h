// What makes a write atomic: a file the program writes is never written
// into.  The first write that changes a byte copies the file into a
// temporary file beside it (tempfile.h); the writes go there, and the close
// renames it onto the name, so the file is either as it was or whole, and a
// running executable can be rewritten too.  The replacement keeps the mode,
// the owner (where the process may set it) and the extended attributes; a
// file with more than one link gets the new content written back into it
// instead, so the links stay one file.  A file deleted or replaced meanwhile
// is not brought back, nor is another one gone over.
#pragma once
#include <sys/stat.h>

#include <string>

namespace plat {

// Where the replacement of a host file goes: the file a link names, so the
// link stays.
std::string replacement_target(const std::string& host);

class Replacement {
 public:
  Replacement() = default;
  ~Replacement() { drop(); }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool active() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // where the writes go
  // Makes the temporary file beside target with the content of from (-1:
  // empty): 0 or a DOS error.
  int begin(const std::string& target, int from);
  // Puts what was written in target's place: 0 or a DOS error, and the
  // target is as it was.  original is the file as it was opened, from its
  // descriptor (nullptr: there was none, the new file gets the mode the
  // umask leaves); keep_links refuses (error 5) a file of several links
  // rather than writing into it.  A set-user-ID or set-group-ID file whose
  // owner or group would change is refused (error 5).
  int commit(const std::string& target, const struct stat* original, int from, bool keep_links);
  // Drops what was written.
  void drop();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace plat
