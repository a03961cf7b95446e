/*
 * Runs the siren component in a small test world and checks when it switches its lights object on.
 * In the first two tests the scene callback builds a car and hidden lights and sets the fields
 * before time moves. RunFor then advances the world, and activeSelf tells whether the delayed call
 * has come, with checks a little before and after the due moment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"

#include "game/vehicle/PoliceCarSirenOn.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using testing_support::TestWorld;

namespace {

struct SirenCase {
    int delay;          // whole seconds
    double stillOffAt;  // seconds after enabling; negative: no check
    double onBy;        // seconds after enabling
};

class SirenDelay : public ::testing::TestWithParam<SirenCase> {};

TEST_P(SirenDelay, TheLightsComeOnAfterTheDelay) {
    const SirenCase& c = GetParam();
    TestWorld world;
    GameObject* lights = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        GameObject& car = GameObject::Create("Police car");
        lights = &GameObject::Create("Siren lights", &car);
        lights->SetActive(false);
        auto& siren = car.AddComponent<game::PoliceCarSirenOn>();
        siren.delay = c.delay;
        siren.sirenLights = lights;
    });
    if (c.stillOffAt >= 0) {
        world.RunFor(c.stillOffAt);
        EXPECT_FALSE(lights->activeSelf());
    }
    // RunFor takes a span, not a clock time, so the part already run is taken off: 3.05 - 2.95 =
    // 0.1 s. With -1 nothing has run, and the max turns it into 0 so that the full 1/60 s is
    // played.
    world.RunFor(c.onBy - std::max(c.stillOffAt, 0.0));
    EXPECT_TRUE(lights->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, SirenDelay,
                         ::testing::Values(SirenCase{0, -1, 1.0 / 60}, SirenCase{3, 2.95, 3.05},
                                           SirenCase{1, 0.95, 1.05}));

TEST(Siren, WaitsOnGameTime) {
    TestWorld world;
    GameObject* lights = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        lights = &GameObject::Create("Siren lights");
        lights->SetActive(false);
        auto& siren = GameObject::Create("Police car").AddComponent<game::PoliceCarSirenOn>();
        siren.delay = 3;
        siren.sirenLights = lights;
    });
    // At half speed 5.9 s of running make 2.95 s of game time, short of the delay of 3; another
    // 0.2 s make 3.05.
    engine::Time::SetTimeScale(0.5f);
    world.RunFor(5.9);
    EXPECT_FALSE(lights->activeSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(lights->activeSelf());
}

TEST(Siren, EveryEnablingSchedulesOneMoreCall) {
    TestWorld world;
    GameObject* car = nullptr;
    game::PoliceCarSirenOn* siren = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        car = &GameObject::Create("Police car");
        siren = &car->AddComponent<game::PoliceCarSirenOn>();
        siren->delay = 2;
    });
    world.RunFor(1);
    // Enabled at 0 s and again at 1 s with a delay of 2, the component owes calls at 2 s and 3 s;
    // disabling it does not cancel the first.
    car->SetActive(false);
    car->SetActive(true);
    GameObject& lights = GameObject::Create("Siren lights");
    lights.SetActive(false);
    // Set after both calls were scheduled, so the field has to be read when a call comes.
    siren->sirenLights = &lights;
    world.RunFor(1.05);  // the first call, two seconds after the first enabling
    EXPECT_TRUE(lights.activeSelf());
    // Hidden again, so that the second call's effect can be told from the first's.
    lights.SetActive(false);
    world.RunFor(1);  // and the second
    EXPECT_TRUE(lights.activeSelf());
}

}  // namespace
