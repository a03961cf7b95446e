#pragma once

#include <cstddef>
#include <limits>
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

namespace detail {
inline constexpr std::ptrdiff_t kCastUnknown = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr std::ptrdiff_t kCastFails = kCastUnknown + 1;

inline std::size_t NextCastSlot() {
    static std::size_t next = 0;
    return next++;
}
template <class T>
std::size_t CastSlot() {
    static const std::size_t slot = NextCastSlot();
    return slot;
}
}  // namespace detail

// `c` as a T, or null: what dynamic_cast gives, remembered on the component's type, since
// component lookups run every frame and a failing cast walks the class graph.
template <class T>
T* ComponentCast(Component& c) {
    const std::size_t slot = detail::CastSlot<T>();
    std::vector<std::ptrdiff_t>& casts = c.type().casts;
    if (slot < casts.size()) {
        const std::ptrdiff_t known = casts[slot];
        if (known == detail::kCastFails) return nullptr;
        if (known != detail::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + known);
    }
    T* t = dynamic_cast<T*>(&c);
    if (slot >= casts.size()) casts.resize(slot + 1, detail::kCastUnknown);
    casts[slot] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c) : detail::kCastFails;
    return t;
}

}  // namespace engine
