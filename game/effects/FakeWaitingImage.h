#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// A waiting screen: an animated icon turns into a tick after a random 1 to 10 seconds and reveals
// the names, the start button shows after 10 seconds, and a label counts `time` down as
// seconds and milliseconds ("07:250"). All on game time. The countdown runs once in the
// component's life: showing the screen again does not reset it.
class FakeWaitingImage : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "FakeWaitingImage";
    static constexpr float kMinDelay = 1;            // seconds
    static constexpr float kMaxDelay = 10;           // seconds
    static constexpr double kStartButtonAfter = 10;  // seconds

    engine::Ref<engine::Image> sprite;    // the status icon; its object's animator plays the wait
    engine::Ref<engine::Sprite> loading;  // shown in the icon while waiting
    engine::Ref<engine::Sprite> tick;     // shown in the icon when waiting is over
    float delay = 0;                      // seconds before the tick, drawn on enable
    engine::Ref<engine::GameObject> startBtn;
    engine::Ref<engine::Text> playerName;   // hidden while waiting
    engine::Ref<engine::Text> vehicleName;  // hidden while waiting
    engine::Ref<engine::Text> timeDisplayText;
    float time = 0;            // seconds left on the countdown
    std::string seconds;       // the last formatted seconds part
    std::string milliseconds;  // the last formatted milliseconds part
    bool TimerOn = false;      // set once the countdown has reached zero; it then stops for good

    static void Reflect(engine::Reflector<FakeWaitingImage>& r);

    void OnEnable() override;
    void Update() override;

    engine::Routine LoadingCompleted();
    engine::Routine StartBtnEnable();

private:
    void SetNamesShown(bool shown) const;

    engine::RoutineHandle completing_;
    engine::RoutineHandle enablingStart_;
};

}  // namespace game
