#pragma once

#include <functional>
#include <string>
#include <string_view>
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
    void Add(std::string name, Probe covers) {
        for (Cover& c : covers_)
            if (c.name == name) {
                c.covers = std::move(covers);
                return;
            }
        covers_.push_back({std::move(name), std::move(covers)});
    }
    // `areas` says where the cover called `name` is on screen now; it replaces an earlier probe
    // of that name.
    void AddArea(std::string name, AreaProbe areas) {
        for (Area& a : areas_)
            if (a.name == name) {
                a.areas = std::move(areas);
                return;
            }
        areas_.push_back({std::move(name), std::move(areas)});
    }
    // The name of the first cover on screen, or "" when none is.
    std::string_view Showing() const {
        for (const Cover& c : covers_)
            if (c.covers && c.covers()) return c.name;
        return {};
    }
    // The name of the first cover over `point` of a screen of that size, or "" when none is.
    std::string_view ShowingAt(Vector2 point, int screenWidth, int screenHeight) const;

private:
    struct Cover {
        std::string name;
        Probe covers;
    };
    struct Area {
        std::string name;
        AreaProbe areas;
    };
    std::vector<Cover> covers_;
    std::vector<Area> areas_;
};

}  // namespace engine
