#include "packages/racing/RaceAI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"
#include "packages/vehicle/VehicleController.h"

namespace packages::racing {

void RaceAI::Reflect(engine::Reflector<RaceAI>& r) {
    r.Field("lookAhead", &RaceAI::lookAhead)
        .Field("lookAheadPerSpeed", &RaceAI::lookAheadPerSpeed)
        .Field("topSpeed", &RaceAI::topSpeed)
        .Field("cornerSpeed", &RaceAI::cornerSpeed)
        .Field("brakingDistance", &RaceAI::brakingDistance)
        .Field("steerGain", &RaceAI::steerGain);
}

vehicle::VehicleInputs RaceAI::Drive(const vehicle::VehicleController& car) {
    vehicle::VehicleInputs out;
    const Racer* racer = GetComponent<Racer>();
    const RaceManager* race = racer ? racer->manager().get() : nullptr;
    if (!race || !race->hasStarted() || racer->finished() || !race->track().valid()) {
        out.brake = 1;
        out.handbrake = car.speed() < 1 ? 1.0f : 0.0f;
        return out;
    }
    const TrackPath& track = race->track();
    const engine::Transform& body = car.transform();
    const float speed = std::max(car.forwardSpeed(), 0.0f);  // metres per second
    const float along = track.Project(body.position(), racer->trackSegment()).distance;

    const engine::Vector3 aim = track.PointAt(along + lookAhead + lookAheadPerSpeed * speed);
    const float heading = engine::Vector3::SignedFlatAngle(body.forward(), aim - body.position());
    out.steering = std::clamp(heading * steerGain, -1.0f, 1.0f);

    // The sharpest bend within braking distance sets the speed to hold.
    const engine::Vector3 now = track.DirectionAt(along);
    float bend = 0;
    constexpr float kProbeStep = 5;  // metres between looks ahead
    const int probes = static_cast<int>(brakingDistance / kProbeStep);
    // Probes on the same segment see the same direction: its angle is taken once (none ahead on
    // the car's own segment bends at all).
    engine::Vector3 seen = now;
    float seenAngle = 0;
    for (int i = 1; i <= probes; ++i) {
        const engine::Vector3 ahead = track.DirectionAt(along + kProbeStep * i);
        if (ahead != seen) {
            seen = ahead;
            seenAngle = std::abs(engine::Vector3::SignedFlatAngle(now, ahead));
        }
        bend = std::max(bend, seenAngle);
    }
    const float sharpness = std::clamp(bend / (std::numbers::pi_v<float> / 2), 0.0f, 1.0f);
    const float wanted = (topSpeed + (cornerSpeed - topSpeed) * sharpness) / 3.6f;
    // Badly off the line (spun, pushed): slow down until facing the right way again.
    const float target = std::abs(heading) > 1.2f ? std::min(wanted, 4.0f) : wanted;

    if (speed < target) {
        out.throttle = std::clamp((target - speed) / 3 + 0.3f, 0.0f, 1.0f);
    } else if (speed > target + 1) {
        out.brake = std::clamp((speed - target) / 5, 0.0f, 1.0f);
    }
    return out;
}

}  // namespace packages::racing
