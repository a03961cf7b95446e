/*
 * Replaces the C allocator and the global operator new and delete, adds each allocation request to
 * one atomic counter and passes it to glibc's internal functions. The replacements call those
 * internal names directly rather than the public ones, so a request that enters through operator
 * new is not counted again in malloc. Releases are not counted: the total is requests made, not
 * blocks alive, and a caller measures a stretch of code by subtracting two readings.
 */
#include "bench/support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator, under the names it keeps beside the public ones. The counting forms
// below replace the public ones for the whole program (shared libraries included) and forward here.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);
}

namespace {

// Constant-initialised, so it is ready even for allocations made before dynamic initialisation has
// run.
std::atomic<std::uint64_t> allocationCount{0};

void Count() {
    // Relaxed order is enough because only the total matters and no other data is published
    // through it. This runs inside malloc, so it must not allocate.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
}

void* NewOrThrow(std::size_t size) {
    Count();
    // A request for 0 bytes asks for 1, because operator new must return a non-null pointer on
    // success while malloc(0) is allowed to return null.
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment) {
    Count();
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* NewOrNull(std::size_t size) noexcept {
    Count();
    // Failure comes back as null, as the nothrow forms require.
    return __libc_malloc(size ? size : 1);
}

void* AlignedNewOrNull(std::size_t size, std::align_val_t alignment) noexcept {
    Count();
    return __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1);
}

}  // namespace

namespace bench_support {

std::uint64_t AllocationCount() {
    return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace bench_support

extern "C" {

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    // Counted on each call, even when the block is resized in place.
    Count();
    return __libc_realloc(p, size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // A power of two has a single bit set, so 16 & 15 is 0 and passes, while 24 & 23 is 16 and is
    // refused. Zero already fails the size test. Refused calls are not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    // The error is the return value, and the caller's pointer is left as it was.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* valloc(std::size_t size) noexcept {
    Count();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    Count();
    return __libc_pvalloc(size);
}

}  // extern "C"

void* operator new(std::size_t size) {
    return NewOrThrow(size);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NewOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NewOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedNewOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AlignedNewOrNull(size, alignment);
}

// Every form of delete ends in the same call, because glibc releases blocks from its malloc and
// its memalign alike; the size and alignment arguments are not needed. Null is accepted and does
// nothing.
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
