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
    // Padding would be compared too, and no trait can see it: T must be made of 32-bit values only.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0 &&
                      alignof(T) == alignof(std::uint32_t),
                  "compared as whole 32-bit words: T must hold floats or 32-bit integers alone");
    using Words = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
    return std::bit_cast<Words>(a) == std::bit_cast<Words>(b);
}

}  // namespace engine
