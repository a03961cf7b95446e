#include "tests/app/ShippedPlay.h"

#include <stdexcept>

#include "app/GameComponents.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameManager.h"

namespace app_tests {

namespace {
constexpr double kSplashSeconds = 14;   // 11.5 s of loading and some frames to spare
constexpr double kLoadingSeconds = 12;  // the menu's 10 s loading display
}  // namespace

ShippedPlay::ShippedPlay(const engine::PlatformOptions& options) : world_(options) {
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
}

void ShippedPlay::LaunchToMenu() {
    world_.engine().scenes().LoadScene(0);
    world_.Frames(3);
    Press("AcceptButton");
    ASSERT_TRUE(RunUntilScene(1, kSplashSeconds));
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
    EXPECT_TRUE(engine::PressButton(name)) << "no button to press: " << name;
    world_.Frame();
}

bool ShippedPlay::Shown(std::string_view objectName) const {
    bool shown = false;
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
    if (!found) throw std::runtime_error("no object named " + std::string(name));
    return *found;
}

bool ShippedPlay::RunUntilScene(int index, double seconds) {
    if (!RunUntil([&] { return world_.engine().scenes().activeBuildIndex() == index; }, seconds)) return false;
    world_.Frames(2);  // its components start
    return true;
}

game::GameManager& ShippedPlay::Game() {
    if (!game::GameManager::Instance) throw std::runtime_error("no game manager");
    return *game::GameManager::Instance;
}

engine::Rigidbody& ShippedPlay::CarBody() {
    engine::GameObject* car = Game().playerCar.get();
    engine::Rigidbody* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) throw std::runtime_error("no player car");
    return *body;
}

void ShippedPlay::Place(engine::Rigidbody& body, engine::Vector3 at, float yaw) {
    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetPosition(at);
    body.SetRotation(engine::Quaternion::Euler(0, yaw, 0));
}

void ShippedPlay::ArriveAt(std::string_view startPoint) {
    const engine::Vector3 at = Named(startPoint).transform().position();
    engine::GameObject& body = Game().isCarOn ? *Game().playerCar : *Game().tpsPlayer;
    Place(*body.GetComponent<engine::Rigidbody>(), {at.x, 1, at.z});
    world_.Frames(5);
}

void ShippedPlay::LeaveStartPoint() {
    engine::GameObject& body = Game().isCarOn ? *Game().playerCar : *Game().tpsPlayer;
    auto& rigidbody = *body.GetComponent<engine::Rigidbody>();
    const engine::Vector3 at = rigidbody.position();
    Place(rigidbody, {at.x, 1, at.z + 20});
    world_.Frames(5);
}

}  // namespace app_tests
