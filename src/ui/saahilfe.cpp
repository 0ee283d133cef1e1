#include "ui/saahilfe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

using plat::PStr;
using namespace plat::literals;

namespace {

// The one place that touches the help files.
class HilfeDatei {
 public:
  ~HilfeDatei() { schliessen(); }
  bool oeffnen(const std::string& pfad) {
    schliessen();
    f_ = std::fopen(pfad.c_str(), "rb");
    return f_ != nullptr;
  }
  void schliessen() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }
  bool offen() const { return f_ != nullptr; }
  // Reads exactly n bytes from offset; a short file is a read error.
  bool lesen(uint32_t offset, void* ziel, size_t n) {
    if (!f_ || std::fseek(f_, long(offset), SEEK_SET) != 0) return false;
    return std::fread(ziel, 1, n, f_) == n;
  }
  bool groesse(uint32_t& n) {
    if (!f_ || std::fseek(f_, 0, SEEK_END) != 0) return false;
    long l = std::ftell(f_);
    if (l < 0 || l > long(UINT32_MAX)) return false;
    n = uint32_t(l);
    return true;
  }

 private:
  std::FILE* f_ = nullptr;
};

// Looks for a file in the current directory, its name compared without case.
std::string suchen(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto gleich = [&](const std::string& s) {
    return s.size() == name.size() &&
           std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) ==
                    std::toupper(static_cast<unsigned char>(b));
           });
  };
  for (const auto& e : fs::directory_iterator(fs::current_path(ec), ec)) {
    if (e.is_regular_file(ec) && gleich(e.path().filename().string()))
      return fs::absolute(e.path(), ec).string();
  }
  return {};
}

// Two hexadecimal digits, as the text utilities define them.
uint8_t hex2byte(uint8_t a, uint8_t b) {
  uint8_t v = 0;
  for (uint8_t c : {a, b}) v = uint8_t(v * 16 + (c < 'A' ? c - 48 : c - 55));
  return v;
}

#pragma pack(push, 1)
struct KNOTEN {
  uint8_t CZEICHEN;
  uint16_t WLINKS, WRECHTS;  // a leaf has WLINKS = 0
};
#pragma pack(pop)

struct HILFE {
  PStr<12> STRHLPNAME{std::string_view("VAZUVOZI.HLP")};
  PStr<12> STRIDXNAME{std::string_view("VAZUVOZI.IDX")};
  std::string STRHLPPFAD, STRIDXPFAD;  // host paths may exceed 79 characters
  bool BOSUCHEN = true;
  bool BOLADEN = false;
  bool BOVIEWER = false;
  HilfeDatei DATEI;
  HLPKOPF KOPF{};
  std::vector<HLPTHEMA> THEMEN;  // entries 1..T
  std::vector<uint8_t> PUFFER;   // text buffer
  std::vector<KNOTEN> BAUM;      // nodes 1..2L-1
  const HLPTHEMA* PTHEMA = nullptr;
  // Bit position: byte in the buffer and bit (7 = top), bytes valid, budget.
  uint32_t WBYTE = 0, WENDE = 0;
  int IBIT = 7;
  uint16_t WBUDGET = 0;
  HLPANZEIGE ANZ{};
  std::vector<uint8_t> INDEX;      // the index file image, converted in place
  std::vector<uint32_t> INDEXREF;  // 2N references to length bytes
} H;

// Reads the code tree in pre-order from the buffer; false when it is damaged
// (bits past the tree bytes, more nodes than the leaf count allows).
struct BaumLeser {
  const uint8_t* p;
  uint32_t n, bit = 0;
  bool lesen(int& b) {
    if (bit >= n * 8) return false;
    b = (p[bit / 8] >> (7 - bit % 8)) & 1;
    ++bit;
    return true;
  }
};

bool knoten_lesen(BaumLeser& l, uint16_t k, uint32_t& frei) {
  int b;
  if (!l.lesen(b)) return false;
  KNOTEN& kn = H.BAUM[k];
  if (b == 0) {
    uint8_t c = 0;
    for (int i = 0; i < 8; ++i) {
      if (!l.lesen(b)) return false;
      c = uint8_t(c << 1 | b);
    }
    kn.CZEICHEN = c;
    return true;
  }
  if (frei + 1 >= H.BAUM.size()) return false;
  kn.WLINKS = uint16_t(frei);
  kn.WRECHTS = uint16_t(frei + 1);
  frei += 2;
  return knoten_lesen(l, kn.WLINKS, frei) && knoten_lesen(l, kn.WRECHTS, frei);
}

void index_freigeben() {
  H.INDEX = {};
  H.INDEXREF = {};
}

}  // namespace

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
  H.STRHLPPFAD.clear();
  H.STRIDXPFAD.clear();
  H.BOSUCHEN = true;
}

void I_DLGHILFESUCHEN() {
  H.BOSUCHEN = false;
  H.STRHLPPFAD = suchen(H.STRHLPNAME.view());
  if (!H.STRHLPPFAD.empty()) H.BOLADEN = true;
  H.STRIDXPFAD = suchen(H.STRIDXNAME.view());
}

HLPFEHLER I_DLGHILFELADEN() {
  H.THEMEN.clear();
  H.PTHEMA = nullptr;
  if (!H.DATEI.oeffnen(H.STRHLPPFAD) || !H.DATEI.lesen(0, &H.KOPF, sizeof H.KOPF))
    return HLP_LESEFEHLER;
  if (H.KOPF.WSIGNATUR != HLP_SIGNATUR) return HLP_KEINE_DATENBANK;
  if (H.KOPF.WVERSION != HLP_VERSION) return HLP_FALSCHE_VERSION;
  const uint32_t blaetter = H.KOPF.WBLAETTER;
  const uint32_t themen = H.KOPF.WTHEMEN;
  if (blaetter < 1 || blaetter > 256) return HLP_LESEFEHLER;
  const uint32_t baumbytes = hlp_baumbytes(blaetter);
  try {
    // A tree of 256 leaves needs one byte more than the least buffer.
    H.PUFFER.assign(std::max<uint32_t>({H.KOPF.WPUFFER, HLP_MINPUFFER, baumbytes}), 0);
    H.THEMEN.assign(themen + 1, HLPTHEMA{});
    H.BAUM.assign(2 * blaetter, KNOTEN{});
  } catch (const std::bad_alloc&) {
    H.THEMEN.clear();
    return HLP_KEIN_SPEICHER;
  }
  const uint32_t tabelle = sizeof(HLPKOPF);
  if (!H.DATEI.lesen(tabelle, &H.THEMEN[1], themen * sizeof(HLPTHEMA)) ||
      !H.DATEI.lesen(tabelle + themen * uint32_t(sizeof(HLPTHEMA)), H.PUFFER.data(), baumbytes)) {
    H.THEMEN.clear();
    return HLP_LESEFEHLER;
  }
  BaumLeser l{H.PUFFER.data(), baumbytes};
  uint32_t frei = 2;
  // A leaf at the root would yield characters without reading a bit.
  if (!knoten_lesen(l, 1, frei) || H.BAUM[1].WLINKS == 0) {
    H.THEMEN.clear();
    return HLP_LESEFEHLER;
  }
  return HLP_OK;
}

bool I_DLGHILFETHEMA(std::string_view name) {
  if (name.empty() || name.size() > 255 || H.THEMEN.empty()) return false;
  const uint16_t crc = I_DLGHILFEBUILDCRC(name);
  for (size_t i = 1; i < H.THEMEN.size(); ++i) {
    const HLPTHEMA& t = H.THEMEN[i];
    if (t.CERSTES == uint8_t(name[0]) && t.BLAENGE == name.size() && t.WCRC == crc) {
      H.PTHEMA = &t;
      return true;
    }
  }
  return false;
}

HLPFEHLER I_DLGHILFETEXTLESEN() {
  const HLPTHEMA* t = H.PTHEMA;
  if (!t || t->LOFFSET < 0 || t->WBYTES > H.PUFFER.size() || t->BSTARTBIT < 1 ||
      t->BSTARTBIT > 8 || !H.DATEI.lesen(uint32_t(t->LOFFSET), H.PUFFER.data(), t->WBYTES)) {
    H.WENDE = 0;
    return HLP_LESEFEHLER;
  }
  H.WBYTE = 0;
  H.IBIT = t->BSTARTBIT - 1;
  H.WENDE = t->WBYTES;
  return HLP_OK;
}

bool I_DLGHILFEZEILE(PStr<255>& zeile, bool erste) {
  if (erste) H.WBUDGET = H.PTHEMA ? H.PTHEMA->WBYTES : 0;
  size_t n = 0;
  uint16_t k = 1;
  // A damaged topic may run out of bytes before its last line ends.
  while (H.WBYTE < H.WENDE) {
    if (H.WBUDGET > 0) --H.WBUDGET;
    const uint8_t byte = H.PUFFER[H.WBYTE];
    while (H.IBIT >= 0) {
      const int b = (byte >> H.IBIT) & 1;
      --H.IBIT;
      k = b ? H.BAUM[k].WRECHTS : H.BAUM[k].WLINKS;
      if (H.BAUM[k].WLINKS != 0) continue;
      const uint8_t c = H.BAUM[k].CZEICHEN;
      k = 1;
      if (c == 13) {
        if (H.IBIT < 0) {
          ++H.WBYTE;
          H.IBIT = 7;
        }
        zeile.set_length(n);
        return H.WBUDGET > 0;
      }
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
    auto ziffer = [&](size_t i) { return i <= zeile.size() ? zeile[i] : uint8_t('0'); };
    const char c = char(hex2byte(ziffer(q + 2), ziffer(q + 3)));
    zeile.erase(q, 4);
    zeile.insert(std::string_view(&c, 1), q);
  }
  const std::string blanks(std::min<uint16_t>(tabweite, 80), ' ');
  while (size_t p = zeile.pos("\t")) {
    zeile.erase(p, 1);
    zeile.insert(blanks, p);
  }
}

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
  a.AWSEITENSTART[a.WSEITE + 1] = a.WZEILEN;
  a.WSEITE = 1;
}

const HLPANZEIGE& I_DLGHILFEANZEIGE() { return H.ANZ; }

HLPFEHLER I_DLGINDEXKONVERTIEREN() {
  index_freigeben();
  HilfeDatei f;
  if (!f.oeffnen(H.STRIDXPFAD)) return HLP_INDEX_OEFFNEN;
  uint32_t groesse = 0;
  if (!f.groesse(groesse)) return HLP_INDEX_LESEN;
  try {
    H.INDEX.assign(groesse, 0);
  } catch (const std::bad_alloc&) {
    return HLP_KEIN_SPEICHER;
  }
  if (!f.lesen(0, H.INDEX.data(), groesse)) {
    index_freigeben();
    return HLP_INDEX_LESEN;
  }
  f.schliessen();
  // The count is at least 1; a file too short to hold it has no line either.
  const uint32_t n = groesse >= 2 ? uint32_t(H.INDEX[0] | H.INDEX[1] << 8) : 0;
  if (n == 0) {
    index_freigeben();
    return HLP_INDEX_KEIN_CR;
  }
  try {
    H.INDEXREF.assign(2 * n, 0);
  } catch (const std::bad_alloc&) {
    index_freigeben();
    return HLP_KEIN_SPEICHER;
  }
  uint32_t r = 1, laenge = 0;
  for (uint32_t i = 0; i < 2 * n; ++i) {
    H.INDEXREF[i] = r;
    uint32_t d = 1;
    while (d <= 255 && r + d < groesse && H.INDEX[r + d] != 13) ++d;
    if (d > 255 || r + d >= groesse) {
      index_freigeben();
      return HLP_INDEX_KEIN_CR;
    }
    laenge = d - 1;
    H.INDEX[r] = uint8_t(laenge);
    if (i + 1 < 2 * n) r += laenge + 2;
  }
  if (r + laenge + 3 != groesse) {
    index_freigeben();
    return HLP_INDEX_ENDE;
  }
  return HLP_OK;
}

uint16_t I_DLGINDEXANZAHL() { return uint16_t(H.INDEXREF.size() / 2); }

std::string_view I_DLGINDEXZEILE(uint16_t i) {
  if (i >= H.INDEXREF.size()) return {};
  const uint32_t r = H.INDEXREF[i];
  return {reinterpret_cast<const char*>(&H.INDEX[r + 1]), H.INDEX[r]};
}

void I_DLGINDEXFREIGEBEN() { index_freigeben(); }
