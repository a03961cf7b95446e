/*
 * Plays the shipped content on `world_` as a player would: it presses buttons by object name, puts
 * the car or the walker where it should be, and steps frames so the game reacts. The steps build
 * on one another: the menu must be reached before the city, and the city must be loaded before
 * anything asks for the manager, the car or a start point. Failed lookups of those objects throw,
 * while failed waits use ASSERT, which returns only from the helper it stands in, so a test body
 * carries on after it.
 */
#include "tests/app/ShippedPlay.h"

#include <numbers>
#include <stdexcept>
#include <vector>

#include "app/GameComponents.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InterfaceLayout.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionManager.h"

namespace app_tests {

namespace {
constexpr double kSplashSeconds = 14;   // 11.5 s of loading and some frames to spare
constexpr double kLoadingSeconds = 12;  // the menu's 10 s loading display
constexpr double kCoverSeconds = 4;     // the city's 3 s loading overlay over the pause panel
}  // namespace

// `world_` is built in the initializer list, so a test world is in place before the components are
// registered and the manifest is loaded.
ShippedPlay::ShippedPlay(const engine::PlatformOptions& options) : world_(options) {
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
}

void ShippedPlay::LaunchToMenu() {
    world_.engine().scenes().LoadScene(0);
    world_.Frames(3);
    Press("AcceptButton");
    ASSERT_TRUE(RunUntilScene(1, kSplashSeconds));
    // The splash's app-open ad covers the menu until it ends; a player waits it out.
    ASSERT_TRUE(RunUntil([&] { return !world_.network().IsShowingFullScreenAd(); }, 6));
    world_.Frames(2);
}

void ShippedPlay::EnterCityFreeRoam() {
    Press("PlayButton");
    Press("FreeRoamButton");
    ASSERT_TRUE(RunUntilScene(2, kLoadingSeconds));
    world_.Frames(3);
}

void ShippedPlay::EnterCityWithMission(std::string_view levelsButton) {
    Press("PlayButton");
    Press("MissionsButton");
    Press(levelsButton);
    ASSERT_TRUE(RunUntilScene(2, kLoadingSeconds));
    world_.Frames(3);
}

void ShippedPlay::Press(std::string_view name) {
    // A player closes a full-screen ad (and the one that may follow it back to the game) and waits
    // out a loading overlay before pressing the control they cover.
    const engine::Screen& screen = world_.platform().screen;
    // The result is not used: if the cover outlasts the limit, the press is still tried and its
    // own result decides. A name that is not found ends the wait at once instead of costing four
    // seconds.
    RunUntil(
        [&] {
            // This runs at each check, so a second ad that follows the first is closed as well.
            if (world_.network().IsShowingFullScreenAd()) world_.network().CloseNow();
            const engine::GameObject* control = engine::GameObject::Find(name);
            return !control || engine::CoveringName(*control, screen.width, screen.height).empty();
        },
        kCoverSeconds);
    const bool pressed = engine::PressButton(name);
    const std::vector<std::string> errors = world_.log().errors();
    // EXPECT lets the frame below run even after a miss. The last logged error is only a hint and
    // may be older than this press.
    EXPECT_TRUE(pressed) << "no button to press: " << name << (errors.empty() ? "" : "; " + errors.back());
    world_.Frame();
}

bool ShippedPlay::Shown(std::string_view objectName) const {
    bool shown = false;
    // Returning false ends the walk, so the first object of that name decides, even if a later
    // namesake is active. With no such object the answer stays false.
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            if (o.name != objectName) return true;
            shown = o.activeInHierarchy();
            return false;
        },
        true);
    return shown;
}

engine::GameObject& ShippedPlay::Named(std::string_view name) {
    engine::GameObject* found = nullptr;
    engine::ForEachGameObject(
        [&](engine::GameObject& o) {
            if (o.name == name) found = &o;
            return found == nullptr;
        },
        true);
    // Throwing instead of returning null lets callers chain straight on to the transform or a
    // child.
    if (!found) throw std::runtime_error("no object named " + std::string(name));
    return *found;
}

bool ShippedPlay::RunUntilScene(int index, double seconds) {
    if (!RunUntil([&] { return world_.engine().scenes().activeBuildIndex() == index; }, seconds))
        return false;
    world_.Frames(2);  // its components start
    return true;
}

game::GameManager& ShippedPlay::Game() {
    if (!game::GameManager::Instance) throw std::runtime_error("no game manager");
    return *game::GameManager::Instance;
}

engine::Rigidbody& ShippedPlay::CarBody() {
    engine::GameObject* car = Game().playerCar.get();
    // A missing car and a car without a rigidbody both end in the same exception.
    engine::Rigidbody* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) throw std::runtime_error("no player car");
    return *body;
}

void ShippedPlay::Place(engine::Rigidbody& body, engine::Vector3 at, float yaw) {
    // Both velocities are cleared, or the body would carry its old motion on from the new place.
    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetPosition(at);
    body.SetRotation(engine::Quaternion::Euler(0, yaw, 0));
}

void ShippedPlay::ArriveAt(std::string_view startPoint) {
    const engine::Vector3 at = Named(startPoint).transform().position();
    engine::GameObject& body = Game().isCarOn ? *Game().playerCar : *Game().tpsPlayer;
    // Only x and z come from the start point. The height is fixed, so a point at (12, 0, -40) puts
    // the body at (12, 1, -40).
    Place(*body.GetComponent<engine::Rigidbody>(), {at.x, 1, at.z});
    world_.Frames(5);
}

void ShippedPlay::LeaveStartPoint() {
    engine::GameObject& body = Game().isCarOn ? *Game().playerCar : *Game().tpsPlayer;
    auto& rigidbody = *body.GetComponent<engine::Rigidbody>();
    const engine::Vector3 at = rigidbody.position();
    // The 20 units count from where the body is now, not from the start point, so call this right
    // after ArriveAt.
    Place(rigidbody, {at.x, 1, at.z + 20});
    world_.Frames(5);
}

void ShippedPlay::StartAt(std::string_view startPoint) {
    ArriveAt(startPoint);
    ASSERT_TRUE(Shown("MissionPanel"));
    Press("StartMissionButton");
    world_.Frames(3);
    ASSERT_TRUE(Game().isMissionRunning);
}

void ShippedPlay::FinishLevel() {
    const engine::GameObject* level = game::MissionManager::Instance->currentLevelInstance.get();
    ASSERT_NE(level, nullptr);
    // Points are visited in the order of the level's children; nothing is sorted here, so the
    // content must list the finish after the checkpoints.
    for (const auto& point : level->children()) {
        if (!point->CompareTag("CheckPoint") && !point->CompareTag("LevelComplete")) continue;
        const engine::Vector3 at = point->transform().position();
        Place(CarBody(), {at.x, 1, at.z});
        // Each point gets its own frames before the car jumps on, so that it is noticed before the
        // next one.
        world_.Frames(4);
    }
}

void ShippedPlay::DriveRace() {
    // A closed rectangle: the last leg runs from z -90 to -58, two metres past the start at -60,
    // so the car crosses the line again. The legs are 30, 60, 60, 60 and 32 m, 242 frames in all.
    const std::vector<engine::Vector3> track = {{30, 1, -60}, {30, 1, -30}, {90, 1, -30},
                                                {90, 1, -90}, {30, 1, -90}, {30, 1, -58}};
    engine::Rigidbody& body = CarBody();
    for (std::size_t leg = 0; leg + 1 < track.size(); ++leg) {
        const engine::Vector3 from = track[leg];
        const engine::Vector3 to = track[leg + 1];
        const int steps = static_cast<int>((to - from).magnitude());
        // The angle is measured from +z in radians and turned into degrees, as Place expects. The
        // first leg runs along +z and gives 0.
        const float yaw =
            engine::Vector3::SignedFlatAngle({0, 0, 1}, to - from) * 180 / std::numbers::pi_v<float>;
        // Counting starts at 1 because step 0 would repeat the end of the leg before; the last
        // step gives the fraction 1 and lands on the corner.
        for (int i = 1; i <= steps; ++i) {  // a metre a frame
            Place(body, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), yaw);
            world_.Frame();
        }
    }
    ASSERT_TRUE(RunUntil([&] { return Shown("RaceResultsPanel"); }, 6));
}

void ShippedPlay::AdsReady() {
    ASSERT_TRUE(world_.RunUntilAdsLoaded(10));
    ASSERT_TRUE(RunUntil([&] { return !world_.network().IsShowingFullScreenAd(); }, 12));
    // Asked again because up to 12 s may have passed while an ad was on screen.
    ASSERT_TRUE(world_.RunUntilAdsLoaded(5));
}

bool ShippedPlay::Watched() {
    if (!world_.network().IsShowingFullScreenAd()) return false;
    world_.network().WatchToEnd();
    world_.Frames(3);
    return true;
}

bool ShippedPlay::Reloaded(const engine::Ref<game::GameManager>& before) {
    // Take `before` while a manager exists: an empty reference would count as reloaded as soon as
    // there is one.
    return !before && game::GameManager::Instance;
}

}  // namespace app_tests
