/*
 * Runs directory searches that last over several calls. FINDFIRST resolves the folder, opens a
 * listing, takes its first match and stores the listing in a table under a number; FINDNEXT finds
 * it again by the number kept in the record's Fill bytes. Both copy the entry into the record and
 * report through DOSERROR. A search leaves the table when it runs out, when newer ones push it out
 * or when all are forgotten.
 */
#include "platform/pc/dossearch.h"

#include <cstring>
#include <map>

#include "platform/pc/dosfs.h"
#include "platform/pc/hostdrive.h"
#include "platform/pc/hostpath.h"

namespace plat {

using namespace dosview;

namespace {

std::map<uint32_t, Listing>& searches() {
  static std::map<uint32_t, Listing> s;
  return s;
}

uint32_t next_search_id = 1;

constexpr std::size_t kMaxSearches = 64;

void fill_record(SearchRec& s, const Found& f) {
  s.Attr = f.attr;
  s.Time = f.time;
  s.Size = f.size;
  s.Name.assign(f.name);
}

}  // namespace

void dosview::forget_searches() { searches().clear(); }

void FINDFIRST(std::string_view path, uint8_t attr, SearchRec& s) {
  std::memset(s.Fill, 0, sizeof s.Fill);
  std::size_t cut = path.find_last_of("\\/:");
  std::string_view dir = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
  std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string dirpath(dir);
  // The closing separator goes, since the walk refuses an empty component, but it stays after a
  // colon: "C:\" is the root, "C:" the drive's current directory.
  if (dirpath.size() > 1 && (dirpath.back() == '\\' || dirpath.back() == '/') &&
      dirpath[dirpath.size() - 2] != ':')
    dirpath.pop_back();
  Resolved r = resolve_path(dirpath.empty() ? std::string_view(".") : std::string_view(dirpath));
  if (r.error || !r.exists || !is_dir(r.host)) {
    DOSERROR = r.error == doserr::kAccessDenied ? doserr::kAccessDenied : doserr::kPathNotFound;
    return;
  }
  // The pattern is a full path as well, held to the same limit.
  if (r.dos.size() + (r.dos.back() == '\\' ? 0 : 1) + pattern.size() > kMaxPath) {
    DOSERROR = doserr::kPathNotFound;
    return;
  }
  Listing search;
  if (int e = open_listing(r, pattern, attr, search)) {
    DOSERROR = int16_t(e);
    return;
  }
  Found f;
  // Fetched before the search is stored, so a search without a match takes no number and no place
  // in the table.
  if (!next_found(search, f)) {
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  uint32_t id = next_search_id++;
  if (next_search_id == 0) next_search_id = 1;
  s.Fill[0] = 'Z';
  std::memcpy(s.Fill + 1, &id, sizeof id);
  fill_record(s, f);
  auto& all = searches();
  // The map is ordered by number, so the trimming below takes the lowest ones first.
  all[id] = std::move(search);
  while (all.size() > kMaxSearches) all.erase(all.begin());
  DOSERROR = 0;
}

void FINDNEXT(SearchRec& s) {
  uint32_t id;
  std::memcpy(&id, s.Fill + 1, sizeof id);
  auto it = searches().find(id);
  Found f;
  if (s.Fill[0] != 'Z' || it == searches().end() || !next_found(it->second, f)) {
    if (it != searches().end()) searches().erase(it);
    DOSERROR = doserr::kNoMoreFiles;
    return;
  }
  fill_record(s, f);
  DOSERROR = 0;
}

}  // namespace plat
