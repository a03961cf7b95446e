/*
 * Gives a renderer its own material on demand.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/AssetLibrary.h"

namespace engine {

Material* MeshRenderer::material() {
    Material* shared = sharedMaterial.get();
    if (!shared) return nullptr;
    // Also true after sharedMaterial is reassigned, so the new material is cloned in turn.
    if (instance_ != sharedMaterial) {
        instance_ = &Assets().Clone(*shared, shared->name + " (Instance)");
        sharedMaterial = instance_;
    }
    return instance_.get();
}

}  // namespace engine
