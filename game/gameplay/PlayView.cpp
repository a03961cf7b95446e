/*
 * Answers questions about the running game from references gathered once per scene load. Update
 * compares the scene manager's load count with the last one seen and, on a change, walks the scene
 * again and decides which screen it is. Between loads it picks up managers that wake late and
 * searches a newly spawned level for its finish. The queries then read current values through
 * those references, so Update has to run before they mean anything. Coin totals come separately,
 * through a ledger subscription, and carry on across scene loads.
 */
#include "game/gameplay/PlayView.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SetActive.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/Privacy_Policy.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionCheckpoint.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/RacingModeHandler.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

using engine::IsActiveInHierarchy;

// A hidden object counts as having no position, which lets nextTarget fall through to its next
// candidate.
std::optional<engine::Vector3> PositionIfShown(const engine::Ref<engine::GameObject>& object) {
    if (!IsActiveInHierarchy(object)) return std::nullopt;
    return object->transform().position();
}

}  // namespace

PlayView::PlayView() {
    // Counting starts with this subscription, so coins that changed hands before the view was
    // built are not in the totals.
    coinWatch_ = CoinLedger::Changed.Subscribe([this](std::int32_t change, CoinSource source) {
        switch (source) {
            case CoinSource::Levels:
                coins_.levels += change;
                break;
            case CoinSource::Videos:
                coins_.videos += change;
                break;
            case CoinSource::Ladder:
                coins_.ladder += change;
                break;
            case CoinSource::Other:
                coins_.other += change;
                break;
            case CoinSource::Purchase:
                // A purchase arrives as a negative change, so a change of -500 raises spent by
                // 500.
                coins_.spent -= change;
                break;
        }
    });
}

void PlayView::Update() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    // Without an engine the view keeps what it last held.
    if (!engine) return;
    const std::uint64_t loads = engine->scenes().loadCount();
    // bound_ forces the first binding even when the load count is still 0, which equals the
    // initial loadSeen_.
    if (!bound_ || loads != loadSeen_) {
        loadSeen_ = loads;
        bound_ = true;
        Rebind();
    }
    // The game's own single instances may arrive after the load (a manager woken late).
    if (!game_ && GameManager::Instance) {
        game_ = GameManager::Instance;
        // A game manager outranks the menu and the splash, the same priority Rebind applies.
        scene_ = PlayScene::City;
    }
    if (!runner_ && MissionManager::Instance) runner_ = MissionManager::Instance;
    const MissionManager* runner = runner_.get();
    // Each spawn makes a new object, so comparing the objects detects a restart of the same level
    // as well as a move to another one.
    if (runner && runner->currentLevelInstance.get() != levelSeen_.get()) FindLevelFinish();
}

// Empties the old references before the walk, because the single components below are taken only
// while their slot is empty and the two collections would otherwise keep entries from earlier
// scenes. Clearing levelSeen_ also makes the check at the end of the same Update search a level
// that is already in place.
void PlayView::Rebind() {
    controls_.clear();
    startPoints_.clear();
    splash_ = nullptr;
    menu_ = nullptr;
    garage_ = nullptr;
    race_ = nullptr;
    levelSeen_ = nullptr;
    finish_ = nullptr;
    game_ = GameManager::Instance;
    runner_ = MissionManager::Instance;
    // The one walk of the scene: every control by its object's name, and the few components the
    // view reads, hidden ones included.
    engine::ForEachGameObject(
        [this](engine::GameObject& o) {
            for (const auto& component : o.components()) {
                engine::Component* c = component.get();
                // Controls and start points are all collected, several under one name if need be,
                // while for the menu, splash, garage and race the first one met is kept.
                if (auto* control = engine::ComponentCast<engine::Selectable>(*c))
                    controls_[o.name].emplace_back(control);
                else if (auto* point = engine::ComponentCast<MissionCheckpoint>(*c))
                    startPoints_.emplace_back(point);
                else if (auto* menu = engine::ComponentCast<MainMenuManager>(*c); menu && !menu_)
                    menu_ = menu;
                else if (auto* splash = engine::ComponentCast<Privacy_Policy>(*c); splash && !splash_)
                    splash_ = splash;
                else if (auto* garage = engine::ComponentCast<CarSelectionManager>(*c); garage && !garage_)
                    garage_ = garage;
                else if (auto* race = engine::ComponentCast<packages::racing::RaceManager>(*c);
                         race && !race_)
                    race_ = race;
            }
            return true;
        },
        true);
    // Known by what runs in it, so a scene of any build index that holds a game manager is play.
    scene_ = game_     ? PlayScene::City
             : menu_   ? PlayScene::Menu
             : splash_ ? PlayScene::Splash
                       : PlayScene::None;
}

void PlayView::FindLevelFinish() {
    // Recorded before the search, so a level without a finish is searched once and not again on
    // every frame.
    levelSeen_ = runner_ ? runner_->currentLevelInstance : engine::Ref<engine::GameObject>{};
    finish_ = nullptr;
    engine::GameObject* level = levelSeen_.get();
    if (!level) return;
    // Once per level copy: its finish volume.
    std::vector<engine::GameObject*> open{level};
    // A depth-first walk with its own stack that ends at the first object tagged as the finish.
    // Hidden objects are included, since a finish may be shown later; nextTarget tests visibility
    // when it is asked.
    while (!open.empty() && !finish_) {
        engine::GameObject* o = open.back();
        open.pop_back();
        if (o->CompareTag("LevelComplete")) finish_ = o;
        for (const auto& child : o->children()) open.push_back(child.get());
    }
}

// The order of the tests is the order of priority when several panels are active: with both the
// level-complete and the pause panel shown, the answer is LevelComplete. Only the panels of the
// current scene kind are examined.
PlayPanel PlayView::panel() const {
    switch (scene_) {
        case PlayScene::Splash:
            if (const Privacy_Policy* splash = splash_.get()) {
                if (IsActiveInHierarchy(splash->Privacy_Panel)) return PlayPanel::Consent;
                if (IsActiveInHierarchy(splash->Loading_Panel)) return PlayPanel::SplashLoading;
            }
            return PlayPanel::None;
        case PlayScene::Menu:
            if (const MainMenuManager* menu = menu_.get()) {
                if (IsActiveInHierarchy(menu->loadingPanel)) return PlayPanel::MenuLoading;
                if (IsActiveInHierarchy(menu->exitPanel)) return PlayPanel::MenuExit;
                if (IsActiveInHierarchy(menu->carSelectionPanel)) return PlayPanel::Garage;
                if (IsActiveInHierarchy(menu->levelsPanel)) return PlayPanel::MenuLevels;
                if (IsActiveInHierarchy(menu->modePanel)) return PlayPanel::MenuModes;
                if (IsActiveInHierarchy(menu->mainPanel)) return PlayPanel::MenuMain;
            }
            return PlayPanel::None;
        case PlayScene::City:
            if (const GameManager* game = game_.get()) {
                if (IsActiveInHierarchy(game->levelCompletePanel)) return PlayPanel::LevelComplete;
                if (IsActiveInHierarchy(game->levelFailedPanel)) return PlayPanel::LevelFailed;
                if (const packages::racing::RaceManager* race = race_.get();
                    race && IsActiveInHierarchy(race->resultsPanel))
                    return PlayPanel::RaceResults;
                if (IsActiveInHierarchy(game->pausePanel)) return PlayPanel::Pause;
                // An offer needs both the flag and a visible panel. With the flag set but the
                // panel hidden, the tests go on to the next panel, although offerPending already
                // answers true.
                if (game->isAutoMissionShowing && IsActiveInHierarchy(game->autoMissionPanel))
                    return PlayPanel::Offer;
                if (IsActiveInHierarchy(game->missionPanel)) return PlayPanel::MissionStart;
                if (IsActiveInHierarchy(game->loadingPanel)) return PlayPanel::CityLoading;
            }
            return PlayPanel::None;
        case PlayScene::None:
            break;
    }
    return PlayPanel::None;
}

// Looks the name up among the controls found by the last scene walk, so one created since then is
// not considered.
bool PlayView::CanPress(std::string_view control) const {
    const auto found = controls_.find(control);
    if (found == controls_.end()) return false;
    // As a press finds it: the first shown object of that name.
    for (const auto& ref : found->second)
        if (const engine::Selectable* s = ref.get(); s && s->gameObject().activeInHierarchy())
            return s->IsInteractable();
    return false;
}

std::optional<MissionType> PlayView::missionInPlay() const {
    const GameManager* game = game_.get();
    // The runner keeps its record after a mission ends, so the manager's flag is what tells a
    // running mission from a finished one.
    if (!game || !game->isMissionRunning) return std::nullopt;
    return lastMission();
}

std::optional<MissionType> PlayView::lastMission() const {
    const MissionManager* runner = runner_.get();
    const Mission* mission = runner ? runner->activeMission() : nullptr;
    if (!mission) return std::nullopt;
    return mission->missionType;
}

// CompleteLevel advances the index at once, so after level 2 is completed this returns 3.
int PlayView::levelInPlay() const {
    const MissionManager* runner = runner_.get();
    return runner ? runner->currentLevelIndex : 0;
}

PlayerControl PlayView::control() const {
    const GameManager* game = game_.get();
    if (!game) return PlayerControl::Nothing;
    // A race with a player racer takes precedence over isCarOn, which describes the city car.
    if (const packages::racing::RaceManager* race = race_.get(); race && race->playerRacer())
        return PlayerControl::RaceCar;
    return game->isCarOn ? PlayerControl::Car : PlayerControl::OnFoot;
}

packages::vehicle::VehicleController* PlayView::playerCar() const {
    switch (control()) {
        case PlayerControl::RaceCar:
            // No null tests are needed on this path: control() returns RaceCar only after finding
            // both the race manager and its player racer, and Car only with a game manager
            // present.
            return race_->playerRacer()->gameObject().GetComponent<packages::vehicle::VehicleController>();
        case PlayerControl::Car:
            if (const engine::GameObject* car = game_->playerCar.get())
                return car->GetComponent<packages::vehicle::VehicleController>();
            return nullptr;
        case PlayerControl::Nothing:
        case PlayerControl::OnFoot:
            break;
    }
    return nullptr;
}

std::optional<engine::Vector3> PlayView::nextTarget() const {
    // Race checkpoints come first, and the first shown one in list order is taken.
    if (const RacingModeHandler* race = RacingModeHandler::instance.get())
        for (const auto& checkpoint : race->racingCheckpoints)
            if (const auto at = PositionIfShown(checkpoint)) return at;
    if (const LevelHandler* level = LevelHandler::instance.get()) {
        const auto index = static_cast<std::size_t>(level->currentCheckpoint);
        // The sign is tested on the original value, as the cast would wrap a negative one. After
        // the last of four checkpoints the index is 4, which fails the size test and leaves the
        // finish as the target.
        if (level->currentCheckpoint >= 0 && index < level->checkPoints.size())
            if (const auto at = PositionIfShown(level->checkPoints[index])) return at;
    }
    return PositionIfShown(finish_);
}

// Compares straight-line distances over the start points from the last scene walk. `wanted` is
// asked only about points that are shown, and it must hold a callable, since calling an empty
// std::function throws.
std::optional<engine::Vector3> PlayView::NearestStartPoint(
    engine::Vector3 from, const std::function<bool(MissionType)>& wanted) const {
    std::optional<engine::Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : startPoints_) {
        const MissionCheckpoint* point = ref.get();
        if (!point || !point->gameObject().activeInHierarchy() || !wanted(point->missionType)) continue;
        const engine::Vector3 at = point->transform().position();
        // The strict comparison keeps the earlier point when two are equally far away.
        if (const float d = (at - from).magnitude(); d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

bool PlayView::offerPending() const {
    const GameManager* game = game_.get();
    return game && game->isAutoMissionShowing;
}

std::optional<MissionType> PlayView::offeredKind() const {
    const GameManager* game = game_.get();
    if (!game || !game->isAutoMissionShowing) return std::nullopt;
    const auto index = static_cast<std::size_t>(game->currentMissionIndex);
    // An index of -1, or one equal to the list's size, gives no kind even though an offer is
    // pending.
    if (game->currentMissionIndex < 0 || index >= game->missions.size()) return std::nullopt;
    return game->missions[index].missionType;
}

int PlayView::garageCars() const {
    const CarSelectionManager* garage = garage_.get();
    return garage ? static_cast<int>(garage->cars.size()) : 0;
}

// A result of 0 can mean the first car or no garage at all; garageCars tells the two apart.
int PlayView::garageCar() const {
    const CarSelectionManager* garage = garage_.get();
    return garage ? garage->shownCarIndex() : 0;
}

bool PlayView::lastSaveSucceeded() const {
    const engine::Platform* platform = engine::Platform::TryCurrent();
    // With no platform there is no store that could have failed, so this counts as success.
    return !platform || platform->settings.lastSaveSucceeded();
}

}  // namespace game
