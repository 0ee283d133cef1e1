// BIOS services of the program: machine model, equipment, memory sizes,
// disk parameters, cursor shape, processor class.
#pragma once
#include <array>
#include <cstdint>

enum TPC : uint8_t { PC, PCXT, PCJR, PCAT, PCAT8, PCXT2, PCXT286, PCAP, PS30, PS50, PS60, PS80 };
// What PCTYPE gives for a model byte outside its table.
inline constexpr TPC PC_UNBEKANNT = TPC(0xFF);

struct DISKPARM {
  int16_t DRIVE;
  uint8_t MAXDRIVE;
  uint8_t MAXHEAD;
  uint16_t MAXCYL;
  int16_t MAXSECT;
};
static_assert(sizeof(DISKPARM) == 8);

using EMMNAME = std::array<char, 8>;
inline constexpr EMMNAME EMM = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};

// Status of the last drive-parameter request, 0 after success.
extern uint8_t DISKSTATUS;

// Start of the module.
void BIOSCALL_INIT();

uint8_t GETCONFIG();
TPC PCTYPE();
uint16_t EQUIPMENT();
uint16_t MEMORYSIZE();
uint16_t EXTENDEDMEMORYSIZE();
uint16_t EXPANDEDMEMORYSIZE();
int16_t CHECKDISK(uint8_t DRIVE);
void GETDISKPARM(uint8_t DRIVE, DISKPARM& DISKP);
void SETCURSOR(uint8_t STARTLINE, uint8_t ENDLINE);
void CURSORON();
void CURSOROFF();
int16_t CPUTYPE();
