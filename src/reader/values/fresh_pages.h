#pragma once
// Fresh memory is costly where each page is a fault of its own the first
// time it is touched (and dearer still on a virtual machine that shadows
// the page tables): the reader's large blocks get their pages in one call,
// and its heap is made of huge pages where the system has them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace zarn::reader {

// The whole pages within the bytes from begin, made now; when the system
// cannot, they come as they are touched.
inline void makePagesNow(const void* begin, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096, kWorthIt = 16 * kPage;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t from = (at + kPage - 1) & ~(kPage - 1), to = (at + bytes) & ~(kPage - 1);
    if (to >= from + kWorthIt)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// Room for some bytes more at the top of malloc's heap, asked to be made of
// huge pages (a fault for every two megabytes rather than every four
// kilobytes). Only for a process whose malloc takes even large blocks from
// its heap and keeps what is freed there (see zarn-dbread's mallopt calls);
// elsewhere it changes nothing.
inline void growHeapInHugePages(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) return;
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1), to = (at + bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block); // back to the heap's top, for the blocks to come
}

} // namespace zarn::reader
