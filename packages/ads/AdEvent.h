#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace packages::ads {

// An event of one ad object. Its handlers live as long as the ad: the ad belongs to whoever
// requested it, so a handler that captures its holder goes away with the holder's ad. Handlers
// added while the event is raised wait for the next raise.
template <class... Args>
class AdEvent {
public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    std::size_t size() const { return handlers_.size(); }

    void Raise(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& handler : snapshot) handler(args...);
    }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace packages::ads
