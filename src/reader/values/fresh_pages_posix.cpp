/*
 * Asks Linux to fault in a block's whole pages in one call, and frees a malloc block marked for
 * huge pages so later allocations reuse it.
 */
#include "reader/values/fresh_pages.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace zarn::reader {

void makePagesNow(const void* begin, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096, kWorthIt = 16 * kPage;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    // from rounds begin up to a page and to rounds the end down, so only whole pages inside the
    // block are populated, and only when there are at least sixteen.
    const std::uintptr_t from = (at + kPage - 1) & ~(kPage - 1), to = (at + bytes) & ~(kPage - 1);
    if (to >= from + kWorthIt)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void growHeapInHugePages(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) return;
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1), to = (at + bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block); // back to the heap's top, for the blocks to come
}

} // namespace zarn::reader
