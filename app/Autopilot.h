#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/PlayWatcher.h"
#include "app/SessionScript.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/gameplay/PlayView.h"
#include "game/progress/MissionType.h"

namespace citydrive_app {

// Plays as a player would, through the same actions a session script holds (so a recording of
// it replays exactly), seeing the game only through the view of play and the run's watcher. On
// the splash it accepts the consent; in the menu it claims the reward ladder, watches a rewarded
// video, tries to unlock a car, then picks a kind it has not finished yet: from the levels panel,
// or for the kind the menu cannot request (free roam's own missions) by going free roam and
// driving to that kind's start point. In the city it drives the player's car on its controller
// towards the next checkpoint, takes each level's coins (a rewarded video for double, else the
// collect control), resets a car that is stuck or on its roof, leaves a finished race through
// its exit, declines offers of kinds it has finished and takes the others, and goes back to the
// menu for the next kind. Once every kind is done it plays a few levels of each in turn. It
// presses a control once and waits for what the press does before pressing again, never moves
// anything itself, and waits while a full-screen ad is on screen.
class Autopilot {
public:
    using Act = std::function<void(const ScriptAction&)>;

    Autopilot(const game::PlayView& view, const PlayWatcher& watcher) : view_(view), watcher_(watcher) {}

    // Looks at the running game once per frame and acts through `act` (the caller stamps the
    // time). Does nothing while the application is in the background.
    void Step(double now, const Act& act);

private:
    // What a press is expected to change; a press waits until one of these moves.
    struct Seen {
        std::uint64_t loads = 0;
        game::PlayPanel panel = game::PlayPanel::None;
        game::PlayerControl control = game::PlayerControl::Nothing;
        std::optional<game::MissionType> mission;
        bool offer = false;
        std::int64_t coins = 0;
        int garageCar = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen Look() const;

    // The control to press next, if any is due.
    std::optional<std::string_view> NextPress();
    std::optional<std::string_view> MenuPress();
    std::optional<std::string_view> CityPress();
    std::optional<std::string_view> LevelEndPress();
    // The kind to play next: the first not finished this run, else one in turn by menu visit.
    game::MissionType WantedKind() const;
    bool Done(game::MissionType type) const { return watcher_.levelsCompleted(type) > 0; }
    // A kind not yet done, or any once every kind is.
    bool Worth(game::MissionType type) const { return !Done(type) || watcher_.allKindsDone(); }
    // The nearest shown mission start point of a kind worth playing.
    std::optional<engine::Vector3> WorthyStartPoint(engine::Vector3 from) const;
    void Drive(double now, const Act& act);
    // In free roam, where to steer for the next start point worth playing.
    std::optional<engine::Vector3> FreeRoamAim(const engine::Transform& body);

    const game::PlayView& view_;
    const PlayWatcher& watcher_;
    double nextPress_ = 0;     // real seconds: controls are pressed at a human pace
    std::uint64_t loads_ = 0;  // the scene loads seen at the last step
    bool started_ = false;
    std::optional<Seen> waitingFor_;  // what the last press may change; until then no press
    double waitUntil_ = 0;            // real seconds: a press that changes nothing is given up on
    int menuVisits_ = 0;
    int levelsThisVisit_ = 0;    // levels completed since the city last loaded
    bool watchedVideo_ = false;  // this menu visit
    bool levelPaid_ = false;     // the coins of the level just finished were asked for
    bool triedDouble_ = false;   // for the level just finished
    std::int64_t videoCoinsAtDouble_ = 0;
    int carsLeft_ = -1;         // cars still to look at in the garage this visit; -1: not visited
    bool triedUnlock_ = false;  // for the car on show
    bool leaving_ = false;      // on the way from free roam back to the menu
    std::string ladderStep_;    // the ladder step pressed last this menu visit
    int ladderTries_ = 0;       // presses of that step since the last full-screen ad
    std::optional<engine::Vector3> cornerFor_;  // the start point the corner below leads to
    std::optional<engine::Vector3> corner_;     // the street corner to pass first, until reached
    double stuckSince_ = -1;                    // real seconds; -1: moving
    double reverseUntil_ = -1;                  // real seconds of backing off left
    double lastBackOff_ = -1;                   // real seconds; when the car last backed off
    double flippedSince_ = -1;                  // real seconds; -1: on its wheels
    bool wantsReset_ = false;                   // the car is stuck for good or on its roof
    std::optional<ScriptAction> lastDrive_;
    double lastDriveAt_ = 0;
};

}  // namespace citydrive_app
