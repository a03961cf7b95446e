#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace game {

// Holds the race's checkpoint volumes in the order they are passed, and shows the first one
// when the race starts. The others are expected inactive in the race setup.
class RacingModeHandler : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RacingModeHandler";

    // The first handler to wake wins; a destroyed one reads as absent.
    static inline engine::Ref<RacingModeHandler> instance;

    std::vector<engine::Ref<engine::GameObject>> racingCheckpoints;

    static void Reflect(engine::Reflector<RacingModeHandler>& r);

    void Awake() override;
    void Start() override;
};

}  // namespace game
