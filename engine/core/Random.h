#pragma once

#include <cstdint>

namespace engine {

// A small seedable generator (PCG32: 64-bit state, 32-bit output). The same seed gives the same
// sequence on every machine and build, so tests can pass an instance in and replay it.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { InitState(seed); }

    void InitState(std::uint64_t seed);

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between min and maxInclusive, both included (either order).
    float Range(float min, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float Value();
    std::uint32_t NextUInt();

    // The generator game code draws from: the one made current by a ScopedShared (the running
    // engine's platform sets its own), otherwise a process-wide one seeded unpredictably.
    static Random& Shared();

    class ScopedShared {
    public:
        explicit ScopedShared(Random& random);
        ~ScopedShared();
        ScopedShared(const ScopedShared&) = delete;
        ScopedShared& operator=(const ScopedShared&) = delete;

    private:
        Random* previous_;
    };

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace engine
