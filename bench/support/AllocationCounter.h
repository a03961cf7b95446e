#pragma once

#include <cstdint>

namespace bench_support {

// Heap allocations since the program started, by the way they were asked for. Every way a
// benchmark program reaches the heap is counted: each form of operator new (aligned and nothrow
// included), the C allocator (malloc, calloc, realloc, the aligned forms), and Bullet's own
// allocator. Each allocation is counted once, under the first of these it went through.
struct Allocations {
    std::uint64_t operatorNew = 0;
    std::uint64_t malloc = 0;  // malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc
    std::uint64_t bullet = 0;  // btAlignedAlloc and the aligned new of Bullet's own classes

    std::uint64_t total() const { return operatorNew + malloc + bullet; }
    Allocations operator-(const Allocations& earlier) const {
        return {operatorNew - earlier.operatorNew, malloc - earlier.malloc, bullet - earlier.bullet};
    }
};

Allocations AllocationsSoFar();

// Every heap allocation so far.
inline std::uint64_t AllocationCount() {
    return AllocationsSoFar().total();
}

}  // namespace bench_support
