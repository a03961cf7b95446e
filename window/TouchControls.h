#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/InterfaceLayout.h"

struct ImDrawList;
struct ImFont;

namespace packages::vehicle {
class VehicleControlsOverlay;
}

namespace citydrive_window {

// The vehicle package's on-screen driving controls, while its overlay shows them (the Mobile
// controller type): steering, brake, gas and handbrake pads where the interface layout puts the
// overlay's button objects, held down by the pointer or a finger.
class TouchControls {
public:
    enum Pad { Left, Right, Brake, Gas, Handbrake, kPads };

    explicit TouchControls(ImFont* font) : font_(font) {}

    // Finds the overlay that shows its controls and takes each pad's place from `layout`. A pad
    // under something drawn later that catches clicks (a panel) is not on screen, as a control
    // there could not be pressed. False when no overlay shows its controls.
    bool Place(const std::vector<engine::LaidOutElement>& layout);
    // Where the pad is on screen; absent while it is not shown.
    const std::optional<engine::ScreenRect>& place(Pad pad) const { return places_[pad]; }
    void Paint(ImDrawList& list) const;
    // The pointer went down at `point`; true when a pad took it.
    bool Press(engine::Vector2 point);
    void ReleaseAll();

private:
    void Apply();

    ImFont* font_;
    engine::Ref<packages::vehicle::VehicleControlsOverlay> overlay_;
    std::array<std::optional<engine::ScreenRect>, kPads> places_{};
    std::array<bool, kPads> held_{};
};

}  // namespace citydrive_window
