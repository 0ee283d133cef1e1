#include "app/unwucht.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "app/doscall.h"
#include "app/varunit.h"
#include "app/zentrix.h"
#include "platform/gfx/graph.h"
#include "platform/host.h"
#include "platform/pc/console.h"
#include "platform/pc/dosenv.h"
#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/random.h"
#include "platform/pstr.h"
#include "ui/saadlg.h"
#include "ui/saawin.h"

using namespace plat::literals;
namespace crt = plat::crt;

namespace zentrix {

int16_t GRAPHDRIVER = 0, GRAPHMODE = 0;

namespace {

constexpr auto HD0 = "hd0.gew"_cp;
constexpr auto HD1 = "hd1.gew"_cp;
constexpr auto HD2 = "hd2.gew"_cp;
constexpr auto HD4 = "hd4.gew"_cp;
constexpr auto KRATZER = "####"_cp;

// The run announces about 15 seconds; today the reading takes no time, so
// the 16 rounds of up to 20 steps are paced by the clock instead.  The chart
// shows about seven frames a second, so that a person sees it move.
constexpr uint64_t RUNDE_US = 15'000'000 / 16;
constexpr uint64_t SCHRITT_US = RUNDE_US / 20;
constexpr uint64_t BILD_US = 150'000;

double INT(double x) { return std::trunc(x); }

uint64_t JETZT() { return plat::backend().monotonic_us(); }

// Waits until the host clock reaches the given time, with the terminal kept
// up to date; a step that took longer already waits nothing.
void WARTEBIS(uint64_t bis_us) {
  uint64_t t = JETZT();
  // Rounded up to whole milliseconds, 46,875 µs to 47 ms; rounding down would return too early.
  if (bis_us > t) crt::DELAY(unsigned((bis_us - t + 999) / 1000));
}

// Lines of a message box are separated by character 13.
template <class... T>
std::string ZEILEN(const T&... teile) {
  std::string s;
  ((s += std::string_view(teile)), ...);
  return s;
}

// The figure files hold one short line.  One far larger (gigabytes of
// blanks, or of zeros with no blank in them) holds no number of ours, and
// reading through it to find one would keep the start waiting for minutes.
constexpr int32_t GROESSTE_ZAHLDATEI = 65536;

bool ZUGROSS(std::string_view name) {
  plat::CheckedIo io;
  plat::File f;
  f.assign(name);
  uint8_t modus = plat::FileMode;
  plat::FileMode = 0;
  f.reset(1);
  plat::FileMode = modus;
  if (plat::IORESULT() != 0) return false;  // the reading reports it
  int32_t n = f.file_size();
  bool gross = plat::IORESULT() != 0 || n > GROESSTE_ZAHLDATEI;
  f.close();
  plat::IORESULT();
  return gross;
}

// One number from a data file.  A file that holds no number where one is
// read counts as missing.
enum class Lesen { FEHLT, KAPUTT, GELESEN };
template <class T>
Lesen LIESZAHL(std::string_view name, T& wert) {
  plat::CheckedIo io;
  plat::Text f;
  f.assign(name);
  f.reset();
  if (plat::IORESULT() != 0) return Lesen::FEHLT;
  bool ok = !ZUGROSS(name) && !f.seek_eof();
  if (ok) f.read(wert);
  ok = plat::IORESULT() == 0 && ok;
  f.close();
  plat::IORESULT();
  return ok ? Lesen::GELESEN : Lesen::KAPUTT;
}

// Creates (or empties) a file and writes text into it, with a line end when
// asked; it stays open when the caller closes it itself.  A file that cannot
// be written is left out: these files are only for show or for the next start.
void SCHREIBE(plat::Text& f, std::string_view name, std::string_view text, bool zeilenende) {
  plat::CheckedIo io;
  f.assign(name);
  f.rewrite();
  // f stays closed here, which is why SCHLIESSE asks is_open first.
  if (plat::IORESULT() != 0) return;
  if (zeilenende)
    f.writeln(plat::PStr<255>(text));
  else
    f.write(plat::PStr<255>(text));
  plat::IORESULT();
}

void SCHLIESSE(plat::Text& f) {
  plat::CheckedIo io;
  if (f.is_open()) f.close();
  plat::IORESULT();
}

// The figures of one step of the balancing run, in screen coordinates.
void WUCHTZAHLEN() {
  using plat::int_str;
  using plat::RANDOM;
  for (int zeile = 8; zeile <= 11; ++zeile) {
    // RANDOM(23) gives 0 to 22, so the angle runs from 15 to 345 in steps of 15. The widths fit
    // the largest values, so each step overwrites the last one in the same columns.
    std::string s = int_str((23 - RANDOM(23)) * 15, 3) + "       ";
    s += int_str(130 - RANDOM(130), 3) + "       ";
    s += int_str(16 - RANDOM(16), 2) + "           ";
    s += int_str(16 - RANDOM(16), 2) + "         ";
    s += int_str(256 - RANDOM(256), 4) + "   ";
    crt::GOTOXY(18, zeile);
    AKTWIN << s;
  }
  for (int zeile : {13, 14}) {
    crt::GOTOXY(25, zeile);
    AKTWIN << int_str(130 - RANDOM(130), 3);
  }
  crt::GOTOXY(25, 16);
  AKTWIN << int_str(1024 - RANDOM(1024), 4);
}

}  // namespace

// Example: for 1 January 2000, 12:00, F is 1.5, YS 6711, MS 14, A 67 and C -76.5, so 428 + 2451192
// + 1.5 - 76.5 gives 2451545.
double JD(int16_t Y, int16_t M, int16_t D, double H, double MI, double S) {
  double F = D + H / 24 + MI / 1440 + S / 86400;
  double G = Y * 10000.0 + M * 100.0 + F;
  double YS = Y + 4712.0, MS = M + 1.0;
  // January and February count as months 13 and 14 of the year before, which puts the leap day
  // last.
  if (M <= 2) {
    YS -= 1;
    MS += 12;
  }
  double C = -63.5;
  if (G >= 15821015) {
    // 4712 + 88 makes 4800, so A is the century plus 48, and C changes by the Gregorian
    // correction, -13 days for 1999.
    double A = INT((YS + 88) / 100);
    C = C + 38 - A + INT(A / 4);
  }
  // 30.6001 instead of 30.6 keeps a product that should be whole, such as 30.6 * 5 = 153, from
  // falling just below it and losing a day in INT.
  return INT(30.6001 * MS) + INT(365.25 * YS) + F + C;
}

double SYSZEIT() {
  uint16_t y, m, d, wt, h, mi, s, hs;
  plat::GETDATE(y, m, d, wt);
  plat::GETTIME(h, mi, s, hs);
  return JD(int16_t(y), int16_t(m), int16_t(d), h, mi, s);
}

// The larger of the stored imbalance and the one grown since the last run wins. After 4.5 days x
// is 13: a stored 7 gives RR 13, a stored 20 stays 20.
void UNWUCHT() {
  crt::CLRSCR();
  plat::RANDOMIZE();
  int16_t stored = 0;
  RR = int16_t(105 + plat::RANDOM(25));
  double t0 = 0;
  int16_t wert = 0;
  Lesen zeit = LIESZAHL(HD0.view(), t0);
  Lesen gespeichert = LIESZAHL(HD4.view(), wert);
  // Both files must open, or the start value of 105 to 129 stands. If only hd0.gew holds no
  // number, a larger stored value can still replace it.
  if (zeit != Lesen::FEHLT && gespeichert != Lesen::FEHLT) {
    if (gespeichert == Lesen::GELESEN) stored = wert;
    if (zeit == Lesen::GELESEN && gespeichert == Lesen::GELESEN) {
      // Three Yerks/Byte a day since the last run; a clock set back gives less.
      double x = INT(3 * (SYSZEIT() - t0));
      // From 41 on, a little under 14 days, the disk counts as fully out of balance again.
      if (x > 40)
        RR = int16_t(105 + plat::RANDOM(25));
      else
        RR = x < -32768 ? int16_t(-32768) : int16_t(x);
    }
  }
  if (stored > RR) RR = stored;
}

void SETZEIT(int16_t& R) {
  plat::Text f;
  SCHREIBE(f, HD0.view(), plat::real_str(SYSZEIT()), true);
  SCHLIESSE(f);
  SCHREIBE(f, HD4.view(), plat::int_str(R), true);
  SCHLIESSE(f);
}

void EINTEXT() {
  plat::PStr<255> RS(plat::int_str(RR));
  if (RR > 10)
    DLGINFO(ZEILEN("Die dynamische Unwucht Deiner Platte beträgt "_cp.view(), RS.view(),
                   " Yerks/Byte\rDas ist zuviel. Bitte Auswuchten."_cp.view()),
            DLG_INFO);
  else
    DLGINFO(ZEILEN("Deine Platte ist hienreichend genau ausgewuchtet.\rDie Restunwucht beträgt "_cp
                       .view(),
                   RS.view(), " Yerks/Byte."_cp.view()),
            DLG_INFO);
}

void FFILTER() {
  DLGINFO("Ich teste nun den Grad der Verschmutzung des \rFeinstaubfilters Deiner Festplatte."_cp
              .view(),
          DLG_INFO);
  {
    // Forty # characters replace the date in hd0.gew, so the next UNWUCHT finds no elapsed time
    // and starts from 105 to 129 again, or from a larger stored value.
    plat::Text f;
    std::string rauten;
    for (int i = 0; i < 10; ++i) rauten += KRATZER.view();
    SCHREIBE(f, HD0.view(), rauten, false);
    SCHLIESSE(f);
  }
  DLGINFO("Der Feinstaubfilter ist noch brauchbar,\rsollte aber gelegentlich kontrolliert werden."_cp
              .view(),
          DLG_INFO);
  DLGINFO("Mach das unter keinen Umständen selber!"_cp.view(), DLG_INFO);
  DLGINFO("Ich trau Dir nicht...\rDu spielst doch mit dem Gedanken, Deinen Computer aufzuschrauben."_cp
              .view(),
          DLG_INFO);
  DLGINFO("Wenn Du das machst, dann ist Dein Rechner nacher sicher kaputt.\r"
          "Lass also nur einen Fachmann oder eine Fachfrau `ran. Klar?!"_cp.view(),
          DLG_INFO);
}

void WUFENSTER() {
  FENSTER();
  BORESULT = WINSETTITEL(PWKBINFO[1], "Festplatte wird gewuchtet"_cp.view(), WIN_TITEL_OL);
  // WUCHTZAHLEN writes to fixed screen rows, three more than the line counted here: the fifth
  // line, Sektor 0, is row 8, the thirteenth, Alocation, row 16. A line added or dropped has to be
  // matched there.
  AKTWIN << '\n'
         << " Wuchtdaten:"_cp << '\n'
         << '\n'
         << "            Block 1  Block 2  Lokation 1  Lokation 2   d/dS (Yerks)"_cp << '\n'
         << "Sektor 0 :"_cp << '\n'
         << "Sektor 1 :"_cp << '\n'
         << "Sektor 2 :"_cp << '\n'
         << "Sektor 3 :"_cp << '\n'
         << '\n'
         << "Relative Änderung :              Yerks"_cp << '\n'
         << "Statische Rired   :              Yerks/Byte"_cp << '\n'
         << '\n'
         << "Alocation         :              Byte/Grad"_cp << '\n';
}

void WUCHTEN() {
  DLGINFO("Deine Festplatte wird nun mittels Brenkelalgorithmus\r"
          "partiell ausgewuchtet. Der Vorgang dauert etwa 15 Sek."_cp.view(),
          DLG_WARNUNG);
  WUFENSTER();
  for (int runde = 0; runde < 16; ++runde) {
    uint64_t beginn = JETZT();
    plat::PStr<79> name(GETPROGRAMNAME().view());
    if (name.empty()) name.assign("zentrix.exe"_cp.view());
    plat::Text programm;
    bool offen;
    {
      plat::CheckedIo io;
      programm.assign(name.view());
      programm.reset();
      offen = plat::IORESULT() == 0;
    }
    // A program file that cannot be read paces the figures alone.
    int gelesen = 0;
    bool ende = false;
    do {
      WUCHTZAHLEN();
      // The due time counts from the start of the round, so the next steps make up for a slow one
      // instead of lengthening the round.
      WARTEBIS(beginn + uint64_t(gelesen + 1) * SCHRITT_US);
      if (offen) {
        plat::CheckedIo io;
        plat::PStr<255> stueck;
        programm.read(stueck);
        ende = plat::IORESULT() != 0 || programm.eof();
        plat::IORESULT();
      }
      ++gelesen;
    } while (!ende && gelesen < 20);
    SCHLIESSE(programm);
    plat::Text hd1;
    SCHREIBE(hd1, HD1.view(), KRATZER.view(), false);
    SCHLIESSE(hd1);
    WARTEBIS(beginn + RUNDE_US);
  }
  BORESULT = WINVERSTECKEN(PWKBINFO[1]);
  // p is the percentage kept: 81 at IZ 1, 67 at IZ 2, 0 from IZ 24 on. An RR of 120 with IZ 1
  // becomes 97 plus 0 to 19.
  int32_t p = int32_t(INT(100 * std::exp(-IZ / 5)));
  RR = int16_t(plat::RANDOM(RR / 6) + (int32_t(RR) * p) / 100);
  IZ = IZ + 1;
  SETZEIT(RR);
  DLGINFO("Ermittle mit Test, wieweit Deine\rFestplatte jetzt gewuchtet ist."_cp.view(), DLG_WARNUNG);
}

void BALKENBILD(int16_t A) {
  using plat::int_str;
  plat::OUTTEXTXY(0, 0, "  Ich teste die dynamische Unwucht der Festplatte..."_cp.view());
  plat::OUTTEXTXY(0, 16, "  Bitte warten..."_cp.view());
  plat::LINE(550, 20, 550, 250);
  plat::OUTTEXTXY(563, 5, "Yerks/Byte"_cp.view());
  plat::LINE(20, 300, 480, 300);
  for (int16_t j = 0; j <= 23; ++j) {
    plat::LINE(int16_t(20 * j + 20), 300, int16_t(20 * j + 20), 305);
    plat::SETTEXTSTYLE(plat::DEFAULTFONT, plat::VERTDIR, 1);
    plat::OUTTEXTXY(int16_t(20 * j + 25), 310, int_str(15 * j));
  }
  plat::SETTEXTSTYLE(plat::DEFAULTFONT, plat::HORIZDIR, 1);
  plat::OUTTEXTXY(500, 310, "Sektor in Grad"_cp.view());
  // Two pixels stand for one Yerks/Byte: 110 lies at y 30 and 0 at y 250, the foot of the bars.
  for (int16_t j = 0; j <= 11; ++j) {
    plat::LINE(550, int16_t(20 * j + 30), 555, int16_t(20 * j + 30));
    plat::OUTTEXTXY(563, int16_t(20 * j + 25), int_str(110 - 10 * j));
  }
  // The tops are random in each picture, which makes the bars jump. With A 100 they lie between y
  // 150 and y 51, or 50 to 99.5 on the scale.
  for (int16_t j = 0; j <= 11; ++j)
    plat::BAR3D(int16_t(40 * j + 20), int16_t(200 - plat::RANDOM(A) - A / 2), int16_t(40 * j + 40),
                250, 10, true);
}

void BALKEN(int16_t A) {
  plat::PStr<255> S;
  {
    plat::CheckedIo io;
    plat::GETDIR(0, S);
    plat::IORESULT();
  }
  GRAPHDRIVER = plat::DETECT;
  plat::INITGRAPH(GRAPHDRIVER, GRAPHMODE, S.view());
  // Without graphics the test goes straight to its result.
  if (GRAPHDRIVER < 0) return;
  // The page flipping below needs two pages, which the 640 x 350 mode has and the 640 x 480 VGA
  // mode lacks.
  if (GRAPHDRIVER == plat::VGA) plat::SETGRAPHMODE(plat::VGAMED);

  uint64_t datumszeit = JETZT();
  uint16_t jahr, monat, tag, wochentag, stunde, minute, sekunde, hundertstel;
  plat::GETDATE(jahr, monat, tag, wochentag);
  plat::GETTIME(stunde, minute, sekunde, hundertstel);
  std::string datum;
  for (uint16_t zahl : {jahr, monat, tag, wochentag, stunde, minute, sekunde, hundertstel}) {
    if (!datum.empty()) datum += ' ';
    datum += plat::int_str(zahl);
  }
  plat::OUTTEXT(datum);

  std::string trenner = !S.empty() && S[S.size()] == '\\' ? "" : "\\";
  std::string name1 = S.str() + trenner + std::string(HD1.view());
  std::string name2 = S.str() + trenner + std::string(HD2.view());
  {
    plat::Text f;
    SCHREIBE(f, name1, KRATZER.view(), true);
    SCHLIESSE(f);
  }
  // The date line stays in sight for a frame's time before the first frame.
  WARTEBIS(datumszeit + BILD_US);
  // Each picture is drawn on the hidden page and comes into sight when the next turn begins, so it
  // is not seen building up. 21 turns of 150 ms take about 3 seconds.
  uint16_t sichtbar = 1, zeichnen = 0;
  for (int bild = 0; bild < 21; ++bild) {
    uint64_t beginn = JETZT();
    plat::Text f1, f2;
    SCHREIBE(f1, name1, KRATZER.view(), true);
    SCHREIBE(f2, name2, KRATZER.view(), true);
    plat::SETVISUALPAGE(sichtbar);
    plat::SETACTIVEPAGE(zeichnen);
    plat::CLEARVIEWPORT();
    BALKENBILD(A);
    std::swap(sichtbar, zeichnen);
    SCHLIESSE(f2);
    SCHLIESSE(f1);
    WARTEBIS(beginn + BILD_US);
  }
  plat::CLEARDEVICE();
  plat::CLOSEGRAPH();
  crt::TEXTMODE(crt::LASTMODE);
}

}  // namespace zentrix
