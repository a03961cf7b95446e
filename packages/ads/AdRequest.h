#pragma once

#include <string>
#include <vector>

namespace packages::ads {

// Targeting of one ad request of the mobile ads SDK; the game sends an empty one.
struct AdRequest {
    std::vector<std::string> keywords;
};

}  // namespace packages::ads
