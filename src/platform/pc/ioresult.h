// The run-time's I/O result.  Unchecked (the default) a failing file or
// directory operation ends the program with its error number; while a
// CheckedIo object lives the number waits in IORESULT for the caller, and
// further I/O does nothing until IORESULT has been read.
#pragma once

namespace plat {

// Returns the pending I/O error (0 = none) and clears it.
int IORESULT();

// The caller checks the result itself for the lifetime of this object.
class CheckedIo {
 public:
  CheckedIo();
  ~CheckedIo();
  CheckedIo(const CheckedIo&) = delete;
  CheckedIo& operator=(const CheckedIo&) = delete;

 private:
  bool saved_;
};

// For the file services: a failure with a DOS or run-time number.  Unchecked
// it ends the program (run_error); checked it waits in IORESULT.
void io_fail(int code);
// True while an earlier failure waits unread: the operation must do nothing.
// Unchecked, such a leftover failure ends the program here.
bool io_pending();
bool io_checked();

}  // namespace plat
