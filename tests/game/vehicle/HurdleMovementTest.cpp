/*
 * Plays HurdleMovement's two actions, sliding and turning, and checks where the moving part is at
 * given moments of game time. MakeHurdle builds a root whose first child is the part; LoadHurdle
 * does so while a scene loads, so settings made in its callback are in place before the component
 * wakes. The tests then advance the world by seconds and read the part's local position or angles.
 * The Riding fixture adds a trigger volume and a physics body to check how a player is attached to
 * the part and let go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/HurdleMovement.h"
#include "tests/game/vehicle/PropScene.h"

using engine::GameObject;
using engine::Vector3;
using game::HurdleMovement;
using testing_support::TestWorld;

namespace {

// A hurdle object with its moving part as first child.
struct Hurdle {
    GameObject* root = nullptr;
    engine::Transform* part = nullptr;
    HurdleMovement* movement = nullptr;
};

Hurdle MakeHurdle(HurdleMovement::ActionType action) {
    Hurdle h;
    h.root = &GameObject::Create("Hurdle");
    // With no targetObject set the component moves its first child, so the part is created along
    // with the root, before the hurdle wakes.
    h.part = &GameObject::Create("Moving part", h.root).transform();
    h.movement = &h.root->AddComponent<HurdleMovement>();
    h.movement->action = action;
    return h;
}

// Loads scene 2 holding one hurdle, set up by `configure` before it wakes.
Hurdle LoadHurdle(TestWorld& world, HurdleMovement::ActionType action,
                  const std::function<void(const Hurdle&)>& configure = {}) {
    Hurdle h;
    world.LoadScene(2, [&](engine::Scene&) {
        h = MakeHurdle(action);
        if (configure) configure(h);
    });
    return h;
}

struct SlideSample {
    double at;  // seconds of game time since the hurdle started
    float z;    // local z of the moving part
};

struct SlideCase {
    const char* name;
    float timeScale;
    std::vector<SlideSample> samples;  // at real seconds / timeScale
};

class SlideTimeline : public ::testing::TestWithParam<SlideCase> {};

// From (0, 0, 0) to moveMax (0, 0, 10) at 2 units per second: 5 s there, 1 s of rest, back.
TEST_P(SlideTimeline, TheSlideFollowsGameTime) {
    const SlideCase& c = GetParam();
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Move, [&](const Hurdle& hurdle) {
        hurdle.movement->moveMax = {0, 0, 10};
    });
    engine::Time::SetTimeScale(c.timeScale);
    double elapsed = 0;
    for (const SlideSample& s : c.samples) {
        // RunFor takes real seconds: at half speed the first 2.5 s of game time last 5 real
        // seconds.
        world.RunFor((s.at - elapsed) / c.timeScale);
        elapsed = s.at;
        EXPECT_NEAR(h.part->localPosition().z, s.z, 0.05f) << c.name << " at " << s.at << " s";
        EXPECT_EQ(h.part->localPosition().x, 0);
    }
}

// One cycle is 12 s: 5 s out, 1 s of rest, 5 s back, 1 s of rest. So 6.5 s is half a second into
// the way back, z = 10 - 0.5 x 2 = 9, and 13 s is one second into the second cycle, z = 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlideTimeline,
    ::testing::Values(
        SlideCase{
            "normal speed",
            1,
            {{1, 2}, {2.5, 5}, {4.9, 9.8f}, {5.5, 10}, {5.95, 10}, {6.5, 9}, {11, 0}, {11.9, 0}, {13, 2}}},
        SlideCase{"half speed", 0.5f, {{2.5, 5}, {5.5, 10}, {6.5, 9}}}));

// The first trip starts where the part stands, not at moveMin, which becomes the target on the way
// back. From x = 3 the 4 units to 7 take 2 s; after the rest, one second back gives 7 - 2 = 5.
TEST(Slide, RecordsTheStartAndHeadsForMoveMaxFirst) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Move, [&](const Hurdle& hurdle) {
        hurdle.part->SetLocalPosition({3, 0, 0});
        hurdle.movement->moveMin = {-4, 0, 0};
        hurdle.movement->moveMax = {7, 0, 0};
    });
    world.Frame();
    EXPECT_EQ(h.movement->startPosition, Vector3(3, 0, 0));
    EXPECT_EQ(h.movement->targetPosition, Vector3(7, 0, 0));
    EXPECT_TRUE(h.movement->movingForward);
    world.RunFor(4);  // 2 s to moveMax, 1 s rest, then 1 s on the way back
    EXPECT_FALSE(h.movement->movingForward);
    EXPECT_EQ(h.movement->targetPosition, Vector3(-4, 0, 0));
    EXPECT_NEAR(h.part->localPosition().x, 5, 0.1f);
}

TEST(Slide, EqualEndsOnlyPause) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Move, [&](const Hurdle& hurdle) {
        hurdle.movement->moveMin = hurdle.movement->moveMax = {0, 2, 0};
    });
    world.RunFor(10);
    EXPECT_NEAR(h.part->localPosition().y, 2, 0.011f);
}

// With neither a child nor a targetObject, the component must not move its own object instead.
TEST(Slide, AHurdleWithNothingToMoveDoesNothing) {
    TestWorld world;
    HurdleMovement* movement = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        movement = &GameObject::Create("Bare hurdle").AddComponent<HurdleMovement>();
        movement->moveMax = {0, 0, 10};
    });
    world.RunFor(3);
    EXPECT_EQ(movement->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(movement->startPosition, Vector3::zero());
    EXPECT_EQ(movement->targetPosition, Vector3(0, 0, 10));  // set all the same: it needs no part
    EXPECT_TRUE(movement->movingForward);
}

TEST(Slide, ATargetObjectSetInTheSceneIsMovedInsteadOfTheChild) {
    TestWorld world;
    engine::Transform* gate = nullptr;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Move, [&](const Hurdle& hurdle) {
        gate = &GameObject::Create("Gate").transform();
        hurdle.movement->targetObject = gate;
        hurdle.movement->moveMax = {0, 4, 0};
    });
    world.RunFor(1);
    EXPECT_NEAR(gate->localPosition().y, 2, 0.05f);
    EXPECT_EQ(h.part->localPosition(), Vector3::zero());
}

// Left running, the slide would go from z = 2 to 6 in the last two seconds. Switching the object
// off ends it and switching it on starts no other, so z is compared exactly.
TEST(Slide, ADeactivatedHurdleStopsAndDoesNotRestart) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Move, [&](const Hurdle& hurdle) {
        hurdle.movement->moveMax = {0, 0, 10};
    });
    world.RunFor(1);
    h.root->SetActive(false);
    h.root->SetActive(true);
    const float z = h.part->localPosition().z;
    world.RunFor(2);
    EXPECT_EQ(h.part->localPosition().z, z);
}

struct TurnSample {
    double at;  // seconds
    float yaw;  // degrees, as read back (0 to 360)
};

// Defaults: 180 degrees about y in 2 s, 1 s of rest, and again the same way.
TEST(Turn, TurnsHalfWayRoundRestsAndTurnsOnTheSameWay) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Rotate);
    // The samples at 2.05 and 5.05 s lie just after a turn should end, which leaves room for the
    // frames by which the cycles run late.
    const TurnSample samples[] = {{1, 90}, {2.05, 180}, {2.9, 180}, {4, 270}, {5.05, 0}, {5.9, 0}, {7, 90}};
    double elapsed = 0;
    for (const TurnSample& s : samples) {
        world.RunFor(s.at - elapsed);
        elapsed = s.at;
        const Vector3 e = h.part->localEulerAngles();
        // Near a full turn the angle may read just under 360 or just over 0; this puts both beside
        // the expected 0.
        const float yaw = e.y > 359.5f ? e.y - 360 : e.y;
        // A turn sets its angle before counting the frame, and a rest ends on the frame after its
        // time is up: each cycle falls a frame (1.5 degrees) further behind the clock.
        EXPECT_NEAR(yaw, s.yaw, 5) << "at " << s.at << " s";
        EXPECT_NEAR(
            engine::Quaternion::Angle(h.part->localRotation(), engine::Quaternion::Euler(0, s.yaw, 0)), 0, 5);
    }
}

// At 30 degrees per second one frame is half a degree, so a tolerance of 0.01 shows that a turn
// finishes by setting its angles, not wherever its last frame happened to fall.
TEST(Turn, EachTurnEndsExactlyOnItsAngles) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Rotate, [&](const Hurdle& hurdle) {
        hurdle.movement->rotateAngles = {0, 0, 45};
        hurdle.movement->rotateSpeed = 30;  // 1.5 s per turn
    });
    world.RunFor(2);  // the first turn is over, resting
    EXPECT_LT(engine::Quaternion::Angle(h.part->localRotation(), engine::Quaternion::Euler(0, 0, 45)), 0.01f);
}

TEST(Turn, ATurnFollowsGameTime) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Rotate);
    engine::Time::SetTimeScale(0.5f);
    world.RunFor(2);  // one second of game time: half way
    EXPECT_NEAR(h.part->localEulerAngles().y, 90, 1.5f);
    engine::Time::SetTimeScale(0);
    world.RunFor(5);
    EXPECT_NEAR(h.part->localEulerAngles().y, 90, 1.5f);
}

// A speed of 0 gives no finite time for the turn. The part has to keep its 30 degrees and not jump
// to the end angle.
TEST(Turn, NoSpeedKeepsTheStartAngles) {
    TestWorld world;
    const Hurdle h = LoadHurdle(world, HurdleMovement::ActionType::Rotate, [&](const Hurdle& hurdle) {
        hurdle.part->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
        hurdle.movement->rotateSpeed = 0;
    });
    world.RunFor(10);
    EXPECT_NEAR(h.part->localEulerAngles().y, 30, 0.01f);
}

// A platform sliding along +x with a trigger volume over it; the rider is a "Player" box.
class Riding : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& before = GameObject::Create("Street");
        hurdle = MakeHurdle(HurdleMovement::ActionType::Move);
        // The volume sits on the root, so it stays put while the deck slides. It spans x from -5
        // to 25 and covers the deck's whole way, whose edges run from -3 to 23.
        auto& volume = hurdle.root->AddComponent<engine::BoxCollider>();
        volume.SetTrigger(true);
        volume.SetSize({30, 4, 6});
        volume.SetCenter({10, 2, 0});
        auto& deck = hurdle.part->gameObject().AddComponent<engine::BoxCollider>();
        deck.SetSize({6, 0.5f, 6});
        deck.SetCenter({0, -0.25f, 0});
        hurdle.movement->moveMax = {20, 0, 0};
        hurdle.movement->moveSpeed = 2;
        rider = &vehicle_test::PropScene::Body("Car", {0, 3, 0}, 1000, {1.8f, 1, 4}, "Player");
        rider->useGravity = true;
        // The rider starts under another parent, so that being let go to the root can be told from
        // going back to the old parent.
        rider->transform().SetParent(&before.transform());
    }

    vehicle_test::PropScene scene{0.005f};
    Hurdle hurdle;
    engine::Rigidbody* rider = nullptr;
};

TEST_F(Riding, APlayerOnAMovingPlatformRidesAlongAndIsLetGoToTheRoot) {
    scene.world.RunFor(1);
    ASSERT_NE(rider->transform().parent(), nullptr);
    EXPECT_EQ(rider->transform().parent(), hurdle.part);
    scene.world.RunFor(3);  // the deck has slid to x = 8
    EXPECT_NEAR(hurdle.part->localPosition().x, 8, 0.1f);
    EXPECT_NEAR(rider->transform().position().x, hurdle.part->position().x, 0.3f);
    EXPECT_NEAR(rider->transform().position().y, 0.5f, 0.1f);  // standing on the deck

    // The volume ends at x = -5, so this leaves it in one jump and the rider has to be detached.
    rider->SetPosition({-10, 3, 0});  // off the platform, out of the volume
    scene.world.RunFor(0.1);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_NEAR(rider->transform().position().x, -10, 0.1f);
}

// Attaching the carrier to a part that is its own child would close a loop in the hierarchy, so
// the touch has to leave both parents as they are.
TEST_F(Riding, APlayerThatCarriesTheMovingPartStaysWhereItIs) {
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.tag = "Player";
    carrier.transform().SetPosition({0, 1, 0});
    // Moving the part under the carrier takes away the hurdle's first child, so the part has to be
    // named outright.
    hurdle.movement->targetObject = hurdle.part;
    hurdle.part->SetParent(&carrier.transform());
    auto& box = carrier.AddComponent<engine::BoxCollider>();
    box.SetSize({1, 1, 1});
    carrier.AddComponent<engine::Rigidbody>().isKinematic = true;
    engine::LogCapture log;
    scene.world.RunFor(0.5);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(carrier.transform().parent(), nullptr);
    EXPECT_EQ(hurdle.part->parent(), &carrier.transform());
}

// The rider falls through the same volume onto the same deck; without the tag it must not be
// attached.
TEST_F(Riding, OnlyThePlayerRides) {
    rider->gameObject().tag = "Untagged";
    scene.world.RunFor(1);
    EXPECT_NE(rider->transform().parent(), hurdle.part);
}

}  // namespace
