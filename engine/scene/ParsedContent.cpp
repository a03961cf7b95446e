/*
 * Looks parsed files up by path as spelled, so two spellings of one file are separate entries;
 * keeping a path again replaces its document.
 */
#include "engine/scene/ParsedContent.h"

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<const nlohmann::json> ParsedContent::Find(const std::filesystem::path& file) const {
    const auto found = files_.find(file);
    return found == files_.end() ? nullptr : found->second;
}

void ParsedContent::Keep(const std::filesystem::path& file, std::shared_ptr<const nlohmann::json> doc) {
    files_[file] = std::move(doc);
}

}  // namespace engine
