/*
 * Checks the link between the vehicle components and the content files that configure them. The
 * first test registers the components, loads a manifest and a scene from the test data, and reads
 * the fields back from the live objects. The second needs no content: it compares the registered
 * field names of six components with lists written out here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "game/vehicle/BreakableManager.h"
#include "game/vehicle/BreakableObject.h"
#include "game/vehicle/CollisionDetector.h"
#include "game/vehicle/HandleTyreGrip.h"
#include "game/vehicle/HurdleMovement.h"
#include "game/vehicle/PoliceCarSirenOn.h"
#include "game/vehicle/VehicleComponents.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;

namespace {

const std::string kData = std::string(CITYDRIVE_SOURCE_DIR) + "/tests/game/vehicle/data";

TEST(VehicleContent, ScenesSetTheComponentsByNameAndKeepTheDefaultsOfWhatTheyLeaveOut) {
    testing_support::TestWorld world;
    // Registration comes before loading because the scene data refers to components by name.
    game::RegisterVehicleComponents(engine::Components());
    engine::ContentLoader(kData).LoadManifest("manifest.json");
    // Scene 2 comes from the manifest loaded just above, so the two calls cannot change places.
    engine::Scenes().LoadScene(2);
    world.Frames(2);  // loaded at the end of the first, started in the second

    auto* manager = game::BreakableManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    // An ASSERT rather than an EXPECT: the lines below index prefabs[0], which must not be reached
    // with an empty list.
    ASSERT_EQ(manager->prefabs.size(), 1u);
    EXPECT_EQ(manager->prefabs[0].type, game::BreakableType::Pole);
    ASSERT_TRUE(manager->prefabs[0].prefab);
    EXPECT_EQ(manager->prefabs[0].prefab->name, "Pole (loose)");
    EXPECT_FALSE(manager->prefabs[0].prefab->activeSelf());  // hidden when the manager woke

    auto* prop = GameObject::Find("Pole")->GetComponent<game::BreakableObject>();
    // The object is named Pole but its type is Dustbin, so a type guessed from the object's name
    // would fail here.
    EXPECT_EQ(prop->objectType, game::BreakableType::Dustbin);

    GameObject* car = GameObject::Find("Car");
    auto* grip = car->GetComponent<game::HandleTyreGrip>();
    EXPECT_EQ(grip->tireGrip, 800);
    EXPECT_EQ(grip->downforce, 55000);
    EXPECT_EQ(car->GetComponent<game::CollisionDetector>()->rb.get(), car->GetComponent<engine::Rigidbody>());

    auto* gate = GameObject::Find("Gate")->GetComponent<game::HurdleMovement>();
    EXPECT_EQ(gate->action, game::HurdleMovement::ActionType::Rotate);
    EXPECT_EQ(gate->rotateAngles, engine::Vector3(90, 0, 0));
    EXPECT_EQ(gate->rotateSpeed, 90);
    EXPECT_EQ(gate->moveSpeed, 2);
    // Object references in the data must end up as pointers to the live scene object, so the
    // addresses are compared. The condition keeps a null result of Find from being dereferenced.
    EXPECT_EQ(gate->targetObject.get(),
              GameObject::Find("Bar") ? &GameObject::Find("Bar")->transform() : nullptr);

    world.RunFor(2.1);
    EXPECT_NE(GameObject::Find("Siren lights"), nullptr);
}

TEST(VehicleContent, EveryComponentIsRegisteredWithItsFieldsInOrder) {
    testing_support::TestWorld world;
    game::RegisterVehicleComponents(engine::Components());
    // The names are the keys that content uses, listed in registration order. Renaming, adding or
    // moving a registered field means changing its list here as well.
    const testing_support::ComponentFields cases[] = {
        {"HandleTyreGrip",
         {"unstableTime", "airTime", "tiresOnGround", "xVel", "tireGrip", "downforce", "zVel"}},
        {"CollisionDetector", {"rb"}},
        {"BreakableManager", {"prefabs", "currentActiveObject", "lastStaticObject"}},
        {"BreakableObject", {"objectType"}},
        {"HurdleMovement",
         {"action", "targetObject", "moveMin", "moveMax", "moveSpeed", "moveDelay", "rotateAngles",
          "rotateSpeed", "rotateDelay", "targetPosition", "startPosition", "movingForward"}},
        {"PoliceCarSirenOn", {"delay", "sirenLights"}},
    };
    for (const testing_support::ComponentFields& c : cases) testing_support::ExpectRegisteredFields(c);
}

}  // namespace
