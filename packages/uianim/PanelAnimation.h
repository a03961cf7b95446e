#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace packages::uianim {

// Intro, loop and closing animations of an interface panel, on scaled game time. Enabling the
// panel plays the intro, then the loop; Outro plays the closing animation and then calls every
// completion handed to it, once each. A front end reads `scale` and `alpha` to draw the panel.
class PanelAnimation : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "PanelAnimation";

    enum class Phase { Idle, Intro, Loop, Outro, Closed };

    float introDuration = 0.35f;  // seconds
    float outroDuration = 0.35f;  // seconds
    bool loop = true;
    float loopPeriod = 1.2f;      // seconds per pulse
    float loopAmplitude = 0.04f;  // scale added at the top of a pulse

    static void Reflect(engine::Reflector<PanelAnimation>& r);

    void OnEnable() override;
    void Update() override;

    void Intro();
    // Plays the closing animation, then calls `onComplete`. Called while a closing animation
    // runs, it adds the completion to that one instead of starting again.
    void Outro(std::function<void()> onComplete);
    void Outro() { Outro(nullptr); }

    Phase phase() const { return phase_; }
    float scale() const { return scale_; }
    float alpha() const { return alpha_; }

private:
    void Apply();
    void FinishOutro();

    Phase phase_ = Phase::Idle;
    float elapsed_ = 0;  // seconds in the current phase
    float scale_ = 1;
    float alpha_ = 1;
    std::vector<std::function<void()>> completions_;
};

}  // namespace packages::uianim
