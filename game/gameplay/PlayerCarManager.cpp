/*
 * Meters the player's car. Each frame the straight line from the last position is added to a metre
 * count while no mission runs, then the saved kilometres plus that count are drawn on the reward
 * component's label and bar. The reward component is looked up once in Start, and this class keeps
 * its own index into that component's targets. Disabling the car adds its kilometres to the store.
 * Separately, trigger entries are sorted by tag and passed to the level, mission and game
 * managers.
 */
#include "game/gameplay/PlayerCarManager.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MissionManager.h"
#include "game/gameplay/RewardHandlerOnDistance.h"
#include "game/progress/SavedKeys.h"

namespace game {

namespace {
constexpr float kMetresPerKilometre = 1000;

// The first distance component on an active object, whether or not the component is enabled: the
// monitor draws its label and bar itself, so a switched-off component still has them shown.
RewardHandlerOnDistance* FindRewardHandler() {
    RewardHandlerOnDistance* found = nullptr;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        found = o.GetComponent<RewardHandlerOnDistance>();
        // Returning false ends the walk at the first match; going on would let the next object
        // without the component overwrite it with null.
        return found == nullptr;
    });
    return found;
}
}  // namespace

void PlayerCarManager::Reflect(engine::Reflector<PlayerCarManager>& r) {
    r.Field("enterPosition", &PlayerCarManager::enterPosition)
        .Field("lastPosition", &PlayerCarManager::lastPosition)
        .Field("totalDistance", &PlayerCarManager::totalDistance)
        .Field("tempdist", &PlayerCarManager::tempdist)
        .Field("travelRewardHandler", &PlayerCarManager::travelRewardHandler)
        .Field("currentTargetIndex", &PlayerCarManager::currentTargetIndex);
}

void PlayerCarManager::Awake() {
    Instance = this;
}

void PlayerCarManager::Start() {
    travelRewardHandler = FindRewardHandler();
    // Starts the meter where the car stands, so the first frame does not count the stretch from
    // whatever position the field held before.
    lastPosition = transform().position();
}

void PlayerCarManager::Update() {
    const GameManager* game = GameManager::Instance.get();
    if (!game) return;
    const engine::Vector3 position = transform().position();
    if (!game->isMissionRunning) totalDistance += (position - lastPosition).magnitude();
    // Moves on during missions too. Otherwise the whole way covered in a mission would be added as
    // one jump on the first frame after it.
    lastPosition = position;
    // Read from the store on every frame, as the saved total may change under the car.
    const float live = LiveTotal();

    RewardHandlerOnDistance* rewards = travelRewardHandler.get();
    if (!rewards || rewards->targetDistance.empty()) return;
    const auto last = static_cast<std::int32_t>(rewards->targetDistance.size()) - 1;
    // The index is a reflected field and may hold any value. The empty check above keeps last at 0
    // or more, which the clamp needs for a valid range.
    currentTargetIndex = std::clamp(currentTargetIndex, 0, last);
    float target = rewards->targetDistance[static_cast<std::size_t>(currentTargetIndex)];
    // Moves up one target a frame at most. With targets 5, 10 and 20 and a live total of 12, this
    // frame shows 10 and the next shows 20. The last target stays once passed.
    if (currentTargetIndex < last && live >= target)
        target = rewards->targetDistance[static_cast<std::size_t>(++currentTargetIndex)];

    if (engine::Text* label = rewards->showTravel.get()) {
        // Written into the label's own buffer, which keeps its capacity from frame to frame.
        std::string& text = label->text;
        text.clear();
        engine::Format::AppendFixed(text, live, 2);
        text += " / ";
        engine::Format::AppendFixed(text, target, 2);
        text += "KM";
    }
    // A target of 0 would divide by zero, so the bar is then left as it was. A total of 7.5
    // against 10 fills 0.75; beyond the last target the bar stays full.
    if (target > 0 && rewards->travelBar)
        rewards->travelBar->SetFillAmount(std::clamp(live / target, 0.0f, 1.0f));
}

float PlayerCarManager::LiveTotal() const {
    return SavedKeys::TotalTraveled.Read(engine::Platform::Current().settings) +
           totalDistance / kMetresPerKilometre;
}

void PlayerCarManager::OnDisable() {
    tempdist = totalDistance / kMetresPerKilometre;
    engine::SettingsStore& store = engine::Platform::Current().settings;
    SavedKeys::TotalTraveled.Write(store, SavedKeys::TotalTraveled.Read(store) + tempdist);
}

void PlayerCarManager::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& volume = other.gameObject();
    if (volume.CompareTag("CheckPoint")) {
        // Every entry, current checkpoint or not, becomes the reset point and flashes.
        LevelHandler* handler = LevelHandler::instance.get();
        if (!handler) return;
        handler->CheckPointReached(volume);
        MissionManager* runner = MissionManager::Instance.get();
        if (!runner) return;
        runner->resetCarPosition = &volume.transform();
        GameManager* game = GameManager::Instance.get();
        if (!game) return;
        StartCoroutine(game->Flash());
    }
    if (volume.CompareTag("LevelComplete")) {
        volume.SetActive(false);
        MissionManager* runner = MissionManager::Instance.get();
        if (!runner) return;
        runner->CompleteLevel();
        GameManager* game = GameManager::Instance.get();
        if (!game) return;
        game->LevelCompleted();
    }
    if (volume.CompareTag("LevelFailed")) {
        volume.SetActive(false);
        if (GameManager* game = GameManager::Instance.get()) game->LevelFailed();
    }
}

}  // namespace game
