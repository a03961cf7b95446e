/*
 * Runs a mission from choice to completion. StartMission selects a record and its saved level,
 * then either SpawnLevel copies that level in and a coroutine places the car at the end of the
 * frame, or StartRacing activates the race setup. CompleteLevel advances the index and saves it,
 * and ResetCar puts the car back upon request. The active record index and currentLevelIndex tie
 * these steps together, so StartMission has to come before the others for a level to be found.
 */
#include "game/gameplay/MissionManager.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Instantiate.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/PlayerCarManager.h"
#include "game/progress/SavedKeys.h"

namespace game {

namespace {
constexpr double kBannerHideDelay = 2.3;  // seconds of game time
constexpr float kResetSideOffset = 2;     // metres to the car's right in free roam
constexpr float kResetLift = 1;           // metres above the reference point

// Moves the car through its rigidbody when it has one, clearing both velocities first so that it
// does not carry its old motion to the new place. Without a body the transform is set directly.
void PlaceCar(engine::GameObject& car, engine::Vector3 position, engine::Quaternion rotation) {
    if (auto* body = car.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetPosition(position);
        body->SetRotation(rotation);
    } else {
        car.transform().SetPositionAndRotation(position, rotation);
    }
}
}  // namespace

void MissionManager::Reflect(engine::Reflector<MissionManager>& r) {
    r.Field("checkpointPrefeb", &MissionManager::checkpointPrefeb)
        .Field("allMissionsCheckPoints", &MissionManager::allMissionsCheckPoints)
        .Field("resetCarPosition", &MissionManager::resetCarPosition)
        .Field("allMissions", &MissionManager::allMissions)
        .Field("currentLevelIndex", &MissionManager::currentLevelIndex)
        .Field("currentLevelInstance", &MissionManager::currentLevelInstance);
    r.Operation("StartMission", &MissionManager::StartMission)
        .Operation("SpawnLevel", &MissionManager::SpawnLevel)
        .Operation("StartRacing", &MissionManager::StartRacing)
        .Operation("ResetCar", &MissionManager::ResetCar)
        .Operation("RestartLevel", &MissionManager::RestartLevel)
        .Operation("CompleteLevel", &MissionManager::CompleteLevel);
}

void MissionManager::Awake() {
    Instance = this;
}

// The index starts at -1, so this gives null until StartMission finds a record. The pointer leads
// into allMissions and does not survive a change to that vector that moves its elements.
const Mission* MissionManager::activeMission() const {
    if (activeMissionIndex_ < 0 || static_cast<std::size_t>(activeMissionIndex_) >= allMissions.size())
        return nullptr;
    return &allMissions[static_cast<std::size_t>(activeMissionIndex_)];
}

void MissionManager::StartMission(MissionType type) {
    GameManager* game = GameManager::Instance.get();
    if (game) game->isMissionRunning = true;
    // The first record of the kind is the one played; later records of the same kind are not
    // looked at.
    for (std::size_t i = 0; i < allMissions.size(); ++i) {
        if (allMissions[i].missionType != type) continue;
        activeMissionIndex_ = static_cast<std::int32_t>(i);
        // With five levels, a saved value of 5 plays level 0, and completing that level then saves
        // 1.
        currentLevelIndex = SavedKeys::MissionLevel.Read(engine::Platform::Current().settings, type);
        // Past the end plays level 0; the saved value stays until the next completion.
        if (currentLevelIndex < 0 ||
            static_cast<std::size_t>(currentLevelIndex) >= allMissions[i].levels.size())
            currentLevelIndex = 0;
        if (type == MissionType::Racing)
            StartRacing();
        else
            SpawnLevel();
        break;
    }
    if (allMissionsCheckPoints) allMissionsCheckPoints->SetActive(false);
    if (game && game->trafficContainer) game->trafficContainer->SetActive(false);
}

// Replaces the current level copy with a fresh one at the prefab's own position and rotation. The
// car is not moved here but in the SetCarPosition coroutine.
void MissionManager::SpawnLevel() {
    if (currentLevelInstance) engine::Destroy(*currentLevelInstance);
    const Mission* mission = activeMission();
    // A negative index would turn into a huge unsigned value in the cast and fail this comparison
    // as well, so both ends of the range are covered.
    if (mission && static_cast<std::size_t>(currentLevelIndex) < mission->levels.size()) {
        if (const engine::GameObject* level =
                mission->levels[static_cast<std::size_t>(currentLevelIndex)].levelPrefab.get())
            currentLevelInstance =
                &engine::Instantiate(*level, level->transform().position(), level->transform().rotation());
    }
    if (GameManager* game = GameManager::Instance.get()) {
        if (game->fadeInOutPanel) game->fadeInOutPanel->SetActive(true);
        if (game->distanceBar) game->distanceBar->SetActive(false);
    }
    HideMediumBannerIfAds();
    StartCoroutine(SetCarPosition());
    engine::Assets().UnloadUnused();
}

engine::Routine MissionManager::SetCarPosition() {
    // The handler is looked up after this wait, so a level copy that wakes during the frame is the
    // one that supplies the start position.
    co_await engine::EndOfFrame();
    PlayerCarManager* monitor = PlayerCarManager::Instance.get();
    LevelHandler* handler = LevelHandler::instance.get();
    if (monitor && handler && handler->startingPosition) {
        const engine::Transform& start = *handler->startingPosition;
        PlaceCar(monitor->gameObject(), start.position(), start.rotation());
    }
    HideMediumBannerIfAds();
    // The third hiding for each spawn: SpawnLevel hides the banner at once, this coroutine at the
    // end of the frame, and the delayed one 2.3 seconds later, which also catches a banner that
    // appears in between.
    StartCoroutine(HideMediumBannerwithDelay());
}

engine::Routine MissionManager::HideMediumBannerwithDelay() {
    co_await engine::WaitForSeconds(kBannerHideDelay);
    HideMediumBannerIfAds();
}

// Racing uses the record's entry 0 whatever the saved level is, and activates that object in place
// instead of copying it, so currentLevelInstance is left untouched.
void MissionManager::StartRacing() {
    GameManager* game = GameManager::Instance.get();
    // The character rides inside the city car and goes with it.
    if (game && game->playerCar) engine::Destroy(*game->playerCar);
    if (const Mission* mission = activeMission(); mission && !mission->levels.empty())
        if (engine::GameObject* setup = mission->levels[0].levelPrefab.get()) setup->SetActive(true);
    engine::Time::SetFixedDeltaTime(GameManager::kInCarStep);
    if (game) {
        if (game->trafficContainer) game->trafficContainer->SetActive(false);
        if (game->carEnterExitBtn) game->carEnterExitBtn->SetActive(false);
        if (game->distanceBar) game->distanceBar->SetActive(false);
    }
    StartCoroutine(HideMediumBannerwithDelay());
}

// Takes its reference from the last checkpoint entered, else the level's start, else the car
// itself. In free roam a car at (10, 0, 5) whose right is +x, with itself as reference, goes to
// (12, 1, 5); during a mission there is no sideways shift and it lands one metre above the
// reference.
void MissionManager::ResetCar() {
    PlayerCarManager* monitor = PlayerCarManager::Instance.get();
    if (!monitor) return;
    engine::GameObject& car = monitor->gameObject();
    const engine::Transform* reference = resetCarPosition.get();
    if (!reference)
        if (LevelHandler* handler = LevelHandler::instance.get()) reference = handler->startingPosition.get();
    if (!reference) reference = &car.transform();
    const GameManager* game = GameManager::Instance.get();
    const bool missionRunning = game && game->isMissionRunning;
    const engine::Vector3 offset =
        missionRunning ? engine::Vector3{} : car.transform().right() * kResetSideOffset;
    // The target is computed in full before PlaceCar moves anything, which matters when the
    // reference is the car's own transform.
    PlaceCar(car, reference->position() + offset + engine::Vector3::up() * kResetLift, reference->rotation());
}

// A new copy brings a new LevelHandler, so the checkpoints begin again from the first.
void MissionManager::RestartLevel() {
    SpawnLevel();
}

void MissionManager::CompleteLevel() {
    const Mission* mission = activeMission();
    if (!mission) return;
    // From here on the index names the next level, so a later SpawnLevel loads that one, or no
    // level once the index is past the end.
    ++currentLevelIndex;
    engine::SettingsStore& store = engine::Platform::Current().settings;
    SavedKeys::MissionLevel.Write(store, mission->missionType, currentLevelIndex);
    store.Save();
    if (LevelHandler* handler = LevelHandler::instance.get())
        if (handler->levelCompleteParticles) handler->levelCompleteParticles->SetActive(true);
    if (GameManager* game = GameManager::Instance.get()) game->isMissionRunning = false;
}

void MissionManager::HideMediumBannerIfAds() {
    if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->HideMediumBanner();
}

}  // namespace game
