#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace citydrive_lab {

// The lab's page: one self-contained HTML file (charts as inline SVG, no network) with the
// distributions of ads per minute, revenue per player-day, time to the first full-screen ad and
// coins by source, each figure side by side per variant with a bootstrap interval of the
// difference, and the policy counts. Built from the lab's description (lab.json) and its session
// lines alone, so a merge of shards gives the same page as one run.
std::string BuildReport(const nlohmann::json& lab, const std::vector<nlohmann::json>& sessions);

}  // namespace citydrive_lab
