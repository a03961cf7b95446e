#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Slides an interface element back and forth between two horizontal limits on game time.
class ImageAutoMoveWithLimits : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "ImageAutoMoveWithLimits";

    engine::Ref<engine::RectTransform> targetImage;  // its anchored x moves
    float moveSpeed = 200;                           // interface units per second
    float minX = -200;                               // interface units
    float maxX = 200;                                // interface units
    std::int32_t direction = 1;                      // +1 moving right, -1 moving left

    static void Reflect(engine::Reflector<ImageAutoMoveWithLimits>& r);

    void Update() override;
};

}  // namespace game
