// The interface's only contact with the mouse driver: whether there is one,
// showing and hiding the pointer (a switch, not a counter), the position in
// text cells with the buttons, the pointer shape and speed, and saving the
// driver state around a DOS shell.  Without a driver everything is a no-op.
#pragma once
#include <cstdint>

inline constexpr uint16_t MSM_L_DOWN = 1;
inline constexpr uint16_t MSM_R_DOWN = 2;
inline constexpr uint16_t MSM_B_DOWN = 3;
inline constexpr uint16_t MSM_WAR_AN = 0;   // the pointer was shown
inline constexpr uint16_t MSM_WAR_AUS = 1;  // the pointer was hidden
inline constexpr uint16_t MSM_SW_CURSOR = 0;
inline constexpr uint16_t MSM_HW_CURSOR = 1;
inline constexpr uint16_t MSM_TEXT_MODUS = 0;
inline constexpr uint16_t MSM_GRAF_MODUS = 1;
inline constexpr uint16_t MSM_NO_DRIVER = 255;

uint16_t MSMINIT();
void MSMCURSORON();
uint16_t MSMCURSOROFF();
void MSMGETPOSITION(uint16_t& buttons, uint16_t& spalte, uint16_t& zeile);
// Where the pointer is drawn, in the units of MSMGETPOSITION.  Unlike it,
// this takes no button change from the queue that the events read, so a
// drawing that asks where the pointer is cannot swallow a click.
void MSMZEIGERORT(uint16_t& spalte, uint16_t& zeile);
void MSMSETSOFTCURSOR(uint16_t screenmaske, uint16_t cursormaske);
void MSMSETRATIO(uint16_t horizontal, uint16_t vertikal);
bool MSMTREIBERSICHERN();
bool MSMTREIBERRESTORE();

// Start of the module: the state as at program start, driver not yet asked.
void SAAMSM_INIT();

// The idiom of every drawing operation: the pointer is hidden for the scope
// and shown again at its end only if this scope hid it.
class MSMVERSTECKEN {
 public:
  MSMVERSTECKEN() : war_(MSMCURSOROFF()) {}
  ~MSMVERSTECKEN() {
    if (war_ == MSM_WAR_AN) MSMCURSORON();
  }
  MSMVERSTECKEN(const MSMVERSTECKEN&) = delete;
  MSMVERSTECKEN& operator=(const MSMVERSTECKEN&) = delete;

 private:
  uint16_t war_;
};
