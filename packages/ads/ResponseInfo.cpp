/*
 * Builds the description of a load's answer from the served ad and renders it as one line of text.
 */
#include "packages/ads/ResponseInfo.h"

#include <cmath>

#include "engine/core/Format.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

std::string ResponseInfo::ToString() const {
    std::string text = "{ \"ResponseId\": \"";
    text += responseId;
    text += "\", \"Adapter\": \"";
    text += mediationAdapterClassName;
    text += "\", \"LatencyMillis\": ";
    engine::Format::AppendInt(text, latencyMillis);
    text += " }";
    return text;
}

ResponseInfo ResponseInfo::For(const ServedAd& ad) {
    ResponseInfo info;
    info.responseId = "sim-" + std::to_string(ad.id);
    info.mediationAdapterClassName = ad.networkName;
    // Seconds become milliseconds, rounded rather than cut, so 1.5 gives 1500.
    info.latencyMillis = static_cast<int>(std::lround(ad.latency * 1000.0));
    return info;
}

}  // namespace packages::ads
