/*
 * Runs whole races with racers that slide along the track at fixed speeds, so that lap counts,
 * places and state changes can be predicted from distance and time. Build makes the templates,
 * fills in an inactive setup, subscribes to the manager's events and then switches the setup on
 * for one frame, which leaves the race in its countdown. Tests step on from there with RunFor or
 * RunUntil, and compare the state, the racers and the recorded events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Text.h"
#include "packages/racing/RaceManager.h"
#include "tests/packages/racing/TrackMover.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::racing::RaceManager;
using packages::racing::Racer;
using State = RaceManager::State;

namespace {

using racing_test::TrackMover;

// A 50 m by 30 m rectangle (160 m a lap), driven clockwise seen from above, starting on a straight.
struct RaceManagerTest : ::testing::Test {
    testing_support::TestWorld world;
    RaceManager* race = nullptr;
    GameObject* effect = nullptr;
    engine::Text* label = nullptr;
    std::vector<std::string> events;
    // Declared after world and events, so destroyed before them: the handlers write to events and
    // are dropped while it still exists.
    std::vector<engine::Subscription> subscriptions;

    GameObject& MakeTemplate(const std::string& name, float speed) {
        auto& t = world.engine().templates().Create(name);
        t.AddComponent<TrackMover>().speed = speed;
        return t;
    }

    void Build(int laps, float playerSpeed, float opponentSpeed) {
        GameObject& playerTemplate = MakeTemplate("PlayerRacer", playerSpeed);
        GameObject& opponentTemplate = MakeTemplate("OpponentRacer", opponentSpeed);
        GameObject* setupObject = nullptr;
        world.LoadScene(2, [&](engine::Scene&) {
            auto& setup = GameObject::Create("RaceSetup");
            setupObject = &setup;
            // Switched off before the manager is added, so that it starts only after its fields,
            // track and listeners are in place. A listener added later would miss the spawn
            // events.
            setup.SetActive(false);
            auto& manager = setup.AddComponent<RaceManager>();
            manager.laps = laps;
            manager.opponentCount = 1;
            manager.playerRacerTemplate = &playerTemplate;
            manager.opponentTemplates = {&opponentTemplate};
            racing_test::LayRectangleTrack(manager, setup);
            label = &GameObject::Create("RaceBanner", &setup).AddComponent<engine::Text>();
            manager.statusLabel = label;
            effect = &GameObject::Create("LevelCompleteEffect", &setup);
            // Starts hidden, so finding it active later proves that the manager switched it on.
            effect->SetActive(false);
            manager.levelCompleteEffect = effect;
            race = &manager;
            subscriptions.push_back(
                manager.onRacersSpawned.Subscribe([this] { events.push_back("racers spawned"); }));
            subscriptions.push_back(manager.onPlayerRacerSpawned.Subscribe(
                [this](GameObject& car) { events.push_back("player spawned: " + car.name); }));
            subscriptions.push_back(
                manager.onCountdownEnded.Subscribe([this] { events.push_back("countdown ended"); }));
            subscriptions.push_back(manager.onPlayerRaceEnded.Subscribe(
                [this](const packages::racing::RaceResults&) { events.push_back("player finished"); }));
        });
        setupObject->SetActive(true);
        world.Frame();
    }

    // Frames until the race reaches `state` or `seconds` of game time pass.
    bool RunUntil(State state, double seconds) {
        // Counts 60 frames to a second, so 30 s allows 1800 frames. The state is tested before
        // each frame and once more after the last.
        for (int i = 0; i < seconds * 60; ++i) {
            if (race->state() == state) return true;
            world.Frame();
        }
        return race->state() == state;
    }
};

}  // namespace

TEST_F(RaceManagerTest, ATwoLapRaceReachesResultsRaisingEachMomentOnceInOrder) {
    Build(2, 25, 20);
    EXPECT_EQ(race->state(), State::Countdown);
    EXPECT_EQ(race->statusText(), "3");
    ASSERT_EQ(race->racers().size(), 2u);
    ASSERT_TRUE(race->playerRacer());

    // Two laps are 320 m, about 13 s at 25 m/s; with the 3 s countdown that fits well within the
    // 30 s limit.
    ASSERT_TRUE(RunUntil(State::Finishing, 30));
    EXPECT_EQ(race->statusText(), "RACE COMPLETED");
    EXPECT_EQ(label->text, "RACE COMPLETED");
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(race->playerRacer()->lapsCompleted(), 2);
    EXPECT_EQ(race->playerRacer()->position(), 1);

    // 2.9 s and then 0.2 s more bracket the 3 s between the player's finish and the results.
    world.RunFor(2.9);
    EXPECT_EQ(race->state(), State::Finishing) << "results came before the delay";
    world.RunFor(0.2);
    EXPECT_EQ(race->state(), State::Results);

    // The opponent needs about 16 s for its 320 m at 20 m/s, some 3 s more than the player. The
    // extra time lets it finish and would also expose an event raised twice.
    world.RunFor(10);
    const std::vector<std::string> expected = {"racers spawned", "player spawned: PlayerRacer",
                                               "countdown ended", "player finished"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(race->Standings().back()->finished()) << "the opponent's finish is still recorded";
}

TEST_F(RaceManagerTest, CountdownHoldsTheStartForItsLength) {
    Build(1, 20, 20);
    world.RunFor(2.9);
    EXPECT_EQ(race->state(), State::Countdown);
    // With about 0.1 s left the text still reads 1, so the number shown is the remaining time
    // rounded up.
    EXPECT_EQ(race->statusText(), "1");
    // Just the two spawn events so far; the end of the countdown must not have been raised yet.
    EXPECT_TRUE(events.size() == 2u);
    world.RunFor(0.2);
    EXPECT_EQ(race->state(), State::Racing);
    EXPECT_EQ(race->statusText(), "GO!");
    EXPECT_EQ(events.back(), "countdown ended");
}

TEST_F(RaceManagerTest, TheGridStandsBehindTheStartLineFacingTheTrack) {
    Build(1, 20, 20);
    for (const auto& racer : race->racers()) {
        // Distance is measured from the start line, so a car on the grid has a negative value, yet
        // it counts as being on lap 1 with no laps completed.
        EXPECT_LT(racer->raceDistance(), 0) << racer->racerName;
        EXPECT_GT(racer->raceDistance(), -20) << racer->racerName;
        EXPECT_GT(Vector3::Dot(racer->transform().forward(), Vector3::forward()), 0.99f);
        EXPECT_EQ(racer->lapsCompleted(), 0);
        EXPECT_EQ(racer->currentLap(), 1);
    }
    EXPECT_EQ(race->playerRacer()->racerName, "Player");
}

TEST_F(RaceManagerTest, PlacesFollowDistanceDrivenAndTheFasterCarWins) {
    Build(2, 15, 22);
    // After the countdown about 4 s of driving remain: roughly 60 m for the player and 90 m for
    // the opponent. That gap exceeds the 20 m the grid may spread over, so starting order cannot
    // decide the places.
    world.RunFor(3.1 + 4);
    Racer& player = *race->playerRacer();
    Racer& opponent = *race->Standings().front();
    EXPECT_NE(&opponent, &player);
    EXPECT_EQ(opponent.position(), 1);
    EXPECT_EQ(player.position(), 2);

    // The opponent finishes first, but the race enters Finishing only when the player does, so
    // both finish times are set by then.
    ASSERT_TRUE(RunUntil(State::Finishing, 40));
    EXPECT_EQ(player.position(), 2);
    EXPECT_TRUE(opponent.finished());
    EXPECT_LT(opponent.finishTime(), player.finishTime());
}

TEST_F(RaceManagerTest, BackingOverTheStartLineUndoesTheLapItStarted) {
    Build(2, 20, 20);
    world.RunFor(3.1);
    Racer& player = *race->playerRacer();
    auto* mover = player.GetComponent<TrackMover>();
    // Stops the mover's own driving; otherwise its Update would move the car on from each place
    // the test puts it.
    mover->drive = false;
    const float lap = race->trackLength();
    // Around most of lap 1, over the line, then back over it again.
    for (float d : {40.0f, 80.0f, 120.0f, lap - 5, lap + 3}) {
        // The distances are 40, 80, 120, 155 and 163 m on a 160 m lap. PointAt wraps, so 163 m is
        // the same spot as 3 m, and only the frames spent on the way round tell the racer that a
        // lap was done.
        mover->PlaceAt(*race, d);
        world.Frame();
    }
    EXPECT_EQ(player.lapsCompleted(), 1);
    EXPECT_EQ(player.currentLap(), 2);
    // 157 m lies just before the line again, so the completed lap has to be taken back.
    mover->PlaceAt(*race, lap - 3);
    world.Frame();
    EXPECT_EQ(player.lapsCompleted(), 0);
    EXPECT_FALSE(player.finished());
}
