/*
 * Keeps texture offsets and floats in two separate lists of named properties, searched linearly
 * from the front. Setters overwrite the first match or append a new entry, so they add no
 * duplicate names; getters return the first match or a default.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

void Material::Reflect(Reflector<Material>& r) {
    r.Field("name", &Material::name)
        .Field("color", &Material::color)
        .Field("textureOffsets", &Material::textureOffsets)
        .Field("floats", &Material::floats);
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    for (TextureOffsetProperty& p : textureOffsets) {
        if (p.property == property) {
            p.offset = offset;
            return;
        }
    }
    textureOffsets.push_back({std::string(property), offset});
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    for (const TextureOffsetProperty& p : textureOffsets)
        if (p.property == property) return p.offset;
    return {};
}

void Material::SetFloat(std::string_view property, float value) {
    for (FloatProperty& p : floats) {
        if (p.property == property) {
            p.value = value;
            return;
        }
    }
    floats.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
    for (const FloatProperty& p : floats)
        if (p.property == property) return p.value;
    // A stored 0 looks the same as an unset property here; HasProperty tells them apart.
    return 0;
}

bool Material::HasProperty(std::string_view property) const {
    // Generic, because the two lists hold different types that share only the property member.
    auto named = [&](const auto& p) { return p.property == property; };
    return std::any_of(textureOffsets.begin(), textureOffsets.end(), named) ||
           std::any_of(floats.begin(), floats.end(), named);
}

}  // namespace engine
