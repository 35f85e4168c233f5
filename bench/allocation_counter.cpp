// A replaced allocator that counts the heap allocations of each thread.  Every allocation of the
// process, the formatter's and the platform libraries' included, goes through these definitions:
// the executable's symbols come first in the dynamic linker's search, and operator new of the
// C++ library calls malloc.  The blocks themselves come from the C library's allocator.
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "bench_support.h"

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

// Initial-exec TLS of the executable: no allocation and no call to reach it, so it is safe to
// use inside malloc itself.
thread_local uint64_t tAllocations = 0;

}  // namespace

extern "C" {

void *malloc(size_t size) {
    ++tAllocations;
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
    ++tAllocations;
    return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size) {
    ++tAllocations;
    return __libc_realloc(block, size);
}

void *memalign(size_t alignment, size_t size) {
    ++tAllocations;
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void **result, size_t alignment, size_t size) {
    void *block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void free(void *block) { __libc_free(block); }

}  // extern "C"

uint64_t qvbench::threadAllocations() { return tAllocations; }
