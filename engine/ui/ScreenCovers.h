#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector2.h"
#include "engine/ui/InterfaceLayout.h"

namespace engine {

// What can cover the screen from outside the scenes: the whole of it (a full-screen ad) or parts
// of it (banners, the ad SDK's own views over the game). No interface control below one can be
// pressed there.
class ScreenCovers final : public EngineSystem {
public:
    using Probe = std::function<bool()>;
    // Whether a cover lies over a point of a screen of that size now; never while it is not shown.
    // Asked on every hover and click, so it answers for the one point and builds nothing.
    using AreaProbe = std::function<bool(Vector2 point, int screenWidth, int screenHeight)>;

    static ScreenCovers& Current();

    // `covers` says whether the cover called `name` is on screen now; it replaces an earlier
    // probe of that name.
    void Add(std::string name, Probe covers) { Replace(covers_, std::move(name), std::move(covers)); }
    // `areas` says where the cover called `name` is on screen now; it replaces an earlier probe
    // of that name.
    void AddArea(std::string name, AreaProbe areas) { Replace(areas_, std::move(name), std::move(areas)); }
    // The name of the first cover on screen, or "" when none is.
    std::string_view Showing() const {
        for (const auto& c : covers_)
            if (c.probe && c.probe()) return c.name;
        return {};
    }
    // The name of the first cover over `point` of a screen of that size, or "" when none is.
    std::string_view ShowingAt(Vector2 point, int screenWidth, int screenHeight) const;

private:
    template <class P>
    struct Named {
        std::string name;
        P probe;
    };
    template <class P>
    static void Replace(std::vector<Named<P>>& named, std::string name, P probe) {
        for (Named<P>& n : named)
            if (n.name == name) {
                n.probe = std::move(probe);
                return;
            }
        named.push_back({std::move(name), std::move(probe)});
    }
    std::vector<Named<Probe>> covers_;
    std::vector<Named<AreaProbe>> areas_;
};

}  // namespace engine
