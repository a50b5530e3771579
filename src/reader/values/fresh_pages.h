#pragma once
// Fresh memory is costly where each page is a fault of its own the first
// time it is touched (and dearer still on a virtual machine that shadows
// the page tables): the reader's large blocks get their pages in one call,
// and its heap is made of huge pages where the system has them (Linux:
// fresh_pages_posix.cpp; elsewhere both do nothing).

#include <cstddef>

namespace zarn::reader {

// The whole pages within the bytes from begin, made now; when the system
// cannot, they come as they are touched.
void makePagesNow(const void* begin, std::size_t bytes);

// Room for some bytes more at the top of malloc's heap, asked to be made of
// huge pages (a fault for every two megabytes rather than every four
// kilobytes). Only for a process whose malloc takes even large blocks from
// its heap and keeps what is freed there (see zarn-dbread's mallopt calls);
// elsewhere it changes nothing.
void growHeapInHugePages(std::size_t bytes);

} // namespace zarn::reader
