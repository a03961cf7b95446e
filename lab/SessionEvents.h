#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Listeners.h"
#include "game/progress/MissionType.h"
#include "packages/ads/AdNetworkEvent.h"

namespace engine {
class Engine;
}
namespace packages::ads {
class SimulatedAdNetwork;
}

namespace citydrive_lab {

// What the run's play counters read after a frame: per kind, missions started and levels done.
struct PlayCounts {
    std::array<int, game::MissionTypeCount> missions{};
    std::array<int, game::MissionTypeCount> levels{};
};

// Writes what happened in one run as JSON lines, each stamped with the run's simulated real
// seconds ("t") and its game seconds ("game"): ads asked for, shown and closed per format, what
// they paid, coins granted by source and spent, missions and levels per kind, offers made, taken
// and declined, the consent, the background, and whether the player was driving when a banner
// came on screen. Ad events come from the network's own observer and coins from the ledger's;
// the rest is read from the game's state once a frame.
class SessionEvents {
public:
    // Opens `file` for writing; false with `why` when it cannot be.
    bool Open(const std::filesystem::path& file, std::string& why);
    bool isOpen() const { return out_.is_open(); }

    // Starts listening to the network and the coin ledger of the running engine.
    void Attach(engine::Engine& engine, packages::ads::SimulatedAdNetwork& network);
    // After each frame (and each step in the background), at `now` real seconds since launch.
    void Observe(double now, const PlayCounts& counts);
    // The run's last line; returns whether everything reached the file.
    bool Finish(double now);

    // The names the lines use.
    static std::string_view FormatName(packages::ads::AdFormat format);
    static std::string_view KindName(packages::ads::AdNetworkEvent::Kind kind);

private:
    void Write(nlohmann::json line);
    void OnNetwork(const packages::ads::AdNetworkEvent& event);
    bool PrivacyAccepted() const;
    void ObserveBanners();
    void ObserveOffer();
    void ObservePlay(const PlayCounts& counts);

    std::ofstream out_;
    engine::Engine* engine_ = nullptr;
    engine::Subscription networkWatch_;
    engine::Subscription coinWatch_;
    double now_ = 0;  // real seconds since launch, as of the last look
    bool privacy_ = false;
    bool paused_ = false;
    double backgroundSeconds_ = 0;
    double pausedAt_ = 0;
    std::array<bool, 4> bannerOnScreen_{};
    bool offerShowing_ = false;
    PlayCounts seen_;
};

}  // namespace citydrive_lab
