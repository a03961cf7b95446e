#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Component;
class Behaviour;
struct Collision;
class Collider;

// Which engine callbacks a component type overrides; the engine dispatches only those.
enum Callback : std::uint32_t {
    kAwake = 1u << 0,
    kOnEnable = 1u << 1,
    kStart = 1u << 2,
    kFixedUpdate = 1u << 3,
    kUpdate = 1u << 4,
    kLateUpdate = 1u << 5,
    kOnDisable = 1u << 6,
    kOnDestroy = 1u << 7,
    kOnTriggerEnter = 1u << 8,
    kOnTriggerExit = 1u << 9,
    kOnCollisionEnter = 1u << 10,
    kOnApplicationPause = 1u << 11,
};

// What the engine knows of one component class: its name in content files, how to make one,
// its reflected fields and operations, and the callbacks it overrides.
struct ComponentType {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    const StructType* reflection = nullptr;
    std::uint32_t callbacks = 0;
    // The component as the reflected class sees it: reflection works on a T*, and a T's
    // Component part need not start at the same address (a class with another base first).
    void* (*self)(Component*) = nullptr;
    // The component as a Behaviour, for the classes that derive from it (else unset): the
    // lifecycle asks this of every component it walks, where a cast costs far more.
    Behaviour* (*behaviour)(Component*) = nullptr;
    // What dynamic_cast made of a component of this type, per target class (by its cast slot):
    // unknown, no such base, or how far the target base sits from the Component base. The
    // component's dynamic type fixes the answer, so the first cast serves all later ones.
    mutable std::vector<std::ptrdiff_t> casts;

    void* Self(Component& c) const { return self(&c); }
    const void* Self(const Component& c) const { return self(const_cast<Component*>(&c)); }

    template <class T>
    static const ComponentType& Of();
};

template <class T>
concept HasTypeName = requires {
    T::TypeName;
};

namespace detail {
template <class T>
std::string TypeNameOf() {
    if constexpr (HasTypeName<T>) {
        return std::string(T::TypeName);
    } else {
        // "std::string engine::detail::TypeNameOf() [with T = game::GameManager; ...]" -> "GameManager"
        std::string_view f = __PRETTY_FUNCTION__;
        const auto start = f.find("T = ") + 4;
        auto end = f.find_first_of(";]", start);
        std::string_view full = f.substr(start, end - start);
        const auto colon = full.rfind("::");
        return std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
    }
}

struct EmptyReflection {
    static void Reflect(Reflector<EmptyReflection>&) {}
};

template <class T>
std::uint32_t CallbacksOf();
}  // namespace detail

template <class T>
const ComponentType& ComponentType::Of() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = detail::TypeNameOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        if constexpr (Reflected<T>) {
            t.reflection = &StructType::Of<T>();
        } else {
            t.reflection = &StructType::Of<detail::EmptyReflection>();
        }
        t.callbacks = detail::CallbacksOf<T>();
        t.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            t.behaviour = [](Component* c) -> Behaviour* { return static_cast<T*>(c); };
        }
        return t;
    }();
    return type;
}

}  // namespace engine
