/*
 * Checks a component that moves an image's alpha by speed per second of scaled game time: down
 * from 1 for FadeIn, up from 0 for FadeOut, up and then down for FadeInOut. At the end,
 * Repeat::once switches the object off and Repeat::loop starts over. Build makes a fader with the
 * given settings, and the tests run time forward and sample alpha, mostly with a tolerance because
 * a fade moves in whole frames.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/effects/FadeInOut.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::FadeInOut;
using Type = FadeInOut::Type;
using Repeat = FadeInOut::Repeat;

namespace {

struct FadeInOutTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* fader = nullptr;
    engine::Image* image = nullptr;
    FadeInOut* fade = nullptr;

    void Build(Type type, Repeat repeat, float speed) {
        world.LoadScene(1, [&](engine::Scene&) {
            fader = &GameObject::Create("Fader");
            image = &fader->AddComponent<engine::Image>();
            // Half alpha matches neither start value, 0 or 1, so a test can tell an alpha that was
            // set from one left alone.
            image->color = {0.2f, 0.4f, 0.6f, 0.5f};
            fade = &fader->AddComponent<FadeInOut>();
            fade->type = type;
            fade->repeat = repeat;
            fade->speed = speed;
        });
    }
    float alpha() const { return image->color.a; }
};

}  // namespace

TEST_F(FadeInOutTest, StartAlphaFollowsTheType) {
    struct Case {
        Type type;
        float alpha;
    };
    // The cast value 7 matches none of the three types before it. It must leave the alpha at
    // Build's 0.5, while the fade still counts as active.
    for (const Case c : {Case{Type::FadeIn, 1}, Case{Type::FadeOut, 0}, Case{Type::FadeInOut, 0},
                         Case{static_cast<Type>(7), 0.5f}}) {
        Build(c.type, Repeat::once, 1);
        EXPECT_EQ(alpha(), c.alpha) << static_cast<int>(c.type);
        EXPECT_EQ(image->color.r, 0.2f) << "only the alpha changes";
        EXPECT_TRUE(fade->isActive);
    }
}

TEST_F(FadeInOutTest, FadeInOnceGoesTransparentInASecondThenSwitchesItsObjectOff) {
    Build(Type::FadeIn, Repeat::once, 1);
    world.RunFor(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    // 0.95 s in total, just before the end, where about 0.05 of alpha is left.
    world.RunFor(0.45);
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_LT(alpha(), 0.06f);
    world.RunFor(0.1);
    EXPECT_FALSE(fader->activeSelf());
    EXPECT_EQ(alpha(), 1) << "set back to opaque for the next showing";
    EXPECT_FALSE(fade->isActive);

    fader->SetActive(true);
    world.RunFor(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f) << "showing it again fades from the start";
}

TEST_F(FadeInOutTest, FadeOutLoopStartsOverFromTransparent) {
    Build(Type::FadeOut, Repeat::loop, 1);
    world.RunFor(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    // 1.1 s in total: the fade reaches the top at 1 s, starts over from 0 and has climbed 0.1
    // since.
    world.RunFor(0.6);
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_NEAR(alpha(), 0.1f, 0.03f);
}

TEST_F(FadeInOutTest, FadeInOutLoopRisesAndFallsOnceASecondAtSpeedTwo) {
    Build(Type::FadeInOut, Repeat::loop, 2);
    struct Step {
        double at;  // seconds
        float alpha;
        bool decreasing;
    };
    // At speed 2 the rise and the fall take half a second each. The samples fall midway through
    // each, where alpha is 0.5 in both directions and only isDecreasing tells them apart.
    const Step steps[] = {
        {0.25, 0.5f, false}, {0.75, 0.5f, true}, {1.25, 0.5f, false}, {1.75, 0.5f, true}, {2.25, 0.5f, false},
    };
    double now = 0;
    for (const Step& s : steps) {
        // Step times count from the start but RunFor takes a duration, so only the difference is
        // run.
        world.RunFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(alpha(), s.alpha, 0.05f) << s.at;
        EXPECT_EQ(fade->isDecreasing, s.decreasing) << s.at;
        EXPECT_TRUE(fader->activeSelf()) << s.at;
    }
}

TEST_F(FadeInOutTest, FadeInOutKeepsItsOvershootAtTheTurn) {
    Build(Type::FadeInOut, Repeat::once, 1);
    world.Frames(3, 0.3);  // 0.3, 0.6, 0.9
    world.Frame(0.3);      // 1.2: over the top, kept
    EXPECT_FLOAT_EQ(alpha(), 1.2f);
    EXPECT_TRUE(fade->isDecreasing);
    world.Frames(4, 0.3);  // 0.9, 0.6, 0.3, ~0: turns at or below zero
    // Four steps of 0.3 down from 1.2 may land a rounding error above zero, which would put off
    // the turn by a frame. This extra frame makes the checks hold either way.
    world.Frame(0.3);
    EXPECT_FALSE(fader->activeSelf());
    // Unlike a finished FadeIn, which is set back to its start alpha, this one stays where the
    // fall ended.
    EXPECT_LE(alpha(), 0);
    EXPECT_FALSE(fade->isDecreasing);
}

TEST_F(FadeInOutTest, FadeInOutOnceSwitchesOffAfterOneRiseAndFall) {
    Build(Type::FadeInOut, Repeat::once, 2);
    // Rise and fall take 0.5 s each at this speed, so this stops just short of the end and the
    // next run passes it.
    world.RunFor(0.95);
    EXPECT_TRUE(fader->activeSelf());
    world.RunFor(0.1);
    EXPECT_FALSE(fader->activeSelf());
}

TEST_F(FadeInOutTest, RunsOnScaledTime) {
    Build(Type::FadeIn, Repeat::once, 1);
    engine::Time::SetTimeScale(0);
    world.RunFor(5);
    EXPECT_EQ(alpha(), 1);
    engine::Time::SetTimeScale(0.5f);
    // One second at half speed is half a second of fading.
    world.RunFor(1);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f);
    EXPECT_TRUE(fader->activeSelf());
}

TEST_F(FadeInOutTest, ItsOwnImageReplacesASceneImageAtFirstStart) {
    GameObject* other = nullptr;
    engine::Image* otherImage = nullptr;
    world.LoadScene(1, [&](engine::Scene&) {
        other = &GameObject::Create("Backdrop");
        otherImage = &other->AddComponent<engine::Image>();
        fader = &GameObject::Create("Fader");
        image = &fader->AddComponent<engine::Image>();
        image->color.a = 0.5f;
        fade = &fader->AddComponent<FadeInOut>();
        // Points at another object's image on purpose. Enabling writes the start alpha there, and
        // only the first start swaps in the image on the component's own object.
        fade->myImage = otherImage;
    });
    EXPECT_EQ(otherImage->color.a, 1) << "the first enable sets the scene image's start alpha";
    world.RunFor(0.25);
    EXPECT_EQ(fade->myImage.get(), image);
    EXPECT_EQ(otherImage->color.a, 1);
    // The fade runs on its defaults, FadeIn at speed 1. Its own image never got the start alpha of
    // 1, so it falls from 0.5 to 0.25 in a quarter of a second.
    EXPECT_NEAR(alpha(), 0.25f, 0.02f) << "its own image fades from where it stood";
    EXPECT_TRUE(other->activeSelf());
}

TEST_F(FadeInOutTest, WithoutAnImageNothingHappens) {
    world.LoadScene(1, [&](engine::Scene&) {
        fader = &GameObject::Create("Fader");
        fade = &fader->AddComponent<FadeInOut>();
    });
    // Twice the length of the default fade, so one that ran without an image would have switched
    // the object off by now.
    world.RunFor(2);
    EXPECT_FALSE(fade->myImage);
    EXPECT_TRUE(fader->activeSelf());
}
