// The run-time's end of a program: exit code, exit procedures, error address.
// Every end with a code goes through halt(): the exit procedures run (the
// fatal-error box lives there), then ProgramExit unwinds to main, which
// restores the terminal and exits with the code.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

struct ProgramExit {
  int code;
};

using ExitProc = void (*)();

// The head of the exit procedure chain; a procedure that wants the chain to go
// on puts back the one it replaced before it returns.
ExitProc& exit_proc();
// The exit code while the exit procedures run.
int& exit_code();
// Segment:offset of a run-time error, none for a plain halt.  An exit
// procedure that reports the error itself clears it.
std::optional<uint32_t>& error_address();

// Ends the program: runs the exit procedures, then throws ProgramExit.
[[noreturn]] void halt(int code);
// A run-time error (I/O failures that nobody checks, division by zero ...):
// records an error address and halts.
[[noreturn]] void run_error(int code);
// A fault caught by the host (a signal, an exhausted heap): a run-time error
// whose address nobody knows; it is recorded as kUnknownErrorAddress.
[[noreturn]] void run_fault(int code);
inline constexpr uint32_t kUnknownErrorAddress = 0xFFFFFFFFu;

// The run-time's own line for an error that no exit procedure reported,
// "Runtime error N at SSSS:OOOO." with CR LF; empty when there is none.
std::string runtime_error_line(int code);

// As at a program's start: no exit procedure, code 0, no error address.
void reset_runtime();

// The command line the program was started with (argument 0 first).
const std::vector<std::string>& program_arguments();
void set_program_arguments(std::vector<std::string> args);

}  // namespace plat
