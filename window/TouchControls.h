#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/SessionScript.h"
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
// overlay's button objects. Each pointer (the mouse, or one finger of many) holds the pad under
// it, so one finger can steer while another holds the gas; a finger that slides from one pad to
// another takes the new one. What the pads press reaches the overlay as session actions (calls of
// its setters), so that a recording holds them and its replay drives as the player did.
class TouchControls {
public:
    enum Pad { Left, Right, Brake, Gas, Handbrake, kPads };
    using Pointer = std::int64_t;  // SDL's finger id, or kMouse
    static constexpr Pointer kMouse = -1;

    explicit TouchControls(ImFont* font) : font_(font) {}

    // Finds the overlay that shows its controls and takes each pad's place from `layout`. A pad
    // under something drawn later that catches clicks (a panel) is not on screen, as a control
    // there could not be pressed. False when no overlay shows its controls.
    bool Place(const std::vector<engine::LaidOutElement>& layout);
    // Where the pad is on screen; absent while it is not shown.
    const std::optional<engine::ScreenRect>& place(Pad pad) const { return places_[pad]; }
    void Paint(ImDrawList& list) const;
    // `pointer` went down at `point`; true when a pad took it, which it then holds.
    bool Press(Pointer pointer, engine::Vector2 point);
    // A pointer that went down on a pad moved to `point`: it holds the pad there, if any.
    void Move(Pointer pointer, engine::Vector2 point);
    void Release(Pointer pointer);
    void ReleaseAll();
    bool held(Pad pad) const;
    // The overlay's setter calls for the pads that went down or up since the last take, in order.
    std::vector<citydrive_app::ScriptAction> TakeActions();

private:
    std::optional<Pad> PadAt(engine::Vector2 point) const;
    void Apply();

    ImFont* font_;
    engine::Ref<packages::vehicle::VehicleControlsOverlay> overlay_;
    std::array<std::optional<engine::ScreenRect>, kPads> places_{};
    std::map<Pointer, std::optional<Pad>> pointers_;  // the pointers down on the pads, and what each holds
    std::array<bool, kPads> applied_{};               // what the calls so far told the overlay
    std::vector<citydrive_app::ScriptAction> actions_;
};

}  // namespace citydrive_window
