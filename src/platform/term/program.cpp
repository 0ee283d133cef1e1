/*
 * Runs a program body between a prepared start and an orderly end, turning each way the body can
 * finish into an exit code. Both entry points check the settings, store the arguments, choose a
 * backend, reset the machine and pass the body to run_to_end. The screen's text and any run-time
 * error line are composed after that, while the backend is still set. The terminal path also opens
 * the tty, sets up signals and faults, and probes before the body starts.
 */
#include "platform/term/program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/mousedrv.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/term/faults.h"
#include "platform/term/probe.h"
#include "platform/term/protocol.h"
#include "platform/term/renderer.h"
#include "platform/term/signals.h"
#include "platform/term/terminal.h"
#include "platform/term/tty.h"

namespace plat {

namespace {

// Registered with atexit, so a direct exit() from inside the body also leaves the terminal modes.
void at_exit_restore() { leave_terminal(); }

std::string program_name(const char* argv0) {
  // "/usr/bin/demo" gives "demo"; a name without a slash is kept whole, and a null argv0 gets the
  // default.
  std::string n = argv0 ? argv0 : "zentrix";
  size_t s = n.find_last_of('/');
  return s == std::string::npos ? n : n.substr(s + 1);
}

// Runs f to the program's end (halt); an exception that escapes ends it too.
int run_to_end(const std::function<void()>& f, std::string& failure) {
  // Nothing is returned after the try block, so a body that returns normally must end through
  // halt(0), whose ProgramExit carries the code. The bad_alloc handler calls run_to_end again
  // because a ProgramExit thrown inside a handler is not caught by its sibling handlers.
  try {
    f();
    halt(0);
  } catch (const ProgramExit& e) {
    return e.code;
  } catch (const std::bad_alloc&) {
    // The memory ran out: the run-time's heap overflow.
    return run_to_end([] { run_fault(203); }, failure);
  } catch (const std::exception& e) {
    // Only stored here: the callers print it at the very end, after the screen text is out.
    failure = e.what();
    return 1;
  } catch (...) {
    failure = "unbekannte Ausnahme";
    return 1;
  }
}

void start_machine() {
  reset_platform(monochrome_requested());
  start_dos_host(program_arguments());
}


// Looked at before anything else: a setting that cannot be used ends the
// start with a line naming it.
bool settings_usable(const std::string& name) {
  std::string problem = settings_problem();
  if (problem.empty()) return true;
  std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
  return false;
}

// Why the terminal cannot be had, for the usual reasons in German too.
std::string reason_of(int err) {
  switch (err) {
    case ENXIO:
    case ENODEV: return "kein solches Gerät";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "nicht vorhanden";
    case ENOTTY: return "kein Terminal-Gerät";
    case EIO: return "Ein-/Ausgabefehler";
    default: return std::strerror(err);
  }
}

}  // namespace

int run_without_terminal(int argc, char** argv, const std::function<void(int, char**)>& body) {
  std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  // Exit code 2 means an unusable setting; run_program returns 1 when the terminal is what is
  // missing.
  if (!settings_usable(name)) return 2;
  set_program_arguments(std::vector<std::string>(argv, argv + argc));
  use_plain_backend();
  start_machine();
  std::string failure;
  int code = run_to_end([&] { body(argc, argv); }, failure);
  std::string text = final_screen_text(false) + runtime_error_line(code);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  set_backend(nullptr);
  if (!failure.empty()) std::fprintf(stderr, "%s: interner Fehler: %s\n", name.c_str(), failure.c_str());
  return code;
}

int run_program(int argc, char** argv, const std::function<void(int, char**)>& body) {
  std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  if (!settings_usable(name)) return 2;
  set_program_arguments(std::vector<std::string>(argv, argv + argc));
  std::string term = setting("TERM");
  if (term.empty() || term == "dumb") {
    std::fprintf(stderr, "%s: TERM ist nicht gesetzt oder \"dumb\"; gebraucht wird ein Terminal mit Farben und Cursorsteuerung.\n",
                 name.c_str());
    return 1;
  }
  if (!open_tty()) {
    // errno is read straight after open_tty; a call put in between could overwrite the reason.
    std::fprintf(stderr, "%s: kein Terminal: /dev/tty ist nicht zu öffnen (%s).\n", name.c_str(),
                 reason_of(errno).c_str());
    return 1;
  }
  use_tty_backend();
  start_machine();
  // A first estimate from TERM and terminfo, in force while the terminal is entered. The probe may
  // then clear rep_ascii_only, so the caps are set a second time, which also makes the next frame
  // repaint everything.
  TerminalCaps caps = caps_from_environment(terminfo_of(term));
  set_terminal_caps(caps);
  if (mouse_wanted()) add_terminal_mode(mouse_terminal_start(), mouse_terminal_end());
  build_sequences();
  install_signals();
  install_fault_handlers();
  std::atexit(at_exit_restore);
  enter_terminal();
  probe_at_start(caps);
  set_terminal_caps(caps);

  std::string failure;
  int code = run_catching_faults([&] { return run_to_end([&] { body(argc, argv); }, failure); },
                                 [&](int fault) {
                                   // Through the one fatal path, on the terminal.
                                   if (terminal_handed()) reclaim_tty();
                                   // Again inside run_to_end, so that the exit raised by run_fault
                                   // becomes the value of code.
                                   return run_to_end([fault] { run_fault(fault); }, failure);
                                 });
  // Composed before leaving but written after it, so the text lands on the normal screen; the tty
  // must stay open until then.
  std::string last = final_screen_text() + runtime_error_line(code);
  leave_terminal();
  write_tty(last);
  close_tty();
  set_backend(nullptr);
  if (!failure.empty()) std::fprintf(stderr, "%s: interner Fehler: %s\n", name.c_str(), failure.c_str());
  return code;
}

}  // namespace plat
