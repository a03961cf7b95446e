/*
 * Runs a small race inside the city scene and checks what the game does at its key moments: racers
 * spawned, player racer known, countdown over, player finished. The main fixture saves a Racing
 * request, builds the city with the race setup inactive, and lets the level runner switch the
 * setup on; the race then drives itself while a recorder notes the overlay's state. Two tests also
 * check that finishing the race does not end the mission. A second, lighter set of cases starts
 * the race by hand with parts of the game's side absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/RaceManagerLink.h"
#include "game/gameplay/RacingCarManager.h"
#include "game/gameplay/RacingModeHandler.h"
#include "game/progress/SavedKeys.h"
#include "packages/racing/RaceAI.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using game::GameManager;
using game::MissionType;
using game::SavedKeys::MissionLevel;
using packages::racing::RaceManager;
using State = RaceManager::State;

namespace {

// Listens to the race beside the game's side (it wakes after it on the same object, so it hears
// each moment after the game did) and writes down what the game shows at each one.
class MomentRecorder : public engine::Behaviour {
public:
    std::vector<std::string> moments;
    std::vector<engine::Subscription> subscriptions;
    // Stays at -1 until then, so a waiting loop can test for a negative value.
    double endedAt = -1;  // game seconds when the player's race ended

    void Awake() override {
        auto* race = GetComponent<RaceManager>();
        subscriptions.push_back(
            race->onRacersSpawned.Subscribe([this] { moments.push_back("racers spawned: " + Overlay()); }));
        subscriptions.push_back(race->onPlayerRacerSpawned.Subscribe([this](GameObject& racer) {
            // Read at the moment of the event: it holds only if the game's side has already stored
            // this racer, so storing it later would show as "not stored".
            const bool stored = GameManager::Instance->playerCar.get() == &racer;
            moments.push_back(std::string("player racer: ") + (stored ? "player car" : "not stored"));
        }));
        subscriptions.push_back(
            race->onCountdownEnded.Subscribe([this] { moments.push_back("countdown ended: " + Overlay()); }));
        subscriptions.push_back(
            race->onPlayerRaceEnded.Subscribe([this](const packages::racing::RaceResults&) {
                moments.push_back("race ended: " + Overlay());
                endedAt = engine::Time::timeAsDouble();
            }));
    }

private:
    // Reports two separate states: whether the canvas draws and whether the object is active.
    // "hidden, active" means the canvas is off while the object stays on.
    static std::string Overlay() {
        GameObject& overlay = *GameManager::Instance->rccCanvas;
        return std::string(overlay.GetComponent<engine::Canvas>()->enabled() ? "drawn" : "hidden") +
               (overlay.activeSelf() ? ", active" : ", inactive");
    }
};

// The city with its game manager and level runner, a city car, and the race setup placed
// inactive as level 0 of the racing record: one lap against one opponent on a rounded 90 m by
// 60 m circuit, with three race checkpoints on the way. The player's racer drives itself.
class RaceMode : public ::testing::Test {
protected:
    // The templates and the saved request come before the scene load, because the scene takes the
    // templates by name and the game starts on the saved mission.
    void SetUp() override {
        GameObject& cityCar = world.engine().templates().Create("City car");
        packages::vehicle::AddCarComponents(cityCar);
        GameObject& raceCar = world.engine().templates().Create("Race car");
        // Gives the player's car a computer driver, so the tests need no input to finish a lap.
        packages::vehicle::AddCarComponents(raceCar).SetProgram(
            &raceCar.AddComponent<packages::racing::RaceAI>());
        raceCar.AddComponent<game::RacingCarManager>();
        GameObject& opponent = world.engine().templates().Create("Opponent car");
        packages::vehicle::AddCarComponents(opponent);

        auto& settings = world.platform().settings;
        game::SavedKeys::SelectedMission.Write(settings, static_cast<std::int32_t>(MissionType::Racing));
        MissionLevel.Write(settings, MissionType::Racing, 0);

        world.LoadScene(2, [&](engine::Scene&) {
            auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
            ground.SetSize({1000, 1, 1000});
            ground.SetCenter({0, -0.5f, 0});

            GameObject& managerObject = GameObject::Create("GameManager");
            // Stays inactive until the end of the scene callback, when its own references and the
            // level runner's missions are in place.
            managerObject.SetActive(false);
            manager = &managerObject.AddComponent<GameManager>();
            manager->carPrefabs = {world.engine().templates().Get("City car")};
            GameObject& spawn = GameObject::Create("Car spawn");
            // Well outside the circuit, which covers x = 0 to 90 and z = 0 to 70, so the city car
            // does not stand in the racers' way.
            spawn.transform().SetPosition({-50, 0.6f, -50});
            manager->carSpawnPoint = &spawn.transform();
            overlay = &GameObject::Create("Vehicle controls");
            overlay->AddComponent<engine::Canvas>();
            manager->rccCanvas = overlay;
            camera = &GameObject::Create("Driving camera").AddComponent<packages::vehicle::CarCamera>();
            manager->rccCameraScript = camera;
            flash = &GameObject::Create("Flash").AddComponent<engine::Image>();
            flash->color = {1, 1, 1, 0};
            manager->flashImage = flash;

            setup = &GameObject::Create("Race setup");
            // Inactive so that the race waits for the level runner; nothing in the fixture
            // switches it on.
            setup->SetActive(false);
            race = &setup->AddComponent<RaceManager>();
            // Must come before the recorder: added after it, the link would react second and the
            // recorder would note the state from before the reaction.
            setup->AddComponent<game::RaceManagerLink>();
            recorder = &setup->AddComponent<MomentRecorder>();
            race->laps = 1;
            race->opponentCount = 1;
            race->playerRacerTemplate = world.engine().templates().Get("Race car");
            race->opponentTemplates = {world.engine().templates().Get("Opponent car")};
            completeEffect = &GameObject::Create("Race complete effect", setup);
            completeEffect->SetActive(false);
            race->levelCompleteEffect = completeEffect;
            // A closed loop starting on the x = 0 straight and heading towards +z, with each
            // corner cut by a diagonal about 14 m long. Straights of 240 m in total and four
            // diagonals make a lap of about 297 m.
            const Vector3 line[] = {{0, 0, 30},  {0, 0, 60}, {10, 0, 70}, {80, 0, 70}, {90, 0, 60},
                                    {90, 0, 10}, {80, 0, 0}, {10, 0, 0},  {0, 0, 10}};
            for (Vector3 p : line) {
                auto& w = GameObject::Create("Waypoint", setup);
                w.transform().SetPosition(p);
                race->trackWaypoints.emplace_back(&w.transform());
            }
            handler = &setup->AddComponent<game::RacingModeHandler>();
            struct Volume {
                Vector3 at, size;
            };
            // Each volume lies across a straight, 16 m wide and 2 m deep, so the long side follows
            // x on the two z straights and z on the x straight. A lap meets them in list order.
            for (const Volume& v : {Volume{{0, 1, 45}, {16, 4, 2}}, Volume{{45, 1, 70}, {2, 4, 16}},
                                    Volume{{90, 1, 35}, {16, 4, 2}}}) {
                GameObject& cp = GameObject::Create("Race checkpoint", setup);
                cp.tag = "CheckPoint";
                cp.transform().SetPosition(v.at);
                auto& box = cp.AddComponent<engine::BoxCollider>();
                box.SetTrigger(true);
                box.SetSize(v.size);
                // Hidden, the first one too: the handler shows it once the race setup is running.
                cp.SetActive(false);
                handler->racingCheckpoints.emplace_back(&cp);
            }

            GameObject& runnerObject = GameObject::Create("MissionManager");
            auto& runner = runnerObject.AddComponent<game::MissionManager>();
            game::Mission racing;
            racing.missionType = MissionType::Racing;
            racing.missionName = "Racing";
            racing.levels.push_back({setup});
            runner.allMissions = {racing};
            managerObject.SetActive(true);
        });
    }

    // Frames until the race shows its results (or two minutes of game time), counting flashes.
    void RunRace() {
        // Begins as unlit on each call, so the count fits a run that starts before the first
        // flash.
        bool wasLit = false;
        // 7200 frames stand for two minutes at 60 frames a second, so a car that gets stuck ends
        // in a failed check instead of an endless run.
        for (int frame = 0; frame < 60 * 120 && race->state() != State::Results; ++frame) {
            world.Frame();
            const bool lit = flash->color.a > 0;
            if (lit && !wasLit) ++flashes;
            wasLit = lit;
        }
    }

    testing_support::TestWorld world;
    GameManager* manager = nullptr;
    GameObject* overlay = nullptr;
    packages::vehicle::CarCamera* camera = nullptr;
    engine::Image* flash = nullptr;
    GameObject* setup = nullptr;
    RaceManager* race = nullptr;
    MomentRecorder* recorder = nullptr;
    GameObject* completeEffect = nullptr;
    game::RacingModeHandler* handler = nullptr;
    int flashes = 0;
};

TEST_F(RaceMode, ARacingMissionReplacesTheCityCarWithTheRaceCar) {
    world.Frames(3);
    ASSERT_TRUE(setup->activeSelf());
    EXPECT_TRUE(manager->isMissionRunning);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    EXPECT_EQ(GameObject::Find("City car"), nullptr);
    ASSERT_TRUE(race->playerRacer());
    GameObject& racer = race->playerRacer()->gameObject();
    ASSERT_TRUE(manager->playerCar);
    EXPECT_EQ(manager->playerCar.get(), &racer);
    ASSERT_TRUE(camera->target);
    EXPECT_EQ(&camera->target->gameObject(), &racer);
    // The instance is the spawned racer's component and not the one on the template it was made
    // from.
    EXPECT_EQ(game::RacingCarManager::Instance.get(), racer.GetComponent<game::RacingCarManager>());
    EXPECT_TRUE(handler->racingCheckpoints[0]->activeSelf());
}

TEST_F(RaceMode, TheFourMomentsReachTheGameOnceEachInOrderAndTheEndLeavesTheMissionRunning) {
    RunRace();
    ASSERT_EQ(race->state(), State::Results)
        << "the race car drove " << race->playerRacer()->raceDistance() << " m of " << race->trackLength();
    // The overlay's canvas is off when the racers spawn and back on when the countdown ends. Its
    // object is active at each moment noted, and the finish leaves it drawn.
    const std::vector<std::string> expected = {"racers spawned: hidden, active", "player racer: player car",
                                               "countdown ended: drawn, active", "race ended: drawn, active"};
    EXPECT_EQ(recorder->moments, expected);

    // The race's own ending, and nothing done to the game manager or the level runner.
    EXPECT_TRUE(completeEffect->activeSelf());
    EXPECT_EQ(race->statusText(), "RACE COMPLETED");
    EXPECT_TRUE(manager->isMissionRunning);
    EXPECT_EQ(MissionLevel.Read(world.platform().settings, MissionType::Racing), 0);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Five more seconds, to catch a mission ending or a level advance that came late.
    world.RunFor(5);
    EXPECT_TRUE(manager->isMissionRunning);
    EXPECT_EQ(MissionLevel.Read(world.platform().settings, MissionType::Racing), 0);
}

// The end is the race's own: its effect and "RACE COMPLETED" at once, its results three seconds
// of game time later, with the game manager and the level runner left as they were.
TEST_F(RaceMode, TheRaceShowsItsResultsThreeSecondsAfterThePlayersEnd) {
    // The panel is added after the load but before the test runs a frame, so the race has it well
    // before the finish.
    GameObject& results = GameObject::Create("Race results", setup);
    results.SetActive(false);
    race->resultsPanel = &results;
    while (recorder->endedAt < 0 && engine::Time::time() < 120) world.Frame();
    ASSERT_GE(recorder->endedAt, 0) << "the race car drove " << race->playerRacer()->raceDistance() << " m";
    EXPECT_TRUE(completeEffect->activeSelf());
    EXPECT_EQ(race->statusText(), "RACE COMPLETED");
    // The player is done but the results are not up yet: this is the gap the test measures.
    EXPECT_NE(race->state(), State::Results);
    RunRace();
    EXPECT_EQ(race->state(), State::Results);
    EXPECT_TRUE(results.activeSelf());
    // The allowance of one and a half frames, 0.025 s, is there because the test sees the state
    // change only between frames.
    EXPECT_NEAR(engine::Time::timeAsDouble() - recorder->endedAt, 3, 1.5 / 60);
    EXPECT_TRUE(manager->isMissionRunning);
    EXPECT_EQ(MissionLevel.Read(world.platform().settings, MissionType::Racing), 0);
}

TEST_F(RaceMode, TheRaceCarPassesTheRaceCheckpointsInTurnWithAFlashEach) {
    RunRace();
    // The count sits on the player's racer. The opponent's template is built without a
    // RacingCarManager, so its own drive through the volumes adds nothing to the 3.
    auto* checkpoints = race->playerRacer()->GetComponent<game::RacingCarManager>();
    EXPECT_EQ(checkpoints->checkPointIndex, 3);
    for (const auto& cp : handler->racingCheckpoints) EXPECT_FALSE(cp->activeSelf());
    EXPECT_EQ(flashes, 3);
}

// The flags nest: overlay matters only with a game manager, and overlayCanvas only with an
// overlay.
struct MissingCase {
    const char* name;
    bool gameManager;
    bool overlay;
    bool overlayCanvas;
};

class RaceWithoutTheGamesOverlay : public ::testing::TestWithParam<MissingCase> {};

// Whatever of the game manager's side is missing, the race runs its moments and starts, and an
// overlay without a canvas is left as it is.
TEST_P(RaceWithoutTheGamesOverlay, RunsItsMomentsAndStarts) {
    const MissingCase& c = GetParam();
    testing_support::TestWorld world;
    // A bare object without vehicle parts is enough, since the race only has to spawn it and count
    // down.
    world.engine().templates().Create("Race car");
    RaceManager* race = nullptr;
    GameObject* overlay = nullptr;
    GameObject* setup = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        if (c.gameManager) {
            auto& gm = GameObject::Create("GameManager").AddComponent<GameManager>();
            if (c.overlay) {
                overlay = &GameObject::Create("Vehicle controls");
                if (c.overlayCanvas) overlay->AddComponent<engine::Canvas>();
                gm.rccCanvas = overlay;
            }
        }
        setup = &GameObject::Create("Race setup");
        setup->SetActive(false);
        race = &setup->AddComponent<RaceManager>();
        race->playerRacerTemplate = world.engine().templates().Get("Race car");
        race->opponentCount = 0;
        setup->AddComponent<game::RaceManagerLink>();
    });
    // Lets the game manager, where there is one, start first. The overlay's state is then noted
    // before the race can touch it.
    world.Frame();
    const bool overlayWasActive = overlay && overlay->activeSelf();
    // There is no level runner in this scene, so the test switches the setup on itself.
    setup->SetActive(true);
    world.RunFor(4);
    EXPECT_EQ(race->state(), State::Racing) << c.name;
    ASSERT_TRUE(race->playerRacer()) << c.name;
    if (c.gameManager) {
        EXPECT_EQ(GameManager::Instance->playerCar.get(), &race->playerRacer()->gameObject()) << c.name;
    }
    if (overlay) {
        EXPECT_EQ(overlay->activeSelf(), overlayWasActive) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceWithoutTheGamesOverlay,
                         ::testing::Values(MissingCase{"no game manager", false, false, false},
                                           MissingCase{"no overlay", true, false, false},
                                           MissingCase{"an overlay without a canvas", true, true, false}));

}  // namespace
