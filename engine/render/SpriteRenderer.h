/*
 * Holds a drawn sprite's picture, tint and mirroring as reflected fields, which are found under
 * the names given in Reflect; since `sprite` is among them, AssetLibrary::UnloadUnused can see
 * that the picture is in use.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace engine {

// A sprite shown in the world, tinted by its colour.
class SpriteRenderer final : public Behaviour {
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    static void Reflect(Reflector<SpriteRenderer>& r) {
        r.Field("sprite", &SpriteRenderer::sprite)
            .Field("color", &SpriteRenderer::color)
            .Field("flipX", &SpriteRenderer::flipX)
            .Field("flipY", &SpriteRenderer::flipY);
    }
};

}  // namespace engine
