/*
 * Draws a developer panel with Dear ImGui from the engine's live state and keeps a short log of ad
 * events. Each Draw first polls the ad network for changes, then records the frame time, renews
 * two JSON dumps if they have aged enough, and last builds the widgets. The scene and store
 * sections can therefore lag the game by about half a second, while timings and ad figures are
 * read anew in each call. The scene dump is walked with defaults for missing members, so an
 * incomplete one still draws.
 */
#include "window/DevOverlay.h"

#include <imgui.h>

#include <cstdio>

#include "app/RunSummary.h"
#include "engine/core/Engine.h"
#include "engine/scene/StateDump.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace citydrive_window {

namespace {

constexpr double kRefreshSeconds = 0.5;  // real seconds between dumps: they are not cheap
// The log's length: a thirteenth event pushes out the oldest.
constexpr std::size_t kEvents = 12;

using packages::ads::AdFormat;
constexpr AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                 AdFormat::AppOpen};

// A member of a dump, or nothing to go through.
const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
    // Static because a reference to it is returned. An empty array makes the callers' loops run
    // zero times.
    static const nlohmann::json kNothing = nlohmann::json::array();
    const auto it = j.find(key);
    return it == j.end() ? kNothing : *it;
}

// Recurses through an object and its children. The counter is shared by reference and rises before
// each object, so siblings of the same name get different ImGui IDs.
void ObjectTree(const nlohmann::json& object, int& id) {
    const std::string name = object.value("name", std::string("?"));
    const bool active = object.value("active", true);
    ImGui::PushID(++id);
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    const bool open = ImGui::TreeNode(name.c_str());
    // Popped right after the label, so the grey does not spread to the components and children
    // below.
    if (!active) ImGui::PopStyleColor();
    if (open) {
        for (const nlohmann::json& component : Member(object, "components")) {
            const std::string type = component.value("type", std::string("?"));
            if (ImGui::TreeNode(type.c_str())) {
                // Values are shown as JSON text, so strings keep their quotes.
                for (const auto& [field, value] : Member(component, "fields").items())
                    ImGui::TextWrapped("%s: %s", field.c_str(), value.dump().c_str());
                ImGui::TreePop();
            }
        }
        for (const nlohmann::json& child : Member(object, "children")) ObjectTree(child, id);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

// Puts the newest event first. A time of 3.5 is padded to eight characters, "    3.50 s  ", which
// keeps the lines aligned.
void DevOverlay::AddEvent(double now, std::string what) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%8.2f s  ", now);
    events_.push_front(stamp + what);
    if (events_.size() > kEvents) events_.pop_back();
}

// The network tells nobody what it did, so the overlay compares what it shows from frame to frame.
void DevOverlay::Notice(engine::Engine& engine) {
    const auto* network = engine.FindSystem<packages::ads::SimulatedAdNetwork>();
    if (!network) return;
    const double now = engine.time().realtime;
    for (AdFormat format : kFormats) {
        const int count = network->shownCount(format);
        // A format not seen before starts at 0. A count that goes from 1 to 3 between frames gives
        // one line, not two, and a count that falls is taken over silently.
        int& seen = shown_[static_cast<int>(format)];
        if (count > seen) AddEvent(now, std::string(packages::ads::AdFormatName(format)) + " shown");
        seen = count;
    }
    const std::optional<AdFormat> showing = network->showingFormat();
    const std::optional<int> code = showing ? std::optional<int>(static_cast<int>(*showing)) : std::nullopt;
    // Logged when the remembered format gives way to none or to another one; an ad that appears
    // after none logs nothing here.
    if (code != showing_ && showing_)
        AddEvent(now, std::string(packages::ads::AdFormatName(static_cast<AdFormat>(*showing_))) + " closed");
    showing_ = code;
}

void DevOverlay::Draw(engine::Engine& engine, double gameSeconds, double drawSeconds) {
    Notice(engine);
    // A ring of samples: after slot 119 next_ wraps to 0. Once moved on, next_ points at the
    // oldest sample, which is the offset PlotLines needs to draw from old to new.
    frameMillis_[next_] = static_cast<float>(1000 * (gameSeconds + drawSeconds));
    next_ = (next_ + 1) % kHistory;
    const double now = engine.time().realtime;
    // Renews on the first call (-1), after the interval, and when the clock has gone back, which
    // would otherwise stop the renewal until it caught up.
    if (refreshedAt_ < 0 || now - refreshedAt_ >= kRefreshSeconds || now < refreshedAt_) {
        refreshedAt_ = now;
        scenes_ = engine::DumpState();
        if (const auto& file = engine.platform().settings.file())
            store_ = citydrive_app::ReadSavedStore(*file);
    }

    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({460, 620}, ImGuiCond_FirstUseEver);
    ImGui::Begin("citydrive developer overlay (F1)");
    ImGui::Text("frame: game %.2f ms, drawing %.2f ms", 1000 * gameSeconds, 1000 * drawSeconds);
    ImGui::PlotLines("##frame", frameMillis_.data(), kHistory, next_, "ms a frame", 0, 50, {0, 50});
    ImGui::Text("game time %.1f s, real %.1f s, frame %lld", engine.time().time, engine.time().realtime,
                static_cast<long long>(engine.time().frameCount));
    if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) {
        // Counting starts over in each frame, since ImGui remembers by ID which nodes are open.
        int id = 0;
        for (const nlohmann::json& scene : Member(scenes_, "scenes")) {
            const std::string name = scene.value("name", std::string("?"));
            ImGui::PushID(++id);
            if (ImGui::TreeNode(name.c_str())) {
                for (const nlohmann::json& object : Member(scene, "objects")) ObjectTree(object, id);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
    // Unformatted, so a percent sign in the saved data is not read as a format.
    if (ImGui::CollapsingHeader("Saved store")) ImGui::TextUnformatted(store_.dump(2).c_str());
    if (ImGui::CollapsingHeader("Ad network", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (const auto* network = engine.FindSystem<packages::ads::SimulatedAdNetwork>()) {
            ImGui::Text("reachable: %s, fill rate %.2f, pending events %zu",
                        network->IsReachable() ? "yes" : "no", network->config().fillRate,
                        network->pendingEvents());
            const auto showing = network->showingFormat();
            ImGui::Text("on screen: %s",
                        showing ? std::string(packages::ads::AdFormatName(*showing)).c_str() : "none");
            for (AdFormat format : kFormats)
                ImGui::Text("  %s shown: %d", std::string(packages::ads::AdFormatName(format)).c_str(),
                            network->shownCount(format));
        }
        if (const auto* sdk = engine.FindSystem<packages::ads::MobileAds>())
            for (const auto& banner : sdk->BannersOnScreen())
                ImGui::Text("  banner %s", banner->adUnitId().c_str());
        ImGui::Separator();
        for (const std::string& line : events_) ImGui::TextUnformatted(line.c_str());
    }
    // ImGui wants an End for every Begin, even when the window is collapsed.
    ImGui::End();
}

}  // namespace citydrive_window
