#pragma once
// The process's heap in huge pages.
//
// Each first touch of a fresh 4 KiB page costs a fault, and on a virtual
// machine a fault is dear (about 10 µs here): a list of 100,000 rows opened in
// a fresh process touched some 5,000 pages (the result's cells, the view's
// items, SQLite's page cache) and spent more time in faults than SQLite took
// to read the rows. Given huge pages, the same memory is a few dozen faults.
//
// useForHeap() asks for that once, first thing in main(): it extends the heap
// by an address range (no memory is taken until it is written), advises that
// range to be backed by huge pages where the system grants them on request,
// and keeps malloc from giving it back or from placing blocks below 32 MiB
// in mappings of their own. Memory the process frees stays with it for
// reuse, as glibc already does once a process has used large blocks.
#include <cstddef>

namespace HugePages {

// Does nothing under a sanitizer's allocator, off glibc, where the system
// never gives huge pages, or with KG_NO_HUGE_PAGES set (to compare).
void useForHeap();

// Whether useForHeap() advised a range.
bool heapAdvised();

// Advises the whole huge pages (2 MiB) within the `size` bytes at `begin` to
// be backed by huge pages; false when there are none or the system refuses.
bool advise(void* begin, std::size_t size);

} // namespace HugePages
