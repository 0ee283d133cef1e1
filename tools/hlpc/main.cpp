// hlpc: compiles help source files into the help database and its index.
//   hlpc [-t tab width] -o database.hlp -i index.idx source...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "hlpc.h"

namespace {

// Returns the exit code for a wrong call, so that main can return it directly; failures while
// working give 1.
int usage() {
  std::cerr << "Aufruf: hlpc [-t Tabweite] -o datei.hlp -i datei.idx quelle...\n";
  return 2;
}

// The whole file; an empty one is read as well.
bool read_file(const std::string& path, std::string& text) {
  // Appends to text, so the caller passes an empty string. Binary mode keeps line ends as they are
  // for the parser.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked before fclose.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool write_file(const std::string& path, const std::string& bytes) {
  // The bytes go to a side file first, so a failed write leaves the old file untouched. The inner
  // block closes the stream before the rename.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(bytes.data(), std::streamsize(bytes.size())) || !f.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string hlp, idx;
  long tab = 8;
  std::vector<hlpc::Source> sources;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option without a value fails this test and ends in usage through the next branch.
    if ((a == "-o" || a == "-i" || a == "-t") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "-o") hlp = v;
      else if (a == "-i") idx = v;
      else {
        char* end = nullptr;
        tab = std::strtol(v.c_str(), &end, 10);
        // Text after the number is refused, and the range makes the later cast to uint16_t
        // lossless.
        if (*end || tab < 0 || tab > 80) return usage();
      }
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      std::string text;
      if (!read_file(a, text)) {
        std::cerr << a << ": kann nicht gelesen werden\n";
        return 1;
      }
      sources.push_back({a, std::move(text)});
    }
  }
  if (hlp.empty() || idx.empty() || sources.empty()) return usage();
  hlpc::Output out;
  std::string error;
  const bool ok = hlpc::compile(sources, uint16_t(tab), out, error);
  // Printed before the result is looked at, so warnings found ahead of an error are shown too.
  for (const std::string& w : out.warnings) std::cerr << w << "\n";
  if (!ok) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!write_file(hlp, out.hlp) || !write_file(idx, out.idx)) {
    std::cerr << "hlpc: " << hlp << " oder " << idx << " kann nicht geschrieben werden\n";
    return 1;
  }
  return 0;
}
