// Appends the delivered options block to an executable, unless it already
// ends with one.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/saaopt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: optblock EXECUTABLE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "optblock: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // A file shorter than the block cannot end with one, and the subtraction below would wrap
  // around.
  if (bytes.size() >= sizeof(OPTIONSBLOCK)) {
    OPTIONSBLOCK last;
    // Copied out, because the block may lie at any alignment in the file.
    std::memcpy(&last, bytes.data() + bytes.size() - sizeof last, sizeof last);
    // A valid block at the end means success with the file unchanged, so a second run adds
    // nothing.
    if (I_OPTGUELTIG(last)) return 0;
  }
  const OPTIONSBLOCK block = I_OPTSTANDARD();
  std::ofstream out(argv[1], std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(&block), sizeof block);
  out.close();
  // Checked after close, which writes out the buffer and can fail itself.
  if (!out) {
    std::fprintf(stderr, "optblock: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
