#pragma once

#include <string>

namespace packages::ads {

// What the mediation SDK tells about a loaded or shown ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;  // the placement given to the show, empty when none
    std::string creativeIdentifier;
    double revenue = 0;  // US dollars for this impression
    std::string revenuePrecision = "exact";
};

// The reward of a rewarded video, as configured for its ad unit.
struct Reward {
    std::string label;
    int amount = 0;
};

}  // namespace packages::ads
