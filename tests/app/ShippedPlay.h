#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "tests/support/AdTestWorld.h"

namespace game {
class GameManager;
}

namespace app_tests {

// The shipped content on a test world with the simulated ad services, played from the splash
// through the controls a player presses: no scene of its own, no call a player could not make.
class ShippedPlay : public ::testing::Test {
protected:
    explicit ShippedPlay(
        const engine::PlatformOptions& options = testing_support::TestWorld::DefaultOptions());

    // A first launch: the splash, its consent accepted, up to the main menu.
    void LaunchToMenu();
    // From the main menu into the city in free roam, on foot, through the mode panel.
    void EnterCityFreeRoam();
    // From the main menu into the city with the levels panel's button for one kind.
    void EnterCityWithMission(std::string_view levelsButton);

    // Presses the active, interactable button of that name; fails the test when there is none.
    void Press(std::string_view name);
    bool Shown(std::string_view objectName) const;  // active in the hierarchy
    static engine::GameObject& Named(std::string_view name);

    // Steps frames until `condition` holds, for at most `seconds` of real time; a scene it waits
    // for has started.
    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return world_.RunUntil(condition, seconds);
    }
    bool RunUntilScene(int index, double seconds);

    // The city's manager and the body of the car the player drives (the spawned car).
    static game::GameManager& Game();
    static engine::Rigidbody& CarBody();
    // Puts a body at `at`, still, facing `yaw` degrees; the next physics steps see it there.
    static void Place(engine::Rigidbody& body, engine::Vector3 at, float yaw = 0);
    // Walks the on-foot character, or drives the car, into the start point of one kind.
    void ArriveAt(std::string_view startPoint);
    void LeaveStartPoint();

    // A mission of the kind at that start point, started from its panel's control.
    void StartAt(std::string_view startPoint);
    // Drives the car through the running level's checkpoints, in order, and into its finish.
    void FinishLevel();
    // Drives the race car round the shipped track to past its start line, up to the results.
    void DriveRace();
    // Ads loaded and none on screen, so a video can be shown at once.
    void AdsReady();
    // Watches the full-screen ad on screen to its end; false when none is.
    bool Watched();
    // The city was loaded again since `before` was taken.
    static bool Reloaded(const engine::Ref<game::GameManager>& before);

    int Cash() { return world_.platform().settings.GetInt("Cash", 0); }

    testing_support::AdTestWorld world_;
};

}  // namespace app_tests
