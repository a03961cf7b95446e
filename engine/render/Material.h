#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Reflection.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Asset.h"

namespace engine {

struct TextureOffsetProperty {
    std::string property;
    Vector2 offset;  // texture widths

    static void Reflect(Reflector<TextureOffsetProperty>& r) {
        r.Field("property", &TextureOffsetProperty::property).Field("offset", &TextureOffsetProperty::offset);
    }
};

struct FloatProperty {
    std::string property;
    float value = 0;

    static void Reflect(Reflector<FloatProperty>& r) {
        r.Field("property", &FloatProperty::property).Field("value", &FloatProperty::value);
    }
};

// Surface settings shared by every renderer that points at the same material: changing one
// changes what all of them show.
class Material final : public Asset {
public:
    static constexpr std::string_view Kind = "material";
    static constexpr std::string_view kMainTexture = "_MainTex";

    Color color = Color::white();
    std::vector<TextureOffsetProperty> textureOffsets;
    std::vector<FloatProperty> floats;

    static void Reflect(Reflector<Material>& r);
    std::string_view kind() const override { return Kind; }

    void SetTextureOffset(std::string_view property, Vector2 offset);
    // (0, 0) for a property that was never set.
    Vector2 GetTextureOffset(std::string_view property) const;
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(kMainTexture, offset); }

    void SetFloat(std::string_view property, float value);
    // 0 for a property that was never set.
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
};

}  // namespace engine
