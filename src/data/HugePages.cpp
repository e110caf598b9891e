#include "HugePages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KG_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KG_OWN_ALLOCATOR 1
#endif
#endif

namespace HugePages {

namespace {

bool advised = false;

// "always [madvise] never": huge pages are given on request unless "never"
// is the one chosen.
bool systemGrantsOnRequest() {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f) return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return read && std::strstr(line, "[never]") == nullptr &&
           (std::strstr(line, "[madvise]") != nullptr || std::strstr(line, "[always]") != nullptr);
}

} // namespace

void useForHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(KG_OWN_ALLOCATOR)
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("KG_NO_HUGE_PAGES") || !systemGrantsOnRequest()) return;

    constexpr std::size_t range = std::size_t(256) << 20;
    // Free memory at the heap's top is kept up to twice the range's size:
    // giving it back would shrink the advised range, and what grows again
    // later is plain pages.
    mallopt(M_TRIM_THRESHOLD, int(2 * range));
    // The range is made as one block of the heap proper (never a mapping of
    // its own), then freed: the heap's top now reaches past it.
    mallopt(M_MMAP_MAX, 0);
    char* const before = static_cast<char*>(sbrk(0));
    void* volatile block = std::malloc(range);
    std::free(block);
    char* const after = static_cast<char*>(sbrk(0));
    mallopt(M_MMAP_MAX, 65536); // glibc's default
    // Blocks up to 32 MiB (glibc's own largest threshold) come from the
    // heap; larger ones too while its free top holds them, else they are
    // mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (before == reinterpret_cast<char*>(-1) || after == reinterpret_cast<char*>(-1) || after <= before) return;
    advised = advise(before, std::size_t(after - before));
#endif
}

bool advise(void* begin, std::size_t size) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + huge - 1) / huge * huge;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + size) / huge * huge;
    return end > first && ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    (void)begin;
    (void)size;
    return false;
#endif
}

bool heapAdvised() {
    return advised;
}

} // namespace HugePages
