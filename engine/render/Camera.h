#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// A view into the world; a front end draws the enabled cameras in order of depth.
class Camera final : public Behaviour {
public:
    float fieldOfView = 60;      // degrees, vertical
    float depth = 0;             // higher is drawn later, on top
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres

    static void Reflect(Reflector<Camera>& r) {
        r.Field("fieldOfView", &Camera::fieldOfView)
            .Field("depth", &Camera::depth)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane);
    }
};

}  // namespace engine
