// Starting programs as DOS does: EXEC with a full path and a command tail,
// the child's exit code, and the exchange of the run-time's interrupt vectors.
// A host executable runs directly, a batch file through the command
// interpreter (COMSPEC: a POSIX shell runs the file's text without its
// carriage returns, another gets "/C FILE"), a DOS program image through
// the emulator named by ZENTRIX_DOSEMU (else error 11).  The command tail is split into arguments
// and never given to a shell.  The child gets the terminal (normal screen,
// cooked mode) and the current directory; afterwards the screen is repainted.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Sets DOSERROR: 0 when the child ran, else 2 (also for an empty path), 3,
// 5, 8 or 11.
void EXEC(std::string_view path, std::string_view cmdline);
// The user chose to start a program: what is typed from now on is the
// child's, not ours, and waits for it in the terminal until EXEC has run.
void exec_announce();
// Return code in the low byte, the kind of end in the high byte: 0 normal,
// 1 Ctrl-C (the interrupt signal), 2 another signal (its number in the low byte).
uint16_t DOSEXITCODE();
void SWAPVECTORS();

// The vectors DOS set and the run-time's own, as at a program's start.
void init_vectors();

// Whether path names a program the host runs as it is, whatever its name: a
// regular file with execute permission holding an ELF image or a #! script.
bool host_program(std::string_view path);

// A command tail's words, split as a DOS C run-time splits them: blanks and
// tabs separate, double quotes group (a quoted "" is an empty word) and are
// removed, \" is a quote; backslashes before a quote pair up (\\" is a
// backslash and a quote that groups), elsewhere they are themselves.
std::vector<std::string> split_command_tail(std::string_view tail);

}  // namespace plat
