#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace packages::character {

// The on-foot camera: stays behind and above its target, turned by look input, and eases after
// it. It moves its own object; a camera component beside it does the viewing.
class CharacterCamera : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CharacterCamera";

    engine::Ref<engine::Transform> target;
    float distance = 4;          // metres behind the target
    float height = 1.8f;         // metres above the target's feet
    float lookHeight = 1.4f;     // metres above the feet that the camera looks at
    float followSharpness = 10;  // per second
    float minPitch = -20;        // degrees
    float maxPitch = 60;         // degrees

    static void Reflect(engine::Reflector<CharacterCamera>& r);

    void Look(float yawDegrees, float pitchDegrees);
    float yaw() const { return yaw_; }  // degrees about the vertical

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 Wanted() const;

    float yaw_ = 0;
    float pitch_ = 10;  // degrees
};

}  // namespace packages::character
