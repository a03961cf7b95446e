#include "game/effects/FadeInOut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void FadeInOut::Reflect(engine::Reflector<FadeInOut>& r) {
    r.Field("type", &FadeInOut::type)
        .Field("repeat", &FadeInOut::repeat)
        .Field("speed", &FadeInOut::speed)
        .Field("myImage", &FadeInOut::myImage)
        .Field("isActive", &FadeInOut::isActive)
        .Field("isDecreasing", &FadeInOut::isDecreasing);
}

void FadeInOut::OnEnable() {
    isActive = true;
    if (!myImage) myImage = GetComponent<engine::Image>();
    engine::Image* image = myImage.get();
    if (!image) return;
    if (type == Type::FadeIn) {
        image->color.a = 1;
    } else if (type == Type::FadeOut || type == Type::FadeInOut) {
        image->color.a = 0;
    }
}

void FadeInOut::Start() {
    // The image on this object wins over one set in the scene, from the first start on; the
    // first enable has already set the start alpha of the scene's image.
    myImage = GetComponent<engine::Image>();
}

void FadeInOut::Update() {
    engine::Image* image = myImage.get();
    if (!image) return;
    const float step = speed * engine::Time::deltaTime();
    float& alpha = image->color.a;
    switch (type) {
        case Type::FadeIn:
            alpha -= step;
            if (alpha <= 0 && isActive) {
                alpha = 1;
                EndOfSingleFade(*image);
            }
            return;
        case Type::FadeOut:
            alpha += step;
            if (alpha >= 1 && isActive) {
                alpha = 0;
                EndOfSingleFade(*image);
            }
            return;
        case Type::FadeInOut:
            // No snapping at the turns: an overshoot past 0 or 1 is where the next step starts.
            if (!isDecreasing) {
                alpha += step;
                if (alpha >= 1) isDecreasing = true;
            } else {
                alpha -= step;
                if (alpha <= 0) {
                    isDecreasing = false;
                    EndOfSingleFade(*image);
                }
            }
            return;
    }
}

void FadeInOut::EndOfSingleFade(engine::Image& image) const {
    if (repeat == Repeat::once) image.gameObject().SetActive(false);
}

void FadeInOut::OnDisable() {
    isActive = false;
}

}  // namespace game
