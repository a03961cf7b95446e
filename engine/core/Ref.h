#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"

namespace engine {

// A generation-checked handle to an object. It reads as absent once its target is destroyed;
// test it before use: `if (pausePanel) pausePanel->SetActive(true);`.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, as `Ref<T> r = this;` reads naturally
        if (target) {
            const Object* o = target;
            slot_ = o->slotIndex();
            generation_ = o->generation();
        }
    }
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other)
        : slot_(other.slot_), generation_(other.generation_) {}

    T* get() const { return static_cast<T*>(ObjectRegistry::Resolve(slot_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Two handles are equal when they name the same object (or both name nothing alive).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Downcast; absent when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() { *this = Ref(); }

    // For tables keyed by identity; stays stable after the target dies.
    std::uint64_t key() const { return (std::uint64_t(slot_) << 32) | generation_; }

private:
    template <class U>
    friend class Ref;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
