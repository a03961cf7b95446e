#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/SessionScript.h"

namespace citydrive_app {

// Plays as a player would, through the same actions a session script holds (so a recording of
// it replays exactly): on the splash it accepts the consent; in the menu it claims the reward
// ladder, watches a rewarded video, tries to unlock a car, then opens the levels panel and picks
// a kind (a different one each visit); in the city it plays a few levels (watching a rewarded
// video for each level's bonus), then goes back to the
// menu, takes the offers and mission start panels it meets, and drives the player's car on its controller
// towards the next checkpoint. It never moves anything itself, and it waits while a full-screen ad is on
// screen.
class Autopilot {
public:
    using Act = std::function<void(const ScriptAction&)>;

    // Looks at the running game once per frame and acts through `act` (the caller stamps the
    // time). Does nothing while the application is in the background.
    void Step(double now, const Act& act);

private:
    // The button to press next, if any is due.
    std::optional<std::string> NextPress(int scene);
    std::optional<std::string> MenuPress();
    void Drive(double now, const Act& act);

    double nextPress_ = 0;  // real seconds: buttons are pressed at a human pace
    int scene_ = -1;        // the scene of the last step
    int menuVisits_ = 0;
    int levelsThisVisit_ = 0;    // levels completed since the city last loaded
    bool watchedVideo_ = false;  // this menu visit, or for the level just finished
    int carsLeft_ = -1;          // cars still to look at in the garage this visit; -1: not visited
    bool triedUnlock_ = false;   // for the car on show
    std::optional<ScriptAction> lastDrive_;
    double lastDriveAt_ = 0;
};

}  // namespace citydrive_app
