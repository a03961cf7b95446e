/*
 * Pins down the random generator: the sequence follows from the seed alone, integer ranges leave
 * out their maximum, and float ranges include both ends. Most tests seed their own instance, so
 * the statistical checks draw the same numbers on each run and cannot fail by chance. The last
 * test covers the shared instance, which a scope object replaces for its lifetime.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace engine {
namespace {

// Advances the generator it is given, so a second call on the same instance continues the sequence
// rather than repeating it.
std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextUInt());
    return values;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(1234);
    Random b(1234);
    EXPECT_EQ(Draw(a, 100), Draw(b, 100));

    Random c(1235);
    Random d(1234);
    EXPECT_NE(Draw(c, 100), Draw(d, 100));

    // Re-seeding restarts the sequence.
    Random e(99);
    const auto first = Draw(e, 10);
    e.InitState(99);
    EXPECT_EQ(Draw(e, 10), first);
}

TEST(RandomTest, SequenceIsFixedAcrossMachinesAndBuilds) {
    // Recorded runs replay only while these stay the same.
    Random random(42);
    EXPECT_EQ(Draw(random, 4),
              (std::vector<std::uint32_t>{0xC2F57BD6u, 0x6B07C4A9u, 0x72B7B29Bu, 0x44215383u}));
    Random ranges(2024);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(ranges.Range(0, 100));
    EXPECT_EQ(drawn, (std::vector<int>{57, 31, 90, 87, 70, 11, 32, 88}));
}

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    // The maximum is exclusive: {0, 1} can give only 0, and {-3, 3} gives the six values -3 to 2.
    // The last two cases sit at the ends of int, where careless arithmetic would overflow.
    const Case cases[] = {{0, 1}, {0, 5}, {-3, 3}, {10, 12}, {INT_MIN, INT_MIN + 4}, {INT_MAX - 4, INT_MAX}};
    Random random(7);
    for (const Case& c : cases) {
        // One slot per possible value, indexed by value - min, so -3 in {-3, 3} lands in slot 0.
        // The subtraction is done in long long so that a wide case could not overflow int.
        std::vector<int> seen(static_cast<std::size_t>(static_cast<long long>(c.max) - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            ++seen[static_cast<std::size_t>(static_cast<long long>(value) - c.min)];
        }
        for (int count : seen) EXPECT_GT(count, 0) << c.min << ".." << c.max;
    }
}

// The width here is 2^32 - 1, which does not fit in an int.
TEST(RandomTest, IntRangeOfFullWidthStaysInBounds) {
    Random random(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, EmptyIntRangeReturnsTheMinimum) {
    Random random(5);
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(9, 2), 9);
}

TEST(RandomTest, IntRangeIsRoughlyUniform) {
    Random random(11);
    std::array<int, 6> counts{};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, 6))];
    // Each of the six values is expected 10000 times, give or take 1000.
    for (int count : counts) EXPECT_NEAR(count, draws / 6, draws / 60);
}

TEST(RandomTest, FloatValuesStayInTheirClosedRange) {
    Random random(13);
    // Started at the opposite ends so that the first draw replaces both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        const float r = random.Range(1.0f, 10.0f);
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 10.0f);

        // Reversed bounds are accepted for floats, whereas an int range with max below min returns
        // min.
        const float reversed = random.Range(5.0f, -5.0f);
        ASSERT_GE(reversed, -5.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SharedIsTheScopedInstanceWhileOneIsSet) {
    Random& processWide = Random::Shared();
    Random mine(1);
    {
        Random::ScopedShared scope(mine);
        EXPECT_EQ(&Random::Shared(), &mine);
        // Scopes nest: ending the inner one brings back `mine`, not the process-wide instance.
        Random inner(2);
        {
            Random::ScopedShared nested(inner);
            EXPECT_EQ(&Random::Shared(), &inner);
        }
        EXPECT_EQ(&Random::Shared(), &mine);
    }
    EXPECT_EQ(&Random::Shared(), &processWide);
}

}  // namespace
}  // namespace engine
