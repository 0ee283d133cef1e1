/*
 * Gathers facts about the processor, memory, BIOS, DOS and environment and shows them to the user.
 * The short reports build one string, with character 13 between lines, and hand it to DLGINFO.
 * PENV needs more room: it opens a window in slot 1 through FENSTER3 and INFOFENSTER, writes to
 * AKTWIN, waits for Enter and closes the slot. INFOFENSTER leaves closing to its caller, which the
 * drive table relies on as well. UEBER shows the fixed pages of the about box.
 */
#include "app/rest.h"

#include <string>
#include <string_view>

#include "app/bioscall.h"
#include "app/varunit.h"
#include "platform/memory.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/machine.h"
#include "ui/saadlg.h"
#include "ui/saamnu.h"
#include "ui/saawin.h"

using namespace plat::literals;

namespace {

// The processor names by CPUTYPE.
constexpr plat::PStr<20> CPUNAME[4] = {"8086 oder 8088"_cp, "80286"_cp, "80386"_cp, "80486"_cp};
constexpr auto CPUUNBEKANNT = "Weis nicht..."_cp;

// The texts of the model table, by TPC value.
constexpr plat::PStr<40> MODELLTEXT[12] = {
    "Du hast einen normalen PC"_cp,
    "Du hast einen alten XT"_cp,
    "Du benutzt einen PC Junior"_cp,
    "Du hast einen AT"_cp,
    "Du hast einen AT 03"_cp,
    "Du hast einen neuen XT"_cp,
    "Du hast einen XT 286"_cp,
    "Du hast einen Advanced Portable PC"_cp,
    "Du hast einen PS/2 Modell 30"_cp,
    "Du hast einen PS/2 Modell 50"_cp,
    "Du hast einen PS/2 Modell 60"_cp,
    "Du hast einen PS/2 Modell 80"_cp,
};
constexpr auto MODELLUNBEKANNT = "Du hast einen Personal Computer"_cp;

// A page of the about box; the check keeps a page from being cut.
template <std::size_t N>
constexpr plat::PStr<255> SEITE(const plat::CpText<N>& text) {
  // N covers the whole page, because adjacent literals are joined before the _cp suffix on the
  // last one applies. Too long a page stops the build.
  static_assert(N <= 255, "an about page holds at most 255 characters");
  return text;
}

// count bytes of the BIOS ROM from F000:ofs, as they are.
std::string ROMTEXT(uint16_t ofs, uint16_t count) {
  std::string s;
  // Bytes are appended one at a time, so a zero does not end the text. The cast keeps the offset
  // within the segment: FFF5h with 8 bytes reads FFF5h to FFFCh.
  for (uint16_t i = 0; i < count; ++i) s += char(plat::peekb(plat::lin(0xF000, uint16_t(ofs + i))));
  return s;
}

}  // namespace

void PPROZ() {
  int16_t klasse = CPUTYPE();
  // The range is tested before the index, so a class below 0 or above 3 gets the fallback text
  // instead of reading outside CPUNAME.
  std::string_view cpu = klasse >= 0 && klasse <= 3 ? CPUNAME[klasse].view() : CPUUNBEKANNT.view();
  std::string_view modell = MODELLUNBEKANNT.view();
  TPC typ = PCTYPE();
  // The texts must stay in the order of the TPC values, with PS80 as the last of the twelve, at
  // index 11. Any value above it keeps the general text set before.
  if (typ <= PS80) modell = MODELLTEXT[typ].view();
  std::string s;
  s += "Die CPU ist ein "_cp;
  s += cpu;
  s += " Prozessor.\r"_cp;
  s += modell;
  s += "\roder kompatiebel"_cp;
  DLGINFO(s, DLG_INFO);
}

void PMATH() {
  // Bit 1 of the BIOS equipment word reports the coprocessor: 0022h has it set, 0021h does not.
  if (EQUIPMENT() & 0x0002)
    DLGINFO("Coprozessor vorhanden."_cp, DLG_INFO);
  else
    DLGINFO("Kein Coprozessor gefunden."_cp, DLG_INFO);
}

void PRAM() {
  std::string s;
  s += "Hauptspeicher:     "_cp;
  s += std::to_string(MEMORYSIZE()) + " kBytes\r";
  s += "Expanded Speicher: "_cp;
  s += std::to_string(EXPANDEDMEMORYSIZE()) + " kBytes\r";
  s += "Extended Speicher: "_cp;
  s += std::to_string(EXTENDEDMEMORYSIZE()) + " kBytes";
  DLGINFO(s, DLG_INFO);
}

void PBIOS() {
  // Zero and control bytes stay in: each lands in a cell and shows as its glyph.
  std::string datum = ROMTEXT(0xFFF5, 8);
  std::string hersteller = ROMTEXT(0xE2D0, 80);
  std::string s;
  s += "Biosdatum: "_cp;
  s += datum + "\r";
  s += "Hersteller: "_cp;
  // ROMTEXT returns exactly 80 characters, so the split gives 32 beside the label and 48 on the
  // next line. A count below 32 in the call above would make the second substr throw.
  s += hersteller.substr(0, 32) + "\r" + hersteller.substr(32);
  DLGINFO(s, DLG_INFO);
}

void PSPEED() {}

void PVERSION() {
  plat::Regs r;
  // Function 30h of interrupt 21h returns the main version in AL and the minor one in AH: 6 and 22
  // become "6.22". The minor number is not padded, so 5 and 0 become "5.0".
  r.ax = 0x3000;
  plat::intr(0x21, r);
  std::string dosver = std::to_string(r.al()) + "." + std::to_string(r.ah());
  plat::PStr<255> os = plat::GETENV("os");
  // The variable may be unset or empty; the report then names plain DOS.
  if (os.empty()) os.assign("DOS");
  plat::PStr<255> ver = plat::GETENV("ver");
  std::string s;
  s += "Betriebssystem: "_cp;
  s += os.str() + " " + ver.str();
  // The comparison is by text, not by number: "5.00" differs from "5.0" and brings the second
  // line, and so does an empty variable.
  if (ver.view() != dosver) {
    s += "\rKompatiebel zu DOS Version: "_cp;
    s += dosver;
  }
  DLGINFO(s, DLG_INFO);
}

// Puts a new window into slot 1 without closing one that is there, so the slot must be free before
// the call. The caller ends with FENSTERWEG(1).
void INFOFENSTER(std::string_view titel, bool cursor) {
  PWKBINFO[1] = WINEINRICHTEN(10, 4, 65, 20);
  BORESULT = WINSETTITEL(PWKBINFO[1], titel, WIN_TITEL_OL);
  if (PWKBINFO[1] != nullptr) {
    // WINCLS and WINCURSOR name no window, so the new one has to be made the active one first.
    // When none could be created, all three are left out.
    BORESULT = WINAKTIVIEREN(PWKBINFO[1]);
    WINCLS();
    if (cursor) WINCURSOR(true);
  }
}

void FENSTER3() { INFOFENSTER("Environmenttabelle"_cp, true); }

void PENV() {
  FENSTER3();
  WINCLS();
  int16_t anzahl = plat::ENVCOUNT();
  AKTWIN << " Die Environmenttabelle hat "_cp << anzahl << " Einträge."_cp << '\n' << '\n' << std::flush;
  // ENVSTR counts from 1, so the last entry is anzahl itself; with no entries the loop does not
  // run.
  for (int16_t i = 1; i <= anzahl; ++i) AKTWIN << " # " << i << " : " << plat::ENVSTR(i) << '\n' << std::flush;
  AKTWIN << "\n\n\n\n" << "    Drück auf RETURN"_cp << '\n' << std::flush;
  do {
    // Other keys are read and dropped; the window stays until Enter.
    MNUEINGABE(EVENTINP);
  } while (EVENTINP.WTASTE != T_RETURN);
  FENSTERWEG(1);
}

void PHDVER() { DLGINFO("Zentrix Version: 1.0"_cp, DLG_INFO); }

// The view is used within this one statement, while the value returned by GETENV still lives; kept
// in a variable of its own it could outlast its text.
void PPFAD() { DLGINFO(plat::GETENV("path").view(), DLG_INFO); }

// Lines of a page are separated by character 13.
const plat::PStr<255> UEBERSEITEN[13] = {
    SEITE("Zentrix dient zum dynamischen Auswuchten von Festplatten.\r"
    "Das Prinzip, auf dem dieses Programm beruht, sowie die\r"
    "Gefahren, die Datenbeständen durch Unwuchten drohen,\r"
    "wurde entdeckt von Lerin Dorbacher."_cp),

    SEITE("Daher werden Unwuchten auf Festplatten auch Dorbachereien genannt\r"
    "und anstelle von Auswuchten spricht man vom Dorbachern\r"
    "der Platte."_cp),

    SEITE("Die Algorithmen zum Auswuchten wurden von Odan Brenkel entwickelt.\r"
    "Zentrix untersucht demnach zuerst die dynamische Unwucht\r"
    "jeder Plattenseite in Yerks/Byte, summiert über jeweils\r"
    "15° Breite Sektoren. "_cp),

    SEITE("Diese Sektoren haben nichts mit den physikalischen Sektoren \r"
    "zu tun, sondern sind rein geometrisch zu interpretieren.\r"
    "0° ist hier die Richtung zur Steckerleiste der Harddisk.\r"
    "15° ist ein Kompromiss zwischen Genauigkeit und Rechenzeit."_cp),

    SEITE("Eine Festplatte gilt dann als Ausgewuchtet, wenn die differentielle\r"
    "Unwucht über alle Sektoren nicht größer ist als 10 Yerks/byte.\r"
    "Also d/dS ((Yerk/Byte)/Sektor) <= 10 Yerks/Byte für alle\r"
    "Sektoren                    = konst.±5 Yerks/byte"_cp),

    SEITE("Ein genaueres Wuchten ist nicht möglich, weil die Daten auf\r"
    "der Platte ja nicht bitweise, sondern in Blöcken zu 256 Byte\r"
    "vorliegen. Die ersten beiden Bytes sind die Adresse des nächsten\r"
    "Blocks, die überigen 254 Bytes sind Daten."_cp),

    SEITE("Diese 254 Bytes dürfen unter keinen Umständen verändert werden.\r"
    "Zentrix vertauscht nun jeweils zwei Blöcke derart, daß \r"
    "d/dS kleiner wird, sich die Unwucht also ihrem Mittelwert\r"
    "nähert und korrigiert anschließend die Alocation Bytes."_cp),

    SEITE("Hier tritt nun ähnlich wie in der Quantenmechanik das Ambert-\r"
    "Lummert-Tirani Paradoxon, das Wuttel-Brenkel-Dorbacher \r"
    "Paradoxon auf: Da Alles mit Allem zusammenhängt, verändert\r"
    "man damit auch die Unwucht der benachbarten Sektoren."_cp),

    SEITE("Literatur:\r"
    "Dorbacher, L.: Über die Unwucht rotierender Datenträger,\r"
    "      Annalen der Plattendynamik, 3/1978 S. 17ff"_cp),

    SEITE("Brenkel, O.; Dorbacher, L.: Yerks per Byte, a unit of imbalance;\r"
    "      Journal of Rotational Storage, 12/1978 S. 211\r"
    "Wuttel, H.: Feinstaub als Ursache dynamischer Unwuchten,\r"
    "      Mitteilungen der Gesellschaft für Magnetik, 2/1979 S. 45ff"_cp),

    SEITE("Ambert, K.; Lummert, P.; Tirani, G.: Coupled sector imbalance;\r"
    "      Quarterly Review of Disk Mechanics, 7/1979 S. 333ff\r"
    "Brenkel, O.: Algorithmen zum partiellen Dorbachern,\r"
    "      Zeitschrift für angewandte Yerkologie, 1/1980 S. 8"_cp),

    SEITE("Wuttel, H.; Brenkel, O.; Dorbacher, L.: The Yerk problem revisited,\r"
    "      Proceedings of the Platter Balance Society, 4/1981 S. 99ff\r"
    "Tirani, G.: Allocation Bytes und differentielle Unwucht;\r"
    "      Annalen der Plattendynamik, 11/1981 S. 1024ff"_cp),

    SEITE("Programmiert wurde Zentrix vom Zentrix-Team in unzähligen\r"
    "Nachtschichten, unter Einsatz von Kaffee, Mut und Lötzinn.\r"
    "Dabei wurde keine einzige Festplatte ernsthaft verletzt;\r"
    "für Unwuchten am eigenen Schreibtisch haftet niemand."_cp),
};

void UEBER() {
  // One dialog per page, in the order of the array. The loop takes its count from the array, so a
  // new page needs only its text and a larger bound there.
  for (const plat::PStr<255>& seite : UEBERSEITEN) DLGINFO(seite.view(), DLG_WARNUNG);
}
