#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/platform/Listeners.h"
#include "game/progress/CoinLedger.h"
#include "game/progress/MissionType.h"

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine
namespace packages::racing {
class RaceManager;
}
namespace packages::vehicle {
class VehicleController;
}

namespace game {

class CarSelectionManager;
class GameManager;
class MainMenuManager;
class MissionCheckpoint;
class MissionManager;
class Privacy_Policy;

// The screen in play, by the component that runs it: the consent splash, the main menu or the
// city's game manager.
enum class PlayScene { None, Splash, Menu, City };

// The panel on top, as a player sees it.
enum class PlayPanel {
    None,  // play itself, or a scene without panels
    Consent,
    SplashLoading,
    MenuMain,
    MenuModes,
    MenuLevels,
    Garage,
    MenuExit,
    MenuLoading,
    MissionStart,  // a start point's mission panel
    Offer,         // an automatic offer with its countdown
    Pause,
    LevelComplete,
    LevelFailed,
    RaceResults,
    CityLoading,  // the overlay around an interstitial
};

// What the player steers.
enum class PlayerControl { Nothing, OnFoot, Car, RaceCar };

// Coins this view has seen change hands, by source.
struct CoinsEarned {
    std::int64_t levels = 0;
    std::int64_t videos = 0;
    std::int64_t ladder = 0;
    std::int64_t other = 0;
    std::int64_t spent = 0;  // on cars, as a positive sum
};

// A read-only view of play for whoever watches or plays the game from outside it (the headless
// runner, its autopilot, a lab): which scene and panel are up, the mission in play, what the
// player controls, a pending offer, the store's last save, coins by source. It holds references
// found once per scene load (one walk of the scene then) and follows the game's own single
// instances, so reading it every frame costs a few handle checks, never a walk of the scene.
class PlayView {
public:
    PlayView();
    PlayView(const PlayView&) = delete;  // its coin watch points at it
    PlayView& operator=(const PlayView&) = delete;

    // Looks again after a scene load; otherwise only checks what it holds. Once per frame,
    // after the frame.
    void Update();

    PlayScene scene() const { return scene_; }
    // Scene loads seen so far, a reload of the same scene included.
    std::uint64_t sceneLoads() const { return loadSeen_; }
    PlayPanel panel() const;
    // The control of that object name would take a press now (active, interactable).
    bool CanPress(std::string_view control) const;

    // The kind of the running mission, if one runs.
    std::optional<MissionType> missionInPlay() const;
    // The kind played last in this city visit (it stays after the mission ends).
    std::optional<MissionType> lastMission() const;
    // The level index of the mission in play or played last.
    int levelInPlay() const;

    PlayerControl control() const;
    // The car the player steers, when the player is in one.
    packages::vehicle::VehicleController* playerCar() const;
    // Where the level or race in play leads next: the shown checkpoint, else the finish.
    std::optional<engine::Vector3> nextTarget() const;
    // The nearest start point in the city, shown, of a kind `wanted` accepts.
    std::optional<engine::Vector3> NearestStartPoint(engine::Vector3 from,
                                                     const std::function<bool(MissionType)>& wanted) const;

    bool offerPending() const;
    // The kind the pending offer would start; none when the offer names no known mission.
    std::optional<MissionType> offeredKind() const;

    // The cars the garage steps through (0 outside the menu), and the one on show.
    int garageCars() const;
    int garageCar() const;

    // What the settings store's latest save returned.
    bool lastSaveSucceeded() const;
    const CoinsEarned& coinsEarned() const { return coins_; }

private:
    void Rebind();
    void FindLevelFinish();

    std::uint64_t loadSeen_ = 0;
    bool bound_ = false;
    PlayScene scene_ = PlayScene::None;
    // Looked up by a view of the name, so a look-up builds no string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::vector<engine::Ref<engine::Selectable>>, NameHash, std::equal_to<>>
        controls_;
    engine::Ref<Privacy_Policy> splash_;
    engine::Ref<MainMenuManager> menu_;
    engine::Ref<CarSelectionManager> garage_;
    engine::Ref<GameManager> game_;
    engine::Ref<MissionManager> runner_;
    engine::Ref<packages::racing::RaceManager> race_;
    std::vector<engine::Ref<MissionCheckpoint>> startPoints_;
    engine::Ref<engine::GameObject> levelSeen_;  // the level copy the finish below belongs to
    engine::Ref<engine::GameObject> finish_;
    CoinsEarned coins_;
    engine::Subscription coinWatch_;
};

}  // namespace game
