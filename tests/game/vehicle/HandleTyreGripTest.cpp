/*
 * Measures the force HandleTyreGrip puts on a car by reading the velocity change over one physics
 * step. The cases vary attitude, velocity, step length and driver, and expect a sideways force
 * against the slide and, from speed along the car's length, a push towards its own underside. A
 * first step runs before the velocity is set, since starting the component resets what it has
 * measured. Two further tests change its settings and leave out the body.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/HandleTyreGrip.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/PlayerInput.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/vehicle/PropScene.h"
#include "tests/support/CaseName.h"

using engine::Quaternion;
using engine::Vector3;
using vehicle_test::PropScene;

namespace {

constexpr float kMass = 1000;  // kilograms

enum class Driver { None, ControlOff, PlayerDriving };

struct GripCase {
    const char* name;
    Quaternion rotation;
    Vector3 worldVelocity;  // metres per second
    float step;             // seconds
    Driver driver;
    Vector3 expectedForce;  // newtons, world
};

// A car high in the air with gravity off: the only force on it is the assist's, so the force
// is read back from the velocity change of one physics step.
class GripForce : public ::testing::TestWithParam<GripCase> {};

TEST_P(GripForce, OneStepChangesTheVelocityByTheAssistForce) {
    const GripCase& c = GetParam();
    PropScene scene(c.step);
    engine::Rigidbody* body = nullptr;
    game::HandleTyreGrip* grip = nullptr;
    {
        engine::GameObject& car = engine::GameObject::Create("Car");
        car.tag = "Player";
        car.transform().SetPositionAndRotation({0, 100, 0}, c.rotation);
        if (c.driver == Driver::None) {
            car.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1, 4.2f});
            car.AddComponent<engine::Rigidbody>();
        } else {
            auto& controller = packages::vehicle::AddCarComponents(car, kMass);
            controller.SetPlayerControl(c.driver == Driver::PlayerDriving);
            // The input is set with control off as well, so those cases also show that it then
            // adds no force.
            packages::vehicle::PlayerInput::Set({1, 0, 0, 0.5f});
        }
        body = car.GetComponent<engine::Rigidbody>();
        body->mass = kMass;
        body->useGravity = false;
        grip = &car.AddComponent<game::HandleTyreGrip>();
    }
    scene.Steps(1);
    body->SetVelocity(c.worldVelocity);
    // A spin would turn the car during the step and swing the force away from the expected axes.
    body->SetAngularVelocity(Vector3::zero());
    const Vector3 before = body->velocity();
    scene.Steps(1);
    // At 1000 kg and 0.005 s the factor is 200000: a grip of 1400 N shows up as 0.007 m/s, and the
    // tolerance of 1 N below is 0.000005 m/s.
    const Vector3 force = (body->velocity() - before) * (kMass / c.step);
    EXPECT_NEAR(force.x, c.expectedForce.x, 1) << c.name;
    EXPECT_NEAR(force.y, c.expectedForce.y, 1) << c.name;
    EXPECT_NEAR(force.z, c.expectedForce.z, 1) << c.name;

    // xVel and zVel hold the velocity in the car's own axes from before the force acts. Read
    // afterwards, the 0.007 m/s lost to 1400 N would already break the 0.001 tolerance.
    const Vector3 local = c.rotation.inverse() * c.worldVelocity;
    EXPECT_NEAR(grip->xVel, local.x, 1e-3f);
    EXPECT_NEAR(grip->zVel, local.z, 1e-3f);
    // The input is global and would carry over into later tests. No ASSERT stands above, so a
    // failed case still gets here and clears it.
    packages::vehicle::PlayerInput::Set({});
}

const Quaternion kLevel = Quaternion::identity();
const Quaternion kFacingRight = Quaternion::Euler(0, 90, 0);  // forward +x, right -z
const Quaternion kUpsideDown = Quaternion::Euler(0, 0, 180);  // forward +z, up -y

// Both forces grow with the step length: in the on-foot case, four times 0.005 s turns 1400 N into
// 5600 N and 2750 N into 11000 N. A car facing +x has its right at -z, so sliding at z = -2 is
// answered by a force towards +z.
INSTANTIATE_TEST_SUITE_P(
    Cases, GripForce,
    ::testing::Values(
        GripCase{"at rest", kLevel, {0, 0, 0}, 0.005f, Driver::ControlOff, {0, 0, 0}},
        GripCase{"sliding right 2 m/s", kLevel, {2, 0, 0}, 0.005f, Driver::ControlOff, {-1400, 0, 0}},
        GripCase{"sliding right, no controller", kLevel, {2, 0, 0}, 0.005f, Driver::None, {-1400, 0, 0}},
        GripCase{
            "sliding right, player driving", kLevel, {2, 0, 0}, 0.005f, Driver::PlayerDriving, {-1400, 0, 0}},
        GripCase{"sliding left 2 m/s", kLevel, {-2, 0, 0}, 0.005f, Driver::ControlOff, {1400, 0, 0}},
        GripCase{"forwards 10 m/s", kLevel, {0, 0, 10}, 0.005f, Driver::ControlOff, {0, -2750, 0}},
        GripCase{"reversing 10 m/s", kLevel, {0, 0, -10}, 0.005f, Driver::ControlOff, {0, -2750, 0}},
        GripCase{"falling only", kLevel, {0, -10, 0}, 0.005f, Driver::ControlOff, {0, 0, 0}},
        GripCase{"turned car sliding to its right",
                 kFacingRight,
                 {0, 0, -2},
                 0.005f,
                 Driver::ControlOff,
                 {0, 0, 1400}},
        GripCase{"turned car driving forwards",
                 kFacingRight,
                 {10, 0, 0},
                 0.005f,
                 Driver::ControlOff,
                 {0, -2750, 0}},
        GripCase{"upside down: pushed towards the sky",
                 kUpsideDown,
                 {0, 0, 10},
                 0.005f,
                 Driver::ControlOff,
                 {0, 2750, 0}},
        GripCase{"half step halves the grip", kLevel, {2, 0, 0}, 0.0025f, Driver::ControlOff, {-700, 0, 0}},
        GripCase{
            "half step halves the downforce", kLevel, {0, 0, 10}, 0.0025f, Driver::ControlOff, {0, -1375, 0}},
        GripCase{"on-foot step", kLevel, {2, 0, 10}, 0.02f, Driver::ControlOff, {-5600, -11000, 0}}),
    [](const ::testing::TestParamInfo<GripCase>& info) {
        // gtest takes only letters, digits and underscores in these names, while the case names
        // have spaces and commas.
        return testing_support::CaseName(info.param.name);
    });

TEST(GripSettings, TheSceneValuesScaleTheForces) {
    PropScene scene(0.005f);
    engine::Rigidbody& body = PropScene::Body("Car", {0, 100, 0}, kMass);
    auto& grip = body.gameObject().AddComponent<game::HandleTyreGrip>();
    // A tireGrip of 500 gives 700 N at 2 m/s, half of what the table expects with the setting
    // untouched. The downforce is setting times speed times step: 11000 x 10 x 0.005 = 550 N.
    grip.tireGrip = 500;
    grip.downforce = 11000;
    scene.Steps(1);
    body.SetVelocity({2, 0, 10});
    const Vector3 before = body.velocity();
    scene.Steps(1);
    const Vector3 force = (body.velocity() - before) * (kMass / 0.005f);
    EXPECT_NEAR(force.x, -700, 1);
    EXPECT_NEAR(force.y, -550, 1);
}

TEST(GripSettings, WithoutABodyTheStepDoesNothing) {
    PropScene scene(0.005f);
    auto& grip = engine::GameObject::Create("Shell").AddComponent<game::HandleTyreGrip>();
    grip.xVel = 3;
    scene.Steps(5);
    EXPECT_EQ(grip.xVel, 0);  // reset when started, never written by a step
}

}  // namespace
