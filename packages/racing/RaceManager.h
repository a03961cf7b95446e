#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "packages/racing/RaceEvent.h"
#include "packages/racing/RaceResults.h"
#include "packages/racing/Racer.h"
#include "packages/racing/TrackPath.h"

namespace packages::vehicle {
class CarCamera;
}

namespace packages::racing {

// Runs one race: when first started it spawns the player's racer and the opponents on the grid,
// then counts down, follows every racer's laps and place, and when the player has driven the
// last lap shows "RACE COMPLETED" and switches to its results `resultsDelay` seconds later.
// The player's racer races under the saved "PlayerName" when the player gave one, else under its
// template's name or "Player"; only a name the player gave is ever kept under that key, so neither
// a template's name nor the default is written over a player's or into a fresh save.
// Others hook in through its four moments; subscribe from Awake (or OnEnable) of a component of
// the race setup: every component of an activated setup wakes before the manager starts, whatever
// the order of the components, and the first moment is raised when it starts.
class RaceManager : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RaceManager";
    static constexpr std::string_view kCompletedText = "RACE COMPLETED";
    static constexpr std::string_view kPlayerNameKey = "PlayerName";  // saved text, shared with the game
    static constexpr std::string_view kDefaultPlayerName = "Player";

    enum class State { Waiting, Countdown, Racing, Finishing, Results };

    engine::Ref<engine::GameObject> playerRacerTemplate;
    std::vector<engine::Ref<engine::GameObject>> opponentTemplates;  // used in turn
    int opponentCount = 3;
    // Grid slots, front first; missing slots are laid out in pairs behind the start line.
    std::vector<engine::Ref<engine::Transform>> gridPoints;
    int playerGridIndex = 0;
    float spawnHeight = 0.3f;  // metres above its grid slot that a car is put down
    // The circuit in driving order; the first waypoint is the start and finish line.
    std::vector<engine::Ref<engine::Transform>> trackWaypoints;
    int laps = 3;
    float countdownTime = 3;                // seconds
    float resultsDelay = 3;                 // seconds from the player's finish to the results
    engine::Ref<engine::Text> statusLabel;  // shows statusText
    engine::Ref<engine::GameObject> levelCompleteEffect;
    engine::Ref<engine::GameObject> resultsPanel;
    engine::Ref<vehicle::CarCamera> carCamera;  // absent: the first one in the scene

    // The four moments, in the order a race raises them, each once per race.
    RaceEvent<> onRacersSpawned;  // first started: every racer stands on the grid
    // The player's race car (the spawned copy of playerRacerTemplate), after the camera was pointed
    // at it; raised only when the player has a racer.
    RaceEvent<engine::GameObject&> onPlayerRacerSpawned;
    RaceEvent<> onCountdownEnded;                     // the start signal: the player may drive
    RaceEvent<const RaceResults&> onPlayerRaceEnded;  // the player's last lap is done

    static void Reflect(engine::Reflector<RaceManager>& r);

    void Start() override;
    void Update() override;

    State state() const { return state_; }
    // From the start signal on, results included: opponents race on after the player's finish.
    bool hasStarted() const { return state_ >= State::Racing; }
    // What the race's banner shows: the countdown, "GO!", "RACE COMPLETED", or nothing.
    const std::string& statusText() const { return statusText_; }
    float countdownRemaining() const { return countdownRemaining_; }  // seconds
    float raceTime() const { return raceTime_; }                      // seconds since the start signal

    const TrackPath& track() const { return track_; }
    float trackLength() const { return track_.length(); }  // metres per lap
    engine::Ref<Racer> playerRacer() const { return playerRacer_; }
    const std::vector<engine::Ref<Racer>>& racers() const { return racers_; }
    // Racers by place: finishers in finishing order, then the others by distance driven.
    std::vector<engine::Ref<Racer>> Standings() const;
    // The results as they stand; complete once the player has finished.
    RaceResults Results() const;

private:
    void BuildTrack();
    void SpawnRacers();
    Racer& SpawnRacer(const engine::GameObject* original, int gridSlot, bool isPlayer, int number);
    void NamePlayer(Racer& racer) const;
    void GridPose(int slot, engine::Vector3& position, engine::Quaternion& rotation) const;
    void StartRace();
    void TrackRacers();
    void PlaceRacers(std::vector<engine::Ref<Racer>>& out) const;
    void Finish(Racer& racer);
    engine::Routine ShowResults();
    void SetStatus(std::string text);

    State state_ = State::Waiting;
    std::string statusText_;
    float countdownRemaining_ = 0;
    float raceTime_ = 0;
    float goShownFor_ = 0;
    int finishedCount_ = 0;
    TrackPath track_;
    engine::Ref<Racer> playerRacer_;
    std::vector<engine::Ref<Racer>> racers_;
    std::vector<engine::Ref<Racer>> places_;  // reused by every frame's placing
};

}  // namespace packages::racing

template <>
struct engine::EnumNames<packages::racing::RaceManager::State> {
    static constexpr std::array<std::string_view, 5> names{"Waiting", "Countdown", "Racing", "Finishing",
                                                           "Results"};
};
