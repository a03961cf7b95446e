#pragma once

#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Asset.h"

namespace engine {

// A picture that images and sprite renderers show. Only its name and size are known here.
class Sprite final : public Asset {
public:
    static constexpr std::string_view Kind = "sprite";

    Vector2 size{100, 100};  // pixels

    static void Reflect(Reflector<Sprite>& r) { r.Field("name", &Sprite::name).Field("size", &Sprite::size); }
    std::string_view kind() const override { return Kind; }
};

}  // namespace engine
