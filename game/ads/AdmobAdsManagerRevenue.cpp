#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/analytics/Analytics.h"

namespace game {

namespace {

// The revenue as a plain decimal number with the fewest digits that read back as the same value:
// 0.0125, 0, 0.00001. A single impression often earns less than a ten-thousandth of a dollar,
// which must still read as a plain amount, never in an exponent form.
void AppendPlainDecimal(std::string& out, double value) {
    // The longest fixed form of a finite double (the smallest subnormal) has 327 characters.
    std::array<char, 352> buffer;
    if (std::isfinite(value)) {
        const auto [end, ec] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
        if (ec == std::errc{}) {
            out.append(buffer.data(), end);
            return;
        }
    }
    engine::Format::AppendGeneral(out, value);
}

}  // namespace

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
    AppendPlainDecimal(logLine_, adInfo.revenue);
    logLine_ += " from ";
    logLine_ += adInfo.networkName;
    engine::Log::Info(logLine_);
}

}  // namespace game
