#pragma once

#include <string>

#include "packages/ads/AdFormat.h"

namespace packages::ads {

// What the simulated network did, as a watcher of a whole run sees it. Raised from inside the
// network's own calls, in the order they happen; a watcher must not call back into the network.
struct AdNetworkEvent {
    enum class Kind {
        LoadRequested,  // an SDK asked for an ad
        Loaded,         // a load's result arrived with an ad
        LoadFailed,     // a load's result arrived without one
        ShowAsked,      // an SDK asked to put a full-screen ad on screen
        Shown,          // the ad went on screen: an impression, paid `revenue`
        ShowFailed,     // the ask did not put it on screen
        Closed,         // the ad on screen went away
    };

    Kind kind = Kind::LoadRequested;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double revenue = 0;           // Shown: US dollars paid for the impression
    bool anotherShowing = false;  // ShowAsked: a full-screen ad was already on screen
    bool rewardPaid = false;      // Closed: a rewarded video played to its end
    double at = 0;                // the network's real seconds
};

}  // namespace packages::ads
