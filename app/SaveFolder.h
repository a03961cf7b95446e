#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace citydrive_app {

// Makes sure progress can be saved in `folder` before a run starts: creates it when missing and
// tries a write. Returns what is wrong with it, naming the folder, or nothing when it is usable.
std::optional<std::string> PrepareSaveFolder(const std::filesystem::path& folder);

}  // namespace citydrive_app
