/*
 * Follows a target with an orbiting camera. Look only changes the stored angles; LateUpdate turns
 * them into a position through Wanted and eases towards it, while Start jumps there at once. Both
 * then aim at the same focus point above the target's feet.
 */
#include "packages/character/CharacterCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace packages::character {

void CharacterCamera::Reflect(engine::Reflector<CharacterCamera>& r) {
    r.Field("target", &CharacterCamera::target)
        .Field("distance", &CharacterCamera::distance)
        .Field("height", &CharacterCamera::height)
        .Field("lookHeight", &CharacterCamera::lookHeight)
        .Field("followSharpness", &CharacterCamera::followSharpness)
        .Field("minPitch", &CharacterCamera::minPitch)
        .Field("maxPitch", &CharacterCamera::maxPitch);
}

void CharacterCamera::Look(float yawDegrees, float pitchDegrees) {
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
    pitch_ = std::clamp(pitch_ + pitchDegrees, minPitch, maxPitch);
}

void CharacterCamera::Start() {
    if (!target) return;
    yaw_ = target->eulerAngles().y;
    const engine::Vector3 wanted = Wanted();
    const engine::Vector3 focus = target->position() + engine::Vector3::up() * lookHeight;
    transform().SetPositionAndRotation(wanted, engine::Quaternion::LookRotation(focus - wanted));
}

engine::Vector3 CharacterCamera::Wanted() const {
    const engine::Vector3 focus = target->position() + engine::Vector3::up() * lookHeight;
    const engine::Quaternion view = engine::Quaternion::Euler(pitch_, yaw_, 0);
    // With the default sizes the offset before turning is (0, 0.4, -4), measured from the focus,
    // so lookHeight is not counted twice.
    return focus + view * engine::Vector3(0, height - lookHeight, -distance);
}

void CharacterCamera::LateUpdate() {
    if (!target) return;
    const engine::Vector3 wanted = Wanted();
    // The exponential makes the easing independent of frame rate: at sharpness 10, a 0.02 s frame
    // closes about 18% of the gap, and two such frames close as much as one of 0.04 s.
    const float blend = 1 - std::exp(-followSharpness * engine::Time::deltaTime());
    const engine::Vector3 position = engine::Vector3::Lerp(transform().position(), wanted, blend);
    const engine::Vector3 focus = target->position() + engine::Vector3::up() * lookHeight;
    transform().SetPositionAndRotation(position, engine::Quaternion::LookRotation(focus - position));
}

}  // namespace packages::character
