#pragma once

#include <cstdint>

namespace engine {

// A count that moves whenever anything a search over the loaded objects reads may have changed:
// an object made, moved, activated, deactivated or destroyed, or a tag written. A search that
// keeps its answer with the count it saw may reuse the answer while the count stays the same.
// Objects live on the thread that runs the engines, so one count serves every engine.
class SearchVersion {
public:
    static std::uint64_t Now() { return value_; }
    static void Bump() { ++value_; }

private:
    static inline std::uint64_t value_ = 0;
};

}  // namespace engine
