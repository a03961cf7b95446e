#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Tag.h"

namespace engine {

class Scene;
class Transform;

// A named, tagged object in a scene (or in the template library) with a transform and an
// ordered list of components. It owns its components and its children.
class GameObject final : public Object {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    ~GameObject() override;

    std::string name;
    Tag tag{std::string(kUntagged)};

    // Creates a root object in the active scene, or a child of `parent` (woken at once unless
    // a scene is being built).
    static GameObject& Create(std::string name, GameObject* parent = nullptr);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isTemplate() const { return isTemplate_; }
    Scene* scene() const { return scene_; }

    Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Makes room for that many children, for a builder that knows how many are coming.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    GameObject& root();

    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(ComponentType::Of<T>()));
    }
    // `type` must be the record of the component's own class (ComponentType::Of or the registry's):
    // a lookup by a final class compares records.
    Component& AddComponent(const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        const ComponentCaster<T> cast;
        for (const auto& c : components_)
            if (auto* t = cast(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        const ComponentCaster<T> cast;
        for (const auto& c : components_)
            if (auto* t = cast(*c)) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        return FindInChildren(includeInactive, ComponentCaster<T>());
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive, ComponentCaster<T>());
        return out;
    }
    Component* FindComponentOfType(const ComponentType& type) const;

    // The first active object with that name or tag in any loaded scene.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Raised by the physics step on every behaviour of this object whose type overrides them.
    void SendTriggerEnter(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Instantiator;
    friend class Lifecycle;
    friend class TemplateLibrary;

    explicit GameObject(std::string name);
    static std::unique_ptr<GameObject> MakeDetached(std::string name, bool isTemplate);

    template <class T>
    T* FindInChildren(bool includeInactive, const ComponentCaster<T>& cast) const {
        for (const auto& c : components_)
            if (auto* t = cast(*c)) return t;
        for (const auto& child : children_) {
            if (!includeInactive &&
                (!child->activeSelf_ || (!child->activeInHierarchy_ && !child->isTemplate_)))
                continue;
            if (T* t = child->FindInChildren(includeInactive, cast)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, const ComponentCaster<T>& cast) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (const auto& c : components_)
            if (auto* t = cast(*c)) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive, cast);
    }

    // Recomputes activeInHierarchy and runs the callbacks of the change, children included.
    void RefreshActive();
    // The two halves: first every flag of the subtree, so that a callback sees the whole
    // subtree in its new state, then the callbacks.
    void UpdateActiveFlags();
    void RunActivationCallbacks();
    void SetSceneRecursive(Scene* scene);
    // Takes this object out of its parent's children or its scene's roots; empty for a template
    // root or an object that nothing owns.
    std::unique_ptr<GameObject> DetachFromOwner();
    // Destroy was called on this object or one of its parents.
    bool destroyRequested() const;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return gameObject_->GetComponentInChildren<T>();
}

}  // namespace engine
