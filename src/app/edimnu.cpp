/*
 * Draws 16 rows of bytes from memory or from a file as characters, decimal or hexadecimal numbers,
 * moves through them by key, and reads the text for EXTEN. The format is chosen beforehand and
 * kept in shared flags, which both views read for the row width at their start and again at each
 * drawing. Both views fill the shared buffer DATA first and then print from it through one common
 * row printer, so loading has to come before drawing. Windows live in the numbered slots of
 * PWKBINFO: slot 2 holds the file view, and slot 1 serves the memory view, the loading notice and
 * the EXTEN prompt in turn.
 */
#include "app/edimnu.h"

#include <algorithm>
#include <functional>
#include <climits>
#include <cstring>
#include <iomanip>
#include <ostream>

#include "app/bioscall.h"
#include "app/varunit.h"
#include "platform/memory.h"
#include "platform/pc/console.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/ioresult.h"
#include "ui/saadlg.h"
#include "ui/saamnu.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using namespace plat::literals;
namespace crt = plat::crt;

namespace zentrix {

uint8_t DATA[DATAGROESSE];
bool MOASC = true, MODEZ = false, MOHEX = false, MOTEX = false;

namespace {

constexpr uint8_t LEER = 0x20;
constexpr auto TASTENHILFE = "ESC : Abbruch     Cursortasten : Bewegen"_cp;
constexpr auto SPEICHERKOPF = "Page Offset               Code "_cp;
constexpr auto FILEKOPF = "Fileposition               Code "_cp;
constexpr auto FILETITEL = "Fileinhalt: "_cp;
constexpr auto LAENGE1 = "Das File ist "_cp;
constexpr auto LAENGE2 = " Bytes lang."_cp;

void MODUS(bool& an, std::string_view text) {
  // All four flags are cleared before `an` is set, because `an` refers to one of them.
  MOASC = MODEZ = MOHEX = MOTEX = false;
  an = true;
  DLGINFO(text, DLG_INFO);
}

// Opens a window into a slot, in place of whatever window the slot held.
bool FENSTERIN(int slot, uint16_t spalte, uint16_t zeile, uint16_t breite, uint16_t hoehe,
               std::string_view titel) {
  // The old window has to go first: the next line overwrites the only pointer the slot keeps to
  // it.
  FENSTERWEG(slot);
  PWKBINFO[slot] = WINEINRICHTEN(spalte, zeile, breite, hoehe);
  BORESULT = WINSETTITEL(PWKBINFO[slot], titel, WIN_TITEL_OL);
  if (PWKBINFO[slot] == nullptr) return false;
  BORESULT = WINAKTIVIEREN(PWKBINFO[slot]);
  return true;
}

void TASTENZEILE() {
  // Row 22 is the last one inside the frame of both views' windows, which start at row 4 and are
  // 20 high (4 + 20 - 2).
  crt::GOTOXY(12, 22);
  AKTWIN << TASTENHILFE << std::flush;
}

// The 16 rows of a view: each label, then the bytes of its row from `von`.
enum class Form { ASCII, DEZ, HEX };
// `marke` gets the distance of a row's first byte from the screen's first byte. Hex rows end with
// a line end while the others begin with one; either way 17 line ends are written.
void ZEILEN(Form form, int32_t von, const std::string& kopf, int breite,
            const std::function<void(int32_t)>& marke) {
  AKTWIN << kopf;
  if (form == Form::HEX) AKTWIN << '\n';
  for (int32_t i = 0; i < 16; ++i) {
    if (form != Form::HEX) AKTWIN << '\n';
    marke(breite * i);
    for (int32_t j = 0; j < breite; ++j) {
      int32_t k = von + breite * i + j;
      // Positions outside DATA print as a blank, which is 32 in decimal and 20 in hex.
      uint8_t b = k >= 0 && k < DATAGROESSE ? DATA[k] : LEER;
      if (form == Form::ASCII) {
        // Control codes are replaced because characters such as a line feed could break up the
        // rows.
        AKTWIN << char(b < 32 ? LEER : b);
      } else if (form == Form::DEZ) {
        AKTWIN << std::setw(3) << int(b) << ' ';
      } else {
        // DEZTOHEX takes a reference to int16_t, which cannot bind to a uint8_t, so it gets a
        // copy.
        int16_t d = b;
        AKTWIN << DEZTOHEX(d) << ' ';
      }
    }
    if (form == Form::HEX) AKTWIN << '\n';
  }
  if (form != Form::HEX) AKTWIN << '\n';
  AKTWIN << std::flush;
}

// PAGE and OFFSET only make the labels; the bytes come from DATA[0] on, which SPSE has filled from
// that address.
void SPEICHERZEILEN(Form form, int32_t PAGE, int32_t OFFSET) {
  // A decimal row takes 16 * 4 = 64 columns after a label of 10, so 74 of the 76 inside the frame.
  // The longer separator would make 77 and wrap.
  const char* trenner = form == Form::DEZ ? ":" : ":   ";
  ZEILEN(form, 0, std::string(SPEICHERKOPF.view()), form == Form::ASCII ? 32 : 16,
         [&](int32_t ab) { AKTWIN << std::setw(4) << PAGE << ':' << std::setw(4) << OFFSET + ab << trenner; });
}

// J1 is the index in DATA of the first byte shown and I1 the file position of DATA[0], so J1 = 488
// and I1 = 1000 label the first row 1488.
void FILEZEILEN(Form form, int32_t J1, int32_t I1) {
  const char* trenner = form == Form::DEZ ? ": " : ":   ";
  ZEILEN(form, J1, std::string(FILEKOPF.view()), form == Form::ASCII ? 32 : 16,
         [&](int32_t ab) { AKTWIN << std::setw(7) << J1 + I1 + ab << trenner; });
}

// Must agree with the widths that SPEICHERZEILEN and FILEZEILEN pass on, or a page key would skip
// or repeat rows.
int32_t ZEILENBREITE() { return MOHEX || MODEZ ? 16 : 32; }

// The keys of both views: true for a key that moves the position.  Up goes
// towards higher positions.
bool BEWEGT(uint16_t taste, int32_t& pos, int32_t zeile, int32_t ende) {
  // The sum is made in 64 bits so that a position near the 32-bit limits cannot overflow. The
  // caller still has to bring the result into its own range.
  int64_t neu = pos;
  switch (taste) {
    case T_UP: neu += zeile; break;
    case T_DOWN: neu -= zeile; break;
    case T_RIGHT: neu += 1; break;
    case T_LEFT: neu -= 1; break;
    case T_HOME: neu = 0; break;
    case T_END: neu = ende; break;
    case T_PGUP: neu += 16 * zeile; break;
    case T_PGDN: neu -= 16 * zeile; break;
    default: return false;
  }
  pos = int32_t(std::clamp<int64_t>(neu, INT32_MIN, INT32_MAX));
  return true;
}

// Buffer bytes from file position `ab` on: what the file holds there, blanks
// past its end or where it cannot be read.
void LADE(plat::File& f, int32_t ab, int32_t LA) {
  std::memset(DATA, LEER, sizeof DATA);
  // With LA = 2500 and ab = 1000 this asks for 1500 bytes, and the last 500 of DATA stay blank.
  int32_t n = std::clamp<int32_t>(LA - ab, 0, DATAGROESSE);
  if (n == 0) return;
  plat::CheckedIo io;
  uint16_t gelesen = 0;
  f.seek(ab);
  f.block_read(DATA, uint16_t(n), &gelesen);
  plat::IORESULT();
  // Blanks whatever a short read did not deliver; `gelesen` starts at 0, so a failed read that
  // leaves it alone blanks the whole buffer.
  std::memset(DATA + gelesen, LEER, sizeof DATA - gelesen);
}

}  // namespace

void PASCII() {
  MODUS(MOASC, "Daten werden als ASCII Zeichen dargestellt,\rdie Characters 0..31 werden nicht angezeigt."_cp.view());
}
void PHEX() { MODUS(MOHEX, "Daten werden hexadezimal angezeigt."_cp.view()); }
void PDEZ() { MODUS(MODEZ, "Daten werden dezimal angezeigt."_cp.view()); }
void PTEXT() { MODUS(MOASC, "Fileanzeige erfolgt im ASCIImode.\rTextmode ist nicht installiert."_cp.view()); }

// Gives two digits for 0..255, for example 175 = 10 * 16 + 15 as "AF". D is only read.
std::string DEZTOHEX(int16_t& D) {
  auto ziffer = [](int z) { return char(z < 10 ? '0' + z : 'A' + z - 10); };
  int hoch = D / 16, tief = D - hoch * 16;
  return {ziffer(hoch), ziffer(tief)};
}

void ANZASCII(int32_t& PAGE, int32_t& OFFSET) { SPEICHERZEILEN(Form::ASCII, PAGE, OFFSET); }
void ANZDEZ(int32_t& PAGE, int32_t& OFFSET) { SPEICHERZEILEN(Form::DEZ, PAGE, OFFSET); }
void ANZHEX(int32_t& PAGE, int32_t& OFFSET) { SPEICHERZEILEN(Form::HEX, PAGE, OFFSET); }

void FENSTER4() {
  if (FENSTERIN(1, 2, 4, 78, 20, "Speicherinhalt"_cp.view())) WINCLS();
  TASTENZEILE();
}

int32_t ZAHL(const std::string& zeile) {
  std::size_t a = zeile.find_first_not_of(' '), e = zeile.find_last_not_of(' ');
  if (a == std::string::npos) return 0;
  const char* p = zeile.data() + a;
  const char* ende = zeile.data() + e + 1;
  bool minus = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == ende) return 0;
  long long v = 0;
  for (const char* q = p; q < ende; ++q) {
    // One wrong character voids the whole entry: "12a" gives 0, not 12.
    if (*q < '0' || *q > '9') return 0;
    // The cap keeps v * 10 from overflowing however many digits follow, and 2^32 still lies beyond
    // the int32_t range, so the final clamp gives the right limit.
    v = std::min<long long>(v * 10 + (*q - '0'), 1LL << 32);
  }
  if (minus) v = -v;
  return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void SPSE() {
  int32_t DISPL = ZEILENBREITE();
  bool GEZEIGT = false;
  DLGINFO("Der Speicher wird in 16 Seiten zu je 64 kBytes unterteilt.\r"
          "Du kannst also nur das erste MByte ansehen.\r"
          "Gib eine Seitenzahl (0..15) und einen Offset (0..65535) ein.\r"
          "Benutze die Cursortasten zum suchen und ESC zum beenden."_cp.view(),
          DLG_INFO);
  CURSOROFF();
  MSMCURSOROFF();
  FENSTER4();
  BORESULT = WINSETCURSORPOS(1, 1);
  AKTWIN << "Seitenzahl: "_cp << std::flush;
  int32_t I = ZAHL(WINZEILELESEN());
  BORESULT = WINSETCURSORPOS(1, 2);
  AKTWIN << "Offset:     "_cp << std::flush;
  int32_t J = ZAHL(WINZEILELESEN());
  AKTWIN << '\n' << std::flush;

  // The highest first offset of a screen within a page: 65535 - 512 = 65023 for ASCII, 65279 for
  // the 16-byte formats.
  const int32_t grenze = 65535 - 16 * DISPL;
  do {
    MNUEINGABE(EVENTINP);
    if (BEWEGT(EVENTINP.WTASTE, J, DISPL, grenze)) GEZEIGT = false;
    // In a do loop `continue` goes to the condition, so ESC is still tested when nothing needs
    // drawing.
    if (GEZEIGT) continue;
    if (J > grenze) J -= grenze, I = I == INT32_MAX ? I : I + 1;
    // Going back one ASCII row from offset 0 gives -32, then 65503 on the page before, which the
    // clamp below turns into 65023, that page's last screen. Pages wrap between 0 and 15.
    if (J < 0) J += 65535, I = I == INT32_MIN ? I : I - 1;
    if (I > 15) I = 0;
    if (I < 0) I = 15;
    int32_t I1 = I, J1 = std::clamp(J, 0, grenze);
    BORESULT = WINSETCURSORPOS(1, 3);
    uint32_t basis = uint32_t(I1) * 0x10000u + uint32_t(J1);
    // DATA is filled beyond what the screen shows, so near the end of page 15 the address can pass
    // the first megabyte; the remainder keeps it below kMemSize.
    for (int32_t k = 0; k < DATAGROESSE; ++k) DATA[k] = plat::peekb((basis + uint32_t(k)) % plat::kMemSize);
    WINCLS();
    if (MOASC || MOTEX) ANZASCII(I1, J1);
    if (MODEZ) ANZDEZ(I1, J1);
    if (MOHEX) ANZHEX(I1, J1);
    GEZEIGT = true;
    // The corrected position is written back so that the next key starts from what is on the
    // screen.
    I = I1;
    J = J1;
  } while (EVENTINP.WTASTE != T_ESC);
  FENSTERWEG(1);
  CURSORON();
  MSMCURSORON();
}

void FANZASCII(int32_t& J1, int32_t& I1) { FILEZEILEN(Form::ASCII, J1, I1); }
void FANZDEZ(int32_t& J1, int32_t& I1) { FILEZEILEN(Form::DEZ, J1, I1); }
void FANZHEX(int32_t& J1, int32_t& I1) { FILEZEILEN(Form::HEX, J1, I1); }

void FENSTER6() {
  std::string titel = std::string(FILETITEL.view()) + LFILENAME.str();
  if (FENSTERIN(2, 2, 4, 78, 20, titel)) WINCLS();
  TASTENZEILE();
}

void FENSTER7() {
  // REKLAME[0] counts the calls, and the messages come at exactly 30, 60 and 90. The notice stays
  // open in slot 1 until the caller removes it.
  REKLAME[0] = int16_t(REKLAME[0] + 1);
  if (REKLAME[0] == 30)
    DLGINFO("Währe praktisch, wenn der Filebuffer\retwas größer währe, stimmt`s ?"_cp.view(), DLG_WARNUNG);
  if (REKLAME[0] == 60)
    DLGINFO("Die flackernden Bildwechsel können\rganz schön nerven, gell ?!?"_cp.view(), DLG_WARNUNG);
  if (REKLAME[0] == 90)
    DLGINFO("Naja, ab Herbst 1991 gibt`s die X-PAKET,\rda sind diese Probleme dann behoben..."_cp.view(),
            DLG_WARNUNG);
  if (FENSTERIN(1, 52, 8, 25, 5, "")) AKTWIN << '\n' << "  Laden..."_cp << std::flush;
  // Loading takes no time today; a short moment keeps the window in sight.
  crt::DELAY(60);
}

void PANSEHEN() {
  // In the loop below, J1 is the screen's first byte as an index into DATA and I1 the file
  // position of DATA[0]; together they make P.
  int32_t DISPL = ZEILENBREITE(), J1 = 0, I1 = 0, LA = 0;
  bool GEZEIGT = false, GELADEN = false;
  FENSTER6();
  // The name follows the key line on its row, as far as the row holds: that
  // is the window's last row, where a line end or a wrap would scroll the
  // key line up out of it.
  if (PWKBINFO[2] != nullptr) {
    uint16_t spalte, zeile, start, stop;
    VIOGETCURSOR(spalte, zeile, start, stop);
    WINSS(uint16_t(spalte - PWKBINFO[2]->WSPALTE), uint16_t(zeile - PWKBINFO[2]->WZEILE), LFILENAME.view());
  }
  plat::File F;
  bool offen;
  {
    plat::CheckedIo io;
    uint8_t modus = plat::FileMode;
    // Mode 0 opens for reading only, so a write-protected file can be viewed too. FileMode is
    // global and is therefore put back right after the reset.
    plat::FileMode = 0;
    F.assign(LFILENAME.view());
    // A record size of 1 makes file_size and seek count in bytes.
    F.reset(1);
    plat::FileMode = modus;
    offen = plat::IORESULT() == 0;
  }
  if (!offen) {
    DLGINFO("Ich kann das File nicht öffnen."_cp.view(), DLG_INFO);
  } else {
    bool lang;
    {
      plat::CheckedIo io;
      LA = F.file_size();
      lang = plat::IORESULT() == 0;
    }
    if (!lang) {
      DLGINFO("Ich kann die Länge des Files nicht feststellen."_cp.view(), DLG_INFO);
    } else {
      DLGINFO(std::string(LAENGE1.view()) + std::to_string(LA) + std::string(LAENGE2.view()),
              DLG_INFO);
      // The keys move the file position of the screen's first byte, P,
      // between the first and the last screen of the file; the buffer
      // follows it in steps of 1000 bytes, one load for any distance.
      const int32_t schirm = 16 * DISPL;
      // A file shorter than one screen gives 0, which pins P to the start.
      const int32_t letzter = std::max(LA - schirm, 0);
      int32_t P = 0;
      do {
        MNUEINGABE(EVENTINP);
        int32_t neu = P;
        if (BEWEGT(EVENTINP.WTASTE, neu, DISPL, letzter)) {
          neu = std::clamp(neu, 0, letzter);
          // A key pressed at either end of the file leaves P as it was and causes no new drawing.
          if (neu != P) GEZEIGT = false;
          P = neu;
        }
        if (GEZEIGT) continue;
        if (!GELADEN) {
          I1 = 0;
          LADE(F, 0, LA);
          GELADEN = true;
        }
        J1 = P - I1;
        // 1488 is 2000 - 512, so below it even an ASCII screen lies wholly in DATA. From P = 5000
        // and I1 = 0 the steps are 3512 / 1000 + 1 = 4, giving J1 = 1000 and I1 = 4000; J1 ends up
        // in 488..1487.
        if (J1 >= 1488) {
          FENSTER7();
          const int32_t schritte = (J1 - 1488) / 1000 + 1;
          J1 -= 1000 * schritte;
          I1 += 1000 * schritte;
          LADE(F, I1, LA);
          FENSTERWEG(1);
        }
        if (J1 < 2) {
          FENSTER7();
          if (I1 >= 1000) {
            // Rounds up to the steps that bring J1 to 2 or more, but not past the file's start.
            // For P = 1500 and I1 = 4000, J1 is -2500 and 3 steps give J1 = 500 and I1 = 1000.
            const int32_t schritte = std::min(I1 / 1000, (2 - J1 + 999) / 1000);
            J1 += 1000 * schritte;
            I1 -= 1000 * schritte;
            LADE(F, I1, LA);
          }
          FENSTERWEG(1);
        }
        WINCLS();
        if (MOASC || MOTEX) FANZASCII(J1, I1);
        if (MODEZ) FANZDEZ(J1, I1);
        if (MOHEX) FANZHEX(J1, I1);
        GEZEIGT = true;
      } while (EVENTINP.WTASTE != T_ESC);
    }
    plat::CheckedIo io;
    F.close();
    plat::IORESULT();
  }
  // Reached after a failed open or length request as well, so the window goes and the cursors come
  // back in each case.
  FENSTERWEG(2);
  CURSORON();
  MSMCURSORON();
}

void FENSTER5() {
  if (!FENSTERIN(1, 20, 6, 60, 15, "Extention")) return;
  WINCLS();
  WINCURSOR(true);
}

void PEXTEN() {
  DLGINFO("Du kannst hier eine Programmextention eingeben.\r"
          "Die Extention wird gelöscht, sobald ein Programm geladen\r"
          "wurde oder wenn Du zum Hauptmenu zurückgehst, oder\r"
          "wenn Du erneut `Extention` aufrufst."_cp,
          DLG_INFO);
  // Cleared before the window opens, so the old text is gone even if no window can be made.
  EXTEN.clear();
  FENSTER5();
  // FENSTER5 returns nothing; an empty slot is the sign that it failed.
  if (PWKBINFO[1] == nullptr) {
    I_DLGFENSTERFEHLER();
    return;
  }
  WINCLS();
  AKTWIN << '\n' << " Extention: " << std::flush;
  EXTEN.assign(WINZEILELESEN(255));
  FENSTERWEG(1);
}

}  // namespace zentrix
