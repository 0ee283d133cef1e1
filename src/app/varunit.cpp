/*
 * Holds the variables that the program's screens share and the constant tables of its pull-down
 * menus. Each table opens with a title record, goes on with entries and separators and closes with
 * an end record; the number in a record identifies the choice. The variables start out empty or
 * with a fixed value, and some mean nothing until another module has filled them. FENSTERWEG keeps
 * the window slots in step with the windows that exist.
 */
#include "app/varunit.h"

#include "ui/saawin.h"

using namespace plat::literals;

namespace {
constexpr ITEM TRENNER{MNU_TRENNER, {}, {}};
// A table passed on as a pointer carries no length, so this record has to come last.
constexpr ITEM ENDE{MNU_ENDE, {}, {}};
}  // namespace

// The size counts title, entries, separator and end record, here 1 + 8 + 1 + 1 = 11, and is
// repeated in varunit.h; a new entry needs both raised.
const ITEM MFDATEI[11] = {
    {DATEI, "#File"_cp, " Du befindest dich im Filemenu."_cp},
    {ID_NEW, "#New"_cp, " Du kannst eine neue Festplatte auswuchten."_cp},
    {ID_LOAD, "#Load..."_cp, " Lädt und startet COM,EXE und BAT Files."_cp},
    {ID_SAVE, "#Save"_cp, " Speichert die aktuellen Unwuchten."_cp},
    {ID_EDIT, "#Edit"_cp, " File Editier Funktionen."_cp},
    {ID_FRAME, "#Frame"_cp, " Benutzeroberfläche."_cp},
    {ID_ABOUT, "#About..."_cp, " Informationen über dieses Programm."_cp},
    TRENNER,
    {ID_SHELL, "#Dos Shell"_cp, " Das Betriebssystem wird aufgerufen"_cp},
    {ID_QUIT, "#Quit"_cp, " Beendet das Programm."_cp},
    ENDE,
};

// The title has a round number and its entries count on from it, TEST 200, then ID_TEST 201 to
// ID_SYS 207; the separator uses up none.
const ITEM MFTEST[10] = {
    {TEST, "#Test"_cp, " Testfunktionen."_cp},
    {ID_TEST, "#Test"_cp, " Unwucht messen."_cp},
    {ID_FILTER, "#Filter"_cp, " Feinstaubfilter testen"_cp},
    TRENNER,
    {ID_DIR, "#Dir"_cp, " Zeigt das aktuelle Directory."_cp},
    {ID_PATH, "#Path"_cp, " Zeigt den aktuellen Pfad an."_cp},
    {ID_TREE, "#Tree"_cp, " Zeigt die Baumstruktur des aktuellen Laufwerks an."_cp},
    {ID_MD, "#MD"_cp, " Legt ein neues Subdirectory an."_cp},
    {ID_SYS, "#System"_cp, " Informationen über das verwendete Sytem."_cp},
    ENDE,
};

const ITEM MFOPTIONEN[6] = {
    {OPTION, "#Options"_cp, " Verändert die Programmumgebung."_cp},
    {ID_MAUS, "#Maussteuerung..."_cp, " Verändert die Mausparameter."_cp},
    {ID_SIGNAL, "#Warnton..."_cp, " Verändert Dauer und Frequenz des Warntons."_cp},
    {ID_PALETTE, "#Farbpalette..."_cp, " Festlegen der Bildschirmfarben."_cp},
    {ID_KUBAX, "#KUBAX"_cp, " Das SUPER-Spiel KUBAX !!!!"_cp},
    ENDE,
};

const ITEM MFWUCHT[3] = {
    {RIRED, "#Rired"_cp, " Festplatte auswuchten"_cp},
    {ID_RIRED, "#Wuchten"_cp, " Auswuchten der Festplatte, ohne Dateien zu verändern."_cp},
    ENDE,
};

const ITEM MFHELP[4] = {
    {HELP, "F1 = #Help"_cp, " Hilfssystem."_cp},
    {ID_TASTEN, "Information Kurz#tasten"_cp, " Hilfe für die wichtigsten Editiertasten."_cp},
    {ID_HELP, "Hilfe#index"_cp, " Auswahlliste für die Hilfeunetstützung."_cp},
    ENDE,
};

// Bars 1, 2 and 3 each own a copy of the same first pull-down.
#define ZENTRIX_HAUPTMENU_PULLDOWN                                      \
  {                                                                     \
    {HAUPTMNU, "H#auptmenu"_cp, " Rückkehr zum Hauptmenu."_cp},         \
        {ID_HAUPTMENU, "#Hauptmenu"_cp, " Hier geht`s zum Hauptmenu."_cp}, \
        ENDE,                                                           \
  }
// The three tables carry the same numbers, so ID_HAUPTMENU is the same choice from whichever bar
// it comes.
const ITEM MFHAUPTMNU[3] = ZENTRIX_HAUPTMENU_PULLDOWN;
const ITEM MFHAUPTMN[3] = ZENTRIX_HAUPTMENU_PULLDOWN;
const ITEM MFHAUPTM[3] = ZENTRIX_HAUPTMENU_PULLDOWN;
#undef ZENTRIX_HAUPTMENU_PULLDOWN

const ITEM MFHARDWARE[9] = {
    {HARDWARE, "#Hardware"_cp, " Ermittelt die Eigenschaften der Hardware."_cp},
    {ID_IO, "#I/O"_cp, " Untersucht die I/O`s."_cp},
    {ID_DRIVES, "#Drives"_cp, " Testet die vorhandenen Laufwerke."_cp},
    {ID_PROZ, "#Prozessor"_cp, " Untersucht den Prozessor."_cp},
    {ID_MATH, "#Coprozessor"_cp, " Untersucht den Coprozessor."_cp},
    {ID_RAM, "#Ram"_cp, " Testet den Systemspeicher."_cp},
    {ID_BIOS, "#Bios"_cp, " Ermittelt die BIOS Version."_cp},
    {ID_SPEED, "#Speed"_cp, " Bestimmt die Rechengeschwindigkeit."_cp},
    ENDE,
};

const ITEM MFSOFTWARE[6] = {
    {SOFTWARE, "#Software"_cp, " Untersucht die Systemsoftware."_cp},
    {ID_VERSION, "#Version"_cp, " Ermittelt die DOS Version."_cp},
    {ID_ENV, "#Environment"_cp, " Liest die Environment Einträge."_cp},
    {ID_HDVER, "#HD Version"_cp, " Zeigt die ZEntrix Versionsnummer."_cp},
    {ID_PFAD, "#Pfad"_cp, " Zeigt den Pfad zu COMMAND.COM"_cp},
    ENDE,
};

const ITEM MFFILE2[4] = {
    {FILE2, "#Probe_Laden"_cp,
     " Programme probeweise laden, um zu sehen, ob sie unter Zentrix laufen."_cp},
    {ID_LADEN2, "#Laden"_cp, " Programme probeweise laden und starten."_cp},
    {ID_EXTENTION, "#Extention"_cp,
     " Eingabe einer Extention, falls das Programm weitere Parameter benötigt."_cp},
    ENDE,
};

const ITEM MFOBERFLAECHE[7] = {
    {OBERFLAECHE, "#Benutzeroberfläche"_cp,
     " Einrichten und erweitern der Zentrix Benutzeroberfläche."_cp},
    {ID_SCHALTEN, "#Schalten"_cp, " Benutzeroberfläche ein- oder ausschalten."_cp},
    {ID_FNEU, "#Neuaufname"_cp, " Ein neues Programm in die Benutzeroberfläche aufnehmen."_cp},
    {ID_FDEL, "#Entfernen"_cp, " Ein Programm aus der Benutzeroberfläche entfernen."_cp},
    {ID_POSITION, "#Positionieren"_cp, " Einträge der Benutzeroberfläche neu ordnen."_cp},
    {ID_SEHEN, "#Ansehen"_cp, " Benutzeroberfläche ansehen."_cp},
    ENDE,
};

const ITEM MFFILE1[4] = {
    {FILE1, "#File"_cp, " Files laden und sichern."_cp},
    {ID_LADEN1, "#Laden"_cp, " File laden."_cp},
    {ID_SPEICHERN, "#Speichern"_cp, " Datei abspeichern."_cp},
    ENDE,
};

const ITEM MFED[4] = {
    {ED, "#Edit"_cp, " Files ansehen oder editieren."_cp},
    {ID_ANSEHEN, "#Ansehen"_cp, " File ansehen ohne es zu verändern."_cp},
    {ID_EDIT1, "#Edit"_cp, " File editieren."_cp},
    ENDE,
};

const ITEM MFANZFORMAT[6] = {
    {ANZFORMAT, "#Anzeigeformat"_cp, " Bestimmt die Art, in der die Daten dargestellt werden."_cp},
    {ID_ASCII, "#ASCII"_cp, " Die Daten werden als ASCII Characters dargestellt."_cp},
    {ID_HEX, "#Hex"_cp, " Die Daten werden hexadezimal dargestellt."_cp},
    {ID_DEZIMAL, "#Dezimal"_cp, " Die Daten werden dezimal dargestellt."_cp},
    {ID_TEXT, "#Text"_cp, " Die Daten werden als Text dargestellt."_cp},
    ENDE,
};

const ITEM MFSPEICHER[3] = {
    {SPEICHER, "#Speicher"_cp, " Speicherinhalt ansehen."_cp},
    {ID_SPSEHEN, "#Speicher ansehen"_cp, " Speicher ansehen, ohne ihn zu verändern."_cp},
    ENDE,
};

// MNUEINGABE gets this from its callers; the directory list then reads the key from WTASTE, before
// the next input call.
EVENT EVENTINP{};
// A null pointer marks a free slot. The directory list has its window in slot 1 and its drive
// question in slot 2; the balancing run uses slot 1 as well.
PWKB PWKBINFO[4]{};
bool BOFENSTERDA = false;
bool BORESULT = false;
uint16_t WDUMMY = 0;
uint16_t W1 = 0;
int16_t NERV = 0;
int16_t REKLAME[21]{};
// At 1 the first balancing run keeps 81 percent of RR; WUCHTEN adds 1 per run, so later runs keep
// less.
double IZ = 1.0;
// UNWUCHT has to set this first: at 0 EINTEXT would report a balanced disk.
int16_t RR = 0;
plat::PStr<255> S, S4;

// Entry 0 carries the panel switch in DATA, which leaves entries 1 to 20 for programs. DATA starts
// false throughout, so none is in use.
OBDAT OBDATE{};
int16_t NR = 1;
plat::PStr<79> ELNAME;
bool OBEIN = false, OBD = false, OBP = false, FIL1 = false;
int16_t F1 = 0;
plat::PStr<255> LFILENAME;
plat::PStr<255> EXTEN;

void FENSTERWEG(int slot) {
  // The removal needs the handle, so the slot is emptied only afterwards, and even when the
  // removal reports failure. On an empty slot nothing is removed, so callers need not ask first.
  // The index is not checked and must be 0 to 3.
  if (PWKBINFO[slot] != nullptr) BORESULT = WINENTFERNEN(PWKBINFO[slot]);
  PWKBINFO[slot] = nullptr;
}
