/*
 * Runs an obstacle's motion as one endless coroutine, chosen once in Start from `action`, so
 * changing `action` later has no effect. Each routine writes the local position or angles of the
 * part in `targetObject` and fetches that part again after every wait, ending quietly when it is
 * gone. The trigger callbacks work beside the routines: they parent an entering player to the same
 * part, so the player is carried by its motion, and unparent the player on leaving.
 */
#include "game/vehicle/HurdleMovement.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace game {

void HurdleMovement::Reflect(engine::Reflector<HurdleMovement>& r) {
    r.Field("action", &HurdleMovement::action)
        .Field("targetObject", &HurdleMovement::targetObject)
        .Field("moveMin", &HurdleMovement::moveMin)
        .Field("moveMax", &HurdleMovement::moveMax)
        .Field("moveSpeed", &HurdleMovement::moveSpeed)
        .Field("moveDelay", &HurdleMovement::moveDelay)
        .Field("rotateAngles", &HurdleMovement::rotateAngles)
        .Field("rotateSpeed", &HurdleMovement::rotateSpeed)
        .Field("rotateDelay", &HurdleMovement::rotateDelay)
        .Field("targetPosition", &HurdleMovement::targetPosition)
        .Field("startPosition", &HurdleMovement::startPosition)
        .Field("movingForward", &HurdleMovement::movingForward);
}

void HurdleMovement::Start() {
    // The first child stands in only when no target was set; with neither, no routine is started.
    if (!targetObject && transform().childCount() > 0) targetObject = &transform().GetChild(0);
    if (targetObject) startPosition = targetObject->localPosition();
    targetPosition = moveMax;
    if (!targetObject) return;  // nothing to move
    if (action == ActionType::Rotate) {
        StartCoroutine(RotateRoutine());
    } else if (action == ActionType::Move) {
        StartCoroutine(MoveRoutine());
    }
}

// Slides towards targetPosition a frame at a time, rests, then swaps ends. At moveSpeed 2 and a
// frame of 0.02 s, a step is 0.04 units.
engine::Routine HurdleMovement::MoveRoutine() {
    for (;;) {
        for (;;) {
            engine::Transform* part = targetObject.get();
            if (!part) co_return;
            // Arrival is a tolerance, not equality: the part is not snapped onto the end but sets
            // off on the next leg from where it stopped.
            if (engine::Vector3::Distance(part->localPosition(), targetPosition) <= kArrivalDistance) break;
            part->SetLocalPosition(engine::Vector3::MoveTowards(part->localPosition(), targetPosition,
                                                                moveSpeed * engine::Time::deltaTime()));
            co_await engine::NextFrame();
        }
        co_await engine::WaitForSeconds(moveDelay);
        movingForward = !movingForward;
        targetPosition = movingForward ? moveMax : moveMin;
    }
}

engine::Routine HurdleMovement::RotateRoutine() {
    for (;;) {
        engine::Transform* part = targetObject.get();
        if (!part) co_return;
        // Read anew for each turn, so turns add up from wherever the part now stands.
        const engine::Vector3 start = part->localEulerAngles();
        const engine::Vector3 end = start + rotateAngles;
        // The length of the three angles taken together, so all axes finish at once: the default
        // 0, 180, 0 gives 180, which at 90 degrees per second takes 2 s; 30, 40, 0 gives 50.
        const float angle = rotateAngles.magnitude();
        // No speed never finishes a turn: the part keeps its start angles.
        const float turnTime = angle == 0         ? 0.0f
                               : rotateSpeed == 0 ? std::numeric_limits<float>::infinity()
                                                  : angle / rotateSpeed;
        float elapsed = 0;
        while (elapsed < turnTime) {
            part = targetObject.get();
            if (!part) co_return;
            const float t = std::clamp(elapsed / turnTime, 0.0f, 1.0f);
            // Three numbers blended, not a rotation: a turn past 360 keeps its direction.
            part->SetLocalEulerAngles(start + (end - start) * t);
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        part = targetObject.get();
        if (!part) co_return;
        // The loop ends before it ever applies t = 1, so the exact end is set here. A zero angle
        // skips the loop and comes straight here.
        part->SetLocalEulerAngles(end);
        co_await engine::WaitForSeconds(rotateDelay);
    }
}

void HurdleMovement::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& rider = other.gameObject();
    if (!rider.CompareTag(kPlayerTag)) return;
    engine::Transform* part = targetObject.get();
    if (!part) return;
    // A rider that carries the moving part itself cannot be put under it.
    for (const engine::Transform* t = part; t; t = t->parent())
        if (t == &rider.transform()) return;
    rider.transform().SetParent(part, true);
}

void HurdleMovement::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& rider = other.gameObject();
    if (!rider.CompareTag(kPlayerTag)) return;
    rider.transform().SetParent(nullptr, true);
}

}  // namespace game
