/*
 * Runs a panel through its phases and turns the time spent in each into a scale and an alpha.
 * Update advances elapsed_ and switches phase, Apply computes the two values, and FinishOutro
 * closes the panel and reports back. Idle and Closed are resting phases that Update leaves alone.
 */
#include "packages/uianim/PanelAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"

namespace packages::uianim {

namespace {
// Eases in and out: 0.25 gives 0.0625 * 2.5, about 0.16, and 0.5 stays 0.5. The clamp holds the
// end value when a frame overshoots the duration.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

void PanelAnimation::Reflect(engine::Reflector<PanelAnimation>& r) {
    r.Field("introDuration", &PanelAnimation::introDuration)
        .Field("outroDuration", &PanelAnimation::outroDuration)
        .Field("loop", &PanelAnimation::loop)
        .Field("loopPeriod", &PanelAnimation::loopPeriod)
        .Field("loopAmplitude", &PanelAnimation::loopAmplitude)
        .Operation("Intro", &PanelAnimation::Intro)
        .Operation("Outro", static_cast<void (PanelAnimation::*)()>(&PanelAnimation::Outro));
}

void PanelAnimation::OnEnable() {
    Intro();
}

void PanelAnimation::Intro() {
    // An intro cancels a closing animation; its completions would otherwise fire on an open panel.
    completions_.clear();
    phase_ = Phase::Intro;
    elapsed_ = 0;
    Apply();
}

void PanelAnimation::Outro(std::function<void()> onComplete) {
    if (onComplete) completions_.push_back(std::move(onComplete));
    // A closing animation already under way keeps its elapsed time; only the completion is added.
    if (phase_ != Phase::Outro) {
        phase_ = Phase::Outro;
        elapsed_ = 0;
        Apply();
    }
    // Nothing would ever advance a panel that gets no updates; close it at once.
    if (!isActiveAndEnabled() || outroDuration <= 0) FinishOutro();
}

void PanelAnimation::Update() {
    if (phase_ == Phase::Idle || phase_ == Phase::Closed) return;
    elapsed_ += engine::Time::deltaTime();
    if (phase_ == Phase::Intro && elapsed_ >= introDuration) {
        // The surplus carries over: at 0.40 seconds of a 0.35 second intro, the loop starts 0.05
        // seconds in.
        elapsed_ -= introDuration;
        phase_ = loop ? Phase::Loop : Phase::Idle;
    }
    Apply();
    if (phase_ == Phase::Outro && elapsed_ >= outroDuration) FinishOutro();
}

void PanelAnimation::Apply() {
    switch (phase_) {
        case Phase::Intro: {
            const float t = introDuration > 0 ? SmoothStep(elapsed_ / introDuration) : 1;
            scale_ = 0.6f + 0.4f * t;
            alpha_ = t;
            break;
        }
        case Phase::Loop: {
            const float period = std::max(loopPeriod, 0.01f);
            // The wave starts at 0, so the loop picks up at the scale of 1 where the intro ended.
            // It peaks after half a period: 1.04 at 0.6 seconds with the defaults.
            const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * elapsed_ / period);
            scale_ = 1 + loopAmplitude * wave;
            alpha_ = 1;
            break;
        }
        case Phase::Outro: {
            const float t = outroDuration > 0 ? SmoothStep(elapsed_ / outroDuration) : 1;
            scale_ = 1 - 0.4f * t;
            alpha_ = 1 - t;
            break;
        }
        case Phase::Idle:
            scale_ = 1;
            alpha_ = 1;
            break;
        case Phase::Closed:
            scale_ = 0.6f;
            alpha_ = 0;
            break;
    }
}

void PanelAnimation::FinishOutro() {
    // The phase is set before the completions run, so they see a closed panel and may start it
    // again.
    phase_ = Phase::Closed;
    Apply();
    // A completion may deactivate this panel or start a new outro; call the ones taken now only.
    auto calls = std::move(completions_);
    completions_.clear();
    for (auto& call : calls)
        if (call) call();
}

}  // namespace packages::uianim
