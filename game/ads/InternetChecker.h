#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace game {

// Shows a panel while the device has no network. One checker lives across scenes: a later one
// removes its own object. The network is tested every `checkInterval` seconds of game time, so
// the tests stand still while the game is paused.
class InternetChecker : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "InternetChecker";

    static inline engine::Ref<InternetChecker> Instance;

    engine::Ref<engine::GameObject> noInternetPanel;  // shown exactly while no network is reachable
    float checkInterval = 3;                          // seconds of game time between two tests

    static void Reflect(engine::Reflector<InternetChecker>& r);

    void Awake() override;
    void Start() override;

    // One network test.
    void CheckConnection();
    void SetPanelReference(engine::Ref<engine::GameObject> panel) { noInternetPanel = panel; }

private:
    engine::Routine CheckRoutine();
};

}  // namespace game
