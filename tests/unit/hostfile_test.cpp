// Host files opened through the DOS view.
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

// A file that becomes a FIFO between the look at it and the open: the open
// must not wait for a writer that never comes.  Run in a child that an alarm
// ends, so that a hang shows as a failure.
TEST_F(DosFile, AFileSwappedForAFifoWhileItIsOpenedIsRefusedWithoutWaiting) {
  const std::string name = drive->host("wechsel"), datei = drive->host("datei"), rohr = drive->host("rohr");
  drive->file("datei", "content");
  ASSERT_EQ(::mkfifo(rohr.c_str(), 0644), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    std::atomic<bool> fertig{false};
    // The name is the file, nothing, the FIFO, nothing, over and over.
    std::thread tauscher([&] {
      while (!fertig) {
        ::rename(datei.c_str(), name.c_str());
        ::rename(name.c_str(), datei.c_str());
        ::rename(rohr.c_str(), name.c_str());
        ::rename(name.c_str(), rohr.c_str());
      }
    });
    int offen = 0;
    for (int i = 0; i < 100000; ++i) {
      HostFile h;
      int e = h.open_host(name, false);
      if (e == 0) ++offen;
      if (e != 0 && e != doserr::kFileNotFound && e != doserr::kAccessDenied) ::_exit(3);
    }
    fertig = true;
    tauscher.join();
    ::_exit(offen > 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": the open waited";
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
