/*
 * Checks that a component living in the race setup hears the manager's events once each, in order,
 * and with the data it needs at that moment. RaceHooks subscribes when it wakes and reacts by
 * switching the controls canvas, aiming the camera and storing the results. Build can place it on
 * the same object as the manager or on a child, and add it before or after. It returns right after
 * activating the setup, without a frame, so the calling test has to step the world before the grid
 * appears.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Canvas.h"
#include "packages/racing/RaceManager.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/packages/racing/TrackMover.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using packages::racing::RaceManager;
using packages::racing::RaceResults;
using packages::vehicle::CarCamera;
using packages::vehicle::VehicleController;
using State = RaceManager::State;

namespace {

// Does at each moment what a game's component of the race setup does: hides the driving controls
// while the grid waits, keeps the race car and points the driving camera at it, and keeps the
// results. It subscribes when it wakes.
class RaceHooks : public engine::Behaviour {
public:
    engine::Ref<RaceManager> raceManager;
    engine::Ref<engine::Canvas> controlsCanvas;
    engine::Ref<CarCamera> carCamera;

    // One entry per event in order of arrival; comparing the whole list catches missing, repeated
    // and swapped events alike.
    std::vector<std::string> moments;
    engine::Ref<GameObject> raceCar;
    RaceResults results;
    std::size_t racersAtSpawn = 0;

    void Awake() override {
        RaceManager* race = raceManager.get();
        if (!race) return;
        // The handlers capture a Ref instead of a bare this: it tests false once the component is
        // destroyed, so a late call does nothing.
        const engine::Ref<RaceHooks> self = this;
        racersSpawned_ = race->onRacersSpawned.Subscribe([self] {
            if (self) self->OnRacersSpawned();
        });
        playerSpawned_ = race->onPlayerRacerSpawned.Subscribe([self](GameObject& car) {
            if (self) self->OnPlayerSpawned(car);
        });
        countdownEnded_ = race->onCountdownEnded.Subscribe([self] {
            if (self) self->OnCountdownEnded();
        });
        raceEnded_ = race->onPlayerRaceEnded.Subscribe([self](const RaceResults& r) {
            if (self) self->OnRaceEnded(r);
        });
    }

private:
    void OnRacersSpawned() {
        moments.push_back("racers spawned");
        // Counted inside the handler, because looking after the frame could not tell whether the
        // grid was already complete when the event was raised.
        racersAtSpawn = raceManager ? raceManager->racers().size() : 0;
        // Disables the canvas component and leaves its object active, which the placement test
        // checks separately.
        if (controlsCanvas) controlsCanvas->SetEnabled(false);
    }
    void OnPlayerSpawned(GameObject& car) {
        moments.push_back("player spawned");
        raceCar = &car;
        if (auto* controller = car.GetComponent<VehicleController>(); controller && carCamera)
            carCamera->SetTarget(*controller);
    }
    void OnCountdownEnded() {
        moments.push_back("countdown ended");
        if (controlsCanvas) controlsCanvas->SetEnabled(true);
    }
    void OnRaceEnded(const RaceResults& r) {
        moments.push_back("player finished");
        // Keeps a copy, since r is a reference that is only known to be good during the call.
        results = r;
    }

    // Held as members so that the subscriptions end together with the component.
    engine::Subscription racersSpawned_, playerSpawned_, countdownEnded_, raceEnded_;
};

// Where the listening component sits in the race setup, relative to the race manager.
struct PlacementCase {
    const char* name;
    bool hooksOnChild;
    bool managerOnChild;
    bool hooksAddedFirst;
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

struct RaceMomentsTest : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* setup = nullptr;
    RaceManager* race = nullptr;
    RaceHooks* hooks = nullptr;
    engine::Canvas* canvas = nullptr;
    CarCamera* camera = nullptr;

    GameObject& CarTemplate(const std::string& name, float speed) {
        GameObject& t = world.engine().templates().Create(name);
        t.AddComponent<VehicleController>();
        t.AddComponent<racing_test::TrackMover>().speed = speed;
        return t;
    }

    // A city with the driving controls and camera, and an inactive race setup, then switched on.
    void Build(const PlacementCase& c) {
        // At 40 and 20 m/s the 160 m lap takes about 4 s and 8 s, so the player wins clearly and
        // the opponent is still driving when the player's results are made.
        GameObject& player = CarTemplate("PlayerRaceCar", 40);
        GameObject& opponent = CarTemplate("OpponentRaceCar", 20);
        world.LoadScene(2, [&](engine::Scene&) {
            canvas = &GameObject::Create("RCCCanvas").AddComponent<engine::Canvas>();
            camera = &GameObject::Create("RCCCamera").AddComponent<CarCamera>();
            setup = &GameObject::Create("RaceSetup");
            // Has to come before the components are added: RaceHooks reads raceManager in Awake,
            // and that field is filled in only further down.
            setup->SetActive(false);
            // A child of the inactive setup is inactive as well, so both placements wake up
            // together when the setup is switched on.
            GameObject& managerObject = c.managerOnChild ? GameObject::Create("RaceManager", setup) : *setup;
            GameObject& hooksObject = c.hooksOnChild ? GameObject::Create("RaceHooks", setup) : *setup;
            // Adding the listener here or after the manager varies the component order, on which
            // delivery must not depend.
            if (c.hooksAddedFirst) hooks = &hooksObject.AddComponent<RaceHooks>();
            race = &managerObject.AddComponent<RaceManager>();
            if (!c.hooksAddedFirst) hooks = &hooksObject.AddComponent<RaceHooks>();
            race->laps = 1;
            race->opponentCount = 1;
            race->playerRacerTemplate = &player;
            race->opponentTemplates = {&opponent};
            racing_test::LayRectangleTrack(*race, *setup);
            hooks->raceManager = race;
            hooks->controlsCanvas = canvas;
            hooks->carCamera = camera;
        });
        world.Frame();
        setup->SetActive(true);  // as the level runner does when a race begins
    }

    bool RunUntil(State state, double seconds) {
        for (int i = 0; i < seconds * 60 && race->state() != state; ++i) world.Frame();
        return race->state() == state;
    }
};

// Adds the parameter in a derived class, so the plain fixture stays usable with TEST_F for the
// tests that need one fixed placement.
class RaceMomentsPlacementTest : public RaceMomentsTest,
                                 public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RaceMomentsPlacementTest, AComponentOfTheSetupHearsEveryMomentOnceWithWhatItNeeds) {
    Build(GetParam());
    world.Frame();
    ASSERT_EQ(hooks->moments, std::vector<std::string>({"racers spawned", "player spawned"}));
    // The player and one opponent.
    EXPECT_EQ(hooks->racersAtSpawn, 2u) << "the grid was not complete at the first moment";
    ASSERT_TRUE(hooks->raceCar);
    EXPECT_EQ(hooks->raceCar.get(), &race->playerRacer()->gameObject());
    // The camera is aimed at the spawned car's controller, not at the one on the template.
    EXPECT_EQ(camera->target.get(), hooks->raceCar->GetComponent<VehicleController>());
    EXPECT_FALSE(canvas->enabled()) << "the controls show while the grid waits";
    EXPECT_TRUE(canvas->gameObject().activeSelf());

    // The countdown takes 3 s; the limit leaves one second to spare.
    ASSERT_TRUE(RunUntil(State::Racing, 4));
    EXPECT_EQ(hooks->moments.back(), "countdown ended");
    EXPECT_TRUE(canvas->enabled());

    ASSERT_TRUE(RunUntil(State::Results, 20));
    // Results come about 7 s after the start, before the slower opponent is home at 8 s or a
    // little later. These 5 s take in its finish, which must not raise another event.
    world.RunFor(5);
    EXPECT_EQ(hooks->moments, std::vector<std::string>({"racers spawned", "player spawned", "countdown ended",
                                                        "player finished"}));
    const RaceResults& r = hooks->results;
    EXPECT_EQ(r.player, race->playerRacer());
    EXPECT_EQ(r.playerPosition, 1) << "the faster player car won";
    EXPECT_FLOAT_EQ(r.playerFinishTime, race->playerRacer()->finishTime());
    EXPECT_GT(r.playerFinishTime, 0);
    EXPECT_EQ(r.laps, 1);
    // The standings list the opponent too, although it had not finished when the results were
    // handed over.
    ASSERT_EQ(r.standings.size(), 2u);
    EXPECT_EQ(r.standings.front(), race->playerRacer());
}

// In the last case the manager's child is created first while the listener is the first component
// added, so the two orders disagree.
INSTANTIATE_TEST_SUITE_P(Placements, RaceMomentsPlacementTest,
                         ::testing::Values(PlacementCase{"SameObjectListenerFirst", false, false, true},
                                           PlacementCase{"SameObjectManagerFirst", false, false, false},
                                           PlacementCase{"ListenerOnAChild", true, false, false},
                                           PlacementCase{"ManagerOnAChild", false, true, true},
                                           PlacementCase{"BothOnChildrenListenerFirst", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceMomentsTest, ADestroyedListenerHearsNothingMore) {
    // The listener sits on its own child, so destroying its object leaves the manager running.
    Build({"ListenerOnAChild", true, false, false});
    world.Frame();
    engine::Ref<RaceHooks> listener = hooks;
    engine::Destroy(hooks->gameObject());
    // Gives the destruction a frame to take effect before the reference and the listener count are
    // checked.
    world.Frame();
    ASSERT_FALSE(listener);
    EXPECT_EQ(race->onCountdownEnded.listenerCount(), 0u) << "the subscription outlived its component";
    ASSERT_TRUE(RunUntil(State::Results, 25));
    // The canvas was disabled at the spawn, and the listener that would have enabled it again is
    // gone.
    EXPECT_FALSE(canvas->enabled()) << "nothing switched the controls back on";
}

TEST_F(RaceMomentsTest, WithoutACountdownTheStartFollowsTheSpawnInTheSameStart) {
    PlacementCase c{"SameObjectListenerFirst", false, false, true};
    Build(c);
    // Takes effect because Build has not run a frame since switching the setup on.
    race->countdownTime = 0;
    world.Frame();
    EXPECT_EQ(hooks->moments,
              std::vector<std::string>({"racers spawned", "player spawned", "countdown ended"}));
    // The canvas is switched off by the spawn and on again by the start within one frame; in the
    // reverse order the controls would stay hidden.
    EXPECT_TRUE(canvas->enabled());
}

}  // namespace
