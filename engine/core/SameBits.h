#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace engine {

// Whether two plain values (floats and structs of them) hold the same bits. Unlike ==, a negative
// zero is not a zero, which matters where the two convert differently, and a NaN is its own copy.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0,
                  "compared as whole 32-bit words, with no padding between them");
    using Words = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
    return std::bit_cast<Words>(a) == std::bit_cast<Words>(b);
}

}  // namespace engine
