#include "reader/values/fresh_pages.h"

// Windows makes pages as they are touched, and its large pages need a
// privilege that players' accounts do not hold.
namespace zarn::reader {

void makePagesNow(const void* /*begin*/, std::size_t /*bytes*/) {}

void growHeapInHugePages(std::size_t /*bytes*/) {}

} // namespace zarn::reader
