// The start of the DOS personality: the machine and its interrupts, the
// program's memory, the run-time's vectors, and on the host the drives, the
// environment and the program's own path.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosexec.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/params.h"
#include "platform/settings.h"
#include "platform/tempfile.h"

extern char** environ;

namespace plat {

void start_dos(const DosStart& start, const Machine& m) {
  machine() = m;
  apply_machine();
  build_dos_memory(start);
  init_vectors();
  DOSERROR = 0;
}

namespace {

std::string program_name(const std::vector<std::string>& args) {
  std::string n = args.empty() ? std::string("zentrix") : args[0];
  return n.substr(n.find_last_of('/') + 1);
}

void host_start(const std::vector<std::string>& args) {
  char cwd[PATH_MAX];
  const bool here = ::getcwd(cwd, sizeof cwd) != nullptr;
  // The settings were checked before; a folder may have gone since.
  if (!mount_drives(drive_settings(), here ? cwd : "/", true)) {
    std::fprintf(stderr, "%s: %s\n", program_name(args).c_str(), settings_problem().c_str());
    std::exit(2);
  }
  std::string program = program_file_host();
  // What a run that was killed while it wrote left beside the program, and in
  // the current directory, where the data files are written.
  if (!program.empty()) remove_stale_temporary_files(program.substr(0, program.rfind('/') + 1));
  if (here) remove_stale_temporary_files(cwd);
  DosStart s;
  bool comspec = false;
  for (char** e = environ; e && *e; ++e) {
    std::string v = *e;
    std::size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string name = v.substr(0, eq);
    if (name == "PATH") v = "PATH=" + dos_path_list(v.substr(eq + 1));
    if (name == "COMSPEC") comspec = true;
    s.environment.push_back(utf8_to_cp437(v));
  }
  if (!comspec) {
    // DOS always names its command interpreter: the host's shell.
    std::string shell = setting("SHELL");
    std::string dos = shell.empty() || shell[0] != '/' ? std::string() : dos_path_of_host(shell);
    if (dos.empty()) dos = dos_path_of_host("/bin/sh");
    if (!dos.empty()) s.environment.insert(s.environment.begin(), "COMSPEC=" + dos);
  }
  s.program_path = program.empty() ? std::string() : dos_path_of_host(program);
  for (std::size_t i = 1; i < args.size(); ++i) s.arguments.push_back(utf8_to_cp437(args[i]));
  start_dos(s, host_machine());
}

}  // namespace

void start_dos_host(const std::vector<std::string>& args) {
  // Nothing here may end the program before the terminal is set up but
  // with a line on stderr.
  try {
    host_start(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: Start fehlgeschlagen: %s\n", program_name(args).c_str(), e.what());
    std::exit(1);
  }
}

void start_dos_headless() {
  unmount_all_drives();
  DosStart s;
  s.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
  s.program_path = "C:\\RIRED\\ZEN-TRIX.EXE";
  start_dos(s, headless_machine());
}

}  // namespace plat
