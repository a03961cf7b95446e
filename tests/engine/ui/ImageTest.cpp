/*
 * Checks that an image's fill amount starts at 1 and is clamped: 1.5 reads back as 1 and -0.5 as
 * 0.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(ImageTest, FillAmountIsKeptWithinRange) {
    testing_support::TestWorld world;
    auto& bar = engine::GameObject::Create("Bar").AddComponent<engine::Image>();
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
    for (auto [set, read] : {std::pair{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}}) {
        bar.SetFillAmount(set);
        EXPECT_FLOAT_EQ(bar.fillAmount(), read) << set;
    }
}

}  // namespace
