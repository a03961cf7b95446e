/*
 * Produces repeatable pseudo-random numbers from a seed and picks the generator that shared
 * callers draw from. Both Range() overloads and Value() draw through NextUInt(), so each call
 * advances the same state and the order of calls decides the results. Shared() follows
 * sharedOverride, which ScopedShared sets and then restores.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t StreamIncrement = 1442695040888963407ULL;

Random* sharedOverride = nullptr;

std::uint64_t UnpredictableSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through all 2^64 values before repeating.
    increment_ = StreamIncrement | 1u;
    // This step moves the state off zero before the seed is added; the next one mixes the seed in
    // through the multiplier.
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * Multiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, which is undefined, into 0 when rotation is 0.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits avoids int overflow: the widest range spans 4294967295, which still
    // fits 32 unsigned bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: unbiased without a division on the common path.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span, the count of surplus draws to reject: for span 6 it is 4, so a
        // low half of 0 to 3 is drawn again.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32));
}

float Random::Range(float min, float maxInclusive) {
    const float value = min + (maxInclusive - min) * Value();
    // Rounding may step one unit past an end; the range promises both ends are the limits.
    return min <= maxInclusive ? std::clamp(value, min, maxInclusive) : std::clamp(value, maxInclusive, min);
}

float Random::Value() {
    // 24 bits fit a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

Random& Random::Shared() {
    if (sharedOverride) return *sharedOverride;
    static Random processWide(UnpredictableSeed());
    return processWide;
}

Random::ScopedShared::ScopedShared(Random& random) : previous_(sharedOverride) {
    // Only the address is kept, so the generator must outlive this scope, and scopes must end in
    // reverse order.
    sharedOverride = &random;
}

Random::ScopedShared::~ScopedShared() {
    sharedOverride = previous_;
}

}  // namespace engine
