#pragma once

#include <cstdint>

namespace bench_support {

// Every heap allocation since the program started. Every way a benchmark program reaches the
// heap is counted: each form of operator new (aligned and nothrow included), the C allocator
// (malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc, pvalloc); Bullet's
// blocks reach the heap through the engine's pool, by aligned_alloc. Each allocation is counted once, by the
// first of these it went through.
std::uint64_t AllocationCount();

}  // namespace bench_support
