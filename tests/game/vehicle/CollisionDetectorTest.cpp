/*
 * Drives a box car into obstacles and checks what CollisionDetector does on contact. The barrel
 * tests put a VelocityAtContact recorder on either side of the detector, so the difference between
 * their first entries is the kick it gives. The LooseProp tests send the car into a trigger volume
 * and check that one tagged AddRigidbody gains a body and turns solid. Order matters in both: the
 * recorders are added around the detector, and one step runs before the car gets its speed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/CollisionDetector.h"
#include "tests/game/vehicle/PropScene.h"

using engine::Vector3;
using vehicle_test::PropScene;

namespace {

// Notes the car's velocity whenever a collision reaches it; one placed before the detector and
// one after it show exactly what the detector changed.
class VelocityAtContact : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& c) override {
        velocities.push_back(GetComponent<engine::Rigidbody>()->velocity());
        if (!c.contacts.empty()) normals.push_back(c.contacts.front().normal);
    }
    std::vector<Vector3> velocities;
    std::vector<Vector3> normals;
};

struct BarrelCase {
    const char* name;
    Vector3 carStart;     // the barrel stands at the origin
    Vector3 carVelocity;  // metres per second, towards the barrel
    Vector3 expectedNormal;
    Vector3 expectedKick;  // metres per second
};

class BarrelContact : public ::testing::TestWithParam<BarrelCase> {};

TEST_P(BarrelContact, ThrowsTheCarByTheNormalOfTheFirstContact) {
    const BarrelCase& c = GetParam();
    PropScene scene;
    PropScene::Box("Barrel", {0, 0, 0}, {1, 1, 1}, false, "TNT");
    engine::Rigidbody& car = PropScene::Body("Car", c.carStart, 1200, {1, 1, 1}, "Player");
    auto& before = car.gameObject().AddComponent<VelocityAtContact>();
    car.gameObject().AddComponent<game::CollisionDetector>();
    auto& after = car.gameObject().AddComponent<VelocityAtContact>();
    scene.Steps(1);
    car.SetVelocity(c.carVelocity);
    // Boxes one metre wide with centres three metres apart leave a gap of two metres, crossed at 5
    // m/s in 0.4 s. That is 80 of the 200 steps, so the first contact falls well within the run.
    scene.Steps(200);

    ASSERT_GE(before.velocities.size(), 1u) << c.name;
    ASSERT_EQ(before.velocities.size(), after.velocities.size());
    const Vector3 n = before.normals.front();
    EXPECT_NEAR(n.x, c.expectedNormal.x, 1e-3f) << c.name;
    EXPECT_NEAR(n.y, c.expectedNormal.y, 1e-3f) << c.name;
    EXPECT_NEAR(n.z, c.expectedNormal.z, 1e-3f) << c.name;
    // Both readings come from the same contact, so whatever the physics itself did to the car
    // cancels out and the detector's kick is left.
    const Vector3 kick = after.velocities.front() - before.velocities.front();
    EXPECT_NEAR(kick.x, c.expectedKick.x, 1e-2f) << c.name;
    EXPECT_NEAR(kick.y, c.expectedKick.y, 1e-2f) << c.name;
    EXPECT_NEAR(kick.z, c.expectedKick.z, 1e-2f) << c.name;
}

// In these cases the sideways parts are 8 times the normal's x and z, and the upward part follows
// z: -1 gives 0, 0 gives 10 and 1 gives 20. A car coming from behind meets normal z = -1, so it is
// thrown back at 8 m/s without lift.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarrelContact,
    ::testing::Values(BarrelCase{"from above", {0, 3, 0}, {0, -5, 0}, {0, 1, 0}, {0, 10, 0}},
                      BarrelCase{"from behind", {0, 0, -3}, {0, 0, 5}, {0, 0, -1}, {0, 0, -8}},
                      BarrelCase{"from the right", {3, 0, 0}, {-5, 0, 0}, {1, 0, 0}, {8, 10, 0}},
                      BarrelCase{"from ahead", {0, 0, 3}, {0, 0, -5}, {0, 0, 1}, {0, 20, 8}}));

TEST(BarrelContact, AnUntaggedObstacleThrowsNothing) {
    PropScene scene;
    PropScene::Box("Wall", {0, 0, 0});
    engine::Rigidbody& car = PropScene::Body("Car", {0, 0, -3}, 1200, {1, 1, 1}, "Player");
    auto& before = car.gameObject().AddComponent<VelocityAtContact>();
    car.gameObject().AddComponent<game::CollisionDetector>();
    auto& after = car.gameObject().AddComponent<VelocityAtContact>();
    scene.Steps(1);
    car.SetVelocity({0, 0, 5});
    scene.Steps(200);
    ASSERT_FALSE(before.velocities.empty());
    EXPECT_EQ(before.velocities.front(), after.velocities.front());
}

TEST(BarrelContact, TheBarrelItselfIsLeftAlone) {
    PropScene scene;
    engine::Rigidbody& barrel = PropScene::Body("Barrel", {0, 0, 0}, 50, {1, 1, 1}, "TNT");
    engine::Rigidbody& car = PropScene::Body("Car", {0, 3, 0}, 1200, {1, 1, 1}, "Player");
    car.gameObject().AddComponent<game::CollisionDetector>();
    auto& seen = car.gameObject().AddComponent<VelocityAtContact>();
    scene.Steps(1);
    car.SetVelocity({0, -5, 0});
    // The impact cannot move a kinematic barrel, so a change in its height would have to come from
    // the detector. The car touches it at y = 1 and has about 0.6 s left to get above 3, which the
    // upward kick of 10 m/s covers.
    barrel.isKinematic = true;
    scene.Steps(200);
    ASSERT_FALSE(seen.velocities.empty());
    EXPECT_GT(car.position().y, 3);  // thrown well clear
    EXPECT_NEAR(barrel.transform().position().y, 0, 1e-4f);
}

// The car glides along +z into a loose prop's trigger volume.
class LooseProp : public ::testing::Test {
protected:
    void SetUp() override {
        PropScene::Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
        prop = &PropScene::Box("Cone", {0, 0.5f, 4}, {1, 1, 1}, true, "AddRigidbody");
        // The car's underside is at 0.1 m, clear of the ground, so no friction slows it. Its nose
        // starts at z = 2 and the prop's near face is at 3.5.
        car = &PropScene::Body("Car", {0, 0.6f, 0}, 1200, {1.8f, 1, 4}, "Player");
        car->gameObject().AddComponent<game::CollisionDetector>();
        scene.Steps(1);
    }
    void DriveThrough() {
        car->SetVelocity({0, 0, 8});
        scene.Steps(200);  // 1 s: eight metres on
    }

    PropScene scene;
    engine::GameObject* prop = nullptr;
    engine::Rigidbody* car = nullptr;
};

TEST_F(LooseProp, TheFirstTouchGivesADefaultBodyAndMakesItSolid) {
    DriveThrough();
    const auto bodies = prop->GetComponents<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->mass, 1);
    EXPECT_TRUE(bodies[0]->useGravity);
    EXPECT_FALSE(prop->GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_GT(prop->transform().position().z, 4.5f);  // pushed along by the car
}

TEST_F(LooseProp, APropThatHasABodyKeepsItAndItsSettings) {
    auto& own = prop->AddComponent<engine::Rigidbody>();
    // A mass of 40 tells the prop's own body from a newly added one, which would have mass 1.
    own.mass = 40;
    own.isKinematic = true;
    scene.Steps(1);
    DriveThrough();
    const auto bodies = prop->GetComponents<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->mass, 40);
    EXPECT_FALSE(prop->GetComponent<engine::BoxCollider>()->isTrigger());
}

TEST_F(LooseProp, ASecondTouchAddsNothingFurther) {
    DriveThrough();
    engine::Rigidbody* first = prop->GetComponent<engine::Rigidbody>();
    ASSERT_NE(first, nullptr);
    first->mass = 25;
    // The prop turned back into a volume, and the car comes through again.
    auto* box = prop->GetComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    // As a trigger the prop no longer rests on the ground, so it is made kinematic to keep it from
    // falling.
    first->isKinematic = true;
    // Six metres between centres leave about 3.5 m from nose to prop. The step at this distance
    // ends the old overlap, so driving in again counts as a new touch.
    car->SetPosition({0, 0.6f, prop->transform().position().z - 6});
    scene.Steps(1);
    DriveThrough();
    const auto bodies = prop->GetComponents<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], first);
    EXPECT_EQ(bodies[0]->mass, 25);
    EXPECT_FALSE(box->isTrigger());
}

// Same box and same drive as before with another tag: the tag decides, not the fact that the
// volume is a trigger.
TEST_F(LooseProp, OtherVolumesAreLeftAsTheyAre) {
    prop->tag = "CheckPoint";
    DriveThrough();
    EXPECT_EQ(prop->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(prop->GetComponent<engine::BoxCollider>()->isTrigger());
}

}  // namespace
