/*
 * Draws the ads of the simulated network into an ImGui draw list: a labelled box for each banner,
 * then, while a full-screen ad is up, an opaque gradient over everything with a title, a countdown
 * and a close cross. Paint takes the time left from SecondsLeft, which calls Watch first, so the
 * watched network is up to date before Paint reads the ad's format from it. The opening time is
 * shared state: the network's Shown event sets it, and SecondsLeft fills it in when that event was
 * missed.
 */
#include "window/AdPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace citydrive_window {

namespace {

using packages::ads::AdFormat;

const char* FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial ad";
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::AppOpen:
            return "App-open ad";
        default:
            return "Ad";
    }
}

}  // namespace

// Runs on every SecondsLeft call but subscribes again only when the engine's network has changed,
// dropping the opening time that belonged to the former one. The handler captures this, so a
// painter must stay at its address while subscribed.
packages::ads::SimulatedAdNetwork* AdPainter::Watch() {
    auto* engine = engine::Engine::CurrentOrNull();
    auto* network = engine ? engine->FindSystem<packages::ads::SimulatedAdNetwork>() : nullptr;
    if (network != watched_) {
        watched_ = network;
        openedAt_.reset();
        shown_ = network ? network->observed.Subscribe([this](const packages::ads::AdNetworkEvent& e) {
            if (e.kind == packages::ads::AdNetworkEvent::Kind::Shown) openedAt_ = e.at;
        })
                         : engine::Subscription();
    }
    return network;
}

std::optional<double> AdPainter::SecondsLeft() {
    auto* network = Watch();
    // Closing an ad does not clear openedAt_, so this test must come before the value is read.
    if (!network || !network->IsShowingFullScreenAd()) return std::nullopt;
    // An ad that opened before this painter watched counts from when it was first seen.
    if (!openedAt_) openedAt_ = network->now();
    // With a showDuration of 30, an ad opened at 100 has 18 seconds left at 112. An ad still up
    // past its duration reads 0, not a negative number.
    return std::max(0.0, network->config().showDuration - (network->now() - *openedAt_));
}

std::optional<engine::ScreenRect> AdPainter::Paint(ImDrawList& list, int width, int height) {
    auto* engine = engine::Engine::CurrentOrNull();
    auto* sdk = engine ? engine->FindSystem<packages::ads::MobileAds>() : nullptr;
    if (sdk) {
        for (const auto& banner : sdk->BannersOnScreen()) {
            const engine::ScreenRect r = banner->PlaceOn(width, height, sdk->screenDensity);
            list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(250, 250, 250, 255));
            list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(60, 120, 220, 255), 0, 0, 3);
            line_ = "Ad  ";
            line_ += banner->adUnitId();
            const float size = std::clamp(r.height * 0.28f, 10.0f, 26.0f);
            // Measuring stops at the banner's width, so the centring offset below cannot turn
            // negative for a long unit id.
            const ImVec2 extent = font_->CalcTextSizeA(size, r.width, 0, line_.c_str());
            list.AddText(font_, size, {r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f},
                         IM_COL32(40, 70, 140, 255), line_.c_str());
        }
    }
    const std::optional<double> left = SecondsLeft();
    if (!left) return std::nullopt;
    // Safe to dereference only after the check above: a value in left means Watch found a network
    // and it is showing a full-screen ad.
    const AdFormat format = *watched_->showingFormat();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    list.AddRectFilledMultiColor({0, 0}, {w, h}, IM_COL32(30, 20, 70, 255), IM_COL32(90, 30, 120, 255),
                                 IM_COL32(20, 60, 110, 255), IM_COL32(10, 10, 30, 255));
    const float big = std::max(24.0f, h * 0.08f);
    const char* title = FormatTitle(format);
    ImVec2 extent = font_->CalcTextSizeA(big, w, 0, title);
    list.AddText(font_, big, {(w - extent.x) * 0.5f, h * 0.35f}, IM_COL32(255, 255, 255, 255), title);

    line_.clear();
    if (format == AdFormat::Rewarded) {
        line_ = "Reward in ";
        // Rounded up, so 0.2 s left still reads 1 and 0 appears only once the time has run out.
        engine::Format::AppendInt(line_, static_cast<int>(std::ceil(*left)));
        line_ += " s";
    } else {
        line_ = "Ends in ";
        engine::Format::AppendInt(line_, static_cast<int>(std::ceil(*left)));
        line_ += " s";
    }
    const float small = big * 0.5f;
    extent = font_->CalcTextSizeA(small, w, 0, line_.c_str());
    list.AddText(font_, small, {(w - extent.x) * 0.5f, h * 0.35f + big * 1.4f}, IM_COL32(230, 230, 255, 255),
                 line_.c_str());

    const float side = std::max(36.0f, h * 0.07f);
    // On a 1280 x 720 screen side is 50.4, which puts the square at about (1209, 20) and its
    // centre near (1235, 45).
    const engine::ScreenRect close{w - side * 1.4f, side * 0.4f, side, side};
    const ImVec2 c{close.x + side * 0.5f, close.y + side * 0.5f};
    list.AddCircleFilled(c, side * 0.5f, IM_COL32(0, 0, 0, 170));
    const float arm = side * 0.22f;
    list.AddLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, IM_COL32(255, 255, 255, 255), 3);
    list.AddLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, IM_COL32(255, 255, 255, 255), 3);
    return close;
}

}  // namespace citydrive_window
