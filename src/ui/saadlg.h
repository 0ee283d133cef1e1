// Dialogs: the common dressing of a dialog window (colours by kind, title,
// rules, key hints that can be clicked), the one-line input field, the
// message box and the error-number report.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/pstr.h"
#include "ui/saautl.h"
#include "ui/saawin.h"

// Kinds of a dialog; any other value is shown as DLG_INFO.
inline constexpr uint16_t DLG_INFO = 0;
inline constexpr uint16_t DLG_WARNUNG = 1;
inline constexpr uint16_t DLG_KRITISCH = 2;
inline constexpr uint16_t DLG_ERROR = 2;

// Results of the dialogs.
inline constexpr uint16_t DLG_ESC = 0;
inline constexpr uint16_t DLG_RETURN = 1;

// One input field; the dialog owns it.
struct DLGEINGABE {
  plat::PStr<128> STREINGABE;
  uint16_t WEATTR;
  uint16_t WESPALTE;  // screen column of the first cell
  uint16_t WEZEILE;   // screen row
  uint16_t WEBREITE;  // visible cells
  uint16_t WECURSOR;  // screen column of the text cursor
  uint16_t WEMAXLAENGE;
  bool BOEINFUEGEN;
};

// Operations of I_DLGEINGABE.
inline constexpr uint16_t DLG_EINGABE_START = 0;
inline constexpr uint16_t DLG_EINGABE_UEBERNEHMEN = 1;
inline constexpr uint16_t DLG_EINGABE_EVENT = 2;

// Dresses and shows a window made by WINEINRICHTEN; hints is a mask of 1
// (Enter), 2 (Esc), 4 (F1), 32 (repeat / Esc) or exactly 128 (help viewer).
bool I_DLGAKTIVIEREN(std::string_view titel, PWKB fenster, uint16_t hinweise, uint16_t art);
// The key that a left-button press on one of the drawn hints stands for, else 0.
uint16_t I_DLGHINWEISTASTE(PWKB fenster, uint16_t hinweise, const EVENT& e);
// "Fenster kann nicht eingerichtet werden." as a warning.
void I_DLGFENSTERFEHLER();

// The input line: start (0), take over (1), one event (2).
void I_DLGEINGABE(DLGEINGABE& feld, EVENT& e, uint16_t operation);

// The message box: lines separated by CR; waits for Enter, Esc or a click on
// "<─┘=Eingabe".  Lines wider than the box allows are wrapped, lines beyond
// its height are dropped.
void DLGINFO(std::string_view text, uint16_t art);
// The standard report of a DOS or run-time error number; nothing for 0.
void I_DLGFEHLERNUMMER(uint16_t nummer);
