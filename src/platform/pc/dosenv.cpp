/*
 * Builds the DOS memory picture a program starts in and serves the calls that read or change it.
 * build_dos_memory lays a chain of memory control blocks over conventional memory: the
 * environment, the program's own block with its prefix, then the free rest. It must run before the
 * environment, transfer and allocation calls, which find their way through PREFIXSEG or the chain.
 * They read the emulated bytes afresh on each call, so changes the program makes there are seen.
 * Date and time come straight from the host backend.
 */
#include "platform/pc/dosenv.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc/country.h"
#include "platform/pc/dosfs.h"

namespace plat {

uint16_t PREFIXSEG = 0;

namespace {

// The memory the program finds: its environment above the DOS kernel, then
// its own block of a fixed size, then the free rest of conventional memory.
constexpr uint16_t kFirstMcb = 0x0200;
constexpr uint16_t kProgramParagraphs = 0x3400;  // 208 KB: code, data, stack and heap
constexpr uint32_t kMaxEnvironment = 32768;

// There are 64 paragraphs to a KiB, so 640 KiB gives 0xA000, which is also the cap because display
// memory lies above.
uint16_t top_of_memory() { return uint16_t(std::min<uint32_t>(machine().conventional_kb * 64u, 0xA000)); }

// The header takes one paragraph: kind at 0, owner at 1, size at 3. The size leaves the header
// out, so the next one lies at seg + size + 1. Owner 0 means free, and kind 'Z' marks the last
// block.
void write_mcb(uint16_t seg, char kind, uint16_t owner, uint16_t size) {
  uint32_t a = lin(seg, 0);
  pokeb(a, uint8_t(kind));
  pokew(a + 1, owner);
  pokew(a + 3, size);
}
char mcb_kind(uint16_t seg) { return char(peekb(lin(seg, 0))); }
uint16_t mcb_owner(uint16_t seg) { return peekw(lin(seg, 1)); }
uint16_t mcb_size(uint16_t seg) { return peekw(lin(seg, 3)); }

// Walks the chain; false when it is damaged.
template <class F>
bool walk_chain(F&& f) {
  // Kept in 32 bits so that a huge size in a damaged header runs past 0xA000 and is caught instead
  // of wrapping round. True also means that f stopped the walk, so callers keep their own note of
  // what was found.
  uint32_t seg = kFirstMcb;
  for (int guard = 0; guard < 4096; ++guard) {
    char k = mcb_kind(uint16_t(seg));
    if (k != 'M' && k != 'Z') return false;
    if (f(uint16_t(seg))) return true;
    if (k == 'Z') return true;
    seg += mcb_size(uint16_t(seg)) + 1u;
    if (seg >= 0xA000) return false;
  }
  return false;
}

// Free neighbours become one block, as DOS merges them when it looks.
void merge_free_after(uint16_t seg) {
  // The caller answers for seg itself; only the following blocks are tested for being free. The
  // swallowed header becomes usable too: 10 and 20 paragraphs make 31. Taking over the neighbour's
  // kind keeps the end mark when the last block is absorbed.
  while (mcb_kind(seg) == 'M') {
    uint16_t next = uint16_t(seg + mcb_size(seg) + 1);
    if (mcb_owner(next) != 0 || (mcb_kind(next) != 'M' && mcb_kind(next) != 'Z')) return;
    write_mcb(seg, mcb_kind(next), mcb_owner(seg), uint16_t(mcb_size(seg) + mcb_size(next) + 1));
  }
}

bool valid_block(uint16_t seg) {
  bool found = false;
  // A block is known by its data segment, one paragraph above its header.
  bool ok = walk_chain([&](uint16_t m) { return found = (m == uint16_t(seg - 1)); });
  return ok && found;
}

void split(uint16_t mcb, uint16_t paragraphs) {
  uint16_t size = mcb_size(mcb);
  if (paragraphs >= size) return;
  char kind = mcb_kind(mcb);
  // Cutting 31 paragraphs at 10 puts a new header at mcb + 11 with 20 behind it. Cutting one short
  // of the full size leaves a free block of size 0, a bare header.
  uint16_t rest = uint16_t(mcb + paragraphs + 1);
  write_mcb(rest, kind, 0, uint16_t(size - paragraphs - 1));
  write_mcb(mcb, 'M', mcb_owner(mcb), paragraphs);
}

// The environment block as the program sees it: segment and a safe length.
uint32_t env_base() { return lin(peekw(lin(PREFIXSEG, 0x2C)), 0); }
uint32_t env_limit() {
  // The size comes from the control block in front of the environment. If no valid header is
  // there, the general maximum bounds the reading instead.
  uint16_t seg = peekw(lin(PREFIXSEG, 0x2C));
  char k = char(peekb(lin(uint16_t(seg - 1), 0)));
  uint32_t n = (k == 'M' || k == 'Z') ? uint32_t(peekw(lin(uint16_t(seg - 1), 3))) * 16 : kMaxEnvironment;
  return std::min(n, kMaxEnvironment);
}

// The strings of the block, each cut at 255 characters, never read past it.
std::vector<std::string> env_strings() {
  std::vector<std::string> out;
  uint32_t base = env_base(), limit = env_limit(), i = 0;
  while (i < limit) {
    std::string s;
    while (i < limit && peekb(base + i) != 0) {
      // A longer string is still walked to its NUL, so the next one starts in the right place.
      if (s.size() < 255) s += char(peekb(base + i));
      ++i;
    }
    if (s.empty()) break;
    out.push_back(std::move(s));
    ++i;  // the NUL
  }
  return out;
}


}  // namespace

void build_dos_memory(const DosStart& start) {
  std::string block;
  // The 3 bytes are the NUL that ends the list and the two-byte count before the program path; the
  // path and its own NUL are added to them.
  auto fits = [&](std::size_t extra) { return block.size() + extra + 3 + start.program_path.size() + 1 <= kMaxEnvironment; };
  for (const auto& v : start.environment) {
    if (!fits(v.size() + 1)) continue;  // one that does not fit leaves room for the rest
    block += v;
    block += '\0';
  }
  // An empty environment is two NULs.
  if (block.empty()) block += '\0';
  block += '\0';
  if (machine().dos_major >= 3) {
    block += '\x01';
    block += '\0';
    block += start.program_path;
    block += '\0';
  }
  // Rounded up: 100 bytes take 7 paragraphs, and the last 12 bytes are zeroed below. The program's
  // header then lies at 0x208 and its prefix at 0x209.
  uint16_t env_paragraphs = uint16_t((block.size() + 15) / 16);
  uint16_t env_seg = kFirstMcb + 1;
  PREFIXSEG = uint16_t(env_seg + env_paragraphs + 1);
  uint16_t top = top_of_memory();
  write_mcb(kFirstMcb, 'M', PREFIXSEG, env_paragraphs);
  for (uint32_t i = 0; i < uint32_t(env_paragraphs) * 16; ++i)
    pokeb(lin(env_seg, 0) + i, i < block.size() ? uint8_t(block[i]) : 0);
  write_mcb(uint16_t(PREFIXSEG - 1), 'M', PREFIXSEG, kProgramParagraphs);
  uint16_t free_mcb = uint16_t(PREFIXSEG + kProgramParagraphs);
  // One paragraph goes to the header, so the free block ends exactly at top.
  write_mcb(free_mcb, 'Z', 0, uint16_t(top - free_mcb - 1));

  // The program segment prefix.
  uint32_t psp = lin(PREFIXSEG, 0);
  for (uint32_t i = 0; i < 256; ++i) pokeb(psp + i, 0);
  // CD 20 is the instruction INT 20h, which ends a program that jumps to offset 0 of its prefix.
  pokeb(psp, 0xCD);
  pokeb(psp + 1, 0x20);
  pokew(psp + 2, top);
  pokew(psp + 0x2C, env_seg);
  std::string tail;
  for (const auto& a : start.arguments) tail += " " + a;
  // With 126 characters from offset 0x81 the closing carriage return falls on 0xFF, the last byte
  // of the prefix.
  if (tail.size() > 126) tail.resize(126);
  pokeb(psp + 0x80, uint8_t(tail.size()));
  for (std::size_t i = 0; i < tail.size(); ++i) pokeb(psp + 0x81 + uint32_t(i), uint8_t(tail[i]));
  pokeb(psp + 0x81 + uint32_t(tail.size()), 0x0D);
}

std::string dos_path_list(const std::string& host_list) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= host_list.size()) {
    std::size_t colon = host_list.find(':', pos);
    std::string dir = host_list.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    // Empty entries and directories without a DOS path are left out, so the result never holds an
    // empty entry.
    std::string dos = dir.empty() ? std::string() : dos_path_of_host(dir);
    if (!dos.empty()) {
      if (!out.empty()) out += ';';
      out += dos;
    }
    if (colon == std::string::npos) break;
    pos = colon + 1;
  }
  return out;
}

// The last 0x40 paragraphs, 1 KB, of the program's own block.
uint16_t transfer_segment() { return uint16_t(PREFIXSEG + kProgramParagraphs - 0x40); }

int16_t ENVCOUNT() { return int16_t(env_strings().size()); }

PStr<255> ENVSTR(int16_t index) {
  auto all = env_strings();
  if (index < 1 || std::size_t(index) > all.size()) return {};
  return PStr<255>(all[std::size_t(index) - 1]);
}

PStr<255> GETENV(std::string_view name) {
  std::string key;
  for (char c : name) key += char(dos_upcase(uint8_t(c)));
  // The equals sign makes the whole name count: PATH does not match PATHEXT=. Only the name asked
  // for is put in upper case, not the strings of the block.
  key += '=';
  for (const auto& s : env_strings())
    if (s.compare(0, key.size(), key) == 0) return PStr<255>(std::string_view(s).substr(key.size()));
  return {};
}

void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week) {
  LocalTime t = backend().local_time();
  year = uint16_t(t.year);
  month = uint16_t(t.month);
  day = uint16_t(t.day);
  day_of_week = uint16_t(t.day_of_week);
}

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  LocalTime t = backend().local_time();
  hour = uint16_t(t.hour);
  minute = uint16_t(t.minute);
  second = uint16_t(t.second);
  hundredths = uint16_t(t.hundredths);
}

int dos_allocate(uint16_t paragraphs, uint16_t& seg, uint16_t& largest) {
  largest = 0;
  uint16_t found = 0;
  // First fit: the walk stops at the first free block that is large enough, so after a success
  // largest covers only the free blocks met up to there.
  bool ok = walk_chain([&](uint16_t m) {
    if (mcb_owner(m) != 0) return false;
    merge_free_after(m);
    largest = std::max(largest, mcb_size(m));
    if (mcb_size(m) >= paragraphs) {
      found = m;
      return true;
    }
    return false;
  });
  if (!ok) return 7;
  if (!found) return 8;
  split(found, paragraphs);
  write_mcb(found, mcb_kind(found), PREFIXSEG, mcb_size(found));
  seg = uint16_t(found + 1);
  return 0;
}

int dos_free(uint16_t seg) {
  if (!valid_block(seg)) return 9;
  uint16_t m = uint16_t(seg - 1);
  // Only the owner is cleared; joining with free neighbours waits for a later allocation or
  // resize.
  write_mcb(m, mcb_kind(m), 0, mcb_size(m));
  return 0;
}

int dos_resize(uint16_t seg, uint16_t paragraphs, uint16_t& largest) {
  if (!valid_block(seg)) return 9;
  uint16_t m = uint16_t(seg - 1);
  uint16_t owner = mcb_owner(m), before = mcb_size(m);
  // The block and the free space right after it.
  write_mcb(m, mcb_kind(m), 0, mcb_size(m));
  // The block grows in place and never moves. With 100 paragraphs followed by 50 free ones it
  // becomes 151; a request for 120 leaves 30 free. A request for 200 fails with largest 151, and
  // the split at the old size restores 100 and 50.
  merge_free_after(m);
  write_mcb(m, mcb_kind(m), owner, mcb_size(m));
  largest = mcb_size(m);
  split(m, paragraphs > largest ? before : paragraphs);
  if (paragraphs > largest) return 8;
  return 0;
}

}  // namespace plat
