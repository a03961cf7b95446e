#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

// Final classes are found by their type record, the others by their class tree; both give the
// first component of the class, or nothing, whatever else the object holds.
TEST(GetComponent, FindsFinalAndBaseClassesAmongOtherComponents) {
    testing_support::TestWorld world;
    GameObject& car = GameObject::Create("car");
    auto& box = car.AddComponent<engine::BoxCollider>();
    auto& body = car.AddComponent<engine::Rigidbody>();
    car.AddComponent<engine::Rigidbody>();
    GameObject& bare = GameObject::Create("bare");

    EXPECT_EQ(car.GetComponent<engine::Rigidbody>(), &body);
    EXPECT_EQ(car.GetComponent<engine::Transform>(), &car.transform());
    EXPECT_EQ(car.GetComponent<engine::Camera>(), nullptr);
    EXPECT_EQ(car.GetComponent<engine::Collider>(), &box);
    EXPECT_EQ(box.GetComponent<engine::Rigidbody>(), &body);
    EXPECT_EQ(bare.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(bare.GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(bare.GetComponent<engine::Transform>(), &bare.transform());

    // The lists and the searches of a subtree go through the same test.
    GameObject& wheel = GameObject::Create("wheel", &car);
    auto& hub = wheel.AddComponent<engine::BoxCollider>();
    auto& axle = wheel.AddComponent<engine::Rigidbody>();
    const auto bodies = car.GetComponents<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], &body);
    EXPECT_EQ(car.GetComponentsInChildren<engine::Rigidbody>(),
              (std::vector<engine::Rigidbody*>{&body, bodies[1], &axle}));
    EXPECT_EQ(car.GetComponentsInChildren<engine::BoxCollider>(),
              (std::vector<engine::BoxCollider*>{&box, &hub}));
    EXPECT_EQ(car.GetComponentsInChildren<engine::Collider>(), (std::vector<engine::Collider*>{&box, &hub}));
    EXPECT_EQ(wheel.GetComponentInChildren<engine::Rigidbody>(), &axle);
    EXPECT_EQ(car.GetComponentInChildren<engine::Camera>(), nullptr);
    EXPECT_TRUE(bare.GetComponents<engine::Rigidbody>().empty());
}

// An interface listed before the behaviour, so neither base starts where the object does.
class Steering {
public:
    virtual ~Steering() = default;
    virtual float Angle() const = 0;
};
class Wheel : public Steering, public engine::Behaviour {
public:
    float Angle() const override { return angle; }
    float angle = 0;  // degrees
};
class Badge : public engine::Behaviour {};
// Final, and its Component part not at its start either.
class Gauge final : public Steering, public engine::Behaviour {
public:
    float Angle() const override { return 90; }
};

// A component's answer to a class is learnt once per component type and then reused: the
// second and later lookups still give each object's own base, at its own address, and a type
// that is not one keeps saying so.
TEST(GetComponent, RepeatedLookupsGiveEachObjectsOwnPart) {
    testing_support::TestWorld world;
    GameObject& front = GameObject::Create("front");
    auto& frontBadge = front.AddComponent<Badge>();
    auto& frontWheel = front.AddComponent<Wheel>();
    frontWheel.angle = 10;
    GameObject& rear = GameObject::Create("rear");
    auto& rearWheel = rear.AddComponent<Wheel>();
    rearWheel.angle = -5;
    auto& spare = rear.AddComponent<Wheel>();
    GameObject& plain = GameObject::Create("plain");
    auto& plainBadge = plain.AddComponent<Badge>();
    GameObject& dash = GameObject::Create("dash");
    auto& dashBadge = dash.AddComponent<Badge>();
    auto& needle = dash.AddComponent<Gauge>();
    auto& spareNeedle = dash.AddComponent<Gauge>();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Steering* frontSteering = front.GetComponent<Steering>();
        ASSERT_EQ(frontSteering, static_cast<const Steering*>(&frontWheel));
        EXPECT_EQ(frontSteering->Angle(), 10);
        const Steering* rearSteering = rear.GetComponent<Steering>();
        ASSERT_EQ(rearSteering, static_cast<const Steering*>(&rearWheel));
        EXPECT_EQ(rearSteering->Angle(), -5);
        EXPECT_EQ(rear.GetComponents<Steering>(),
                  (std::vector<Steering*>{&rearWheel, static_cast<Steering*>(&spare)}));
        EXPECT_EQ(front.GetComponent<engine::Behaviour>(), static_cast<engine::Behaviour*>(&frontBadge));
        EXPECT_EQ(rear.GetComponent<engine::Behaviour>(), static_cast<engine::Behaviour*>(&rearWheel));
        EXPECT_EQ(plain.GetComponent<Steering>(), nullptr);
        EXPECT_EQ(plain.GetComponent<engine::Behaviour>(), static_cast<engine::Behaviour*>(&plainBadge));
        EXPECT_EQ(plain.GetComponentInChildren<Steering>(), nullptr);
        ASSERT_EQ(dash.GetComponent<Gauge>(), &needle);
        EXPECT_EQ(dash.GetComponent<Gauge>()->Angle(), 90);
        EXPECT_EQ(dash.GetComponents<Gauge>(), (std::vector<Gauge*>{&needle, &spareNeedle}));
        EXPECT_EQ(dash.GetComponent<Steering>(), static_cast<const Steering*>(&needle));
        EXPECT_EQ(dash.GetComponent<engine::Behaviour>(), static_cast<engine::Behaviour*>(&dashBadge));
        EXPECT_EQ(front.GetComponent<Gauge>(), nullptr);
    }
}

}  // namespace
