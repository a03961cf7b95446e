#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Listeners.h"

namespace packages::racing {
class RaceManager;
}

namespace game {

// The game manager's side of a race, on the race setup: it listens to the race manager from the
// moment it wakes. While the racers are on the grid the driving controls overlay is hidden (its
// canvas switched off, the object left active) and shown again at the start signal; the player's
// racer becomes the game manager's player car. The race's end is the race manager's own: nothing
// here touches the game manager or the level runner then.
class RaceManagerLink : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RaceManagerLink";

    // Absent: the race manager on this object or below it, else the first in the scene.
    engine::Ref<packages::racing::RaceManager> raceManager;

    static void Reflect(engine::Reflector<RaceManagerLink>& r);

    void Awake() override;

private:
    // Each ends with this component.
    engine::Subscription racersSpawned_;
    engine::Subscription playerRacerSpawned_;
    engine::Subscription countdownEnded_;
};

}  // namespace game
