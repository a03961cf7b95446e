#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

// Fades an image's alpha in, out, or in and out, once or for ever, on game time. A single
// fade ends by switching off the image's object; showing it again starts over.
class FadeInOut : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "FadeInOut";

    enum class Type : std::int32_t {
        FadeIn = 0,     // opaque to transparent
        FadeOut = 1,    // transparent to opaque
        FadeInOut = 2,  // transparent, up to opaque, back to transparent
    };
    enum class Repeat : std::int32_t { once = 0, loop = 1 };

    Type type = Type::FadeIn;
    Repeat repeat = Repeat::once;
    float speed = 1;  // alpha per second of game time
    engine::Ref<engine::Image> myImage;
    bool isActive = false;      // true while enabled
    bool isDecreasing = false;  // for FadeInOut: the alpha is falling

    static void Reflect(engine::Reflector<FadeInOut>& r);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void EndOfSingleFade(engine::Image& image) const;
};

}  // namespace game

template <>
struct engine::EnumNames<game::FadeInOut::Type> {
    static constexpr std::array<std::string_view, 3> names{"FadeIn", "FadeOut", "FadeInOut"};
};

template <>
struct engine::EnumNames<game::FadeInOut::Repeat> {
    static constexpr std::array<std::string_view, 2> names{"once", "loop"};
};
