// DOS error numbers of host failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "hostfaults.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/runtime.h"
#include "platform/tempfile.h"
#include "platform/term/headless.h"
#include "dosview_fixture.h"
#include "tempdrive.h"


using namespace plat;
using namespace plat::literals;
using testutil::TempDrive;
using dosview_test::DosFile;

namespace {

TEST(HostErrors, WritesAndReadsHaveTheirDosNumbers) {
  struct Case {
    // Only EIO tells the two directions apart: 101 from the write function, 100 from the general
    // one. A full disk, a file grown too large and an exceeded quota give 101 from both, since
    // only a write can run into them; the other rows also map alike.
    int err, on_write, on_read;
  } cases[] = {
      {EIO, 101, 100},   {ENOSPC, 101, 101}, {EFBIG, 101, 101}, {EDQUOT, 101, 101}, {EACCES, 5, 5},
      {EROFS, 5, 5},     {ENOENT, 2, 2},     {ENOTDIR, 3, 3},   {EMFILE, 4, 4},     {EXDEV, 17, 17},
  };
  // One row goes through both functions, and the errno in the message tells which row failed.
  for (auto& c : cases) {
    EXPECT_EQ(dos_write_error_from_errno(c.err), c.on_write) << c.err;
    EXPECT_EQ(dos_error_from_errno(c.err), c.on_read) << c.err;
  }
}

}  // namespace
