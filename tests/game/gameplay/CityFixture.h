#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/PlayerCarManager.h"
#include "game/gameplay/RewardHandlerOnDistance.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/TestWorld.h"

namespace citytest {

struct CityOptions {
    int carTemplates = 5;
    int parkourLevels = 5;  // alternating between the two level templates
    bool withTraffic = true;
    bool withRewards = true;
    bool withRunner = true;          // false: the level runner's object is inactive, so it never wakes
    float rewardsTargetRunning = 1;  // kilometres, the distance component's scene value
    // Scene values of the game manager, set before it wakes.
    std::function<void(game::GameManager&)> configureGame{};
};

// A small city for the gameplay scenarios: ground, the game manager with its panels, cameras and
// overlays, the on-foot character, car templates that carry the monitor, two level templates
// (checkpoints A, B, C, a finish, a failure volume and a completion trigger), a mission start
// point, traffic and the distance display. Scene 2 is the city and scene 1 an empty main menu;
// reloading the city rebuilds it and the pointers below follow the new objects.
class City {
public:
    explicit City(testing_support::TestWorld& world, CityOptions options = {});

    // Loads the city and runs its first frame, so that the managers have started.
    void Load();

    game::GameManager& game() const { return *game_; }
    game::MissionManager& runner() const { return *runner_; }
    engine::GameObject& car() const;  // the spawned car
    engine::Rigidbody& carBody() const;
    packages::vehicle::VehicleController& carController() const;
    game::PlayerCarManager& monitor() const;
    engine::GameObject& character() const { return *character_; }
    engine::GameObject& startPoint() const { return *startPoint_; }
    engine::GameObject& trafficSystem() const { return *trafficSystem_; }
    engine::GameObject* raceSetup() const { return raceSetup_; }
    engine::Camera& tpsCamera() const { return *tpsCamera_; }
    engine::Camera& rccCamera() const { return *rccCamera_; }
    engine::Text& travelLabel() const { return *travelLabel_; }
    engine::Image& travelBar() const { return *travelBar_; }
    game::RewardHandlerOnDistance* rewards() const { return rewards_; }
    engine::Image& flashImage() const { return *flash_; }
    int cityBuilds() const { return cityBuilds_; }
    int menuBuilds() const { return menuBuilds_; }

    // The current level copy's handler and its named child ("CheckpointA", "Finish", ...).
    game::LevelHandler& level() const;
    engine::GameObject& LevelPart(const std::string& name) const;

    // Teleports the car (stopped) onto `volume` and runs frames until physics has seen it.
    void DriveInto(const engine::GameObject& volume);
    // Teleports the car to an empty spot of the city.
    void DriveAway();
    void MoveCarTo(engine::Vector3 position);
    // Moves the character there, on foot.
    void WalkTo(engine::Vector3 position);

    static constexpr engine::Vector3 kSpawn{0, 0.6f, 0};
    static constexpr engine::Vector3 kLevelOrigin{0, 0, 200};
    static constexpr engine::Vector3 kStartPoint{40, 1, 0};
    static constexpr engine::Vector3 kEmptySpot{-80, 0.6f, -80};

private:
    void BuildTemplates();
    void BuildCity();
    engine::GameObject& BuildLevelTemplate(const std::string& name);

    testing_support::TestWorld& world_;
    CityOptions options_;
    std::vector<engine::GameObject*> carTemplates_;
    std::vector<engine::GameObject*> levelTemplates_;

    game::GameManager* game_ = nullptr;
    game::MissionManager* runner_ = nullptr;
    engine::GameObject* character_ = nullptr;
    engine::GameObject* startPoint_ = nullptr;
    engine::GameObject* trafficSystem_ = nullptr;
    engine::GameObject* raceSetup_ = nullptr;
    engine::Camera* tpsCamera_ = nullptr;
    engine::Camera* rccCamera_ = nullptr;
    engine::Text* travelLabel_ = nullptr;
    engine::Image* travelBar_ = nullptr;
    engine::Image* flash_ = nullptr;
    game::RewardHandlerOnDistance* rewards_ = nullptr;
    int cityBuilds_ = 0;
    int menuBuilds_ = 0;
};

// A test world whose city a test builds with LaunchCity, after writing what the run is to find in
// the saved settings.
struct CityTest : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<City> city;
    engine::SettingsStore& store = world.platform().settings;

    // Builds the city and loads it (its first frame run).
    void LaunchCity(CityOptions options = {}) {
        city = std::make_unique<City>(world, std::move(options));
        city->Load();
    }
};

// A test world with its city loaded before each test.
struct LoadedCityTest : ::testing::Test {
    testing_support::TestWorld world;
    City city{world};
    engine::SettingsStore& store = world.platform().settings;

    void SetUp() override { city.Load(); }
    // A mission started from the panel, as a player at a start point would, and its first frame.
    void Start(game::MissionType kind) {
        city.game().OpenMissionPanel(kind);
        city.game().StartMission();
        world.Frame();
    }
};

}  // namespace citytest
