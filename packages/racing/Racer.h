#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace packages::racing {

class RaceManager;

// One car in a race, as the race manager sees it: where it is along the track, its laps, its
// place and its finish. The manager puts one on every racer it spawns. Final: its drivers look it
// up every step, and a final class is found by its type record.
class Racer final : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "Racer";

    std::string racerName;

    static void Reflect(engine::Reflector<Racer>& r);

    bool isPlayer() const { return isPlayer_; }
    engine::Ref<RaceManager> manager() const { return manager_; }
    // Metres driven from the start line; negative on the grid behind it.
    float raceDistance() const { return raceDistance_; }
    float trackDistance() const { return trackDistance_; }  // metres along the current lap
    std::size_t trackSegment() const { return segment_; }
    int lapsCompleted() const;
    int currentLap() const;                     // 1 on the first lap, never more than the race's laps
    int position() const { return position_; }  // 1 for the leader
    bool finished() const { return finished_; }
    float finishTime() const { return finishTime_; }  // seconds from the start signal

private:
    friend class RaceManager;
    engine::Ref<RaceManager> manager_;
    bool isPlayer_ = false;
    int lapOffset_ = 0;  // times the start line was crossed forwards, less backwards
    float trackDistance_ = 0;
    float raceDistance_ = 0;
    std::size_t segment_ = 0;
    int position_ = 0;
    bool finished_ = false;
    int finishOrder_ = 0;
    float finishTime_ = 0;
};

}  // namespace packages::racing
