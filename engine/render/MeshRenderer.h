#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine {

// Shows its object's mesh with a material.
class MeshRenderer final : public Behaviour {
public:
    // Possibly shared with other renderers: a change shows on all of them.
    Ref<Material> sharedMaterial;

    static void Reflect(Reflector<MeshRenderer>& r) {
        r.Field("sharedMaterial", &MeshRenderer::sharedMaterial);
    }

    // This renderer's own material: the first call copies the shared one (as "<name> (Instance)")
    // and points this renderer at the copy, so later changes show here only. Absent when there is
    // no material.
    Material* material();

private:
    Ref<Material> instance_;
};

}  // namespace engine
