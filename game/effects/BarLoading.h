#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// A loading bar that fills in 4.5 seconds of game time, standing still while paused, with its
// percentage written as at least two digits ("05%", "100%").
class BarLoading : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "BarLoading";
    static constexpr float kFillTime = 4.5f;  // seconds of game time from empty to full

    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingText;
    bool isLoading = false;  // true while the bar fills
    // Kept for scenes that hand the bar a load; nothing reads it, and content cannot name one.
    std::shared_ptr<engine::AsyncOperation> asyncOperation;

    static void Reflect(engine::Reflector<BarLoading>& r);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Empties the bar and starts filling it.
    void GameStart();
};

}  // namespace game
