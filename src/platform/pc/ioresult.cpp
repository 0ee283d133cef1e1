#include "platform/pc/ioresult.h"

#include "platform/runtime.h"

namespace plat {

namespace {
int in_out_res = 0;
bool checked = false;
}  // namespace

int IORESULT() {
  int r = in_out_res;
  in_out_res = 0;
  return r;
}

CheckedIo::CheckedIo() : saved_(checked) { checked = true; }
CheckedIo::~CheckedIo() { checked = saved_; }

void io_fail(int code) {
  if (code == 0) return;
  if (!checked) {
    in_out_res = 0;
    run_error(code);
  }
  in_out_res = code;
}

bool io_pending() {
  // An error left unread when the checks came back on ends the program now.
  if (in_out_res != 0 && !checked) io_fail(IORESULT());
  return in_out_res != 0;
}
bool io_checked() { return checked; }

}  // namespace plat
