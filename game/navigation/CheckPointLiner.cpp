/*
 * Once a target is known, each late update draws the line from pos1 to pos2, whose local height
 * BeaconHeight works out from the distance to the target. It then hands the canvas group's alpha
 * to ShowAlpha, which sets the line's width and the icon's alpha. Fades run as coroutines that
 * write the same alpha, so the canvas group is where a fade and the late update meet.
 */
#include "game/navigation/CheckPointLiner.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Vector3.h"
#include "game/gameplay/BeaconHeight.h"
#include "game/gameplay/GameManager.h"

namespace game {

void CheckPointLiner::Reflect(engine::Reflector<CheckPointLiner>& r) {
    r.Field("line", &CheckPointLiner::line)
        .Field("pos1", &CheckPointLiner::pos1)
        .Field("pos2", &CheckPointLiner::pos2)
        .Field("min", &CheckPointLiner::min)
        .Field("max", &CheckPointLiner::max)
        .Field("target", &CheckPointLiner::target)
        .Field("height", &CheckPointLiner::height)
        .Field("particle", &CheckPointLiner::particle)
        .Field("canvasAlpha", &CheckPointLiner::canvasAlpha)
        .Field("image", &CheckPointLiner::image)
        .Field("imageColor", &CheckPointLiner::imageColor);
    r.Operation("StartAnimation", &CheckPointLiner::StartAnimation)
        .Operation("EndAnimation", &CheckPointLiner::EndAnimation)
        .Operation("ToggleUI", &CheckPointLiner::ToggleUI)
        .Operation("FadeCanvas", &CheckPointLiner::StartFadeCanvas);
}

void CheckPointLiner::Awake() {
    // LateUpdate writes points 0 and 1, so both must exist beforehand.
    if (line) line->SetPositionCount(2);
    if (image) imageColor = image->color;
}

void CheckPointLiner::Start() {
    // LateUpdate passes the previous height to BeaconHeight, so the first call needs a starting
    // value.
    height = max;
}

void CheckPointLiner::LateUpdate() {
    // While there is no target the lookup repeats every late update and nothing is drawn.
    if (!target) {
        target = GameManager::PlayerCarTransform();
        if (!target) return;
    }
    if (line && pos1) line->SetPosition(0, pos1->position());
    height =
        BeaconHeight(engine::Vector3::Distance(target->position(), transform().position()), min, max, height);
    if (pos2) {
        // pos2 has to move before its world position is read, or the line would end at the last
        // frame's height.
        pos2->SetLocalPosition({0, height, 0});
        if (line) line->SetPosition(1, pos2->position());
    }
    if (canvasAlpha) ShowAlpha(canvasAlpha->alpha);
}

void CheckPointLiner::StartAnimation() {
    if (particle) particle->Stop();
    StartFadeCanvas(0, 1);
}

void CheckPointLiner::EndAnimation() {
    if (particle) particle->Play();
    StartFadeCanvas(1, 0);
}

void CheckPointLiner::ToggleUI(bool /*isActive*/) {}

void CheckPointLiner::StartFadeCanvas(float targetAlpha, float duration) {
    StartCoroutine(FadeCanvas(targetAlpha, duration));
}

engine::Routine CheckPointLiner::FadeCanvas(float targetAlpha, float duration) {
    const float start = canvasAlpha ? canvasAlpha->alpha : 1.0f;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        // Fading from 1 to 0 over one second, 0.25 s in gives alpha 0.75 and a beam 0.375 wide.
        // The clamp stops a long last frame from overshooting the target.
        ShowAlpha(start + (targetAlpha - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    // With a zero duration the loop is skipped and this line alone sets the alpha; the beam and
    // icon follow at the next late update.
    if (canvasAlpha) canvasAlpha->alpha = targetAlpha;
}

void CheckPointLiner::ShowAlpha(float alpha) {
    if (canvasAlpha) canvasAlpha->alpha = alpha;
    if (line) line->SetWidth(alpha * kWidthPerAlpha, alpha * kWidthPerAlpha);
    imageColor.a = alpha;
    if (image) image->color = imageColor;
}

}  // namespace game
