#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SearchVersion.h"

namespace engine {

class GameObject;

// Answers of searches by a text key (FindWithTag's tag), each kept with the search version it was
// found at and searched again once the version has moved. A few keys cover the callers that search
// every frame; the oldest key gives way to a new one.
class FindMemo {
public:
    template <class Search>
    GameObject* Get(std::string_view key, const Search& search) {
        const std::uint64_t now = SearchVersion::Now();
        for (Entry& e : entries_) {
            if (e.key != key) continue;
            if (e.version != now) {
                e.found = search();
                e.version = now;
            }
            return e.found;
        }
        GameObject* found = search();
        if (entries_.size() == kKeys) entries_.erase(entries_.begin());
        entries_.push_back({std::string(key), found, now});
        return found;
    }

private:
    static constexpr std::size_t kKeys = 8;
    struct Entry {
        std::string key;
        GameObject* found;
        std::uint64_t version;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
