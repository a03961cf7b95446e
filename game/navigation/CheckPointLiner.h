#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// The guide beam on a checkpoint marker: a two-point line from a foot point up to a top point
// whose height grows with the car's distance, with the beam's width and the icon's alpha both
// tied to one fade value. Drawn after everything has moved (late update).
class CheckPointLiner : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "CheckPointLiner";
    static constexpr float kWidthPerAlpha = 0.5f;  // metres of beam width at full alpha

    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Transform> pos1;
    engine::Ref<engine::Transform> pos2;
    float min = 0;  // metres; the height stays above this (exclusive)
    float max = 0;  // metres; the height stays below this (exclusive); also the starting height
    engine::Ref<engine::Transform> target;  // absent: the player's car
    float height = 0;                       // metres: the local y of pos2
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::CanvasGroup> canvasAlpha;
    engine::Ref<engine::SpriteRenderer> image;
    engine::Color imageColor = engine::Color::clear();  // the icon's colour once awake

    static void Reflect(engine::Reflector<CheckPointLiner>& r);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Stops the particles and fades the marker out over one second.
    void StartAnimation();
    // Plays the particles and shows the marker at once.
    void EndAnimation();
    void ToggleUI(bool isActive);
    // Brings the fade value to targetAlpha over `duration` seconds of game time; a fade started
    // while another runs goes alongside it.
    engine::Routine FadeCanvas(float targetAlpha, float duration);
    // What an animation event or a control calls as "FadeCanvas": runs the fade as a routine of
    // this marker.
    void StartFadeCanvas(float targetAlpha, float duration);

private:
    void ShowAlpha(float alpha);
};

}  // namespace game
