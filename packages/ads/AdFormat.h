/*
 * Defines the ad formats and their upper-case names, which MediationSdk copies into
 * AdInfo::adFormat.
 */
#pragma once

#include <string_view>

namespace packages::ads {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };

constexpr std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::AppOpen:
            return "APP_OPEN";
    }
    // A value outside the enum ends up here, so the name is never empty.
    return "UNKNOWN";
}

}  // namespace packages::ads
