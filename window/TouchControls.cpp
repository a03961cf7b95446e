#include "window/TouchControls.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "packages/vehicle/VehicleControlsOverlay.h"

namespace citydrive_window {

namespace {

constexpr const char* kLabels[] = {"<", ">", "BRAKE", "GAS", "HAND"};

}  // namespace

bool TouchControls::Paint(ImDrawList& list, int width, int height) {
    packages::vehicle::VehicleControlsOverlay* shown = nullptr;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        auto* overlay = o.GetComponent<packages::vehicle::VehicleControlsOverlay>();
        if (overlay && overlay->showsTouchControls()) shown = overlay;
        return shown == nullptr;
    });
    if (shown != overlay_.get()) {
        ReleaseAll();
        overlay_ = shown;
    }
    if (!shown) return false;
    const float side = std::min(width, height) * 0.17f;
    const float gap = side * 0.25f;
    const float bottom = static_cast<float>(height) - gap - side;
    const float w = static_cast<float>(width);
    pads_[Left] = {gap, bottom, side, side};
    pads_[Right] = {gap * 2 + side, bottom, side, side};
    pads_[Gas] = {w - gap - side, bottom - side * 0.6f, side, side * 1.6f};
    pads_[Brake] = {w - gap * 2 - side * 2, bottom, side, side};
    pads_[Handbrake] = {w - gap * 2 - side * 2, bottom - gap - side * 0.6f, side, side * 0.6f};
    for (int i = 0; i < kPads; ++i) {
        const engine::ScreenRect& r = pads_[i];
        const ImU32 fill = held_[i] ? IM_COL32(255, 255, 255, 150) : IM_COL32(255, 255, 255, 70);
        list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, fill, side * 0.18f);
        list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(255, 255, 255, 200), side * 0.18f,
                     0, 2);
        const float size = side * (i < 2 ? 0.5f : 0.22f);
        const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0, kLabels[i]);
        list.AddText(font_, size, {r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f},
                     IM_COL32(255, 255, 255, 230), kLabels[i]);
    }
    return true;
}

bool TouchControls::Press(engine::Vector2 point) {
    if (!overlay_) return false;
    bool took = false;
    for (int i = 0; i < kPads; ++i)
        if (pads_[i].Contains(point)) held_[i] = took = true;
    Apply();
    return took;
}

void TouchControls::ReleaseAll() {
    held_.fill(false);
    Apply();
}

void TouchControls::Apply() {
    auto* overlay = overlay_.get();
    if (!overlay) return;
    overlay->SetSteerLeft(held_[Left]);
    overlay->SetSteerRight(held_[Right]);
    overlay->SetBrake(held_[Brake]);
    overlay->SetGas(held_[Gas]);
    overlay->SetHandbrake(held_[Handbrake]);
}

}  // namespace citydrive_window
