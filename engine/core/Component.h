#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class Engine;

// A part of a game object. Plain components (Transform, renderers, colliders) hold state;
// behaviours (below) also receive the engine's callbacks.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    const ComponentType& type() const { return *type_; }
    // This component as a Behaviour, or null for a plain component.
    Behaviour* AsBehaviour() { return type_->behaviour ? type_->behaviour(this) : nullptr; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;

    bool awoken() const { return awoken_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Instantiator;
    friend class Lifecycle;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool awoken_ = false;
    bool destroyRequested_ = false;  // Destroy was called; it is gone at the end of the frame
};

}  // namespace engine
