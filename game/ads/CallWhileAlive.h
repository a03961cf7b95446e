#pragma once

#include <utility>

#include "engine/core/Ref.h"

namespace game {

// A callback for an SDK that may call back after its caller is gone: it runs `handler` on
// `target` while that object lives, and does nothing once it is destroyed.
template <class T, class... Args>
auto CallWhileAlive(T* target, void (T::*handler)(Args...)) {
    return [self = engine::Ref<T>(target), handler](Args... args) {
        if (T* alive = self.get()) (alive->*handler)(std::forward<Args>(args)...);
    };
}

}  // namespace game
