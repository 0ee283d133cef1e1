// The fatal stop of the interface layers, the German texts of error numbers,
// and the exit handler that shows the red fatal-error box for every end of
// the program with a non-zero exit code.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint16_t I_FEHLER_MEM = 1000;
inline constexpr uint16_t I_FEHLER_SIGN = 1001;
inline constexpr uint16_t I_FEHLER_KETTE_PUTT = 1008;
inline constexpr uint16_t I_FEHLER_DOPPEL_ID = 1009;
inline constexpr uint16_t I_FEHLER_TOO_MANY_ITEMS = 1020;
inline constexpr uint16_t I_FEHLER_SET_BLOCK = 1021;
inline constexpr uint16_t I_FEHLER_MSB_DESTROYED = 1022;

// Ends the program with exit code nummer; the box names the operation and
// the source module.  Never returns.
[[noreturn]] void I_FEHLER(uint16_t nummer, std::string_view operation, std::string_view quelle);

// STRERRTYP_G by the class of WERRNR_G (unchanged from 250 on), STRERRTXT_G
// by its number.
void I_SAAERRORTEXT();

// Start of the module: installs the exit handler in front of the one before.
void SAAINTRN_INIT();
