#pragma once
#include <cstddef>

namespace qn {

// Asks the kernel to back the pages inside [start, start + size) with memory
// ready for writing, in one call. Otherwise a fresh process takes a page fault
// for each page at its first write, which costs about twice as much. Where
// the kernel cannot (before Linux 5.14), nothing happens.
void prefault_for_writing(void* start, std::size_t size);

}  // namespace qn
