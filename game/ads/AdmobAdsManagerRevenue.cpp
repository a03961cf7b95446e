#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/analytics/Analytics.h"

namespace game {

void AdmobAdsManager::ReportImpression(const packages::ads::AdInfo& adInfo, std::string_view adFormat) {
    namespace analytics = packages::analytics;
    analytics::Analytics::Current().LogEvent(
        analytics::EventAdImpression,
        {analytics::Parameter(std::string(analytics::ParameterAdPlatform), "AppLovin"),
         analytics::Parameter(std::string(analytics::ParameterAdSource), adInfo.networkName),
         analytics::Parameter(std::string(analytics::ParameterAdUnitName), adInfo.adUnitIdentifier),
         analytics::Parameter(std::string(analytics::ParameterAdFormat), std::string(adFormat)),
         analytics::Parameter(std::string(analytics::ParameterValue), adInfo.revenue),
         analytics::Parameter(std::string(analytics::ParameterCurrency), "USD")});
}

void AdmobAdsManager::OnInterstitialRevenuePaidEvent(const std::string& /*adUnitId*/,
                                                     const packages::ads::AdInfo& adInfo) {
    ReportImpression(adInfo, "Interstitial");
}

void AdmobAdsManager::OnRewardedAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                                   const packages::ads::AdInfo& adInfo) {
    ReportImpression(adInfo, "Rewarded");
    logLine_ = "[Firebase] Rewarded revenue logged: $";
    engine::Format::AppendGeneral(logLine_, adInfo.revenue);
    logLine_ += " from ";
    logLine_ += adInfo.networkName;
    engine::Log::Info(logLine_);
}

}  // namespace game
