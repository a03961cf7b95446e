#pragma once

#include <optional>
#include <string>

#include "engine/platform/Listeners.h"
#include "engine/ui/InterfaceLayout.h"

namespace packages::ads {
class SimulatedAdNetwork;
}

struct ImDrawList;
struct ImFont;

namespace citydrive_window {

// Paints what the simulated ad network has on screen: banners at their positions and sizes, and
// a full-screen ad (interstitial, rewarded video with its countdown, app-open ad) with a close
// control. Closing goes through the network, which alone decides whether a video pays.
class AdPainter {
public:
    explicit AdPainter(ImFont* font) : font_(font) {}

    // Paints over the whole screen of that size. Returns where the close control is, when a
    // full-screen ad shows one.
    std::optional<engine::ScreenRect> Paint(ImDrawList& list, int width, int height);
    // Seconds the full-screen ad on screen has left, as its countdown shows them; none without one.
    std::optional<double> SecondsLeft();

private:
    // The network of the current engine, watched for the moments its full-screen ads open.
    packages::ads::SimulatedAdNetwork* Watch();

    ImFont* font_;
    packages::ads::SimulatedAdNetwork* watched_ = nullptr;
    engine::Subscription shown_;
    // Network seconds the ad on screen opened at: each ad's own, also when one opens in the
    // frame another closed.
    std::optional<double> openedAt_;
    std::string line_;  // reused
};

}  // namespace citydrive_window
