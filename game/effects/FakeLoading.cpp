#include "game/effects/FakeLoading.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/effects/LoadingProgress.h"

namespace game {

namespace {
constexpr double kHideDelay = 0.2;  // seconds of real time between "100%" and hiding
}

void FakeLoading::Reflect(engine::Reflector<FakeLoading>& r) {
    r.Field("loadingPanel", &FakeLoading::loadingPanel)
        .Field("loadingText", &FakeLoading::loadingText)
        .Field("loadingCircle", &FakeLoading::loadingCircle)
        .Field("fakeDuration", &FakeLoading::fakeDuration)
        .Operation("StartLoading", &FakeLoading::StartLoading)
        .Operation("StartFakeLoading", &FakeLoading::StartFakeLoading);
}

void FakeLoading::OnEnable() {
    Restart();
}

void FakeLoading::StartLoading(float duration) {
    if (duration > 0) fakeDuration = duration;
    // Showing the panel may enable this component, which starts the load itself; Restart then
    // replaces that run, so one load drives the label.
    if (loadingPanel) loadingPanel->SetActive(true);
    Restart();
}

void FakeLoading::Restart() {
    StopCoroutine(loading_);
    loading_ = StartCoroutine(Loading());
}

engine::Routine FakeLoading::Loading() {
    float timer = 0;  // seconds of real time
    while (timer < fakeDuration) {
        timer += engine::Time::unscaledDeltaTime();
        const float progress = std::clamp(timer / fakeDuration, 0.0f, 1.0f);
        ShowLoadingProgress(loadingCircle.get(), loadingText.get(), progress);
        co_await engine::NextFrame();
    }
    ShowLoadingProgress(loadingCircle.get(), loadingText.get(), 1);  // "100%"
    co_await engine::WaitForSecondsRealtime(kHideDelay);
    if (loadingPanel) loadingPanel->SetActive(false);
}

}  // namespace game
