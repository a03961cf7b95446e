/*
 * Runs two independent things: a waiting sequence restarted on each enable, and a countdown
 * stepped by Update. OnEnable draws the delay, starts one coroutine for the tick and one for the
 * start button, then puts the icon and names into their waiting state. The countdown depends only
 * on `time` and `TimerOn`, which OnEnable does not touch.
 */
#include "game/effects/FakeWaitingImage.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"

namespace game {

void FakeWaitingImage::Reflect(engine::Reflector<FakeWaitingImage>& r) {
    r.Field("sprite", &FakeWaitingImage::sprite)
        .Field("loading", &FakeWaitingImage::loading)
        .Field("tick", &FakeWaitingImage::tick)
        .Field("delay", &FakeWaitingImage::delay)
        .Field("startBtn", &FakeWaitingImage::startBtn)
        .Field("playerName", &FakeWaitingImage::playerName)
        .Field("vehicleName", &FakeWaitingImage::vehicleName)
        .Field("timeDisplayText", &FakeWaitingImage::timeDisplayText)
        .Field("time", &FakeWaitingImage::time)
        .Field("seconds", &FakeWaitingImage::seconds)
        .Field("milliseconds", &FakeWaitingImage::milliseconds)
        .Field("TimerOn", &FakeWaitingImage::TimerOn);
}

void FakeWaitingImage::OnEnable() {
    // Drawn before LoadingCompleted is started, since that routine reads `delay` for its wait.
    delay = engine::Random::Shared().Range(kMinDelay, kMaxDelay);
    // Runs left from an earlier enable are stopped first, so an old wait cannot show the tick
    // ahead of the new delay.
    StopCoroutine(completing_);
    StopCoroutine(enablingStart_);
    completing_ = StartCoroutine(LoadingCompleted());
    enablingStart_ = StartCoroutine(StartBtnEnable());
    if (sprite) sprite->sprite = loading;
    SetNamesShown(false);
}

engine::Routine FakeWaitingImage::LoadingCompleted() {
    co_await engine::WaitForSeconds(delay);
    engine::Image* icon = sprite.get();
    if (icon) {
        // The animator goes off before the rotation is reset; left running, it could turn the icon
        // again and the tick would not stand upright.
        if (auto* animator = icon->GetComponent<engine::Animator>()) animator->SetEnabled(false);
        icon->transform().SetRotation(engine::Quaternion::identity());
    }
    SetNamesShown(true);
    if (icon) icon->sprite = tick;
}

engine::Routine FakeWaitingImage::StartBtnEnable() {
    co_await engine::WaitForSeconds(kStartButtonAfter);
    if (startBtn) startBtn->SetActive(true);
}

void FakeWaitingImage::SetNamesShown(bool shown) const {
    if (playerName) playerName->SetEnabled(shown);
    if (vehicleName) vehicleName->SetEnabled(shown);
}

void FakeWaitingImage::Update() {
    if (TimerOn) return;
    seconds.clear();
    // With 7.25 seconds left this gives "7", and 7250 modulo 1000 below gives "250", which the
    // label joins as "07:250".
    engine::Format::AppendFixed(seconds, std::fmod(time, 60.0f), 0);
    milliseconds.clear();
    engine::Format::AppendWhole(milliseconds, std::fmod(time * 1000.0f, 1000.0f), 2);
    time -= engine::Time::deltaTime();
    // The label shows the time from before this frame's step.
    if (timeDisplayText) {
        std::string& label = timeDisplayText->text;
        label.clear();
        label += '0';
        label += seconds;
        label += ':';
        label += milliseconds;
    }
    // Replaces the text just written, which still shows the time before this step. TimerOn makes
    // later updates return at the top, so "00:00" stays.
    if (time <= 0) {
        TimerOn = true;
        if (timeDisplayText) timeDisplayText->text = "00:00";
    }
}

}  // namespace game
