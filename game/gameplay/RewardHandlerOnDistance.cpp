/*
 * Compares the current car's live total with the target list and stores the index of the target
 * reached. Start makes the first comparison, and Update repeats it once the total gets to
 * target_running. The total comes from the car monitor's single instance, which that car sets in
 * its Awake, so it is read as 0 until a car has woken.
 */
#include "game/gameplay/RewardHandlerOnDistance.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "game/gameplay/DistanceTargets.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerCarManager.h"
#include "game/progress/SavedKeys.h"

namespace game {

void RewardHandlerOnDistance::Reflect(engine::Reflector<RewardHandlerOnDistance>& r) {
    r.Field("gameManager", &RewardHandlerOnDistance::gameManager)
        .Field("travelBar", &RewardHandlerOnDistance::travelBar)
        .Field("showTravel", &RewardHandlerOnDistance::showTravel)
        .Field("target_running", &RewardHandlerOnDistance::target_running)
        .Field("targetDistance", &RewardHandlerOnDistance::targetDistance);
    r.Operation("SetTarget", &RewardHandlerOnDistance::SetTarget)
        .Operation("OnClickRewardClaimed", &RewardHandlerOnDistance::OnClickRewardClaimed);
}

void RewardHandlerOnDistance::Awake() {
    if (!instance) instance = this;
}

void RewardHandlerOnDistance::Start() {
    if (!gameManager) gameManager = engine::FindObjectOfType<GameManager>();
    SetTarget();
}

float RewardHandlerOnDistance::LiveTotal() const {
    const PlayerCarManager* car = PlayerCarManager::Instance.get();
    return car ? car->LiveTotal() : 0;
}

void RewardHandlerOnDistance::SetTarget() {
    const DistanceProgress progress = ReachedTargets(targetDistance, LiveTotal());
    // With no target reached, both the stored index and target_running keep their values, so a
    // total below the first target never overwrites earlier progress.
    if (!progress.reachedIndex) return;
    SavedKeys::RewardUnlockedIndex.Write(engine::Platform::Current().settings, *progress.reachedIndex);
    target_running = progress.nextTarget;
}

void RewardHandlerOnDistance::Update() {
    if (!PlayerCarManager::Instance || targetDistance.empty()) return;
    if (LiveTotal() < target_running) return;
    const auto last = static_cast<std::int32_t>(targetDistance.size()) - 1;
    // Stops once the last target is stored: with three targets last is 2, and a stored 2 ends the
    // calls. The empty check above keeps last from being -1.
    if (SavedKeys::RewardUnlockedIndex.Read(engine::Platform::Current().settings) < last) {
        SetTarget();
        engine::Log::Info("SetTarget called");
    }
}

void RewardHandlerOnDistance::OnClickRewardClaimed() {
    // The claim grants nothing; it only looks at the reached index.
    (void)SavedKeys::RewardUnlockedIndex.Read(engine::Platform::Current().settings);
}

}  // namespace game
