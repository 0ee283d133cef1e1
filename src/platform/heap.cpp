#include "platform/heap.h"

#include <cstdlib>
#include <new>
#include <unordered_map>

namespace plat {

namespace {
struct Heap {
  std::unordered_map<const void*, std::size_t> blocks;
  std::size_t in_use = 0;
  std::size_t limit = kNoHeapLimit;
};
Heap& heap() {
  static Heap h;
  return h;
}
}  // namespace

void* heap_get(std::size_t size) {
  Heap& h = heap();
  if (size > h.limit || h.in_use > h.limit - size) return nullptr;
  // A block of size 0 still needs an address of its own.
  void* p = std::calloc(size ? size : 1, 1);
  if (!p) return nullptr;
  try {
    h.blocks.emplace(p, size);
  } catch (const std::bad_alloc&) {
    std::free(p);
    return nullptr;
  }
  h.in_use += size;
  return p;
}

void heap_free(void* p) {
  if (!p) return;
  Heap& h = heap();
  auto it = h.blocks.find(p);
  if (it == h.blocks.end()) return;  // not ours: leave it alone rather than corrupt the heap
  h.in_use -= it->second;
  h.blocks.erase(it);
  std::free(p);
}

std::size_t heap_block_size(const void* p) {
  Heap& h = heap();
  auto it = h.blocks.find(p);
  return it == h.blocks.end() ? 0 : it->second;
}

std::size_t heap_in_use() { return heap().in_use; }

void heap_set_limit(std::size_t bytes) { heap().limit = bytes; }

}  // namespace plat
