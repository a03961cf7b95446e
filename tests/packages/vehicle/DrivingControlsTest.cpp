/*
 * Tests the touch controls that feed the shared player input, and the camera's orbit. The overlay
 * tests press buttons, run a frame and read what has arrived in PlayerInput. Their common rule is
 * that the overlay writes only what its own buttons hold: it releases that once when the buttons
 * are let go or hidden, and otherwise leaves other drivers' values alone. The camera test stands
 * by itself, with its own world and a car that doesn't move.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/ControllerSettings.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleControlsOverlay.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::vehicle::CarCamera;
using packages::vehicle::ControllerSettings;
using packages::vehicle::ControllerType;
using packages::vehicle::PlayerInput;
using packages::vehicle::VehicleControlsOverlay;

namespace {

struct OverlayTest : ::testing::Test {
    testing_support::TestWorld world;
    // This is the canvas object, the parent of the one that carries the overlay. Deactivating it
    // therefore reaches the overlay through the hierarchy.
    GameObject* overlayObject = nullptr;
    VehicleControlsOverlay* overlay = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        world.LoadScene(2, [&](engine::Scene&) {
            overlayObject = &GameObject::Create("RCCCanvas");
            canvas = &overlayObject->AddComponent<engine::Canvas>();
            overlay = &GameObject::Create("Controls", overlayObject).AddComponent<VehicleControlsOverlay>();
        });
        // The controller type is static and not part of the scene, so it is set for each test,
        // even after one that switched to the keyboard.
        ControllerSettings::SetControllerType(ControllerType::Mobile);
    }
};

}  // namespace

TEST_F(OverlayTest, TouchButtonsDriveThePlayerInputOnlyInMobileMode) {
    overlay->SetGas(true);
    overlay->SetSteerLeft(true);
    world.Frame();
    EXPECT_TRUE(overlay->showsTouchControls());
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 1);
    EXPECT_EQ(PlayerInput::Current().inputs.steering, -1);

    // The left button is still held, so -1 and +1 add up to 0.
    overlay->SetSteerRight(true);
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.steering, 0) << "both steering buttons cancel out";

    // The gas is never let go in this test. Leaving mobile mode alone must take the throttle back
    // to 0.
    ControllerSettings::SetControllerType(ControllerType::Keyboard);
    world.Frame();
    EXPECT_FALSE(overlay->showsTouchControls());
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 0) << "the held gas button outlived its overlay";
}

TEST_F(OverlayTest, SwitchingTheCanvasOffHidesTheControlsAndReleasesWhatWasHeld) {
    overlay->SetGas(true);
    world.Frame();
    // Disables only the Canvas component. The object stays active, so the overlay gets no
    // deactivation and has to notice the hidden canvas in its own frame.
    canvas->SetEnabled(false);
    world.Frame();
    EXPECT_TRUE(overlayObject->activeSelf());
    EXPECT_FALSE(overlay->showsTouchControls());
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 0);

    canvas->SetEnabled(true);
    // The gas was never released by a call, so this frame would bring the throttle back if the
    // overlay had merely paused the press.
    world.Frame();
    EXPECT_TRUE(overlay->showsTouchControls());
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 0)
        << "a press from before the canvas was hidden came back";
}

TEST_F(OverlayTest, DeactivatingTheOverlayReleasesTheHeldButtons) {
    overlay->SetBrake(true);
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.brake, 1);
    // No frame follows before the check, so the release must happen during the deactivation
    // itself.
    overlayObject->SetActive(false);
    EXPECT_EQ(PlayerInput::Current().inputs.brake, 0);
}

TEST(CarCamera, FollowsItsCarFromBehindAndOrbitsOnlyWhenAllowed) {
    testing_support::TestWorld world;
    CarCamera* camera = nullptr;
    packages::vehicle::VehicleController* car = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        auto& carObject = GameObject::Create("Car");
        carObject.transform().SetPosition({10, 0, 10});
        car = &carObject.AddComponent<packages::vehicle::VehicleController>();
        camera = &GameObject::Create("RCCCamera").AddComponent<CarCamera>();
    });
    camera->SetTarget(*car);
    world.Frame();
    Vector3 offset = camera->transform().position() - car->transform().position();
    EXPECT_NEAR(offset.z, -camera->distance, 0.5f);
    EXPECT_GT(offset.y, 1);

    // Ignored while the option is off, so the yaw stays at exactly 0.
    camera->Orbit(90, 0);
    EXPECT_EQ(camera->orbitYaw(), 0) << "orbited with the option off";

    camera->useOrbitInTPSCameraMode = true;
    camera->Orbit(90, 0);
    world.RunFor(1);
    offset = camera->transform().position() - car->transform().position();
    // A yaw of 90 degrees swings the camera from behind, at -z, round to -x. At a distance of 6, x
    // must be below -4.8, which leaves room for smoothing.
    EXPECT_LT(offset.x, -camera->distance * 0.8f) << "the view did not swing round to the car's side";

    // Waits out the delay and then two seconds more for the way back. The yaw must end at exactly
    // 0, not just near it.
    world.RunFor(camera->orbitReturnDelay + 2);
    EXPECT_EQ(camera->orbitYaw(), 0) << "the view did not drift back behind the car";
}

TEST_F(OverlayTest, OtherDriversInputPassesThroughWhileNothingIsHeld) {
    const packages::vehicle::VehicleInputs scripted{0.5f, 0.25f, 0, -0.75f};
    PlayerInput::Set(scripted);
    // Two frames, so that an overlay writing zeros on either of them would be caught.
    world.Frame();
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, scripted.throttle);
    EXPECT_EQ(PlayerInput::Current().inputs.brake, scripted.brake);
    EXPECT_EQ(PlayerInput::Current().inputs.steering, scripted.steering);
}

TEST_F(OverlayTest, ReleasingTheGasStopsOnlyWhatItSetAndOnlyOnce) {
    // Steering set by someone else, which has to survive both the press and the release of the
    // gas.
    PlayerInput::Set({0, 0, 0, 0.5f});
    overlay->SetGas(true);
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 1);
    EXPECT_EQ(PlayerInput::Current().inputs.steering, 0.5f) << "the held gas overwrote the steering";

    overlay->SetGas(false);
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 0);
    EXPECT_EQ(PlayerInput::Current().inputs.steering, 0.5f);

    // Written straight into the shared input, as another driver would do after the release. A
    // release repeated in each frame would wipe it out.
    PlayerInput::Current().inputs.throttle = 0.8f;
    world.Frame();
    EXPECT_EQ(PlayerInput::Current().inputs.throttle, 0.8f) << "the release was applied again";
}
