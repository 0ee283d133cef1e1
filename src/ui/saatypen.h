// Types and constants shared by every layer of the interface.
#pragma once
#include <cstdint>

#include "platform/pstr.h"

using SWORD = int16_t;
using SBYTE = int8_t;
using SCHAR = int8_t;
using SLONG = int32_t;
using BOOL = bool;

using STRING = plat::PStr<255>;
using STRING2 = plat::PStr<2>;
using STRING8 = plat::PStr<8>;
using STRING12 = plat::PStr<12>;
using STRING80 = plat::PStr<80>;

using PSTR = STRING*;
using PPSTR = PSTR*;
using PWORD = uint16_t*;
using PSWORD = SWORD*;
using PBYTE = uint8_t*;
using PSBYTE = SBYTE*;
using PCHAR = uint8_t*;  // characters are code page 437 bytes
using PSCHAR = SCHAR*;
using PBOOL = BOOL*;
using PSLONG = SLONG*;

// Truth and switch values.
inline constexpr bool JA = true;
inline constexpr bool NEIN = false;
inline constexpr bool OK = true;
inline constexpr bool ERROR = false;
inline constexpr uint16_t EIN = 1;
inline constexpr uint16_t AUS = 0;
inline constexpr bool DN_GUELTIG = true;
inline constexpr bool DN_UNGUELTIG = false;

// Value of the video mode before anybody asked the BIOS.
inline constexpr uint16_t NICHT_INIT = 1000;

// DOS error numbers.
inline constexpr uint16_t DOS_NO_ERROR = 0;
inline constexpr uint16_t DOS_FILE_NOT_FOUND = 2;
inline constexpr uint16_t DOS_PATH_NOT_FOUND = 3;
inline constexpr uint16_t DOS_ACCESS_DENIED = 5;
inline constexpr uint16_t DOS_INVALID_HANDLE = 6;
inline constexpr uint16_t DOS_NO_MEMORY = 8;
inline constexpr uint16_t DOS_INVALID_ENV = 10;
inline constexpr uint16_t DOS_INVALID_FORMAT = 11;
inline constexpr uint16_t DOS_NO_MORE_FILES = 18;
