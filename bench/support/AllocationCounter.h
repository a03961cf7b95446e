#pragma once

#include <cstdint>

namespace bench_support {

// Heap allocations made through operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace bench_support
