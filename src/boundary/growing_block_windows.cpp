#include "boundary/growing_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Windows: the C runtime's heap for every size. Huge pages there need a
// privilege that players' accounts do not hold.
namespace zarn::data::block_memory {

Memory regrow(Memory old, std::size_t /*used*/, std::size_t wanted) {
    void* moved = std::realloc(old.data, wanted);
    if (!moved) throw std::bad_alloc();
    return {moved, wanted, false};
}

void release(Memory memory) {
    std::free(memory.data);
}

} // namespace zarn::data::block_memory
