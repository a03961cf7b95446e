/*
 * Checks how rigid bodies move by comparing stepped scenes with values worked out by hand. The
 * tests build a PhysicsScene of their own, add objects to it, advance it with Steps, write to a
 * body or its Transform, and read the result either at once or after more steps. A scene made
 * without an argument runs at 0.02 s a step, and the expected distances count on that. The last
 * test needs no formula: it runs the same heap of boxes twice and compares the final poses bit by
 * bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

using engine::ForceMode;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // metres per second after one 0.02 s step, for a push of 4 on 2 kg
};

TEST(RigidbodyTest, EachForceModeChangesVelocityByItsFormula) {
    // With a push of 4, a mass of 2 and a step of 0.02 s the rows give 0.04, 0.08, 2 and 4 m/s. No
    // two are equal, so a mode treated as another one fails.
    const ForceCase cases[] = {
        {"force: F dt / m", ForceMode::Force, 4 * 0.02f / 2},
        {"acceleration: a dt", ForceMode::Acceleration, 4 * 0.02f},
        {"impulse: J / m", ForceMode::Impulse, 4.0f / 2},
        {"velocity change: dv", ForceMode::VelocityChange, 4},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene(0.02f);
        engine::Rigidbody& body = scene.Ball("ball", {0, 10, 0});
        body.mass = 2;
        body.useGravity = false;
        body.angularDrag = 0;
        scene.Steps(1);
        body.AddForce({4, 0, 0}, c.mode);
        scene.Steps(1);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-5f);
        EXPECT_FLOAT_EQ(body.velocity().y, 0);
        // A continuous force lasts one step only.
        scene.Steps(1);
        // Nothing was pushed before this step, so the speed must hold. If the push were still
        // applied, the first row would read 0.08 here instead of 0.04.
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-5f);
    }
}

TEST(RigidbodyTest, GravityAndDragFollowTheirFormulas) {
    PhysicsScene scene(0.02f);
    engine::Rigidbody& falling = scene.Ball("falling", {0, 100, 0});
    engine::Rigidbody& floating = scene.Ball("floating", {10, 100, 0});
    floating.useGravity = false;
    engine::Rigidbody& dragged = scene.Ball("dragged", {20, 100, 0});
    dragged.useGravity = false;
    dragged.drag = 1;
    scene.Steps(1);
    // Set after the first step, so only the 50 steps that follow slow it: 10 x (1 / 1.02)^50 is
    // about 3.7 m/s. Set before that step, it would need a 51st factor.
    dragged.SetVelocity({10, 0, 0});
    scene.Steps(50);
    // 51 steps of 0.02 s, the speed updated before the position in each.
    EXPECT_NEAR(falling.velocity().y, -9.81f * 51 * 0.02f, 1e-3f);
    // Step k adds k x 9.81 x 0.02 x 0.02 to the fall, and 1 + 2 + ... + 51 = 51 x 52 / 2 = 1326,
    // so the ball ends about 5.2 m down, near y = 94.8. Updating the position before the speed
    // would sum only to 50.
    EXPECT_NEAR(falling.transform().position().y, 100 - 9.81f * 0.02f * 0.02f * (51 * 52 / 2), 1e-3f);
    EXPECT_EQ(floating.transform().position(), Vector3(10, 100, 0));
    // Each step keeps 1 / (1 + drag x step) of the speed.
    EXPECT_NEAR(dragged.velocity().x, 10 * std::pow(1 / 1.02f, 50), 1e-3f);
}

TEST(RigidbodyTest, StepLengthSwitchTakesEffectOnTheNextStep) {
    PhysicsScene scene(0.02f);
    engine::Rigidbody& body = scene.Ball("ball", {0, 10, 0});
    body.useGravity = false;
    scene.Steps(1);
    body.SetVelocity({1, 0, 0});
    scene.Steps(1);
    EXPECT_NEAR(body.transform().position().x, 0.02f, 1e-6f);
    engine::Time::SetFixedDeltaTime(0.005f);
    // At 1 m/s this step adds 0.005 m, from 0.02 to 0.025. Had it still used the old length, x
    // would be 0.04.
    scene.Steps(1);
    EXPECT_NEAR(body.transform().position().x, 0.025f, 1e-6f);
    engine::Time::SetFixedDeltaTime(0.02f);
    scene.Steps(1);
    EXPECT_NEAR(body.transform().position().x, 0.045f, 1e-6f);
}

TEST(RigidbodyTest, TeleportClearsMotionUnlessKept) {
    PhysicsScene scene;
    engine::Rigidbody& body = scene.Ball("ball", {0, 10, 0});
    body.useGravity = false;
    scene.Steps(1);
    body.SetVelocity({3, 0, 0});
    body.SetAngularVelocity({0, 2, 0});
    // Without the second argument, SetPosition drops both linear and angular velocity. The new
    // position and the zeroed speeds are read back before any step runs.
    body.SetPosition({50, 5, 0});
    EXPECT_EQ(body.transform().position(), Vector3(50, 5, 0));
    EXPECT_EQ(body.velocity(), Vector3::zero());
    EXPECT_EQ(body.angularVelocity(), Vector3::zero());
    // Speed that survived out of sight would show here: ten steps at 3 m/s would carry the ball
    // 0.6 m.
    scene.Steps(10);
    EXPECT_EQ(body.transform().position(), Vector3(50, 5, 0));

    body.SetVelocity({3, 0, 0});
    // Passing true keeps the velocity, so one step moves the ball from x = 0 to 0.06.
    body.SetPosition({0, 5, 0}, true);
    scene.Steps(1);
    EXPECT_NEAR(body.transform().position().x, 3 * 0.02f, 1e-5f);
}

TEST(RigidbodyTest, WritingTheTransformOfADynamicBodyMovesItAndKeepsItsMotion) {
    PhysicsScene scene;
    engine::Rigidbody& body = scene.Ball("ball", {0, 10, 0});
    body.useGravity = false;
    scene.Steps(1);
    body.SetVelocity({1, 0, 0});
    // This goes through the Transform and not the body, so the move has to reach the body by the
    // next step. Unlike a plain SetPosition on the body, it leaves the velocity alone: x becomes
    // -20 + 0.02 = -19.98.
    body.transform().SetPosition({-20, 3, 0});
    scene.Steps(1);
    EXPECT_NEAR(body.position().x, -20 + 0.02f, 1e-5f);
    EXPECT_NEAR(body.position().y, 3, 1e-6f);
    EXPECT_EQ(body.velocity(), Vector3(1, 0, 0));
}

TEST(RigidbodyTest, FrozenRotationIgnoresTorque) {
    PhysicsScene scene;
    engine::Rigidbody& free = scene.Ball("free", {0, 10, 0});
    engine::Rigidbody& frozen = scene.Ball("frozen", {5, 10, 0});
    free.useGravity = frozen.useGravity = false;
    frozen.SetFreezeRotation(true);
    scene.Steps(1);
    // Both balls get the same torque; the free one is the control, showing that the torque is
    // strong enough to turn a ball that is not frozen.
    free.AddTorque({0, 0, 1}, ForceMode::Impulse);
    frozen.AddTorque({0, 0, 1}, ForceMode::Impulse);
    scene.Steps(5);
    EXPECT_GT(free.angularVelocity().z, 0);
    EXPECT_EQ(frozen.angularVelocity(), Vector3::zero());
    EXPECT_EQ(frozen.rotation(), engine::Quaternion::identity());
}

TEST(RigidbodyTest, ExplosionPushesAwayWithLinearFalloffAndNotBeyondItsRadius) {
    PhysicsScene scene;
    engine::Rigidbody& near = scene.Ball("near", {2, 10, 0});
    engine::Rigidbody& far = scene.Ball("far", {-20, 10, 0});
    near.useGravity = far.useGravity = false;
    scene.Steps(1);
    // The distance counts from the ball's centre: 2 m out of a radius of 8 leaves 1 - 2 / 8 = 0.75
    // of the push, so 75 m/s. The far ball is 20 m away and gets nothing. Both speeds are read
    // without a step in between.
    near.AddExplosionForce(100, {0, 10, 0}, 8, 0, ForceMode::Impulse);
    far.AddExplosionForce(100, {0, 10, 0}, 8, 0, ForceMode::Impulse);
    EXPECT_NEAR(near.velocity().x, 100 * (1 - 2.0f / 8), 1e-4f);
    EXPECT_EQ(far.velocity(), Vector3::zero());
}

TEST(RigidbodyTest, BodyAddedAtRunTimeToAStaticPropFallsWithDefaultMass) {
    PhysicsScene scene;
    scene.Ground();
    engine::GameObject& prop = scene.Box("prop", {0, 3, 0}, {1, 1, 1});
    scene.Steps(5);
    EXPECT_EQ(prop.transform().position(), Vector3(0, 3, 0));

    engine::Rigidbody& body = prop.AddComponent<engine::Rigidbody>();
    EXPECT_EQ(body.mass, 1);
    // The collider was there before the body, and must name it as its own as soon as the component
    // is added, before any step.
    EXPECT_EQ(prop.GetComponent<engine::BoxCollider>()->attachedRigidbody(), &body);
    // This is 3 s. The box has 2.5 m to fall, which takes about 0.7 s, so the rest is time to
    // settle.
    scene.Steps(150);
    // Resting on the ground, half its height up.
    EXPECT_NEAR(prop.transform().position().y, 0.5f, 0.02f);
    body.AddForce({0, 10, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.velocity().y, 10, 1e-4f);
}

TEST(RigidbodyTest, KinematicSwitchStopsAndResumesFalling) {
    PhysicsScene scene;
    engine::Rigidbody& body = scene.Ball("ball", {0, 50, 0});
    scene.Steps(10);
    body.isKinematic = true;
    // One step passes before the position is sampled, so the comparisons below start from a body
    // that has already met the switch.
    scene.Steps(1);
    const Vector3 held = body.transform().position();
    scene.Steps(20);
    EXPECT_EQ(body.transform().position(), held);
    body.AddForce({0, 100, 0}, ForceMode::Impulse);
    scene.Steps(1);
    EXPECT_EQ(body.transform().position(), held);

    body.isKinematic = false;
    // Ten steps of falling from rest cover about 0.22 m, well past the 0.1 m asked for. An impulse
    // stored up while the body was kinematic would send it upwards instead and fail the check.
    scene.Steps(10);
    EXPECT_LT(body.transform().position().y, held.y - 0.1f);
}

TEST(RigidbodyTest, KinematicChildRidesAlongWithItsParentAndStaysWhenDetached) {
    PhysicsScene scene;
    engine::GameObject& car = engine::GameObject::Create("car");
    engine::Rigidbody& rider = scene.Ball("rider", {0, 1, 0});
    rider.isKinematic = true;
    rider.transform().SetParent(&car.transform());
    scene.Steps(1);
    for (int i = 0; i < 10; ++i) {
        car.transform().Translate({1, 0, 0}, engine::Space::World);
        scene.Steps(1);
    }
    EXPECT_NEAR(rider.position().x, 10, 1e-4f);
    EXPECT_NEAR(rider.position().y, 1, 1e-4f);
    // The ray sees it where it is now.
    auto hit = engine::PhysicsWorld::Current().Raycast({10, 10, 0}, {0, -1, 0}, 20);
    // An assert and not an expect, since the next line dereferences the hit.
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &rider.gameObject());

    // Detaching must keep the world position. If the rider went on following, the car's next 5 m
    // would take it to x = 15.
    rider.transform().SetParent(nullptr);
    car.transform().Translate({5, 0, 0}, engine::Space::World);
    scene.Steps(5);
    EXPECT_NEAR(rider.position().x, 10, 1e-4f);
}

// Boxes dropped in a heap, pushed, bumping into each other.
std::vector<float> RunHeap() {
    PhysicsScene scene(0.005f);
    scene.Ground();
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        // Boxes start 1.1 m apart in height and are 1 m tall, so none overlap at first. The small
        // shifts in x and z, 0 to 0.6 m and 0 to 0.2 m, keep them above one another, so they
        // collide off centre as they land.
        engine::GameObject& g = scene.Box("box", {0.3f * (i % 3), 1 + 1.1f * i, 0.2f * (i % 2)}, {1, 1, 1});
        auto& b = g.AddComponent<engine::Rigidbody>();
        b.mass = 1 + i;
        bodies.push_back(&b);
    }
    scene.Steps(100);
    bodies[3]->AddForce({50, 0, 10}, ForceMode::Impulse);
    bodies[7]->AddTorque({0, 30, 0}, ForceMode::Impulse);
    scene.Steps(400);
    std::vector<float> out;
    for (auto* b : bodies) {
        const auto p = b->transform().position();
        const auto q = b->transform().rotation();
        // Seven floats a box, in the order the boxes were made: value v of box i is at i * 7 + v.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(RigidbodyTest, SameInputsGiveBitIdenticalPosesInFreshEngines) {
    const std::vector<float> first = RunHeap();
    const std::vector<float> second = RunHeap();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats, which would take 0 and -0 as equal. The
    // size check above keeps memcmp inside both vectors.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The heap did move: not a trivially still scene.
    EXPECT_NE(first[3 * 7 + 0], 0.3f * 0);
}

}  // namespace
