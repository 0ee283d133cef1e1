// The program as DOS starts it: its program segment prefix and environment
// block in the memory image, the memory control blocks, the command line, the
// environment, the DOS version, date and time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pstr.h"

namespace plat {

// Paragraph of the program segment prefix.
extern uint16_t PREFIXSEG;

// What the start hands over, all in code page 437.
struct DosStart {
  std::vector<std::string> environment;  // "NAME=value", in this order
  std::string program_path;              // the program's own DOS path
  std::vector<std::string> arguments;    // arguments 1..n
};

// Builds the DOS memory of the program: environment block (the strings, a
// second NUL, the string count 1 and the program's path from DOS 3 on),
// program segment prefix with the command tail, memory control blocks.
// The machine must be applied first: its DOS version decides the block.
void build_dos_memory(const DosStart& start);

// The whole start of the DOS personality: machine, interrupts and memory.
// These starts are made in dosstart.cpp, above everything they start.
void start_dos(const DosStart& start, const Machine& m);
// On the host: drives from ZENTRIX_DRIVES and the current directory, the
// host's environment (PATH in DOS form, COMSPEC when the host has none),
// the program's own path, the host machine; stale temporary files beside
// the program are removed.  args[0] is the program.  Runs before the
// terminal is touched, after the settings were checked: a drive folder that
// went away since ends the program with a line on stderr naming it and exit
// code 2.
void start_dos_host(const std::vector<std::string>& args);
// The fixed start of the tests: no drives, COMSPEC=C:\COMMAND.COM,
// PATH=C:\DOS, the program C:\RIRED\ZEN-TRIX.EXE, the headless machine.
void start_dos_headless();

// The environment as the run-time reads it from the block at PSP:2Ch.
int16_t ENVCOUNT();
PStr<255> ENVSTR(int16_t index);  // 1-based; "" outside 1..ENVCOUNT
PStr<255> GETENV(std::string_view name);  // the name is upper-cased

void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week);
void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);

// Memory blocks (functions 48h, 49h, 4Ah): 0 or a DOS error (7 damaged
// control blocks, 8 not enough memory, 9 invalid block); largest gets the
// largest block that could be had.
int dos_allocate(uint16_t paragraphs, uint16_t& seg, uint16_t& largest);
int dos_free(uint16_t seg);
int dos_resize(uint16_t seg, uint16_t paragraphs, uint16_t& largest);

// A 512-byte buffer in the program's own memory for calls that pass data
// through DS:DX (names for function 43h, the country information).
inline constexpr uint16_t kTransferOffset = 0;
uint16_t transfer_segment();

// A host path list ("/usr/bin:/bin") in DOS form ("C:\USR\BIN;C:\BIN"),
// leaving out folders outside the drives.
std::string dos_path_list(const std::string& host_list);

}  // namespace plat
