// The program's heap as the run-time keeps it: blocks requested and returned
// with their size.  The heap may be given a limit, as a DOS machine has one;
// a request beyond it is refused instead of being met.
#pragma once
#include <cstddef>
#include <limits>

namespace plat {

inline constexpr std::size_t kNoHeapLimit = std::numeric_limits<std::size_t>::max();

// A zero-filled block of size bytes; nullptr when the request cannot be met.
void* heap_get(std::size_t size);
// Returns a block of heap_get; nullptr is ignored.
void heap_free(void* p);
// Size of a live block of heap_get, 0 for any other pointer.
std::size_t heap_block_size(const void* p);
// Bytes in live blocks.
std::size_t heap_in_use();
// At most this many bytes in live blocks (kNoHeapLimit: as much as the host gives).
void heap_set_limit(std::size_t bytes);

}  // namespace plat
