/*
 * Runs a race from the grid to the results panel. Start builds the track before spawning, because
 * grid poses and starting distances are read from it. Update then steps the state: countdown,
 * racing, finishing once the player is home, and results after a delay. While a race runs,
 * TrackRacers projects the cars onto the track, converts that to distance raced, finishes those
 * that have covered the laps and then sorts the places. That progress is stored on the Racer
 * objects, which this class writes directly.
 */
#include "packages/racing/RaceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Instantiate.h"
#include "packages/racing/RaceAI.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::racing {

namespace {
constexpr float kGridFirstRow = 6;      // metres behind the start line
constexpr float kGridRowGap = 8;        // metres between rows
constexpr float kGridHalfWidth = 2.2f;  // metres from the racing line to each column
constexpr float kGoShownFor = 1;        // seconds
}  // namespace

void RaceManager::Reflect(engine::Reflector<RaceManager>& r) {
    r.Field("playerRacerTemplate", &RaceManager::playerRacerTemplate)
        .Field("opponentTemplates", &RaceManager::opponentTemplates)
        .Field("opponentCount", &RaceManager::opponentCount)
        .Field("gridPoints", &RaceManager::gridPoints)
        .Field("playerGridIndex", &RaceManager::playerGridIndex)
        .Field("spawnHeight", &RaceManager::spawnHeight)
        .Field("trackWaypoints", &RaceManager::trackWaypoints)
        .Field("laps", &RaceManager::laps)
        .Field("countdownTime", &RaceManager::countdownTime)
        .Field("resultsDelay", &RaceManager::resultsDelay)
        .Field("statusLabel", &RaceManager::statusLabel)
        .Field("levelCompleteEffect", &RaceManager::levelCompleteEffect)
        .Field("resultsPanel", &RaceManager::resultsPanel)
        .Field("carCamera", &RaceManager::carCamera);
}

void RaceManager::Start() {
    BuildTrack();
    SpawnRacers();
    state_ = State::Countdown;
    countdownRemaining_ = countdownTime;
    // Rounded up, so 2.1 seconds left shows 3 and the count does not show 0 before the start.
    SetStatus(std::to_string(static_cast<int>(std::ceil(countdownRemaining_))));
    // A countdown of zero or less starts the race here, without waiting for the first Update.
    if (countdownRemaining_ <= 0) StartRace();
}

void RaceManager::BuildTrack() {
    std::vector<engine::Vector3> points;
    // Empty references are skipped; the rest keep their order, which sets the direction of the
    // track.
    for (const auto& w : trackWaypoints)
        if (w) points.push_back(w->position());
    track_.Build(points);
}

void RaceManager::SpawnRacers() {
    const int opponents = opponentTemplates.empty() ? 0 : std::max(opponentCount, 0);
    // Limits the slot to the grid in use: with 3 opponents an index of 5 becomes 3, the last
    // place.
    const int playerSlot = std::clamp(playerGridIndex, 0, opponents);
    const engine::GameObject* playerOriginal = playerRacerTemplate.get();
    if (playerOriginal) playerRacer_ = &SpawnRacer(playerOriginal, playerSlot, true, 0);

    int slot = 0;
    for (int i = 0; i < opponents; ++i) {
        // Leaves the player's slot free: with the player in slot 1, opponents take 0, 2, 3 and so
        // on.
        if (slot == playerSlot && playerOriginal) ++slot;
        const engine::GameObject* original = opponentTemplates[i % opponentTemplates.size()].get();
        // An empty template uses up its opponent number but no grid slot, so the grid has no hole.
        if (!original) continue;
        SpawnRacer(original, slot++, false, i + 1);
    }

    // Raised once the whole field exists, but before the camera has its target; the player's own
    // event below comes after that.
    onRacersSpawned.Invoke();

    if (Racer* player = playerRacer_.get()) {
        vehicle::CarCamera* camera = carCamera.get();
        if (!camera) camera = engine::FindObjectOfType<vehicle::CarCamera>();
        auto* car = player->GetComponent<vehicle::VehicleController>();
        if (camera && car) camera->SetTarget(*car);
        onPlayerRacerSpawned.Invoke(player->gameObject());
    }
}

// The stored setting wins, then the name already on the racer, then the default.
void RaceManager::NamePlayer(Racer& racer) const {
    const engine::SettingsStore& settings = engine::Platform::Current().settings;
    const std::string_view given = settings.FindString(kPlayerNameKey).value_or("");
    if (!given.empty())
        racer.racerName = std::string(given);
    else if (racer.racerName.empty())
        racer.racerName = std::string(kDefaultPlayerName);
}

Racer& RaceManager::SpawnRacer(const engine::GameObject* original, int gridSlot, bool isPlayer, int number) {
    engine::Vector3 position;
    engine::Quaternion rotation;
    GridPose(gridSlot, position, rotation);
    engine::GameObject& object = engine::Instantiate(*original, position, rotation);

    Racer* racer = object.GetComponent<Racer>();
    if (!racer) racer = &object.AddComponent<Racer>();
    racer->manager_ = this;
    racer->isPlayer_ = isPlayer;
    if (isPlayer) {
        NamePlayer(*racer);
    } else if (racer->racerName.empty()) {
        racer->racerName = "Opponent " + std::to_string(number);
    }
    // There is no earlier segment to search from yet; the one found here is the starting hint for
    // TrackRacers.
    const TrackPath::Projection at = track_.ProjectAnywhere(position);
    racer->trackDistance_ = at.distance;
    racer->segment_ = at.segment;
    // A car on the grid stands behind the line, near the end of the loop. On a 400 m track, a car
    // at 394 m gets offset -1 and race distance -6, so crossing the line begins its first lap and
    // does not complete one.
    racer->lapOffset_ = at.distance > track_.length() / 2 ? -1 : 0;
    racer->raceDistance_ = racer->lapOffset_ * track_.length() + at.distance;

    if (auto* car = object.GetComponent<vehicle::VehicleController>()) {
        // Everyone waits for the start signal; opponents drive themselves from then on.
        car->SetPlayerControl(false);
        if (!isPlayer) {
            // A driver already on the template is kept; RaceAI is the fallback.
            vehicle::ProgramInput* driver = object.GetComponent<vehicle::ProgramInput>();
            if (!driver) driver = &object.AddComponent<RaceAI>();
            car->SetProgram(driver);
        }
    }
    racers_.emplace_back(racer);
    return *racer;
}

void RaceManager::GridPose(int slot, engine::Vector3& position, engine::Quaternion& rotation) const {
    const engine::Vector3 lift = engine::Vector3::up() * spawnHeight;
    // A missing or empty grid point falls through to a computed place, so a partly filled list
    // works.
    if (slot >= 0 && slot < static_cast<int>(gridPoints.size()) && gridPoints[slot]) {
        position = gridPoints[slot]->position() + lift;
        rotation = gridPoints[slot]->rotation();
        return;
    }
    // Two cars share a row, even slots on the left: slot 3 is in the second row, 6 + 8 = 14 m
    // back, on the right.
    const float back = kGridFirstRow + kGridRowGap * static_cast<float>(slot / 2);
    const float side = slot % 2 == 0 ? -kGridHalfWidth : kGridHalfWidth;
    if (track_.valid()) {
        const engine::Vector3 forward = track_.DirectionAt(-back);
        const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up(), forward).normalized();
        position = track_.PointAt(-back) + right * side + lift;
        rotation = engine::Quaternion::LookRotation(forward);
    } else {
        rotation = transform().rotation();
        position = transform().TransformPoint({side, 0, -back}) + lift;
    }
}

void RaceManager::Update() {
    const float dt = engine::Time::deltaTime();
    switch (state_) {
        case State::Waiting:
            return;
        case State::Countdown:
            countdownRemaining_ = std::max(0.0f, countdownRemaining_ - dt);
            if (countdownRemaining_ <= 0) {
                StartRace();
            } else {
                SetStatus(std::to_string(static_cast<int>(std::ceil(countdownRemaining_))));
            }
            return;
        case State::Racing:
        case State::Finishing:
            raceTime_ += dt;
            if (goShownFor_ > 0) {
                goShownFor_ -= dt;
                // The text is compared so that a message which has since replaced the signal is
                // not wiped.
                if (goShownFor_ <= 0 && statusText_ == "GO!") SetStatus("");
            }
            TrackRacers();
            return;
        case State::Results:
            // The race clock has stopped, but laps and places are still followed.
            TrackRacers();
            return;
    }
}

void RaceManager::StartRace() {
    state_ = State::Racing;
    countdownRemaining_ = 0;
    SetStatus("GO!");
    goShownFor_ = kGoShownFor;
    // Only the player is released here: RaceAI asks hasStarted() itself and holds the brake until
    // then.
    if (Racer* player = playerRacer_.get())
        if (auto* car = player->GetComponent<vehicle::VehicleController>()) car->SetPlayerControl(true);
    onCountdownEnded.Invoke();
}

void RaceManager::TrackRacers() {
    const float length = track_.length();
    if (!track_.valid()) return;
    for (const auto& ref : racers_) {
        Racer* racer = ref.get();
        if (!racer) continue;
        const TrackPath::Projection at = track_.Project(racer->transform().position(), racer->segment_);
        // A jump of more than half a lap means the line was crossed: on a 400 m track, 398 to 3 is
        // -395, so the offset goes up and race distance grows by 5. This relies on a car covering
        // less than half a lap between two frames.
        const float moved = at.distance - racer->trackDistance_;
        if (moved < -length / 2) ++racer->lapOffset_;  // crossed the line forwards
        if (moved > length / 2) --racer->lapOffset_;   // backed over it
        racer->trackDistance_ = at.distance;
        racer->segment_ = at.segment;
        racer->raceDistance_ = racer->lapOffset_ * length + at.distance;
        if (hasStarted() && !racer->finished_ && racer->raceDistance_ >= laps * length) Finish(*racer);
    }
    // A reused list, so a race frame does not reach the heap.
    PlaceRacers(places_);
    for (std::size_t i = 0; i < places_.size(); ++i) places_[i]->position_ = static_cast<int>(i) + 1;
}

void RaceManager::PlaceRacers(std::vector<engine::Ref<Racer>>& out) const {
    out.clear();
    // Refilled in spawn order on each call, so racers that compare equal stay in that order, the
    // player first.
    for (const auto& r : racers_)
        if (r) out.push_back(r);
    // Finished racers come before the rest, in order of arrival; the others rank by distance
    // raced. The comparisons are strict, which keeps the sort stable.
    const auto ahead = [](const Racer& a, const Racer& b) {
        if (a.finished_ != b.finished_) return a.finished_;
        if (a.finished_) return a.finishOrder_ < b.finishOrder_;
        return a.raceDistance_ > b.raceDistance_;
    };
    // A stable insertion sort: a grid is a handful of racers, nearly in order from the last frame,
    // and std::stable_sort would take a buffer from the heap.
    for (std::size_t i = 1; i < out.size(); ++i) {
        for (std::size_t j = i; j > 0 && ahead(*out[j], *out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    }
}

std::vector<engine::Ref<Racer>> RaceManager::Standings() const {
    std::vector<engine::Ref<Racer>> out;
    PlaceRacers(out);
    return out;
}

RaceResults RaceManager::Results() const {
    RaceResults results;
    results.laps = laps;
    results.standings = Standings();
    Racer* player = playerRacer_.get();
    // Without a player the standings are still filled in and the player's fields keep their
    // defaults.
    if (!player) return results;
    results.player = player;
    results.playerFinishTime = player->finishTime_;
    // From the standings, not the racer's place: a finish is found while places are being updated.
    for (std::size_t i = 0; i < results.standings.size(); ++i)
        if (results.standings[i].get() == player) results.playerPosition = static_cast<int>(i) + 1;
    return results;
}

void RaceManager::Finish(Racer& racer) {
    racer.finished_ = true;
    // Racers that finish in the same frame share a time, so this counter decides their order.
    racer.finishOrder_ = ++finishedCount_;
    racer.finishTime_ = raceTime_;
    // An opponent's finish only records its result; the player's, while still racing, moves the
    // race on.
    if (!racer.isPlayer_ || state_ != State::Racing) return;

    state_ = State::Finishing;
    if (auto* car = racer.GetComponent<vehicle::VehicleController>()) car->SetPlayerControl(false);
    if (levelCompleteEffect) levelCompleteEffect->SetActive(true);
    SetStatus(std::string(kCompletedText));
    goShownFor_ = 0;
    onPlayerRaceEnded.Invoke(Results());
    StartCoroutine(ShowResults());
}

void RaceManager::SetStatus(std::string text) {
    // The countdown calls this every frame; the label is written only when the text changes.
    if (text == statusText_) return;
    statusText_ = std::move(text);
    if (statusLabel) statusLabel->text = statusText_;
}

engine::Routine RaceManager::ShowResults() {
    // During the wait the state stays Finishing, so the clock runs on and opponents can still
    // finish with their own times.
    co_await engine::WaitForSeconds(resultsDelay);
    state_ = State::Results;
    if (resultsPanel) resultsPanel->SetActive(true);
}

}  // namespace packages::racing
