/*
 * Enabling restarts the bar from empty, Update advances it by frame time, and disabling stops it.
 */
#include "game/effects/BarLoading.h"

#include "engine/core/Format.h"
#include "engine/core/Time.h"

namespace game {

void BarLoading::Reflect(engine::Reflector<BarLoading>& r) {
    r.Field("loadingBar", &BarLoading::loadingBar)
        .Field("loadingText", &BarLoading::loadingText)
        .Field("isLoading", &BarLoading::isLoading)
        .Operation("GameStart", &BarLoading::GameStart);
}

void BarLoading::OnEnable() {
    GameStart();
}

void BarLoading::GameStart() {
    if (loadingBar) loadingBar->SetFillAmount(0);
    isLoading = true;
}

void BarLoading::Update() {
    if (!isLoading || !loadingBar) return;
    engine::Image& bar = *loadingBar;
    // Adds the frame's share of the full time: a frame of 0.045 seconds adds 0.01, or one percent.
    bar.SetFillAmount(bar.fillAmount() + engine::Time::deltaTime() / kFillTime);
    if (loadingText) {
        std::string& label = loadingText->text;
        label.clear();
        engine::Format::AppendWhole(label, bar.fillAmount() * 100.0f, 2);
        label += '%';
    }
    // Tested after the label is written, so the final percentage is shown before updates stop.
    if (bar.fillAmount() >= 1) isLoading = false;
}

void BarLoading::OnDisable() {
    isLoading = false;
}

}  // namespace game
