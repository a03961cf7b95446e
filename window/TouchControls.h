#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/ui/InterfaceLayout.h"

struct ImDrawList;
struct ImFont;

namespace packages::vehicle {
class VehicleControlsOverlay;
}

namespace citydrive_window {

// The vehicle package's on-screen driving controls, while its overlay shows them (the Mobile
// controller type): steering pads at the bottom left, brake, gas and handbrake at the bottom
// right, held down by the pointer or a finger.
class TouchControls {
public:
    explicit TouchControls(ImFont* font) : font_(font) {}

    // Finds the overlay that shows its controls and paints them; false when none does.
    bool Paint(ImDrawList& list, int width, int height);
    // The pointer went down or up at `point`; true when a pad took it.
    bool Press(engine::Vector2 point);
    void ReleaseAll();

private:
    enum Pad { Left, Right, Brake, Gas, Handbrake, kPads };
    void Apply();

    ImFont* font_;
    engine::Ref<packages::vehicle::VehicleControlsOverlay> overlay_;
    std::array<engine::ScreenRect, kPads> pads_{};
    std::array<bool, kPads> held_{};
};

}  // namespace citydrive_window
