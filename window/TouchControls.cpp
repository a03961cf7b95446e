/*
 * Turns fingers and the mouse on the on-screen driving pads into queued setter calls. Place takes
 * the overlay and the pad rectangles from the current layout, and until it has found an overlay
 * Press takes nothing. Press, Move and Release change which pad a pointer holds, then Apply
 * compares the held pads with what was last queued and appends a call for each difference.
 * TakeActions hands that queue to the caller, so nothing here calls the overlay's setters
 * directly.
 */
#include "window/TouchControls.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "packages/vehicle/VehicleControlsOverlay.h"

namespace citydrive_window {

namespace {

// Both tables are indexed by Pad, so their order must follow the enum: Left, Right, Brake, Gas,
// Handbrake.
constexpr const char* kLabels[] = {"<", ">", "BRAKE", "GAS", "HAND"};
constexpr const char* kSetters[] = {"VehicleControlsOverlay.SetSteerLeft",
                                    "VehicleControlsOverlay.SetSteerRight", "VehicleControlsOverlay.SetBrake",
                                    "VehicleControlsOverlay.SetGas", "VehicleControlsOverlay.SetHandbrake"};

// Where the layout puts `button`, unless something drawn after it catches clicks over its centre.
std::optional<engine::ScreenRect> PlaceOf(const std::vector<engine::LaidOutElement>& layout,
                                          const engine::GameObject* button) {
    if (!button) return std::nullopt;
    const auto self = std::find_if(layout.begin(), layout.end(),
                                   [&](const engine::LaidOutElement& e) { return e.object == button; });
    if (self == layout.end()) return std::nullopt;
    const engine::Vector2 center = self->rect.center();
    // Later entries are drawn on top. Objects within the button itself are skipped, so its own
    // caption can't hide it. A panel over an edge but not the centre leaves the whole rectangle
    // pressable.
    for (auto it = self + 1; it != layout.end(); ++it)
        if (!engine::IsWithin(*it->object, *button) && engine::CatchesClicks(*it) &&
            it->rect.Contains(center))
            return std::nullopt;
    return self->rect;
}

}  // namespace

bool TouchControls::Place(const std::vector<engine::LaidOutElement>& layout) {
    packages::vehicle::VehicleControlsOverlay* shown = nullptr;
    for (const engine::LaidOutElement& e : layout) {
        auto* overlay = e.object->GetComponent<packages::vehicle::VehicleControlsOverlay>();
        if (overlay && overlay->showsTouchControls()) {
            shown = overlay;
            break;
        }
    }
    if (shown != overlay_.get()) {
        // An overlay still there but hidden lets go of what it held; one gone holds nothing.
        const engine::GameObject* old = overlay_ ? &overlay_->gameObject() : nullptr;
        // This has to run before overlay_ changes: Apply queues nothing without an overlay, and
        // the releases belong to the one being left.
        if (old && old->activeInHierarchy()) {
            ReleaseAll();
        } else {
            pointers_.clear();
            applied_.fill(false);
        }
        // The pointers were dropped above, so a finger still down has to be lifted and pressed
        // again to act on the new overlay.
        overlay_ = shown;
    }
    // Cleared before the early return, so no old rectangle can be painted or pressed while no
    // overlay shows its controls.
    places_.fill(std::nullopt);
    if (!shown) return false;
    places_[Left] = PlaceOf(layout, shown->steerLeftButton.get());
    places_[Right] = PlaceOf(layout, shown->steerRightButton.get());
    places_[Brake] = PlaceOf(layout, shown->brakeButton.get());
    places_[Gas] = PlaceOf(layout, shown->gasButton.get());
    places_[Handbrake] = PlaceOf(layout, shown->handbrakeButton.get());
    // A pad that went away while held lets go.
    bool changed = false;
    for (auto& [pointer, pad] : pointers_)
        if (pad && !places_[*pad]) {
            // The pointer stays in the map without a pad, so the finger can still slide onto
            // another one.
            pad.reset();
            changed = true;
        }
    if (changed) Apply();
    return true;
}

void TouchControls::Paint(ImDrawList& list) const {
    for (int i = 0; i < kPads; ++i) {
        if (!places_[i]) continue;
        const engine::ScreenRect& r = *places_[i];
        const float side = std::min(r.width, r.height);
        const ImU32 fill =
            held(static_cast<Pad>(i)) ? IM_COL32(255, 255, 255, 150) : IM_COL32(255, 255, 255, 70);
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, fill, side * 0.18f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(255, 255, 255, 200), side * 0.18f,
                     0, 2);
        // Arrows are sized by the shorter side and words by the width: on a 200 by 100 pad an
        // arrow is 50 high and a word 44.
        const float size = i < Brake ? side * 0.5f : r.width * 0.22f;
        const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0, kLabels[i]);
        list.AddText(font_, size, {r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f},
                     IM_COL32(255, 255, 255, 230), kLabels[i]);
    }
}

std::optional<TouchControls::Pad> TouchControls::PadAt(engine::Vector2 point) const {
    // Where two pads overlap, the one earlier in the enum wins.
    for (int i = 0; i < kPads; ++i)
        if (places_[i] && places_[i]->Contains(point)) return static_cast<Pad>(i);
    return std::nullopt;
}

bool TouchControls::held(Pad pad) const {
    // An empty hold equals no pad. With two fingers on one pad, it stays held until both have left
    // it.
    for (const auto& [pointer, holds] : pointers_)
        if (holds == pad) return true;
    return false;
}

bool TouchControls::Press(Pointer pointer, engine::Vector2 point) {
    if (!overlay_) return false;
    const std::optional<Pad> pad = PadAt(point);
    // A pointer that misses is not recorded, so sliding it onto a pad later does nothing.
    if (!pad) return false;
    pointers_[pointer] = pad;
    Apply();
    return true;
}

void TouchControls::Move(Pointer pointer, engine::Vector2 point) {
    const auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    // Off the pads this stores an empty hold, which lets go of the old pad but keeps following the
    // finger.
    it->second = PadAt(point);
    Apply();
}

void TouchControls::Release(Pointer pointer) {
    if (pointers_.erase(pointer) > 0) Apply();
}

void TouchControls::ReleaseAll() {
    pointers_.clear();
    Apply();
}

void TouchControls::Apply() {
    if (!overlay_) return;
    // Calls come out in enum order: a slide from Left to Right queues Left up, then Right down,
    // while the slide back queues Left down before Right up.
    for (int i = 0; i < kPads; ++i) {
        const bool down = held(static_cast<Pad>(i));
        if (down == applied_[i]) continue;
        // Records what was queued, not what was taken, so a tap that starts and ends between two
        // takes still yields both calls.
        applied_[i] = down;
        citydrive_app::ScriptAction call;
        call.kind = citydrive_app::ActionKind::Call;
        call.name = kSetters[i];
        call.argument = down;
        actions_.push_back(std::move(call));
    }
}

std::vector<citydrive_app::ScriptAction> TouchControls::TakeActions() {
    return std::exchange(actions_, {});
}

}  // namespace citydrive_window
