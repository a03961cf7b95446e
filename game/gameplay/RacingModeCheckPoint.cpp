/*
 * Draws a beacon line from a foot to a top whose height depends on how far away the target is.
 * Update first pins the foot, then finds a target if there is none, and only then works out
 * distance, height and label. Without a target the top and label stay as they are.
 */
#include "game/gameplay/RacingModeCheckPoint.h"

#include "engine/core/Format.h"
#include "engine/scene/Instantiate.h"
#include "game/gameplay/BeaconHeight.h"
#include "game/gameplay/GameManager.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"

namespace game {

void RacingModeCheckPoint::Reflect(engine::Reflector<RacingModeCheckPoint>& r) {
    r.Field("line", &RacingModeCheckPoint::line)
        .Field("pos1", &RacingModeCheckPoint::pos1)
        .Field("pos2", &RacingModeCheckPoint::pos2)
        .Field("min", &RacingModeCheckPoint::min)
        .Field("max", &RacingModeCheckPoint::max)
        .Field("height", &RacingModeCheckPoint::height)
        .Field("target", &RacingModeCheckPoint::target)
        .Field("distanceDisplay", &RacingModeCheckPoint::distanceDisplay)
        .Field("raceManager", &RacingModeCheckPoint::raceManager);
}

void RacingModeCheckPoint::Start() {
    raceManager = engine::FindObjectOfType<packages::racing::RaceManager>();
    // Update writes points 0 (foot) and 1 (top), so the line needs both beforehand.
    if (line) line->SetPositionCount(2);
    height = max;
}

void RacingModeCheckPoint::Update() {
    if (line && pos1) line->SetPosition(0, pos1->position());
    if (!target) FindTarget();
    const engine::Transform* to = target.get();
    if (!to) return;

    const float distance = engine::Vector3::Distance(to->position(), transform().position());
    // The previous height goes in as well as the distance, which is why Start has to give it a
    // first value.
    height = BeaconHeight(distance, min, max, height);
    if (pos2) {
        // Only the local height changes; x and z keep their placing. The line is updated after the
        // move because it takes the resulting world position.
        engine::Vector3 p = pos2->localPosition();
        p.y = height;
        pos2->SetLocalPosition(p);
        if (line) line->SetPosition(1, pos2->position());
    }
    if (engine::Text* label = distanceDisplay.get()) {
        // Rewritten in place every frame: the label's own buffer keeps its capacity.
        label->text.clear();
        engine::Format::AppendWhole(label->text, distance);
        label->text += 'M';
    }
}

void RacingModeCheckPoint::FindTarget() {
    // Racer and car may both be absent at first. The target then stays empty and Update asks again
    // on the next frame.
    if (const packages::racing::RaceManager* race = raceManager.get())
        if (const packages::racing::Racer* racer = race->playerRacer().get()) {
            target = &racer->transform();
            return;
        }
    if (engine::Transform* car = GameManager::PlayerCarTransform()) target = car;
}

}  // namespace game
