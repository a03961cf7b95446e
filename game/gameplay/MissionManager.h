#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/progress/Mission.h"
#include "game/progress/MissionType.h"

namespace game {

// The city's level runner: picks a kind's record and its saved level, copies the level into the
// city and puts the car at its start (or, for racing, hands over to the race setup), saves the
// next level on completion, and puts the car back at the last checkpoint passed.
class MissionManager : public engine::Behaviour {
public:
    // The latest runner to wake.
    static inline engine::Ref<MissionManager> Instance;

    engine::Ref<engine::GameObject> checkpointPrefeb;        // the shared checkpoint marker
    engine::Ref<engine::GameObject> allMissionsCheckPoints;  // parent of the city's start points
    // The last checkpoint volume the car entered; absent once its level copy is gone.
    engine::Ref<engine::Transform> resetCarPosition;
    std::vector<Mission> allMissions;
    std::int32_t currentLevelIndex = 0;
    engine::Ref<engine::GameObject> currentLevelInstance;

    static void Reflect(engine::Reflector<MissionManager>& r);

    void Awake() override;

    // The record being played (an entry of allMissions); stays set after the mission ends.
    const Mission* activeMission() const;

    void StartMission(MissionType type);
    void SpawnLevel();
    void StartRacing();
    engine::Routine SetCarPosition();
    engine::Routine HideMediumBannerwithDelay();
    void ResetCar();
    void RestartLevel();
    void CompleteLevel();

private:
    void HideMediumBannerIfAds();

    std::int32_t activeMissionIndex_ = -1;  // into allMissions
};

}  // namespace game
