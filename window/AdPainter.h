#pragma once

#include <optional>
#include <string>

#include "engine/ui/InterfaceLayout.h"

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

private:
    ImFont* font_;
    std::optional<double> shownSince_;  // network seconds the current full-screen ad opened at
    std::string line_;                  // reused
};

}  // namespace citydrive_window
