// The program-wide state of the main program and its menu tables: the four
// menu bars with every pull-down, the launcher table, the joke counters.
#pragma once
#include <cstdint>

#include "platform/pstr.h"
#include "ui/saamnu.h"
#include "ui/saatypen.h"
#include "ui/saautl.h"
#include "ui/saawin.h"

// Menu slots.
inline constexpr uint16_t HAUPTMENU = 0;
inline constexpr uint16_t SYSMENU = 1;
inline constexpr uint16_t FRAMENU = 2;
inline constexpr uint16_t EDIMENU = 3;

// Bar 0.
inline constexpr uint16_t DATEI = 100, ID_NEW = 101, ID_LOAD = 102, ID_SAVE = 103, ID_EDIT = 104,
                          ID_FRAME = 105, ID_ABOUT = 106, ID_SHELL = 107, ID_QUIT = 108;
inline constexpr uint16_t TEST = 200, ID_TEST = 201, ID_FILTER = 202, ID_DIR = 203, ID_PATH = 204,
                          ID_TREE = 205, ID_MD = 206, ID_SYS = 207;
inline constexpr uint16_t OPTION = 300, ID_MAUS = 301, ID_SIGNAL = 302, ID_PALETTE = 303,
                          ID_KUBAX = 304;
inline constexpr uint16_t RIRED = 400, ID_RIRED = 401;
inline constexpr uint16_t HELP = 32000, ID_TASTEN = 32001, ID_HELP = 32002;
// The first pull-down of bars 1 to 3.
inline constexpr uint16_t HAUPTMNU = 1100, ID_HAUPTMENU = 1101;
// Bar 1.
inline constexpr uint16_t HARDWARE = 1200, ID_IO = 1201, ID_DRIVES = 1202, ID_PROZ = 1203,
                          ID_MATH = 1204, ID_RAM = 1205, ID_BIOS = 1206, ID_SPEED = 1207;
inline constexpr uint16_t SOFTWARE = 1300, ID_VERSION = 1301, ID_ENV = 1302, ID_HDVER = 1303,
                          ID_PFAD = 1304;
// Bar 2.
inline constexpr uint16_t FILE2 = 2200, ID_LADEN2 = 2201, ID_EXTENTION = 2202;
inline constexpr uint16_t OBERFLAECHE = 2300, ID_SCHALTEN = 2301, ID_FNEU = 2302, ID_FDEL = 2303,
                          ID_POSITION = 2304, ID_SEHEN = 2305;
// Bar 3.
inline constexpr uint16_t FILE1 = 3200, ID_LADEN1 = 3201, ID_SPEICHERN = 3202;
inline constexpr uint16_t ED = 3300, ID_ANSEHEN = 3301, ID_EDIT1 = 3302;
inline constexpr uint16_t ANZFORMAT = 3400, ID_ASCII = 3401, ID_HEX = 3402, ID_DEZIMAL = 3403,
                          ID_TEXT = 3404;
inline constexpr uint16_t SPEICHER = 3500, ID_SPSEHEN = 3501;

// Pull-down definitions: title, entries, end record.
extern const ITEM MFDATEI[11];
extern const ITEM MFTEST[10];
extern const ITEM MFOPTIONEN[6];
extern const ITEM MFWUCHT[3];
extern const ITEM MFHELP[4];
extern const ITEM MFHAUPTMNU[3];
extern const ITEM MFHAUPTMN[3];
extern const ITEM MFHAUPTM[3];
extern const ITEM MFHARDWARE[9];
extern const ITEM MFSOFTWARE[6];
extern const ITEM MFFILE2[4];
extern const ITEM MFOBERFLAECHE[7];
extern const ITEM MFFILE1[4];
extern const ITEM MFED[4];
extern const ITEM MFANZFORMAT[6];
extern const ITEM MFSPEICHER[3];

// One launcher entry as it lies in memory and in "hdob.cnf".
struct OBREC {
  plat::PStr<255> FILENAME;   // program to start
  plat::PStr<255> OBEINTRAG;  // name shown in the panel
  bool DATA;                  // entry in use; entry 0: panel switched on
};
static_assert(sizeof(OBREC) == 513);
using OBDAT = OBREC[21];
static_assert(sizeof(OBDAT) == 10773);

extern EVENT EVENTINP;
extern PWKB PWKBINFO[4];  // slots 1..3
// Removes the window a slot holds and empties the slot.  A window taking a
// slot that still holds one would lose the old one with its memory, and a
// removed window must not be addressed through its slot again.
void FENSTERWEG(int slot);
extern bool BOFENSTERDA;
extern bool BORESULT;
extern uint16_t WDUMMY;
extern uint16_t W1;
extern int16_t NERV;
extern int16_t REKLAME[21];
extern double IZ;
extern int16_t RR;
extern plat::PStr<255> S, S4;

// Launcher.
extern OBDAT OBDATE;
extern int16_t NR;
extern plat::PStr<79> ELNAME;
extern bool OBEIN, OBD, OBP, FIL1;
extern int16_t F1;
extern plat::PStr<255> LFILENAME;
extern plat::PStr<255> EXTEN;
