/*
 * Checks the text that TravelLabel writes and the comparison that tells whether two distances read
 * the same at two decimals. SameTwoDecimals is held to a table and then to sweeps of close floats,
 * with Format::Fixed as the judge. The last test sends a run of numbers through one TravelLabel
 * and one label, so each step starts from what the step before left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/gameplay/TravelLabel.h"
#include "tests/support/TestWorld.h"

namespace {

using game::TravelLabel;

// Formats both numbers afresh and remembers nothing between calls, so it can judge a label that
// might skip a write. For example, 3.5 and 5 give "3.50 / 5.00KM".
std::string Expected(float live, float target) {
    return engine::Format::Fixed(live, 2) + " / " + engine::Format::Fixed(target, 2) + "KM";
}

}  // namespace

TEST(TravelLabel, SameTwoDecimalsOnlyWhereBothCertainlyReadAlike) {
    struct Case {
        float a;
        float b;
        bool same;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // False means "not certain", not "different": -1 with -1 and 2e7 with 2e7 would print alike
    // and are still expected to be false. True is the strict answer, so 3.504 and 3.506, which
    // round to 3.50 and 3.51, must not get it.
    const Case cases[] = {
        {3.5f, 3.5f, true},         {3.501f, 3.504f, true}, {3.504f, 3.506f, false}, {1.994f, 1.996f, false},
        {2.0041f, 2.00495f, false},  // 2.00495 is too near the boundary to be sure
        {2.0041f, 2.0045f, true},   {0, 0, true},           {-0.0f, 0, false},       {-1, -1, false},
        {nan, nan, false},          {inf, inf, false},      {2e7f, 2e7f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TravelLabel::SameTwoDecimals(c.a, c.b), c.same) << c.a << " and " << c.b;
}

TEST(TravelLabel, NumbersItCallsAlikeAreWrittenAlike) {
    // Every float step across a few hundredths, each against the ones after it.
    float a = 1.985f;
    for (int i = 0; i < 3000; ++i, a = std::nextafter(a, 2.0f)) {
        float b = a;
        for (int j = 0; j < 40; ++j, b = std::nextafter(b, 2.0f)) {
            // Only pairs called alike are compared, because a false answer is allowed for numbers
            // that print the same. The inner loop starts at a itself, so equal numbers are covered
            // too.
            if (TravelLabel::SameTwoDecimals(a, b)) {
                ASSERT_EQ(engine::Format::Fixed(a, 2), engine::Format::Fixed(b, 2)) << a << " and " << b;
            }
        }
    }
    // A coarser sweep with pairs up to 0.02 apart. It crosses the rounding boundaries near 1.995
    // and 2.005, and also 2 itself, above which neighbouring floats lie twice as far apart.
    for (a = 1.985f; a < 2.015f; a += 1e-5f)
        for (float b = a; b < a + 0.02f; b += 7e-4f) {
            if (TravelLabel::SameTwoDecimals(a, b)) {
                ASSERT_EQ(engine::Format::Fixed(a, 2), engine::Format::Fixed(b, 2)) << a << " and " << b;
            }
        }
}

TEST(TravelLabel, TheLabelReadsEveryFramesNumbersWhateverElseWroteIt) {
    testing_support::TestWorld world;
    engine::Text& label = engine::GameObject::Create("Label").AddComponent<engine::Text>();
    engine::Text& other = engine::GameObject::Create("Other").AddComponent<engine::Text>();
    TravelLabel shown;
    struct Step {
        float live;
        float target;
        const char* overwrite;  // written into the label before the step, as another writer would
    };
    // The live number passes 3.5001 and 3.5049, which still read 3.50, then 3.5051, which reads
    // 3.51, and falls back to 3.4999, which reads 3.50 again. The step to 10 changes the target
    // alone.
    const Step steps[] = {
        {3.5f, 5, nullptr},     {3.5001f, 5, nullptr},
        {3.5049f, 5, nullptr},  {3.5051f, 5, nullptr},
        {3.5051f, 5, "x"},      {3.4999f, 5, nullptr},
        {3.4999f, 10, nullptr}, {0, 1, nullptr},
        {-0.0f, 1, nullptr},    {0, 1, ""},
    };
    for (const Step& s : steps) {
        // A null overwrite keeps the text of the previous Show. The "x" comes with unchanged
        // numbers, so comparing numbers alone would leave it standing.
        if (s.overwrite) label.text = s.overwrite;
        shown.Show(label, s.live, s.target);
        EXPECT_EQ(label.text, Expected(s.live, s.target)) << s.live << " of " << s.target;
    }
    // The same numbers on another label are written there.
    shown.Show(other, 0, 1);
    // 0 and 1 were also the last numbers shown on the first label, so remembering the numbers
    // without the label would leave this one unwritten.
    EXPECT_EQ(other.text, Expected(0, 1));
}
