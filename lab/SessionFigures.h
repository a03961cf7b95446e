#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lab/Profiles.h"

namespace citydrive_lab {

// The impression keys of a session's figures: the full-screen formats, then each banner in the
// ad manager's order.
inline constexpr std::string_view kFullScreenFormats[] = {"interstitial", "rewarded", "app_open"};
inline constexpr std::string_view kBannerNames[] = {"adaptive", "small_1", "small_2", "medium"};
// The coin sources a session's figures keep apart.
inline constexpr std::string_view kCoinSources[] = {"levels", "videos", "ladder", "other"};

// Where a session's lines sit: which variant, player, day and session of the day.
struct SessionKey {
    std::string variant;
    int player = 0;
    int day = 0;
    int session = 0;
};

// Reads an events file (JSON lines). Throws std::runtime_error naming the file and line.
std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& file);

// One session's figures as the line the lab writes: play time, impressions per format and per
// minute of play, the time to the first full-screen ad, the network's paid revenue, coins by
// source and spent, missions and levels per kind, offers and the policy counts.
nlohmann::json SessionFigures(const SessionKey& key, Profile profile, const SessionPlan& plan,
                              const std::vector<nlohmann::json>& events, double minGap);

}  // namespace citydrive_lab
