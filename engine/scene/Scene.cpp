/*
 * Destroys a scene's roots here, where GameObject is a complete type, and finds them by name.
 */
#include "engine/scene/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// The first match wins, active or not; children are not searched.
GameObject* Scene::FindRoot(std::string_view n) const {
    for (const auto& r : roots_)
        if (r->name == n) return r.get();
    return nullptr;
}

}  // namespace engine
