#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Content files as parsed, by their full path. Loaders that share one parse each file once: the
// engines a run makes one after another on the same content (its start-up check, then the run
// itself) read the files once, and a scene's first load in play builds from what was read before
// play began. Only files that parsed and have the shape of their kind are kept.
class ParsedContent {
public:
    // The parsed file, or nothing when it has not been read yet.
    std::shared_ptr<const nlohmann::json> Find(const std::filesystem::path& file) const;
    void Keep(const std::filesystem::path& file, std::shared_ptr<const nlohmann::json> doc);

private:
    std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> files_;
};

}  // namespace engine
