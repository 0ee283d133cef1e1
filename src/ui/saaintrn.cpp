/*
 * Turns a non-zero exit code into a box on the screen that waits for Return or Esc. SAAINTRN_INIT
 * hooks exit_handler into plat::exit_proc; I_FEHLER stores its message and halts, which leads to
 * that handler. The handler copies the exit code to WERRNR_G, has I_SAAERRORTEXT choose the texts
 * and zeige_box draw them. These steps share WERRNR_G, STRERRTYP_G and STRERRTXT_G, so the number
 * must be set before the texts are chosen, and the texts before the box is measured.
 */
#include "ui/saaintrn.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/runtime.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"

using namespace plat::literals;

namespace {

struct FehlerText {
  uint16_t nummer;
  std::string_view text;
};

// Texts of the numbers in code page 437.
constexpr auto kT0 = "Kein Fehler aufgetreten."_cp;
constexpr auto kT2 = "Datei nicht gefunden."_cp;
constexpr auto kT3 = "Pfad nicht gefunden."_cp;
constexpr auto kT4 = "Zuviele offene Dateien."_cp;
constexpr auto kT5 = "Zugriff verweigert."_cp;
constexpr auto kT6 = "Handle ungültig."_cp;
constexpr auto kT8 = "Zuwenig Speicher."_cp;
constexpr auto kT10 = "Environment ungültig."_cp;
constexpr auto kT11 = "Befehlsformat ungültig."_cp;
constexpr auto kT12 = "Ungültiger Dateimodus."_cp;
constexpr auto kT15 = "Laufwerksnummer unzulässig."_cp;
constexpr auto kT18 = "Keine weiteren Dateieinträge."_cp;
constexpr auto kT100 = "Fehler beim Lesen von der Diskette."_cp;
constexpr auto kT101 = "Fehler beim Schreiben auf die Diskette."_cp;
constexpr auto kT102 = "Datei-Variable ist keiner Datei zugeordnet."_cp;
constexpr auto kT103 = "Datei ist nicht geöffnet."_cp;
constexpr auto kT104 = "Datei nicht für Leseoperationen geöffnet."_cp;
constexpr auto kT105 = "Datei nicht für Schreiboperationen geöffnet."_cp;
constexpr auto kT106 = "Ungültiges numerisches Format."_cp;
constexpr auto kT150 = "Diskette ist schreibgeschützt."_cp;
constexpr auto kT151 = "Gerät nicht bekannt/angeschlossen."_cp;
constexpr auto kT152 = "Laufwerk ist nicht betriebsbereit."_cp;
constexpr auto kT153 = "Ungültiger DOS-Funktionscode."_cp;
constexpr auto kT154 = "CRC-Daten-Fehler."_cp;
constexpr auto kT155 = "Ungültiger Disketten-Parameterblock (DPB)."_cp;
constexpr auto kT156 = "Positionierungsfehler auf Platte/Diskette."_cp;
constexpr auto kT157 = "Unbekanntes Medium."_cp;
constexpr auto kT158 = "Sektor nicht gefunden."_cp;
constexpr auto kT159 = "Kein Papier im Drucker."_cp;
constexpr auto kT160 = "Geräte-Schreibfehler."_cp;
constexpr auto kT161 = "Geräte-Lesefehler."_cp;
constexpr auto kT162 = "Hardware-Fehler."_cp;
constexpr auto kT200 = "Division durch Null."_cp;
constexpr auto kT201 = "Bereichsüberprüfung hat Fehler entdeckt."_cp;
constexpr auto kT202 = "Stack-Überlauf."_cp;
constexpr auto kT203 = "Heap-Überlauf."_cp;
constexpr auto kT204 = "Ungültige Zeigeroperation."_cp;
constexpr auto kT205 = "Fließkomma-Überlauf."_cp;
constexpr auto kT206 = "Fließkomma-Unterlauf."_cp;
constexpr auto kT207 = "Fließkomma-Fehler."_cp;
constexpr auto kT1001 = "Zeiger zeigt nicht mehr auf Struktur."_cp;
constexpr auto kT1008 = "Verkettete Liste der MKBs zerstört."_cp;
constexpr auto kT1009 = "Doppelte Fenster-ID."_cp;
constexpr auto kUnbekannt = "Fehlernummer ist nicht bekannt!"_cp;

// Searched from end to end, so the order is free, but a number entered twice would yield its last
// text. 1000 shares the heap text of 203; a number without an entry, such as 1020, gets
// kUnbekannt.
const FehlerText kTexte[] = {
    {0, kT0},       {2, kT2},       {3, kT3},       {4, kT4},       {5, kT5},
    {6, kT6},       {8, kT8},       {10, kT10},     {11, kT11},     {12, kT12},
    {15, kT15},     {18, kT18},     {100, kT100},   {101, kT101},   {102, kT102},
    {103, kT103},   {104, kT104},   {105, kT105},   {106, kT106},   {150, kT150},
    {151, kT151},   {152, kT152},   {153, kT153},   {154, kT154},   {155, kT155},
    {156, kT156},   {157, kT157},   {158, kT158},   {159, kT159},   {160, kT160},
    {161, kT161},   {162, kT162},   {200, kT200},   {201, kT201},   {202, kT202},
    {203, kT203},   {1000, kT203},  {204, kT204},   {205, kT205},   {206, kT206},
    {207, kT207},   {1001, kT1001}, {1008, kT1008}, {1009, kT1009},
};

constexpr auto kDos = "Dos-Fehler aufgetreten !"_cp;
constexpr auto kDatei = "Fehler bei Dateibearbeitung !"_cp;
constexpr auto kKritisch = "Kritischer Fehler aufgetreten !"_cp;
constexpr auto kLaufzeit = "Laufzeitfehler aufgetreten !"_cp;

// The handler found at installation; exit_handler puts it back so that the exit chain goes on.
plat::ExitProc pAlteExitProc = nullptr;

// The box of the exit handler: frame, texts, the hint in white on blue.
void zeige_box(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t a) {
  constexpr uint8_t kOL = 0xDA, kOR = 0xBF, kUL = 0xC0, kUR = 0xD9, kWaag = 0xC4, kSenk = 0xB3;
  VIOSWZA(x, y, w, h, ' ', a);
  VIOSZ(x, y, kOL);
  VIOSZ(uint16_t(x + w - 1), y, kOR);
  VIOSZ(x, uint16_t(y + h - 1), kUL);
  VIOSZ(uint16_t(x + w - 1), uint16_t(y + h - 1), kUR);
  // Top edge, divider and bottom edge. The fixed text rows below fit h = 13: the divider falls on
  // y + 10, the hint on y + 11, the bottom edge on y + 12.
  for (uint16_t zeile : {y, uint16_t(y + h - 3), uint16_t(y + h - 1)})
    VIOSWZ(uint16_t(x + 1), zeile, uint16_t(w - 2), 1, kWaag);
  VIOSWZ(x, uint16_t(y + 1), 1, uint16_t(h - 2), kSenk);
  VIOSWZ(uint16_t(x + w - 1), uint16_t(y + 1), 1, uint16_t(h - 2), kSenk);
  VIOSS(uint16_t(x + 3), uint16_t(y + 2), STRERRTYP_G.view());
  VIOSS(uint16_t(x + 3), uint16_t(y + 4), "Adresse :");
  VIOSS(uint16_t(x + 3), uint16_t(y + 5), "Nummer  :");
  VIOSS(uint16_t(x + 3), uint16_t(y + 6), "Art     :");
  VIOSS(uint16_t(x + 3), uint16_t(y + 8), "Programmbearbeitung beendet !");
  VIOSSA(uint16_t(x + 3), uint16_t(y + 11), STRRETURN_G.view(), 0x1F);

  std::string adresse = "unbekannt";
  // The high word is printed as segment, the low word as offset: 0x12340056 becomes "1234:0056".
  // An empty or unknown address leaves "unbekannt".
  if (const auto& ea = plat::error_address(); ea && *ea != plat::kUnknownErrorAddress) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X:%04X", unsigned(*ea >> 16), unsigned(*ea & 0xFFFF));
    adresse = b;
  }
  VIOSS(uint16_t(x + 13), uint16_t(y + 4), adresse);
  VIOSS(uint16_t(x + 13), uint16_t(y + 5), std::to_string(plat::exit_code()));
  VIOSS(uint16_t(x + 13), uint16_t(y + 6), STRERRTXT_G.view());
}

void exit_handler() {
  if (plat::exit_code() != 0) {
    // A stop while a window was built on the virtual page: the box goes where
    // the user sees it.
    I_VIOSETPAGEMODE(REELL);
    MSMCURSOROFF();
    VIOSETCURSORTYP(32, 0);
    WERRNR_G = uint16_t(plat::exit_code());
    I_SAAERRORTEXT();
    // 29 is the length of the closing line "Programmbearbeitung beendet !"; the 10 added to the
    // error text is the width of its label "Art     : ". Exit code 200 gives max(29, 28, 20 + 10)
    // = 30, and with three columns on either side w = 36. On 80 columns x is then 23.
    uint16_t w = std::max<uint16_t>({29, uint16_t(STRERRTYP_G.size()),
                                     uint16_t(STRERRTXT_G.size() + 10)});
    w = std::min<uint16_t>(uint16_t(w + 6), uint16_t(WB_G - 2));
    const uint16_t h = 13;
    uint16_t x = uint16_t((WB_G - w) / 2 + 1);
    uint16_t y = uint16_t((WH_G - h) / 2);
    bool mono = WVIOMODE_G == 7;
    // Without a copy buffer the box is still shown, but the screen beneath it is not put back.
    if (PWCOPYBUFFER_G) VIOSW2B(x, y, w, h, PWCOPYBUFFER_G);
    zeige_box(x, y, w, h, mono ? 0x70 : 0x4F);
    EVENT e{};
    // Other keys and mouse events are read and dropped.
    do {
      UTLEVENT(e);
    } while (e.WTASTE != T_RETURN && e.WTASTE != T_ESC);
    if (PWCOPYBUFFER_G) VIOSB2W(x, y, w, h, PWCOPYBUFFER_G);
    if (mono) VIOSETCURSORTYP(12, 13);
    else VIOSETCURSORTYP(6, 7);
    VIOSETCURSORPOS(1, 24);
    // Cleared only after the box has shown it; the handler restored below finds no address left.
    plat::error_address().reset();
  }
  // Also runs for exit code 0; otherwise the earlier handler would drop out of the chain.
  plat::exit_proc() = pAlteExitProc;
}

}  // namespace

void I_SAAERRORTEXT() {
  // From 250 on no branch applies, which lets the sentence built by I_FEHLER reach the box; a
  // smaller number would replace it with a general class.
  if (WERRNR_G <= 99) STRERRTYP_G = kDos;
  else if (WERRNR_G <= 149) STRERRTYP_G = kDatei;
  else if (WERRNR_G <= 199) STRERRTYP_G = kKritisch;
  else if (WERRNR_G <= 249) STRERRTYP_G = kLaufzeit;
  STRERRTXT_G = kUnbekannt;
  for (const FehlerText& t : kTexte)
    if (t.nummer == WERRNR_G) STRERRTXT_G = t.text;
}

[[noreturn]] void I_FEHLER(uint16_t nummer, std::string_view operation, std::string_view quelle) {
  std::string typ = "SAA-Toolbox-Fehler in ";
  typ += operation;
  typ += " (Datei: ";
  typ += quelle;
  typ += ").";
  STRERRTYP_G.assign(typ);  // cut at 74 characters
  // An address left from before would appear in the box as the place of this error.
  plat::error_address().reset();
  plat::halt(nummer);
}

void SAAINTRN_INIT() {
  // A second start (tests) must not chain the handler behind itself.
  if (plat::exit_proc() == exit_handler) return;
  // Must be read before the next line overwrites it.
  pAlteExitProc = plat::exit_proc();
  plat::exit_proc() = exit_handler;
}
