#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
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

// Tells whether a component is a T, as dynamic_cast would, finding what it needs once, so that a
// lookup over many components asks for it once. Nothing derives from a final class, so its type
// record names it exactly: a compare (bodies are looked up every physics step). Any other class's
// answer is remembered on the component's type, since component lookups run every frame and a
// failing cast walks the class graph.
template <class T>
class ComponentCaster {
    static constexpr bool kFinal = std::is_final_v<T> && std::is_base_of_v<Component, T>;

public:
    ComponentCaster() {
        if constexpr (kFinal)
            key_ = &ComponentType::Of<T>();
        else
            key_ = detail::CastSlot<T>();
    }

    // `c` as a T, or null.
    T* operator()(Component& c) const {
        if constexpr (kFinal) {
            return &c.type() == key_ ? static_cast<T*>(&c) : nullptr;
        } else {
            const std::size_t slot = key_;
            std::vector<std::ptrdiff_t>& casts = c.type().casts;
            if (slot < casts.size()) {
                const std::ptrdiff_t known = casts[slot];
                if (known == detail::kCastFails) return nullptr;
                if (known != detail::kCastUnknown)
                    return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + known);
            }
            T* t = dynamic_cast<T*>(&c);
            if (slot >= casts.size()) casts.resize(slot + 1, detail::kCastUnknown);
            casts[slot] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c) : detail::kCastFails;
            return t;
        }
    }

private:
    // The final class's type record, or the class's cast slot.
    std::conditional_t<kFinal, const ComponentType*, std::size_t> key_;
};

// `c` as a T, or null: what dynamic_cast gives.
template <class T>
T* ComponentCast(Component& c) {
    return ComponentCaster<T>()(c);
}

}  // namespace engine
