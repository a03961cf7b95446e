/*
 * Puts a car inside the trigger volumes of two poles and a dustbin and checks how BreakableManager
 * swaps a struck prop for the loose copy of its kind. The fixture leaves the manager's object
 * inactive, so a test can replace the prefab list before Wake activates it and the list is
 * registered. Hit then brings the car in and out, and the tests read active flags, positions,
 * velocities and the manager's two pointers. Both poles share one copy, so a later hit also has to
 * undo the earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BreakableManager.h"
#include "game/vehicle/BreakableObject.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/vehicle/PropScene.h"

using engine::GameObject;
using engine::Vector3;
using game::BreakableManager;
using game::BreakableObject;
using game::BreakableType;
using vehicle_test::PropScene;

namespace {

constexpr float kCopyMass = 2;  // kilograms: the break's impulse gives (0, 1, 6) m/s

// Two poles and a dustbin along a street, a loose copy for each kind parked out of the way, and
// a car that is put inside a prop's volume to hit it.
class BreakableStreet : public ::testing::Test {
protected:
    void SetUp() override {
        poleCopy = &MakeCopy("Pole (loose)", {50, 0, 0});
        binCopy = &MakeCopy("Dustbin (loose)", {60, 0, 0});
        managerObject = &GameObject::Create("Breakables");
        // The object goes inactive before the component is added, or the manager would wake with
        // an empty prefab list. Wake switches it on once the test has set the list it wants.
        managerObject->SetActive(false);
        manager = &managerObject->AddComponent<BreakableManager>();
        manager->prefabs = {{BreakableType::Pole, poleCopy}, {BreakableType::Dustbin, binCopy}};
        // The loose pole starts unturned, so the 30 degrees here let a test see that the copy
        // takes over the rotation of the prop it replaces.
        pole1 = &Prop("Pole 1", {0, 1, 10}, BreakableType::Pole, 30);
        pole2 = &Prop("Pole 2", {0, 1, 20}, BreakableType::Pole, 0);
        bin = &Prop("Dustbin", {5, 1, 10}, BreakableType::Dustbin, 90);
        GameObject& carObject = GameObject::Create("Car");
        carObject.tag = "Player";
        carObject.transform().SetPosition({0, 1, -20});
        packages::vehicle::AddCarComponents(carObject).SetPlayerControl(false);
        car = carObject.GetComponent<engine::Rigidbody>();
        car->useGravity = false;
    }

    static GameObject& MakeCopy(const std::string& name, Vector3 at) {
        engine::Rigidbody& body = PropScene::Body(name, at, kCopyMass);
        return body.gameObject();
    }
    static BreakableObject& Prop(const std::string& name, Vector3 at, BreakableType type, float yaw) {
        GameObject& g = PropScene::Box(name, at, {0.6f, 2, 0.6f}, true);
        g.transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        auto& prop = g.AddComponent<BreakableObject>();
        prop.objectType = type;
        return prop;
    }

    void Wake() {
        managerObject->SetActive(true);
        scene.Steps(1);
    }
    // Puts the car into the prop's volume and takes it back out after one step.
    void Hit(const BreakableObject& prop) {
        // A volume has to be entered from outside to count as a new touch, hence the step back at
        // z = -20. That second step also lets the copy fly: at 6 m/s and 0.005 s a step it is 0.03
        // m further on when Hit returns.
        car->SetPosition(prop.transform().position());
        scene.Steps(1);
        car->SetPosition({0, 1, -20});
        scene.Steps(1);
    }

    PropScene scene;
    GameObject* poleCopy = nullptr;
    GameObject* binCopy = nullptr;
    GameObject* managerObject = nullptr;
    BreakableManager* manager = nullptr;
    BreakableObject* pole1 = nullptr;
    BreakableObject* pole2 = nullptr;
    BreakableObject* bin = nullptr;
    engine::Rigidbody* car = nullptr;
};

TEST_F(BreakableStreet, WakingHidesTheCopiesAndBecomesTheInstance) {
    Wake();
    EXPECT_FALSE(poleCopy->activeSelf());
    EXPECT_FALSE(binCopy->activeSelf());
    EXPECT_EQ(BreakableManager::Instance.get(), manager);
    EXPECT_EQ(manager->prefabDictionary.size(), 2u);
}

TEST_F(BreakableStreet, TheCarSwapsAPropForItsLooseCopyThatFliesTowardsWorldForward) {
    Wake();
    // The car stays inside here instead of using Hit, whose second step would carry the copy 0.03
    // m on, past the 0.001 m tolerance below.
    car->SetPosition(pole1->transform().position());
    scene.Steps(1);
    EXPECT_FALSE(pole1->gameObject().activeSelf());
    ASSERT_TRUE(poleCopy->activeSelf());
    const Vector3 at = poleCopy->transform().position();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 1, 1e-3f);
    EXPECT_NEAR(at.z, 10, 1e-3f);
    EXPECT_LT(engine::Quaternion::Angle(poleCopy->transform().rotation(), pole1->transform().rotation()),
              0.1f);
    // Whatever way the pole and the car face, the push is (0, 2, 12) on the copy's mass.
    const Vector3 v = poleCopy->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 2 / kCopyMass, 1e-4f);
    EXPECT_NEAR(v.z, 12 / kCopyMass, 1e-4f);
    EXPECT_EQ(manager->currentActiveObject.get(), poleCopy);
    EXPECT_EQ(manager->lastStaticObject.get(), pole1);
    // A hundred steps of 0.005 s at 6 m/s make 3 m in free flight, so the copy should be near z =
    // 13.
    scene.Steps(100);
    EXPECT_GT(poleCopy->transform().position().z, 12.5f);
}

// The manager holds one broken prop at a time across kinds: the second hit hides the pole's copy
// and restores the pole, then places the dustbin copy at x = 5, where it has flown one step past z
// = 10.
TEST_F(BreakableStreet, APoleThenADustbinPutsThePoleBackAndShowsOnlyTheDustbinCopy) {
    Wake();
    Hit(*pole1);
    Hit(*bin);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_FALSE(poleCopy->activeSelf());
    EXPECT_FALSE(bin->gameObject().activeSelf());
    ASSERT_TRUE(binCopy->activeSelf());
    EXPECT_NEAR(binCopy->transform().position().x, 5, 0.05f);
    EXPECT_GT(binCopy->transform().position().z, 10);
    EXPECT_GT(binCopy->GetComponent<engine::Rigidbody>()->velocity().z, 0);
}

TEST_F(BreakableStreet, TwoPolesMoveTheSingleCopyToTheSecondPole) {
    Wake();
    Hit(*pole1);
    car->SetPosition(pole2->transform().position());
    scene.Steps(1);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_FALSE(pole2->gameObject().activeSelf());
    ASSERT_TRUE(poleCopy->activeSelf());
    const Vector3 at = poleCopy->transform().position();
    EXPECT_NEAR(at.z, 20, 1e-3f);
    EXPECT_NEAR(at.x, 0, 1e-3f);
    const Vector3 v = poleCopy->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 12 / kCopyMass, 1e-4f);  // its earlier flight is cleared first
    EXPECT_NEAR(v.y, 2 / kCopyMass, 1e-4f);
    // The car leaves before the next step so that it cannot knock the copy. Twenty steps of 0.005
    // s at 6 m/s then add 0.6 m to z.
    car->SetPosition({0, 1, -20});
    const float z = poleCopy->transform().position().z;
    scene.Steps(20);
    EXPECT_NEAR(poleCopy->transform().position().z, z + 20 * 0.005f * 6, 1e-3f);
}

// Undoing the last break comes before the lookup of the new kind. The dustbin has no entry, so the
// hit ends there: Pole 1 is back, but the two pointers still name the pole and its copy.
TEST_F(BreakableStreet, APropWithoutALooseCopyStandsButThePreviousPropIsRestored) {
    manager->prefabs = {{BreakableType::Pole, poleCopy}};
    Wake();
    Hit(*pole1);
    Hit(*bin);
    EXPECT_TRUE(bin->gameObject().activeSelf());
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_FALSE(poleCopy->activeSelf());
    EXPECT_EQ(manager->currentActiveObject.get(), poleCopy);
    EXPECT_EQ(manager->lastStaticObject.get(), pole1);
}

// Entries are taken in list order, and a copy is hidden before its kind is added. The second pole
// is therefore hidden, refused as a duplicate, and registration stops without a message, leaving
// one kind in the dictionary and the dustbin copy visible.
TEST_F(BreakableStreet, ARepeatedKindEndsTheRegistrationThere) {
    GameObject& secondPole = MakeCopy("Pole (second)", {70, 0, 0});
    manager->prefabs = {{BreakableType::Pole, poleCopy},
                        {BreakableType::Pole, &secondPole},
                        {BreakableType::Dustbin, binCopy}};
    engine::LogCapture log;
    Wake();
    EXPECT_EQ(manager->prefabDictionary.size(), 1u);
    EXPECT_EQ(manager->prefabDictionary.at(BreakableType::Pole).get(), poleCopy);
    EXPECT_TRUE(log.all().empty());
    EXPECT_FALSE(secondPole.activeSelf());  // hidden before it was turned away
    EXPECT_TRUE(binCopy->activeSelf());     // never reached
    Hit(*bin);
    EXPECT_TRUE(bin->gameObject().activeSelf());
    Hit(*pole1);
    EXPECT_FALSE(pole1->gameObject().activeSelf());
    EXPECT_TRUE(poleCopy->activeSelf());
}

TEST_F(BreakableStreet, AKindListedWithoutACopyStandsFirmAndTheOthersStillBreak) {
    manager->prefabs = {{BreakableType::Pole, nullptr}, {BreakableType::Dustbin, binCopy}};
    engine::LogCapture log;
    Wake();
    EXPECT_TRUE(log.all().empty());
    EXPECT_FALSE(binCopy->activeSelf());
    Hit(*pole1);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    Hit(*bin);
    EXPECT_FALSE(bin->gameObject().activeSelf());
    EXPECT_TRUE(binCopy->activeSelf());
}

// The null entry takes the key for poles, so the real pole copy behind it is the duplicate: it is
// hidden and refused, and the dustbin is not registered. Neither prop can break, and no current
// copy is ever set.
TEST_F(BreakableStreet, AKindListedWithoutACopyStillCountsAsListed) {
    manager->prefabs = {
        {BreakableType::Pole, nullptr}, {BreakableType::Pole, poleCopy}, {BreakableType::Dustbin, binCopy}};
    Wake();
    EXPECT_EQ(manager->prefabDictionary.size(), 1u);
    EXPECT_FALSE(poleCopy->activeSelf());
    EXPECT_TRUE(binCopy->activeSelf());  // never reached
    Hit(*pole1);
    Hit(*bin);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_TRUE(bin->gameObject().activeSelf());
    EXPECT_FALSE(manager->currentActiveObject);
}

// The push needs a Rigidbody, the swap does not. Without one the copy appears at the pole and is
// still at z = 10 after Hit's second step.
TEST_F(BreakableStreet, ACopyWithoutABodyStillTakesThePropsPlace) {
    GameObject& bare = PropScene::Box("Pole (no body)", {80, 0, 0});
    manager->prefabs = {{BreakableType::Pole, &bare}};
    Wake();
    engine::LogCapture log;
    Hit(*pole1);
    EXPECT_TRUE(log.all().empty());
    EXPECT_FALSE(pole1->gameObject().activeSelf());
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_NEAR(bare.transform().position().z, 10, 1e-3f);
}

// The character stands in the pole's volume for ten steps with the same tag as the car, so the tag
// alone must not be enough to break a prop.
TEST_F(BreakableStreet, TheOnFootPlayerNeverBreaksAProp) {
    Wake();
    GameObject& walker = GameObject::Create("Character");
    walker.tag = "Player";
    walker.transform().SetPosition(pole1->transform().position());
    walker.AddComponent<engine::Rigidbody>().useGravity = false;
    walker.AddComponent<engine::CapsuleCollider>();
    walker.AddComponent<packages::character::ThirdPersonCharacter>().playerControl = false;
    scene.Steps(10);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_FALSE(poleCopy->activeSelf());
    EXPECT_FALSE(manager->currentActiveObject);
}

// The counterpart to the walker: a complete car without the player's tag is not enough either.
TEST_F(BreakableStreet, ACarNotTaggedAsThePlayerBreaksNothing) {
    car->gameObject().tag = "Traffic";
    Wake();
    Hit(*pole1);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
    EXPECT_FALSE(poleCopy->activeSelf());
}

// Wake is not called, so the manager stays inactive and the struck prop has nobody to swap it.
TEST_F(BreakableStreet, WithoutAManagerPropsStand) {
    Hit(*pole1);
    EXPECT_TRUE(pole1->gameObject().activeSelf());
}

}  // namespace
