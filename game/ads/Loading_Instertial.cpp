/*
 * Runs a timed loading sequence each time the object is enabled. OnEnable shows the child, holds
 * the animations and starts the coroutine, whose last step undoes both.
 */
#include "game/ads/Loading_Instertial.h"

namespace game {

namespace {
// Seconds of real time: the screen shows after the first wait, the sequence ends after them all.
constexpr double kBeforeScreen = 0.5;
constexpr double kAfterScreen[] = {0.1, 1, 1};
}  // namespace

void Loading_Instertial::Reflect(engine::Reflector<Loading_Instertial>& r) {
    r.Field("ShowingAd", &Loading_Instertial::ShowingAd)
        .Field("LoadingScreens", &Loading_Instertial::LoadingScreens)
        .Field("LoadingChild", &Loading_Instertial::LoadingChild)
        .Field("Ani", &Loading_Instertial::Ani)
        .Field("Ani_Scripted", &Loading_Instertial::Ani_Scripted)
        .Field("aniscript", &Loading_Instertial::aniscript);
}

void Loading_Instertial::OnEnable() {
    if (LoadingChild) LoadingChild->SetActive(true);
    // Stops a sequence still running from an earlier enable; otherwise its end would hide the
    // child and release the animations in the middle of the new one.
    StopCoroutine(sequence_);
    sequence_ = StartCoroutine(Sequence());
    HoldAnimations(true);
}

engine::Routine Loading_Instertial::Sequence() {
    co_await engine::WaitForSecondsRealtime(kBeforeScreen);
    if (LoadingScreens) LoadingScreens->SetActive(true);
    // Counted from the start, these waits end at 0.6, 1.6 and 2.6 seconds.
    for (double wait : kAfterScreen) co_await engine::WaitForSecondsRealtime(wait);
    // Shown again in case something hid the screen during the waits.
    if (LoadingScreens) LoadingScreens->SetActive(true);
    if (LoadingChild) LoadingChild->SetActive(false);
    HoldAnimations(false);
}

void Loading_Instertial::HoldAnimations(bool held) const {
    if (Ani) Ani->SetEnabled(!held);
    if (Ani_Scripted) Ani_Scripted->SetActive(!held);
    if (aniscript) aniscript->SetEnabled(!held);
}

}  // namespace game
