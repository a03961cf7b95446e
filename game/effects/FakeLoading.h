#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// A loading panel that only looks busy: a circle and a percentage fill over `fakeDuration`
// seconds of real time, so it finishes while the game is paused, then the panel hides.
class FakeLoading : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "FakeLoading";

    engine::Ref<engine::GameObject> loadingPanel;  // hidden when done
    engine::Ref<engine::Text> loadingText;         // the percentage
    engine::Ref<engine::Image> loadingCircle;      // its fill shows the progress
    float fakeDuration = 10;                       // seconds of real time

    static void Reflect(engine::Reflector<FakeLoading>& r);

    void OnEnable() override;

    // A duration above 0 replaces fakeDuration; then the panel is shown and the load starts over.
    void StartLoading(float duration);
    void StartFakeLoading(float duration) { StartLoading(duration); }

private:
    void Restart();
    engine::Routine Loading();

    engine::RoutineHandle loading_;
};

}  // namespace game
