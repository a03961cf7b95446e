/*
 * Checks the hand-over between walking and driving in a loaded city. SwitchController toggles the
 * mode, and the fixture's two expectation methods compare the whole resulting state: physics step,
 * character, canvases, cameras and car control. Further tests follow the traffic and start points
 * through a mission, and repeat the switch with parts of the scene taken away.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/game/gameplay/CityFixture.h"

namespace {

using citytest::City;
using engine::Vector3;
using game::MissionType;

// The two modes are described as exact opposites, so a switch that forgets one part fails in
// whichever direction left it behind. Both methods only read state and can be called after any
// switch.
struct Modes : citytest::LoadedCityTest {
    engine::LogCapture log;

    void ExpectOnFoot() const {
        const game::GameManager& gm = city.game();
        EXPECT_FALSE(gm.isCarOn);
        // Driving uses a physics step of 0.005 s, four times as fine as the 0.02 s on foot, so
        // leaving the car must restore the coarser step.
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        EXPECT_TRUE(city.character().activeSelf());
        EXPECT_FALSE(city.character().GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_TRUE(city.character().GetComponent<engine::CapsuleCollider>()->enabled());
        EXPECT_EQ(city.character().transform().parent(), nullptr);
        EXPECT_TRUE(gm.tpsCanvas->activeSelf());
        EXPECT_TRUE(city.tpsCamera().enabled());
        EXPECT_FALSE(gm.rccCanvas->activeSelf());
        EXPECT_FALSE(city.rccCamera().enabled());
        EXPECT_FALSE(city.carController().playerControl);
        EXPECT_TRUE(city.car().activeSelf()) << "the car stays where it is";
    }
    void ExpectInCar() const {
        const game::GameManager& gm = city.game();
        EXPECT_TRUE(gm.isCarOn);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
        EXPECT_FALSE(city.character().activeSelf());
        EXPECT_TRUE(city.character().GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_FALSE(city.character().GetComponent<engine::CapsuleCollider>()->enabled());
        // The character is parented to the car while hidden, which is how it travels along and can
        // get out where the car has gone.
        EXPECT_EQ(city.character().transform().parent(), &city.car().transform());
        EXPECT_FALSE(gm.tpsCanvas->activeSelf());
        EXPECT_FALSE(city.tpsCamera().enabled());
        EXPECT_TRUE(gm.rccCanvas->activeSelf());
        EXPECT_TRUE(city.rccCamera().enabled());
        EXPECT_TRUE(city.carController().playerControl);
    }
};

TEST_F(Modes, SwitchingInAndOutHandsThePlayerOverAndTheCharacterGetsOutWhereTheCarWent) {
    ExpectOnFoot();
    // Starting far from the car means that the match with the seat below can only come from the
    // switch moving the character.
    city.character().transform().SetPosition({-30, 0.05f, 12});  // nowhere near the car
    city.game().SwitchController();
    ExpectInCar();
    // This is a reference to the live transform, so its position follows the car when the car is
    // moved later.
    const engine::Transform& seat = *city.monitor().enterPosition;
    EXPECT_LT((city.character().transform().position() - seat.position()).magnitude(), 1e-3f);
    EXPECT_TRUE(city.game().fadeInOutPanel->activeSelf());

    city.MoveCarTo({25, 0.6f, -40});
    world.RunFor(0.5);
    // The seat's position is copied after the drive and before getting out, so the check compares
    // with the place where the switch happened.
    const Vector3 seatNow = seat.position();
    city.game().SwitchController();
    ExpectOnFoot();
    EXPECT_LT((city.character().transform().position() - seatNow).magnitude(), 1e-3f);
    EXPECT_EQ(log.Count("Controller Change"), 2u);

    world.RunFor(1);
    EXPECT_FALSE(city.character().transform().parent()) << "left behind, not carried along";
}

TEST_F(Modes, AMissionFromAStartPointHidesTheStartPointsAndTheTrafficForTheRestOfTheScene) {
    world.RunFor(1.1);
    engine::GameObject& traffic = *city.game().trafficContainer;
    // The walk ends one unit below the start point's position, and reaching it is what opens the
    // mission panel asserted next.
    city.WalkTo(City::kStartPoint - Vector3{0, 1, 0});
    ASSERT_TRUE(city.game().missionPanel->activeSelf());
    city.game().StartMission();
    world.Frame();
    ExpectInCar();
    EXPECT_FALSE(traffic.activeSelf());
    EXPECT_FALSE(city.startPoint().activeInHierarchy());
    EXPECT_FALSE(city.game().missionPanel->activeSelf());

    city.DriveInto(city.LevelPart("Finish"));
    // Neither finishing the level nor leaving the car brings the traffic back. Two more seconds
    // are run so that a delayed return would show too.
    city.game().SwitchController();
    world.RunFor(2);
    EXPECT_FALSE(traffic.activeSelf()) << "nothing in the city shows it again";
    EXPECT_FALSE(city.startPoint().activeInHierarchy());
}

TEST_F(Modes, SwitchingModesLeavesTheTrafficAsItIs) {
    world.RunFor(1.1);
    city.game().SwitchController();
    // The second call returns to walking, so a full round trip is covered; hiding the traffic
    // belongs to starting a mission, not to switching modes.
    city.game().SwitchController();
    EXPECT_TRUE(city.game().trafficContainer->activeSelf());
}

}  // namespace

// What the scene lacks, and what a switch into the car and back still does without it.
TEST(ModesWithPiecesMissing, AMissingPieceIsSkippedAndTheRestOfTheSwitchStillHappens) {
    // The configure function edits the game manager through the city's options, while
    // removeMonitor takes a component away once the city is loaded.
    struct Case {
        const char* missing;
        std::function<void(game::GameManager&)> configure;
        bool removeMonitor;
    };
    const Case cases[] = {
        {"both overlays and cameras",
         [](game::GameManager& g) {
             g.rccCanvas = nullptr;
             g.rccCamera = nullptr;
             g.tpsCanvas = nullptr;
             g.tpsCamera = nullptr;
         },
         false},
        {"the character", [](game::GameManager& g) { g.tpsPlayer = nullptr; }, false},
        {"the car's monitor", [](game::GameManager&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        testing_support::TestWorld world;
        City city(world, citytest::CityOptions{.configureGame = c.configure});
        city.Load();
        if (c.removeMonitor) {
            engine::Destroy(city.monitor());
            // A frame is run after the removal so that both switches below meet a car that has
            // lost its monitor.
            world.Frame();
        }
        // The place is noted before the first switch. Without a monitor there is no seat to move
        // to, so the character must still be here while hidden.
        const Vector3 standing = city.character().transform().position();
        game::GameManager& gm = city.game();

        gm.SwitchController();
        EXPECT_TRUE(gm.isCarOn);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
        EXPECT_TRUE(city.carController().playerControl);
        // With tpsPlayer null the manager has no character to hide, so its state in the car is not
        // checked. The car side of the switch is still required in full.
        if (gm.tpsPlayer) {
            EXPECT_FALSE(city.character().activeSelf());
            EXPECT_TRUE(city.character().GetComponent<engine::Rigidbody>()->isKinematic);
        }
        if (c.removeMonitor) {
            EXPECT_EQ(city.character().transform().parent(), nullptr) << "hidden where it was";
            EXPECT_LT((city.character().transform().position() - standing).magnitude(), 1e-4f);
        }

        gm.SwitchController();
        EXPECT_FALSE(gm.isCarOn);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        EXPECT_FALSE(city.carController().playerControl);
        // This holds in all three cases, including the one without tpsPlayer, where only the end
        // state of the character is looked at.
        EXPECT_TRUE(city.character().activeSelf());
    }
}
