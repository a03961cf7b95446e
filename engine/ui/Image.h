#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array<std::string_view, 4> names{"Simple", "Sliced", "Tiled", "Filled"};
};

// An interface picture, tinted by its colour; a filled image shows only `fillAmount` of itself.
class Image final : public Behaviour {
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    // Catches clicks over its rectangle, so controls drawn below it cannot be pressed.
    bool raycastTarget = false;

    static void Reflect(Reflector<Image>& r) {
        r.Field("sprite", &Image::sprite)
            .Field("color", &Image::color)
            .Field("type", &Image::type)
            .Field("fillAmount", &Image::fillAmount_)
            .Field("raycastTarget", &Image::raycastTarget);
    }

    // Kept within 0..1.
    float fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
    void SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

private:
    float fillAmount_ = 1;  // fraction shown
};

}  // namespace engine
