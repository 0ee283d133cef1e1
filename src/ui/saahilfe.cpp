#include "ui/saahilfe.h"

#include <algorithm>
#include <string>

#include "platform/pc/dosfile.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"
#include "platform/pc/params.h"
#include "platform/pc/video.h"
#include "ui/saadlg.h"
#include "ui/saaglob.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

using plat::PStr;
using namespace plat::literals;

namespace {

// The one place that touches the help files: a file of single-byte records
// through the DOS services, every failure read back as a result.
// Where a help file was found: its DOS path (what the messages name), and
// the host path of one found beside the program, which no drive need hold.
struct FUNDORT {
  PStr<79> STRPFAD;
  std::string host;
  bool empty() const { return STRPFAD.empty(); }
};

class HilfeDatei {
 public:
  ~HilfeDatei() { schliessen(); }
  bool oeffnen(const FUNDORT& ort, uint16_t satz = 1) {
    schliessen();
    plat::CheckedIo io;
    if (ort.host.empty())
      f_.assign(ort.STRPFAD.view());
    else
      f_.assign_host(ort.host);
    f_.reset(satz);
    return plat::IORESULT() == 0;
  }
  void schliessen() {
    if (!f_.is_open()) return;
    plat::CheckedIo io;
    f_.close();
    plat::IORESULT();
  }
  // Exactly n bytes from offset; a short file is a read error.
  bool lesen(uint32_t offset, void* ziel, uint32_t n) {
    if (!f_.is_open() || offset > uint32_t(INT32_MAX)) return false;
    plat::CheckedIo io;
    f_.seek(int32_t(offset));
    int fehler = plat::IORESULT();
    for (auto* p = static_cast<uint8_t*>(ziel); n > 0 && fehler == 0;) {
      const uint16_t stueck = uint16_t(std::min<uint32_t>(n, 0x8000));
      f_.block_read(p, stueck);
      fehler = plat::IORESULT();
      p += stueck;
      n -= stueck;
    }
    return fehler == 0;
  }
  bool groesse(uint32_t& n) {
    plat::CheckedIo io;
    const int32_t g = f_.file_size();
    n = g > 0 ? uint32_t(g) : 0;
    return plat::IORESULT() == 0;
  }

 private:
  plat::File f_;
};

// A zero-filled block of I_GETM; false when it cannot be had (also for
// sizes beyond what one request can ask for).
template <typename T>
bool anfordern(T*& p, uint32_t bytes) {
  // The old block goes first, so a repeated load does not pile up memory, and p is nullptr
  // whenever the request is refused.
  I_FREEM(p);
  if (bytes == 0 || bytes > 0xFFFF) return false;
  I_GETM(p, uint16_t(bytes));
  return p != nullptr;
}

#pragma pack(push, 1)
// WLINKS = 0 can mark a leaf because node 0 is not used and the root, node 1, is nobody's child.
// The blocks come zero-filled, so a node is a leaf until knoten_lesen gives it children.
struct KNOTEN {
  uint8_t CZEICHEN;
  uint16_t WLINKS, WRECHTS;  // a leaf has WLINKS = 0
};
#pragma pack(pop)

struct HILFE {
  PStr<12> STRHLPNAME{std::string_view("VAZUVOZI.HLP")};
  PStr<12> STRIDXNAME{std::string_view("VAZUVOZI.IDX")};
  FUNDORT HLPORT, IDXORT;
  bool BOSUCHEN = true;
  bool BOLADEN = false;
  bool BOVIEWER = false;
  PWKB PWARTEN = nullptr;  // "Ich suche ..." while a topic is decoded
  PWKB PVIEWER = nullptr;
  HilfeDatei DATEI;
  HLPKOPF KOPF{};
  HLPTHEMA* PTHEMEN = nullptr;  // entries 1..WTHEMEN
  uint32_t WTHEMEN = 0;
  uint8_t* PPUFFER = nullptr;   // text buffer
  uint32_t WPUFFER = 0;
  KNOTEN* PBAUM = nullptr;      // nodes 1..WKNOTEN - 1
  uint32_t WKNOTEN = 0;
  const HLPTHEMA* PTHEMA = nullptr;
  // Bit position: byte in the buffer and bit (7 = top), bytes valid, budget.
  uint32_t WBYTE = 0, WENDE = 0;
  int IBIT = 7;
  uint16_t WBUDGET = 0;
  HLPANZEIGE ANZ{};
  uint8_t* PINDEX = nullptr;      // the index file image, converted in place
  uint32_t WINDEX = 0;
  uint32_t* PINDEXREF = nullptr;  // 2N references to length bytes
  uint32_t WINDEXANZAHL = 0;
} H;

// Reads the code tree in pre-order from the buffer; false when it is damaged
// (bits past the tree bytes, more nodes than the leaf count allows).
struct BaumLeser {
  const uint8_t* p;
  uint32_t n, bit = 0;
  // Takes the bits from the top of each byte down: bit 0 is 0x80 of the first byte, bit 8 is 0x80
  // of the second.
  bool lesen(int& b) {
    if (bit >= n * 8) return false;
    b = (p[bit / 8] >> (7 - bit % 8)) & 1;
    ++bit;
    return true;
  }
};

// A 0 bit is a leaf, followed by the 8 bits of its character; a 1 bit is an inner node, followed
// by its whole left and then its whole right subtree. So 1, 0 01000001, 0 00001101 is a tree where
// code 0 means "A" and code 1 means CR.
bool knoten_lesen(BaumLeser& l, uint16_t k, uint32_t& frei) {
  int b;
  if (!l.lesen(b)) return false;
  KNOTEN& kn = H.PBAUM[k];
  if (b == 0) {
    uint8_t c = 0;
    for (int i = 0; i < 8; ++i) {
      if (!l.lesen(b)) return false;
      c = uint8_t(c << 1 | b);
    }
    kn.CZEICHEN = c;
    return true;
  }
  // Children are handed out in pairs from frei. With 2 leaves WKNOTEN is 4: the root takes nodes 2
  // and 3, and a further inner node is refused. This limit also bounds the recursion on damaged
  // data.
  if (frei + 1 >= H.WKNOTEN) return false;
  kn.WLINKS = uint16_t(frei);
  kn.WRECHTS = uint16_t(frei + 1);
  frei += 2;
  return knoten_lesen(l, kn.WLINKS, frei) && knoten_lesen(l, kn.WRECHTS, frei);
}

void index_freigeben() {
  I_FREEM(H.PINDEX);
  I_FREEM(H.PINDEXREF);
  H.WINDEX = H.WINDEXANZAHL = 0;
}

// Until every part of the database is in place nothing of it is used.
HLPFEHLER datenbank_freigeben(HLPFEHLER f) {
  // Gives f back so that a failing load can clean up and return its error in one statement.
  // WTHEMEN = 0 makes each lookup fail, and WENDE = 0 makes the line reader stop at once.
  I_FREEM(H.PTHEMEN);
  I_FREEM(H.PPUFFER);
  I_FREEM(H.PBAUM);
  H.WTHEMEN = H.WPUFFER = H.WKNOTEN = H.WENDE = 0;
  H.PTHEMA = nullptr;
  return f;
}

}  // namespace

// CRC-16 with the reflected polynomial 0xA001 and start value 0, fed bit by bit from the low end
// of each character. "A" gives 0x30C0. The result has to match the WCRC stored in the database, so
// the algorithm cannot change on its own.
uint16_t I_DLGHILFEBUILDCRC(std::string_view name) {
  uint16_t crc = 0;
  for (unsigned char c : name) {
    for (int i = 0; i < 8; ++i) {
      bool b = ((crc ^ (c >> i)) & 1) != 0;
      crc >>= 1;
      if (b) crc ^= 0xA001;
    }
  }
  return crc;
}

void DLGHILFEDATEI(std::string_view name) {
  std::string basis(name.substr(0, 8));
  H.STRHLPNAME.assign(basis + ".HLP");
  H.STRIDXNAME.assign(basis + ".IDX");
  H.HLPORT = {};
  H.IDXORT = {};
  H.BOSUCHEN = true;
}

namespace {

// The help-path variable has no name: of the DOS folders only the current
// directory is searched.  Then the folder of the program itself, so that a
// start from elsewhere finds the help that was installed with it.
FUNDORT suchen(const PStr<12>& name) {
  const PStr<79> hier = plat::FSEARCH(name.view(), "");
  if (!hier.empty()) return {plat::FEXPAND(hier.view()), {}};
  std::string host = plat::host_file_beside_program(name.view());
  if (host.empty()) return {};
  const std::string dos = plat::dos_path_of_host(host);
  return {PStr<79>(dos.empty() ? name.view() : std::string_view(dos)), host};
}

}  // namespace

void I_DLGHILFESUCHEN() {
  H.BOSUCHEN = false;
  H.HLPORT = suchen(H.STRHLPNAME);
  if (!H.HLPORT.empty()) H.BOLADEN = true;
  H.IDXORT = suchen(H.STRIDXNAME);
}

HLPFEHLER I_DLGHILFELADEN() {
  datenbank_freigeben(HLP_OK);
  if (!H.DATEI.oeffnen(H.HLPORT) || !H.DATEI.lesen(0, &H.KOPF, sizeof H.KOPF))
    return HLP_LESEFEHLER;
  if (H.KOPF.WSIGNATUR != HLP_SIGNATUR) return HLP_KEINE_DATENBANK;
  if (H.KOPF.WVERSION != HLP_VERSION) return HLP_FALSCHE_VERSION;
  const uint32_t blaetter = H.KOPF.WBLAETTER;
  const uint32_t themen = H.KOPF.WTHEMEN;
  if (blaetter < 1 || blaetter > 256) return HLP_LESEFEHLER;
  const uint32_t baumbytes = hlp_baumbytes(blaetter);
  // A tree of 256 leaves needs one byte more than the least buffer.
  H.WPUFFER = std::max<uint32_t>({H.KOPF.WPUFFER, HLP_MINPUFFER, baumbytes});
  if (!anfordern(H.PPUFFER, H.WPUFFER) || !anfordern(H.PTHEMEN, (themen + 1) * sizeof(HLPTHEMA)))
    return datenbank_freigeben(HLP_KEIN_SPEICHER);
  const uint32_t tabelle = sizeof(HLPKOPF);
  if (!H.DATEI.lesen(tabelle, &H.PTHEMEN[1], themen * sizeof(HLPTHEMA)) ||
      !H.DATEI.lesen(tabelle + themen * uint32_t(sizeof(HLPTHEMA)), H.PPUFFER, baumbytes))
    return datenbank_freigeben(HLP_LESEFEHLER);
  H.WKNOTEN = 2 * blaetter;
  if (!anfordern(H.PBAUM, H.WKNOTEN * sizeof(KNOTEN))) return datenbank_freigeben(HLP_KEIN_SPEICHER);
  BaumLeser l{H.PPUFFER, baumbytes};
  uint32_t frei = 2;
  // A leaf at the root would yield characters without reading a bit.
  if (!knoten_lesen(l, 1, frei) || H.PBAUM[1].WLINKS == 0) return datenbank_freigeben(HLP_LESEFEHLER);
  H.WTHEMEN = themen;
  return HLP_OK;
}

// The table holds no names: a topic matches when first character, length and checksum all agree.
// The comparison is exact, so the caller has to pass the name in the upper or lower case of the
// database. After a miss PTHEMA keeps its former value.
bool I_DLGHILFETHEMA(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  const uint16_t crc = I_DLGHILFEBUILDCRC(name);
  for (uint32_t i = 1; i <= H.WTHEMEN; ++i) {
    const HLPTHEMA& t = H.PTHEMEN[i];
    if (t.CERSTES == uint8_t(name[0]) && t.BLAENGE == name.size() && t.WCRC == crc) {
      H.PTHEMA = &t;
      return true;
    }
  }
  return false;
}

HLPFEHLER I_DLGHILFETEXTLESEN() {
  const HLPTHEMA* t = H.PTHEMA;
  if (!t || t->LOFFSET < 0 || t->WBYTES > H.WPUFFER || t->BSTARTBIT < 1 ||
      t->BSTARTBIT > 8 || !H.DATEI.lesen(uint32_t(t->LOFFSET), H.PPUFFER, t->WBYTES)) {
    // The failed read may have overwritten part of the buffer, so the old text must not be decoded
    // any further.
    H.WENDE = 0;
    return HLP_LESEFEHLER;
  }
  H.WBYTE = 0;
  // A topic can begin inside a byte. BSTARTBIT counts from 1 at the lowest bit to 8 at the top: 3
  // gives IBIT 2, and bits 7 to 3 of the first byte are skipped.
  H.IBIT = t->BSTARTBIT - 1;
  H.WENDE = t->WBYTES;
  return HLP_OK;
}

// Decodes one line by walking the tree from the root, one bit per step, until a leaf gives a
// character; CR ends the line and LF is dropped. WBYTE and IBIT stay where the line ended, so
// calls must follow each other in order after I_DLGHILFETEXTLESEN. WBUDGET, set when erste is
// true, decides whether the result promises another line.
bool I_DLGHILFEZEILE(PStr<255>& zeile, bool erste) {
  if (erste) H.WBUDGET = H.PTHEMA ? H.PTHEMA->WBYTES : 0;
  size_t n = 0;
  uint16_t k = 1;
  // A damaged topic may run out of bytes before its last line ends.
  while (H.WBYTE < H.WENDE) {
    if (H.WBUDGET > 0) --H.WBUDGET;
    const uint8_t byte = H.PPUFFER[H.WBYTE];
    while (H.IBIT >= 0) {
      const int b = (byte >> H.IBIT) & 1;
      --H.IBIT;
      // k survives the change to the next byte, because one code may straddle two bytes.
      k = b ? H.PBAUM[k].WRECHTS : H.PBAUM[k].WLINKS;
      if (H.PBAUM[k].WLINKS != 0) continue;
      const uint8_t c = H.PBAUM[k].CZEICHEN;
      k = 1;
      if (c == 13) {
        // CR took the last bit of this byte, so the next line has to start at the top of the
        // following one.
        if (H.IBIT < 0) {
          ++H.WBYTE;
          H.IBIT = 7;
        }
        zeile.set_length(n);
        return H.WBUDGET > 0;
      }
      // Characters past 255 are still decoded, to keep the bit position right, but not stored. The
      // length is set only when the line ends.
      if (c != 10 && n < 255) zeile[++n] = c;
    }
    ++H.WBYTE;
    H.IBIT = 7;
  }
  zeile.set_length(n);
  return false;
}

void I_DLGHILFEEXPANDIEREN(PStr<80>& zeile, uint16_t tabweite) {
  for (;;) {
    if (size_t p = zeile.pos("\\\\")) zeile.erase(p, 1);
    const size_t q = zeile.pos("\\x");
    if (!q) break;
    // A digit missing at the end of the line counts as 0.
    char ziffern[2] = {'0', '0'};
    for (size_t i = 0; i < 2; ++i)
      if (q + 2 + i <= zeile.size()) ziffern[i] = char(zeile[q + 2 + i]);
    const char c = char(UTLHEX2BYTE(std::string_view(ziffern, 2)));
    // Four characters such as \x41 give way to one, here "A". The line gets shorter with each
    // round, so the loop ends.
    zeile.erase(q, 4);
    zeile.insert(std::string_view(&c, 1), q);
  }
  // A tab becomes a fixed number of blanks, whatever its column: with width 4, "a", tab, "b" turns
  // into "a", four blanks, "b". Width 0 just removes the tab.
  const std::string blanks(std::min<uint16_t>(tabweite, 80), ' ');
  while (size_t p = zeile.pos("\t")) {
    zeile.erase(p, 1);
    zeile.insert(blanks, p);
  }
}

// Sorts the decoded lines into pages. Lines starting with ";" or "." are skipped, ":n" sets the
// title of the current page, ":p" starts a new page, and other ":" lines are dropped. The rest is
// stored as text in one run across all pages, with AWSEITENSTART marking where each page begins.
void I_DLGHILFEAUFBEREITEN() {
  HLPANZEIGE& a = H.ANZ;
  for (int i = 1; i <= HLP_MAXSEITEN; ++i) {
    a.ASTRTITEL[i].clear();
    a.AWSEITENSTART[i] = 0;
  }
  a.WZEILEN = 1;
  a.WSEITEN = 1;
  a.WSEITE = 1;
  a.AWSEITENSTART[1] = 1;
  bool mehr = true, erste = true;
  while (mehr && a.WZEILEN <= HLP_MAXZEILEN) {
    PStr<255> z;
    mehr = I_DLGHILFEZEILE(z, erste);
    erste = false;
    if (z.size() > HLP_ROHZEILE) z.set_length(HLP_ROHZEILE);
    const uint8_t c1 = z.size() >= 1 ? z[1] : 0, c2 = z.size() >= 2 ? z[2] : 0;
    if (c1 == ';' || c1 == '.') continue;
    if (c1 == ':') {
      if (c2 == 'n') {
        a.ASTRTITEL[a.WSEITE].assign(" " + z.copy(3, 255) + " ");
      } else if (c2 == 'p' && a.WSEITE < HLP_MAXSEITEN) {
        // Pages beyond the last one the viewer keeps go on the last page.
        ++a.WSEITEN;
        ++a.WSEITE;
        a.AWSEITENSTART[a.WSEITE] = a.WZEILEN;
      }
      continue;
    }
    a.ASTRZEILE[a.WZEILEN].assign(z.view());
    I_DLGHILFEEXPANDIEREN(a.ASTRZEILE[a.WZEILEN], H.KOPF.WTABWEITE);
    ++a.WZEILEN;
  }
  // The end mark of the last page, so that page p is lines AWSEITENSTART[p] up to, not including,
  // AWSEITENSTART[p + 1]. Pages of 3 and 5 lines give 1, 4 and 9.
  a.AWSEITENSTART[a.WSEITE + 1] = a.WZEILEN;
  a.WSEITE = 1;
}

// The reference is to the shared state: the next topic replaces its contents.
const HLPANZEIGE& I_DLGHILFEANZEIGE() { return H.ANZ; }

HLPFEHLER I_DLGINDEXKONVERTIEREN() {
  index_freigeben();
  HilfeDatei f;
  if (!f.oeffnen(H.IDXORT, 128) || !f.oeffnen(H.IDXORT, 1))
    return HLP_INDEX_OEFFNEN;
  uint32_t groesse = 0;
  if (!f.groesse(groesse)) return HLP_INDEX_LESEN;
  // The count is at least 1; a file too short to hold it has no line either.
  if (groesse < 2) return HLP_INDEX_KEIN_CR;
  if (!anfordern(H.PINDEX, groesse)) return HLP_KEIN_SPEICHER;
  H.WINDEX = groesse;
  if (!f.lesen(0, H.PINDEX, groesse)) {
    index_freigeben();
    return HLP_INDEX_LESEN;
  }
  f.schliessen();
  uint8_t* const b = H.PINDEX;
  const uint32_t n = uint32_t(b[0] | b[1] << 8);
  if (n == 0) {
    index_freigeben();
    return HLP_INDEX_KEIN_CR;
  }
  if (!anfordern(H.PINDEXREF, 2 * n * sizeof(uint32_t))) {
    index_freigeben();
    return HLP_KEIN_SPEICHER;
  }
  uint32_t r = 1, laenge = 0;
  for (uint32_t i = 0; i < 2 * n; ++i) {
    H.PINDEXREF[i] = r;
    uint32_t d = 1;
    while (d <= 255 && r + d < groesse && b[r + d] != 13) ++d;
    if (d > 255 || r + d >= groesse) {
      index_freigeben();
      return HLP_INDEX_KEIN_CR;
    }
    laenge = d - 1;
    b[r] = uint8_t(laenge);
    if (i + 1 < 2 * n) r += laenge + 2;
  }
  if (r + laenge + 3 != groesse) {
    index_freigeben();
    return HLP_INDEX_ENDE;
  }
  H.WINDEXANZAHL = n;
  return HLP_OK;
}

uint16_t I_DLGINDEXANZAHL() { return uint16_t(H.WINDEXANZAHL); }

// Even i is a topic name and the odd i after it the text to show. The view points into the index
// image and is valid only until the index is freed.
std::string_view I_DLGINDEXZEILE(uint16_t i) {
  if (i >= 2 * H.WINDEXANZAHL) return {};
  const uint32_t r = H.PINDEXREF[i];
  return {reinterpret_cast<const char*>(&H.PINDEX[r + 1]), H.PINDEX[r]};
}

void I_DLGINDEXFREIGEBEN() { index_freigeben(); }

// ---- messages, viewer and index dialog ----

namespace {

void melden(HLPFEHLER f) {
  switch (f) {
    case HLP_OK: return;
    case HLP_LESEFEHLER:
      DLGINFO(std::string("Lesefehler in der Hilfe-Datenbank aufgetreten.\rName: "_cp) + H.HLPORT.STRPFAD.str(),
              DLG_WARNUNG);
      return;
    case HLP_KEINE_DATENBANK: DLGINFO("Datei ist keine Hilfe-Datenbank."_cp, DLG_WARNUNG); return;
    case HLP_FALSCHE_VERSION: DLGINFO("Falsche Versionsnummer der .HLP-Datei."_cp, DLG_WARNUNG); return;
    case HLP_KEIN_SPEICHER:
      DLGINFO("Benötigter Speicher kann nicht angefordert werden."_cp, DLG_KRITISCH);
      return;
    case HLP_INDEX_OEFFNEN:
      DLGINFO("Datei mit Texten für Hilfe-Index konnte\rnicht geöffnet werden."_cp, DLG_WARNUNG);
      return;
    case HLP_INDEX_LESEN:
      DLGINFO("Datei " + H.STRIDXNAME.str() + std::string("\rkonnte nicht gelesen werden."_cp),
              DLG_WARNUNG);
      return;
    case HLP_INDEX_KEIN_CR: DLGINFO("Fehler beim Konvertieren des Hilfe-Index."_cp, DLG_WARNUNG); return;
    case HLP_INDEX_ENDE: DLGINFO("Fehler beim Konvertieren\rdes Hilfe-Index."_cp, DLG_WARNUNG); return;
  }
}

void nicht_gefunden(const PStr<12>& name) {
  DLGINFO("Die Hilfedatei " + name.str() + " wurde nicht gefunden.", DLG_WARNUNG);
}


// The viewer with direction 0: looks up, reads and decodes the topic and
// shows its first page.  False when nothing is shown.
bool thema_zeigen(std::string_view thema) {
  // An unknown topic beeps and falls back to the topic H.NOTFOUND; if that is missing too, it
  // beeps again and nothing opens.
  if (!I_DLGHILFETHEMA(thema)) {
    I_BEEP();
    if (!I_DLGHILFETHEMA("H.NOTFOUND")) {
      I_BEEP();
      return false;
    }
  }
  if (HLPFEHLER f = I_DLGHILFETEXTLESEN()) {
    melden(f);
    return false;
  }
  // The wait window stands while the text is decoded; I_DLGHILFESEITE takes it away before it
  // draws.
  I_DLGHILFEWARTEN(true);
  I_DLGHILFEAUFBEREITEN();
  I_DLGHILFESEITE(1);
  return H.BOVIEWER;
}

void blaettern(int richtung) {
  HLPANZEIGE& a = H.ANZ;
  if ((richtung < 0 && a.WSEITE <= 1) || (richtung > 0 && a.WSEITE >= a.WSEITEN)) {
    I_BEEP();
    return;
  }
  a.WSEITE = uint16_t(a.WSEITE + richtung);
  I_DLGHILFESEITE(a.WSEITE);
}

void tastenhilfe() {
  DLGINFO("Verwenden Sie folgende Tasten im Hilfefenster:\r\rBild↑  vorige Seite ansehen\r"
          "Bild↓  nächste Seite ansehen\r\r<─┘    Hilfe beenden"_cp,
          DLG_INFO);
}

// Clicks count only on the hint row, screen row 22; one beside the hints beeps, and clicks
// elsewhere are ignored. Leaving the loop does not close the window, which is left to
// DLGHILFEZEIGEN.
void viewer_schleife() {
  EVENT e{};
  for (;;) {
    UTLEVENT(e);
    uint16_t taste = 0;
    if (e.WART == EVENT_TASTE) {
      taste = e.WTASTE;
    } else if (e.WART == EVENT_L_PRESS && e.WZEILE == 22) {
      taste = I_DLGHINWEISTASTE(H.PVIEWER, 128, e);
      if (taste == T_RETURN) {
        // The release must not reach the window below.
        do UTLEVENT(e);
        while (e.WART != EVENT_L_RELEASE);
        return;
      }
      if (!taste) {
        I_BEEP();
        continue;
      }
    } else {
      continue;
    }
    switch (taste) {
      case T_RETURN:
      case T_ESC: return;
      case 'N': case 'n': case T_A_N: case T_PGDN: blaettern(+1); break;
      case 'V': case 'v': case T_A_V: case T_PGUP: blaettern(-1); break;
      case T_F1: tastenhilfe(); break;
      default: I_BEEP();
    }
  }
}

// The index list: 8 rows of 54 cells from window row 3.
constexpr uint16_t IDX_ZEILEN = 8, IDX_BREITE = HLP_INDEXBREITE;

// eintrag counts from 0, zeile from 1.
void index_zeile(uint16_t eintrag, uint16_t zeile) {
  WINSS(1, uint16_t(zeile + 2), I_DLGINDEXZEILE(uint16_t(2 * eintrag + 1)).substr(0, IDX_BREITE));
}

// s is the selected entry, from 0, and r the list row it stands on, 1 to 8, so row 1 shows entry s
// - r + 1. Whoever changes one must keep this true: with s = 9 and r = 8 the rows show entries 2
// to 9. The moving methods only take the old bar away; anzeigen draws the new one.
struct IndexAuswahl {
  uint16_t s = 0, r = 1, n = 0;

  void markieren(uint16_t attr) const { WINSWA(1, uint16_t(r + 2), IDX_BREITE, 1, attr); }

  // Scrolls the list area through the video BIOS: screen rows 10..17,
  // columns 12..65.
  static void rollen(bool hoch) {
    // The BIOS moves the cells as they stand on the screen, so a visible pointer would be shifted
    // along with the text.
    MSMVERSTECKEN versteckt;
    const uint8_t attr = uint8_t(ACS_G[WCSIND_G].WCS_DLG & 0xFF);
    if (hoch)
      plat::video_scroll_up(1, attr, 9, 11, 16, 64);
    else
      plat::video_scroll_down(1, attr, 9, 11, 16, 64);
  }

  void runter() {
    const uint16_t dlg = ACS_G[WCSIND_G].WCS_DLG;
    if (r == IDX_ZEILEN && s + 1 < n) {
      // Before the scroll, or the bar would move up with its row and stay there.
      markieren(dlg);
      rollen(true);
      ++s;
      index_zeile(s, IDX_ZEILEN);
    } else if (r < IDX_ZEILEN && s + 1 < n) {
      markieren(dlg);
      ++s;
      ++r;
    } else {
      I_BEEP();
    }
  }
  void hoch() {
    const uint16_t dlg = ACS_G[WCSIND_G].WCS_DLG;
    if (r == 1 && s > 0) {
      markieren(dlg);
      rollen(false);
      --s;
      index_zeile(s, 1);
    } else if (r > 1) {
      markieren(dlg);
      --s;
      --r;
    } else {
      I_BEEP();
    }
  }
  // The scroll arrows sit in the frame line and show only where more entries follow; otherwise the
  // line character 0xC4 closes the gap.
  void anzeigen() const {
    const COLORSET& cs = ACS_G[WCSIND_G];
    markieren(cs.WCS_MF_CA);
    if (s > 0) WINSZA(50, 2, 0x18, cs.WCS_DLG_SP);
    else WINSZA(50, 2, 0xC4, cs.WCS_DLG);
    if (s + 1 < n) WINSZA(52, 2, 0x19, cs.WCS_DLG_SP);
    else WINSZA(52, 2, 0xC4, cs.WCS_DLG);
  }
  std::string thema() const { return std::string(I_DLGINDEXZEILE(uint16_t(2 * s))); }
};

// The tick count starts again at midnight: from TICKS_PRO_TAG - 2 to 3 is 5 ticks. A start of
// -TICKS_PRO_TAG yields a span of at least a whole day, which means "long ago".
int32_t ticks_seit(int32_t ticks, int32_t seit) {
  return ticks >= seit ? ticks - seit : ticks + TICKS_PRO_TAG - seit;
}

}  // namespace

bool I_DLGHILFEOEFFNEN() {
  if (!H.BOLADEN) return true;
  H.BOLADEN = false;
  if (HLPFEHLER f = I_DLGHILFELADEN()) {
    melden(f);
    H.BOLADEN = true;  // the next request tries again
    return false;
  }
  return true;
}

bool I_DLGINDEXLADEN() {
  HLPFEHLER f = I_DLGINDEXKONVERTIEREN();
  melden(f);
  return f == HLP_OK;
}

namespace {

// The viewer window with its dressing and inner frame; false when it cannot
// be had, and then nothing of it is left behind.
bool viewer_oeffnen() {
  H.PVIEWER = WINEINRICHTEN(4, 3, 74, 21);
  if (!H.PVIEWER || !I_DLGAKTIVIEREN("", H.PVIEWER, 128, DLG_INFO)) {
    // The window may exist although its dressing failed.
    if (H.PVIEWER) WINENTFERNEN(H.PVIEWER);
    H.PVIEWER = nullptr;
    return false;
  }
  H.BOVIEWER = true;
  UTLZEIGERAHMEN(6, 4, 70, 17, 0, ACS_G[WCSIND_G].WCS_DLG);
  return true;
}

void seite_zeichnen(uint16_t seite) {
  const HLPANZEIGE& a = H.ANZ;
  if (seite < 1 || seite > a.WSEITEN) return;
  // Redraws the line first, so that a longer title of the page before leaves nothing behind.
  VIOSWZ(8, 4, HLP_SPALTEN, 1, 0xC4);
  if (const std::string_view t = a.ASTRTITEL[seite].view().substr(0, HLP_TITELSPALTEN); !t.empty())
    VIOSS(uint16_t((78 - t.size()) / 2), 4, t);
  // Lines that a damaged file puts beyond the page or the frame stay unseen.
  const uint16_t von = a.AWSEITENSTART[seite];
  // Keeps the difference below from going negative, which would wrap to a large count.
  const uint16_t bis = std::max(von, a.AWSEITENSTART[seite + 1]);
  const uint16_t zeilen = std::min<uint16_t>(uint16_t(bis - von), HLP_SEITENZEILEN);
  // Runs over all rows of the page, not just the filled ones, so a short page wipes out a longer
  // one.
  for (uint16_t k = 1; k <= HLP_SEITENZEILEN; ++k) {
    VIOSWZ(8, uint16_t(k + 4), HLP_SPALTEN, 1, ' ');
    if (k <= zeilen) VIOSS(8, uint16_t(k + 4), a.ASTRZEILE[von - 1 + k].view().substr(0, HLP_SPALTEN));
  }
}

}  // namespace

// There is at most one wait window: an old one is removed first, also when a new one is wanted.
// Failing to get one is no error, and the topic is shown without it.
void I_DLGHILFEWARTEN(bool an) {
  if (H.PWARTEN) WINENTFERNEN(H.PWARTEN);
  H.PWARTEN = nullptr;
  if (!an) return;
  H.PWARTEN = WINEINRICHTEN(20, 11, 40, 5);
  if (!H.PWARTEN) return;
  WINSCHATTENEIN(H.PWARTEN);
  // Written only into its own window, never onto what lies below.
  if (WINAKTIVIEREN(H.PWARTEN)) WINSS(2, 2, "Ich suche in der Hilfe Datenbank..."_cp);
  else I_DLGHILFEWARTEN(false);
}

void I_DLGHILFESEITE(uint16_t seite) {
  {
    MSMVERSTECKEN versteckt;
    I_DLGHILFEWARTEN(false);
    if (H.BOVIEWER || viewer_oeffnen()) {
      seite_zeichnen(seite);
      return;
    }
  }
  // With the pointer back, so that the message can be clicked away.
  I_DLGFENSTERFEHLER();
}

void DLGHILFEZEIGEN(std::string_view thema) {
  if (H.BOSUCHEN || H.HLPORT.empty()) I_DLGHILFESUCHEN();
  if (H.HLPORT.empty()) {
    nicht_gefunden(H.STRHLPNAME);
    return;
  }
  if (!I_DLGHILFEOEFFNEN()) return;
  if (!thema_zeigen(UTLSTRUPR(STRING(thema)).view())) return;
  viewer_schleife();
  WINENTFERNEN(H.PVIEWER);
  H.PVIEWER = nullptr;
  H.BOVIEWER = false;
}

void DLGHILFEINDEX() {
  if (H.BOSUCHEN || H.IDXORT.empty()) I_DLGHILFESUCHEN();
  if (H.IDXORT.empty()) {
    nicht_gefunden(H.STRIDXNAME);
    return;
  }
  if (!I_DLGINDEXLADEN()) return;
  IndexAuswahl a;
  a.n = I_DLGINDEXANZAHL();
  PWKB p = WINEINRICHTEN(11, 7, 56, 14);
  if (!p) {
    index_freigeben();
    DLGINFO("Fenster kann nicht eingerichtet werden."_cp, DLG_WARNUNG);
    return;
  }
  if (!I_DLGAKTIVIEREN("Index der Hilfsbildschirme"_cp, p, 7, DLG_INFO)) {
    WINENTFERNEN(p);
    index_freigeben();
    I_DLGFENSTERFEHLER();
    return;
  }
  for (uint16_t i = 0; i < std::min<uint16_t>(a.n, IDX_ZEILEN); ++i) index_zeile(i, uint16_t(i + 1));
  int32_t gemerkt = -TICKS_PRO_TAG, verzoegerung = 6;  // no click yet
  EVENT e{};
  for (;;) {
    a.anzeigen();
    UTLEVENT(e);
    uint16_t taste = e.WART == EVENT_TASTE ? e.WTASTE : 0;
    if (e.WART == EVENT_L_PRESS) {
      if (e.WZEILE == 19) {
        taste = I_DLGHINWEISTASTE(p, 7, e);
        if (!taste) continue;
      } else if (e.WZEILE == 9 && (e.WSPALTE == 61 || e.WSPALTE == 63)) {
        gemerkt = e.SLTICKS;
        verzoegerung = 6;
        if (e.WSPALTE == 61) a.hoch();
        else a.runter();
        continue;
      } else if (e.WZEILE >= 10 && e.WZEILE <= 17 && e.WSPALTE >= 12 && e.WSPALTE <= 65) {
        const uint16_t zeile = uint16_t(e.WZEILE - 9);
        if (zeile == a.r && ticks_seit(e.SLTICKS, gemerkt) < 6) DLGHILFEZEIGEN(a.thema());
        if (a.s - a.r + zeile < a.n) {
          gemerkt = e.SLTICKS;
          if (zeile != a.r) {
            a.markieren(ACS_G[WCSIND_G].WCS_DLG);
            a.s = uint16_t(a.s + zeile - a.r);
            a.r = zeile;
          }
        }
        continue;
      } else {
        I_BEEP();
        continue;
      }
    } else if (e.WART != EVENT_TASTE) {
      // Held on an arrow: the click repeats.
      if (e.WBUTTON == MSM_L_DOWN && e.WZEILE == 9 && (e.WSPALTE == 61 || e.WSPALTE == 63) &&
          ticks_seit(e.SLTICKS, gemerkt) >= verzoegerung) {
        gemerkt = e.SLTICKS;
        verzoegerung = 1;
        if (e.WSPALTE == 61) a.hoch();
        else a.runter();
      }
      continue;
    }
    switch (taste) {
      case T_RETURN: DLGHILFEZEIGEN(a.thema()); break;
      case T_ESC:
        WINENTFERNEN(p);
        index_freigeben();
        return;
      case T_F1: DLGHILFEZEIGEN("DLGINDEX"); break;
      case T_UP: a.hoch(); break;
      case T_DOWN: a.runter(); break;
      default: I_BEEP();
    }
  }
}
