#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

// What can cover the whole screen from outside the scenes (a full-screen ad): while one is on
// screen no interface control below it can be pressed.
class ScreenCovers final : public EngineSystem {
public:
    using Probe = std::function<bool()>;

    static ScreenCovers& Current();

    // `covers` says whether the cover called `name` is on screen now; it replaces an earlier
    // probe of that name.
    void Add(std::string name, Probe covers) {
        for (Cover& c : covers_)
            if (c.name == name) {
                c.covers = std::move(covers);
                return;
            }
        covers_.push_back({std::move(name), std::move(covers)});
    }
    // The name of the first cover on screen, or "" when none is.
    std::string_view Showing() const {
        for (const Cover& c : covers_)
            if (c.covers && c.covers()) return c.name;
        return {};
    }

private:
    struct Cover {
        std::string name;
        Probe covers;
    };
    std::vector<Cover> covers_;
};

}  // namespace engine
