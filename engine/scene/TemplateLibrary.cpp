/*
 * Owns the templates in a map keyed by the root's name at the time it was added; renaming a root
 * later does not move its entry.
 */
#include "engine/scene/TemplateLibrary.h"

#include "engine/core/GameObject.h"

namespace engine {

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

GameObject& TemplateLibrary::Create(const std::string& name) {
    auto root = GameObject::MakeDetached(name, true);
    GameObject& ref = *root;
    // Replacing an entry destroys the earlier template, so plain references to it must not be
    // kept.
    templates_[name] = std::move(root);
    return ref;
}

std::unique_ptr<GameObject> TemplateLibrary::MakeDetached(const std::string& name) {
    return GameObject::MakeDetached(name, true);
}

GameObject& TemplateLibrary::Add(std::unique_ptr<GameObject> root) {
    // Taken before the move, as `root` is empty afterwards while the object itself stays in place.
    GameObject& ref = *root;
    templates_[ref.name] = std::move(root);
    return ref;
}

GameObject* TemplateLibrary::Find(std::string_view name) const {
    // The map's std::less<> lets a string_view be looked up without building a string.
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

Ref<GameObject> TemplateLibrary::Get(std::string_view name) const {
    return Ref<GameObject>(Find(name));
}

}  // namespace engine
