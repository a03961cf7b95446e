#pragma once

#include <string>

namespace packages::ads {

struct ServedAd;

// How a mobile ad's load was answered.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;  // the network that served the ad
    int latencyMillis = 0;

    // A one-line description: { "ResponseId": "...", "Adapter": "...", "LatencyMillis": 1500 }
    std::string ToString() const;

    static ResponseInfo For(const ServedAd& ad);
};

}  // namespace packages::ads
