/*
 * Drives a ThirdPersonCharacter through a small physics world and checks where it ends up, which
 * way it faces and how its camera follows. The fixture links camera and character both ways while
 * the scene loads, then lets the player settle. The tests set the shared
 * CharacterInput::Current(), let game time pass with world.RunFor and compare positions. Input
 * stays in force until it is changed, so a test that needs the character to stand still has to
 * clear it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/CharacterCamera.h"
#include "packages/character/CharacterInput.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::character::CharacterCamera;
using packages::character::CharacterInput;
using packages::character::ThirdPersonCharacter;

namespace {

struct ThirdPersonCharacterTest : ::testing::Test {
    testing_support::TestWorld world;
    ThirdPersonCharacter* character = nullptr;
    CharacterCamera* camera = nullptr;
    engine::Rigidbody* body = nullptr;

    void SetUp() override {
        world.LoadScene(2, [&](engine::Scene&) {
            auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
            ground.SetSize({200, 1, 200});
            // A box 1 m thick centred at -0.5 has its top face at y = 0, the height the tests take
            // as ground level.
            ground.SetCenter({0, -0.5f, 0});

            auto& player = GameObject::Create("Player");
            player.transform().SetPosition({0, 0.05f, 0});
            body = &player.AddComponent<engine::Rigidbody>();
            body->mass = 70;
            auto& capsule = player.AddComponent<engine::CapsuleCollider>();
            capsule.SetRadius(0.35f);
            capsule.SetHeight(1.8f);
            // Half of the 1.8 m height, so the capsule's lowest point lies at the player's origin
            // and the origin's y reads as the height of the feet.
            capsule.SetCenter({0, 0.9f, 0});
            character = &player.AddComponent<ThirdPersonCharacter>();

            camera = &GameObject::Create("TPSCamera").AddComponent<CharacterCamera>();
            camera->target = &player.transform();
            character->characterCamera = camera;
        });
        // The player starts 5 cm above the ground; this half second lets it land before a test
        // records its start position.
        world.RunFor(0.5);
    }
    Vector3 Position() const { return character->transform().position(); }
};

}  // namespace

TEST_F(ThirdPersonCharacterTest, WalksAndRunsWhereTheInputPointsAndFacesThatWay) {
    EXPECT_TRUE(character->isGrounded());
    const Vector3 start = Position();
    CharacterInput::Current().move = {1, 0};
    world.RunFor(2);
    const Vector3 walked = Position() - start;
    EXPECT_NEAR(walked.x, 2 * character->walkSpeed, 0.6f);
    EXPECT_NEAR(walked.z, 0, 0.1f);
    EXPECT_GT(character->transform().forward().x, 0.95f) << "did not turn to face its way";

    CharacterInput::Current().run = true;
    const Vector3 before = Position();
    world.RunFor(2);
    // Running has to gain more than 3 m on a walk of the same 2 s, over 1.5 m/s on average.
    EXPECT_GT((Position() - before).x, 2 * character->walkSpeed + 3);
    EXPECT_NEAR(Position().y, start.y, 0.1f) << "sank or floated while moving";
}

TEST_F(ThirdPersonCharacterTest, MovesRelativeToItsCameraView) {
    camera->Look(90, 0);  // looking along +x
    CharacterInput::Current().move = {0, 1};
    const Vector3 start = Position();
    world.RunFor(1);
    EXPECT_GT(Position().x - start.x, 1);
    EXPECT_NEAR(Position().z, start.z, 0.1f);
}

TEST_F(ThirdPersonCharacterTest, RidingItIsKinematicWithoutCollisionAndFollowsItsParent) {
    auto& car = GameObject::Create("Car");
    car.transform().SetPosition({5, 0, 0});
    character->SetRiding(true);
    character->transform().SetParent(&car.transform());
    character->transform().SetLocalPosition({0, 0.5f, 0});
    // Movement input is held on purpose during the ride: ending within 1 cm of the seat shows that
    // it has no effect there.
    CharacterInput::Current().move = {1, 0};
    world.RunFor(0.5);
    car.transform().SetPosition({20, 0, 30});
    world.RunFor(0.5);
    // The car's position (20, 0, 30) plus the local offset (0, 0.5, 0).
    EXPECT_LT(Vector3::Distance(Position(), {20, 0.5f, 30}), 0.01f);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(character->GetComponent<engine::CapsuleCollider>()->enabled());

    character->transform().SetParent(nullptr);
    character->SetRiding(false);
    // Without this the held input would walk the character away from x = 20 during the next
    // second.
    CharacterInput::Current().move = {};
    world.RunFor(1);
    EXPECT_NEAR(Position().x, 20, 0.1f);
    EXPECT_TRUE(character->isGrounded());
}

TEST_F(ThirdPersonCharacterTest, TheCameraStaysBehindAndAboveItsTarget) {
    CharacterInput::Current().move = {0, 1};
    world.RunFor(3);
    const Vector3 toCamera = camera->transform().position() - Position();
    EXPECT_LT(toCamera.z, -2);
    EXPECT_GT(toCamera.y, 1);
    // A dot product above 0.8 keeps the view within about 37 degrees of +z, the direction walked.
    EXPECT_GT(engine::Vector3::Dot(camera->transform().forward(), Vector3::forward()), 0.8f);
}
