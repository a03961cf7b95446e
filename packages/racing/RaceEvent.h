#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/platform/Listeners.h"

namespace packages::racing {

// A moment of a race that others listen to. A listener keeps the subscription as a member, so it
// ends with the listener's component; capture a Ref to the component, never `this`. Listeners
// run in the order they subscribed; one may end its own subscription (or another's) while the
// moment is raised.
template <class... Args>
class RaceEvent {
public:
    [[nodiscard]] engine::Subscription Subscribe(std::function<void(Args...)> listener) {
        return listeners_.Subscribe(std::move(listener));
    }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) { listeners_.Raise(args...); }

private:
    engine::Listeners<Args...> listeners_;
};

}  // namespace packages::racing
