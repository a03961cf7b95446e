/*
 * Checks that SameBits compares the stored bits of two values. Ordinary float comparison would
 * give the opposite answer for the last two cases, since 0 equals -0 and NaN never equals itself.
 */
#include "engine/core/SameBits.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Vector3.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BitsCase {
    const char* name;
    engine::Vector3 a, b;
    bool same;
};

TEST(SameBitsTest, ToldApartByBitsNotByValue) {
    const BitsCase cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, true},
        {"the last word differs", {1, 2, 3}, {1, 2, 3.5f}, false},
        {"a negative zero", {0, 0, 0}, {0, -0.0f, 0}, false},
        {"the same NaN", {kNaN, 0, 0}, {kNaN, 0, 0}, true},
    };
    for (const BitsCase& c : cases) EXPECT_EQ(engine::SameBits(c.a, c.b), c.same) << c.name;
}

}  // namespace
