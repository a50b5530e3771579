#include "boundary/growing_block.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace zarn::data::block_memory {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block stays with malloc: a small list's rows never cost a
// whole huge page.
constexpr std::size_t kMapFrom = std::size_t{256} << 10;

// A mapping of `bytes` (a multiple of kHugePage) starting on a huge page
// boundary, so that every 2 MiB of it can be one huge page.
void* mapAligned(std::size_t bytes) {
    void* raw = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + kHugePage - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* data = reinterpret_cast<void*>(aligned);
    // Only a request: without huge pages the mapping works as any other.
    ::madvise(data, bytes, MADV_HUGEPAGE);
    return data;
}

} // namespace

Memory regrow(Memory old, std::size_t used, std::size_t wanted) {
    if (!old.mapped && wanted < kMapFrom) {
        void* moved = std::realloc(old.data, wanted);
        if (!moved) throw std::bad_alloc();
        return {moved, wanted, false};
    }
    const std::size_t bytes = (wanted + kHugePage - 1) / kHugePage * kHugePage;
    void* data = mapAligned(bytes);
    if (!data) throw std::bad_alloc();
    if (used > 0) std::memcpy(data, old.data, used);
    release(old);
    return {data, bytes, true};
}

void release(Memory memory) {
    if (memory.mapped)
        ::munmap(memory.data, memory.bytes);
    else
        std::free(memory.data);
}

} // namespace zarn::data::block_memory
