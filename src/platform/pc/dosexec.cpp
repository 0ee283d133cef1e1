#include "platform/pc/dosexec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfs.h"
#include "platform/settings.h"

namespace plat {

namespace {

// Low byte the code, high byte the kind of end. An EXEC that fails to start a child leaves the
// former value.
uint16_t exit_code_of_child = 0;

// The vectors the run-time saves at its start and puts back around EXEC.
constexpr uint8_t kSavedVectors[] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
// The set that is not in the vector table at the moment; SWAPVECTORS exchanges the two. The
// entries run parallel to kSavedVectors.
uint32_t saved_vectors[sizeof kSavedVectors];

// A vector takes four bytes from n * 4 on, the offset first and the segment above it, so the
// segment ends up in the high word.
uint32_t vector(uint8_t n) { return uint32_t(peekw(n * 4u)) | (uint32_t(peekw(n * 4u + 2)) << 16); }
void set_vector(uint8_t n, uint32_t v) {
  pokew(n * 4u, uint16_t(v));
  pokew(n * 4u + 2, uint16_t(v >> 16));
}

// The extension with its dot, or nothing when the last dot belongs to a folder, as in C:\A.B\FOO.
// The letters are not changed here, so the comparisons with ".BAT" and ".COM" need a path already
// in upper case.
std::string upper_ext(const std::string& dos) {
  std::size_t dot = dos.rfind('.');
  std::size_t slash = dos.rfind('\\');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return dos.substr(dot);
}

// The first bytes, at most 4, enough for the signatures tested below. A file that cannot be read
// gives an empty string, which matches none of them.
std::string head_of(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char b[4] = {};
  ssize_t n = ::read(fd, b, sizeof b);
  ::close(fd);
  return std::string(b, n > 0 ? std::size_t(n) : 0);
}

// A .COM image has no signature, so its extension decides, unless the content shows an ELF image
// or a script that merely bears that extension.
bool dos_image(const std::string& host, const std::string& dos) {
  std::string h = head_of(host);
  if (h.rfind("MZ", 0) == 0 || h.rfind("ZM", 0) == 0) return true;
  bool native = h.rfind("\x7F" "ELF", 0) == 0 || h.rfind("#!", 0) == 0;
  return !native && upper_ext(dos) == ".COM";
}

bool native_program(const std::string& host) {
  std::string h = head_of(host);
  return h.rfind("\x7F" "ELF", 0) == 0 || h.rfind("#!", 0) == 0;
}

// The base name must match exactly; a shell under another name is treated as a foreign interpreter
// and gets /C.
bool posix_shell(const std::string& host) {
  std::string base = host.substr(host.rfind('/') + 1);
  for (const char* s : {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh", "busybox"})
    if (base == s) return true;
  return false;
}

std::vector<std::string> host_words(std::string_view cp437) {
  std::vector<std::string> out;
  for (auto& w : split_command_tail(cp437)) out.push_back(cp437_to_utf8(w));
  return out;
}

// A program found for EXEC: the host argument vector, or a DOS error.
struct Plan {
  // When this is not 0, argv is not to be used.
  int error = 0;
  std::vector<std::string> argv;
  bool search_path = false;  // the emulator is found along the host's PATH
};

Plan through_emulator(const std::string& image, std::vector<std::string> rest) {
  Plan p;
  std::vector<std::string> emu = split_command_tail(dos_emulator_setting());
  if (emu.empty()) {
    p.error = doserr::kInvalidFormat;
    return p;
  }
  p.argv = emu;
  p.argv.push_back(image);
  for (auto& a : rest) p.argv.push_back(std::move(a));
  p.search_path = true;
  return p;
}

// A batch file's text as a POSIX shell runs it: without the carriage
// returns of its CR LF line ends, up to a closing character 26.  False when
// it cannot be read or holds a NUL, which no argument can carry.
bool batch_text(const std::string& host, std::string& text) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
  ::close(fd);
  if (n < 0) return false;
  // Without a character 26 find gives npos, for which erase would throw; min turns it into the
  // size, where nothing is erased.
  text.erase(std::min(text.find('\x1A'), text.size()));
  std::erase(text, '\r');
  return text.find('\0') == std::string::npos;
}

Plan plan_for(std::string_view path, std::string_view cmdline) {
  Plan p;
  if (path.empty()) {  // names no program at all
    p.error = doserr::kFileNotFound;
    return p;
  }
  Resolved r = resolve_path(path);
  if (r.error || !r.exists) {
    // Access denied and file not found pass through, a path that resolves but does not exist
    // counts as file not found, and the remaining errors become path not found.
    p.error = r.error == doserr::kAccessDenied ? doserr::kAccessDenied
            : r.error == doserr::kFileNotFound || r.error == 0 ? doserr::kFileNotFound
                                                               : doserr::kPathNotFound;
    return p;
  }
  struct stat st;
  if (::stat(r.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    p.error = doserr::kAccessDenied;
    return p;
  }
  std::vector<std::string> args = host_words(cmdline);
  if (upper_ext(r.dos) == ".BAT") {
    // COMSPEC is read from the DOS environment block, so the interpreter is a DOS path and has to
    // be resolved like the program itself.
    PStr<255> comspec = GETENV("COMSPEC");
    Resolved c = resolve_path(comspec.view());
    struct stat cs;
    if (comspec.empty() || c.error || !c.exists || ::stat(c.host.c_str(), &cs) != 0 || !S_ISREG(cs.st_mode)) {
      p.error = doserr::kFileNotFound;
      return p;
    }
    std::vector<std::string> rest{"/C", cp437_to_utf8(r.dos)};
    for (auto& a : args) rest.push_back(a);
    // A DOS interpreter needs the emulator as well; it gets the batch file by its DOS path, while
    // the interpreter's image is passed by its host path.
    if (dos_image(c.host, c.dos)) return through_emulator(c.host, rest);
    if (::access(c.host.c_str(), X_OK) != 0) {
      p.error = doserr::kAccessDenied;
      return p;
    }
    // A host shell runs the text ("sh -c TEXT FILE ARGS"); another
    // interpreter gets /C as from DOS.
    p.argv = {c.host};
    if (posix_shell(c.host)) {
      std::string text;
      if (!batch_text(r.host, text)) {
        p.error = doserr::kInvalidFormat;
        return p;
      }
      // The word after the text becomes $0 and the following ones $1 and up, so the script sees
      // its name and arguments as usual. The arguments stay separate words and are not parsed by
      // the shell.
      p.argv.insert(p.argv.end(), {"-c", std::move(text), r.host});
      for (auto& a : args) p.argv.push_back(a);
    } else {
      for (auto& a : rest) p.argv.push_back(a);
    }
    return p;
  }
  if (dos_image(r.host, r.dos)) return through_emulator(r.host, args);
  // Neither a DOS image nor something the host can load, such as a plain text file, gives the
  // invalid format error.
  if (!native_program(r.host)) {
    p.error = doserr::kInvalidFormat;
    return p;
  }
  if (::access(r.host.c_str(), X_OK) != 0) {
    p.error = doserr::kAccessDenied;
    return p;
  }
  p.argv = {r.host};
  for (auto& a : args) p.argv.push_back(a);
  return p;
}

int dos_error_of_exec(int err) {
  switch (err) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOEXEC: return doserr::kInvalidFormat;
    case E2BIG: case ENOMEM: case EAGAIN: return doserr::kNotEnoughMemory;
    default: return doserr::kAccessDenied;
  }
}

// Runs the plan with the terminal handed over; the child's wait status or -errno.
int run_child(const Plan& p, const std::string& cwd, bool on_terminal) {
  std::vector<char*> argv;
  for (auto& a : p.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return -errno;

  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  terminal_release();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // What the program ignores a child inherits: it gets the defaults back.
    for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ, SIGCHLD, SIGHUP, SIGTERM, SIGWINCH})
      ::sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
      // Stay where the program runs; the child still starts.
    }
    // The terminal is the child's even when our own input or output is redirected.
    if (on_terminal) {
      int tty = ::open("/dev/tty", O_RDWR);
      for (int fd = 0; tty >= 0 && fd <= 2; ++fd)
        if (!::isatty(fd)) ::dup2(tty, fd);
      if (tty > 2) ::close(tty);
    }
    if (p.search_path) ::execvp(argv[0], argv.data());
    else ::execv(argv[0], argv.data());
    int e = errno;
    ssize_t w = ::write(pipefd[1], &e, sizeof e);
    (void)w;
    ::_exit(127);
  }
  int result;
  ::close(pipefd[1]);
  if (pid < 0) {
    result = -errno;
  } else {
    set_running_child(pid);
    int child_errno = 0;
    ssize_t n;
    do n = ::read(pipefd[0], &child_errno, sizeof child_errno); while (n < 0 && errno == EINTR);
    int status = 0;
    for (;;) {
      pid_t w = ::waitpid(pid, &status, WUNTRACED);
      if (w < 0 && errno == EINTR) continue;
      if (w == pid && WIFSTOPPED(status)) {  // no job control here: it goes on
        ::kill(pid, SIGCONT);
        continue;
      }
      break;
    }
    set_running_child(0);
    result = n == sizeof child_errno ? -child_errno : status;
  }
  ::close(pipefd[0]);
  terminal_reclaim();
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace

// Applies the conditions under which plan_for would run a file directly, but without looking at a
// .BAT extension.
bool host_program(std::string_view path) {
  Resolved r = resolve_path(path);
  struct stat st;
  return !r.error && r.exists && ::stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(r.host.c_str(), X_OK) == 0 && native_program(r.host);
}

std::vector<std::string> split_command_tail(std::string_view tail) {
  std::vector<std::string> out;
  std::string cur;
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < tail.size();) {
    const char c = tail[i];
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (in_word) out.push_back(std::move(cur));
      cur.clear();
      in_word = false;
      ++i;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      // Backslashes are themselves, except before a quote: each pair there
      // is one, and an odd one left over makes the quote a character.
      std::size_t n = 0;
      for (; i < tail.size() && tail[i] == '\\'; ++i) ++n;
      const bool quote_follows = i < tail.size() && tail[i] == '"';
      cur.append(quote_follows ? n / 2 : n, '\\');
      if (quote_follows && n % 2) {
        cur += '"';
        ++i;
      }
    } else if (c == '"') {
      quoted = !quoted;
      ++i;
    } else {
      cur += c;
      ++i;
    }
  }
  if (in_word) out.push_back(std::move(cur));
  return out;
}

void exec_announce() { terminal_hold(true); }

void EXEC(std::string_view path, std::string_view cmdline) {
  // Whatever became of the start, the terminal's input is ours again.
  struct InputBack {
    ~InputBack() { terminal_hold(false); }
  } input_back;
  DOSERROR = 0;
  Plan p = plan_for(path, cmdline);
  if (p.error) {
    DOSERROR = int16_t(p.error);
    return;
  }
  Resolved here = resolve_path(".");
  bool on_terminal = has_backend() && !backend().headless();
  int r = run_child(p, here.error ? std::string() : here.host, on_terminal);
  if (r < 0) {
    DOSERROR = int16_t(dos_error_of_exec(-r));
    return;
  }
  if (WIFEXITED(r)) exit_code_of_child = uint16_t(WEXITSTATUS(r) & 0xFF);
  else if (WIFSIGNALED(r) && WTERMSIG(r) == SIGINT) exit_code_of_child = 0x0100;
  else if (WIFSIGNALED(r)) exit_code_of_child = uint16_t(0x0200 | (WTERMSIG(r) & 0xFF));
}

uint16_t DOSEXITCODE() { return exit_code_of_child; }

// An exchange, so a second call undoes the first.
void SWAPVECTORS() {
  for (std::size_t i = 0; i < sizeof kSavedVectors; ++i) {
    uint32_t now = vector(kSavedVectors[i]);
    set_vector(kSavedVectors[i], saved_vectors[i]);
    saved_vectors[i] = now;
  }
}

void init_vectors() {
  // DOS's own handlers in its kernel segment, then the run-time's in the program.
  for (uint8_t n : kSavedVectors) set_vector(n, (uint32_t(0x0070) << 16) | uint32_t(0x0100 + n * 4u));
  // Saves DOS's handlers before the program's go in, so the first SWAPVECTORS puts DOS's into the
  // table. Vector 0x21, for instance, starts as 0070:0184.
  for (std::size_t i = 0; i < sizeof kSavedVectors; ++i) saved_vectors[i] = vector(kSavedVectors[i]);
  // The prefix takes 256 bytes, which are 0x10 paragraphs, and the program's code follows it.
  // PREFIXSEG must therefore be set before.
  uint16_t code = uint16_t(PREFIXSEG + 0x10);
  set_vector(0x00, (uint32_t(code) << 16) | 0x0010);
  set_vector(0x23, (uint32_t(code) << 16) | 0x0020);
  set_vector(0x24, (uint32_t(code) << 16) | 0x0030);
  exit_code_of_child = 0;
}

}  // namespace plat
