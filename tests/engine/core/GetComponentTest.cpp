#include <gtest/gtest.h>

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
}

}  // namespace
