/*
 * Holds the state of a program's end in function-local statics handed out by reference, and ends
 * the program through halt(). run_error() and run_fault() only record an address first. halt()
 * empties the chain of exit procedures, then throws.
 */
#include "platform/runtime.h"

#include <cstdio>
#include <utility>

namespace plat {

ExitProc& exit_proc() {
  static ExitProc p = nullptr;
  return p;
}
int& exit_code() {
  static int c = 0;
  return c;
}
std::optional<uint32_t>& error_address() {
  static std::optional<uint32_t> a;
  return a;
}

namespace {
std::vector<std::string>& arguments() {
  static std::vector<std::string> a;
  return a;
}
}  // namespace

const std::vector<std::string>& program_arguments() { return arguments(); }
void set_program_arguments(std::vector<std::string> args) { arguments() = std::move(args); }

std::string runtime_error_line(int code) {
  if (!error_address()) return {};
  // An unknown address prints as 0000:0000; 0x12345678 prints as 1234:5678.
  uint32_t a = *error_address() == kUnknownErrorAddress ? 0 : *error_address();
  char b[64];
  std::snprintf(b, sizeof b, "Runtime error %d at %04X:%04X.\r\n", code, unsigned(a >> 16),
                unsigned(a & 0xFFFF));
  return b;
}

void reset_runtime() {
  exit_proc() = nullptr;
  exit_code() = 0;
  error_address().reset();
}

[[noreturn]] void halt(int code) {
  exit_code() = code;
  // Each procedure takes itself off the chain before it runs, as the run-time does.
  while (ExitProc p = exit_proc()) {
    exit_proc() = nullptr;
    p();
  }
  // Read again here, because an exit procedure may have changed the code.
  throw ProgramExit{exit_code()};
}

[[noreturn]] void run_error(int code) {
  // An address recorded before the call is kept.
  if (!error_address()) error_address() = 0x00000000u;
  halt(code);
}

[[noreturn]] void run_fault(int code) {
  error_address() = kUnknownErrorAddress;
  halt(code);
}

}  // namespace plat
