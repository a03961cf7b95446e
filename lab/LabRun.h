#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lab/LabOptions.h"

namespace citydrive_lab {

struct LabRunResult {
    std::vector<std::string> lines;  // one a session: variant, then player, day, session order
    int sessions = 0;
    double wallSeconds = 0;
    std::string problem;  // why not every session was played; empty when all were
};

// Plays every player of this run's slice on every variant: players side by side (`jobs` sessions
// at once), each player's sessions in order on its own new save folder, each session one
// citydrive `program` started with its script, seed, clock, length and events file. Progress
// goes to `progress` while it plays.
LabRunResult PlayLab(const LabOptions& options, const std::filesystem::path& program, std::FILE* progress);

}  // namespace citydrive_lab
