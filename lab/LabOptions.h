#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lab/Profiles.h"

namespace citydrive_lab {

// One content folder the lab plays its players on.
struct Variant {
    std::string name;
    std::filesystem::path content;
};

// What `citydrive lab` was asked to do. The figures depend on everything here but `jobs` and
// `keep`: the same options give the same lines and report on any machine.
struct LabOptions {
    int players = 8;
    int days = 1;
    Mix mix = Mix::Even();
    std::uint64_t seed = 1;
    double sessionMinutes = 10;  // a long session; the profiles' shorter ones are parts of it
    double minGap = 30;          // real seconds that should part two full-screen ads
    int jobs = 1;                // sessions side by side; the machine's cores unless given
    int shardIndex = 1;          // this run plays the shardIndex-th of shardCount slices, from 1
    int shardCount = 1;
    std::vector<Variant> variants;  // the shipped content alone unless --variant says otherwise
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> keep;  // each session's script, events, log and save
    bool help = false;

    // Whether player `index` (from 0) is in this run's slice.
    bool InShard(int index) const { return index % shardCount == shardIndex - 1; }
};

// What `citydrive lab merge` was asked to do.
struct MergeOptions {
    std::vector<std::filesystem::path> folders;
    std::filesystem::path report;
    bool help = false;
};

struct LabOptionsError {
    std::string message;
};

std::variant<LabOptions, LabOptionsError> ParseLabOptions(const std::vector<std::string_view>& args,
                                                          const std::filesystem::path& defaultContent,
                                                          int cores);
std::variant<MergeOptions, LabOptionsError> ParseMergeOptions(const std::vector<std::string_view>& args);

std::string_view LabUsageText();

}  // namespace citydrive_lab
