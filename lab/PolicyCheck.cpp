/*
 * Counts in one pass over a session's events how often each ad rule was broken, and gives each
 * rule a key for the session lines and a text for the page. CountPolicyBreaks carries two times
 * from event to event, the last close of a full-screen ad and that of an interstitial, so the
 * events must come in time order. One ad can break several rules, and each break is counted under
 * its own rule.
 */
#include "lab/PolicyCheck.h"

#include <optional>
#include <string>

namespace citydrive_lab {

namespace {

bool FullScreen(const std::string& format) {
    return format == "interstitial" || format == "rewarded" || format == "app_open";
}

void Count(PolicyCounts& counts, PolicyRule rule) {
    ++counts[static_cast<std::size_t>(rule)];
}

}  // namespace

std::string_view PolicyRuleKey(PolicyRule rule) {
    switch (rule) {
        case PolicyRule::ShowWhileShowing:
            return "show_while_showing";
        case PolicyRule::TooClose:
            return "too_close";
        case PolicyRule::BeforePrivacy:
            return "before_privacy";
        case PolicyRule::AppOpenAfterInterstitial:
            return "app_open_after_interstitial";
        case PolicyRule::BannerWhileDriving:
            return "banner_while_driving";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn of a
    // rule left out above.
    return "unknown";
}

std::string_view PolicyRuleText(PolicyRule rule) {
    switch (rule) {
        case PolicyRule::ShowWhileShowing:
            return "full-screen ad asked for while another is on screen";
        case PolicyRule::TooClose:
            return "two full-screen ads closer than the gap";
        case PolicyRule::BeforePrivacy:
            return "ad shown before PrivacyAccepted";
        case PolicyRule::AppOpenAfterInterstitial:
            return "app-open ad straight after an interstitial";
        case PolicyRule::BannerWhileDriving:
            return "banner shown while driving";
    }
    return "unknown";
}

PolicyCounts CountPolicyBreaks(const std::vector<nlohmann::json>& events, double minGap) {
    PolicyCounts counts{};
    std::optional<double> lastClose;              // of any full-screen ad
    std::optional<double> lastInterstitialClose;  // when the last full-screen ad to close was one
    for (const nlohmann::json& e : events) {
        const std::string event = e.value("event", "");
        const std::string format = e.value("format", "");
        const double t = e.value("t", 0.0);
        if (event == "ad_show_asked" && e.value("another_showing", false))
            Count(counts, PolicyRule::ShowWhileShowing);
        if (event == "ad_shown" || event == "banner_shown") {
            // An event that lacks the field counts as accepted, not as a break.
            if (!e.value("privacy_accepted", true)) Count(counts, PolicyRule::BeforePrivacy);
        }
        if (event == "banner_shown" && e.value("driving", false))
            Count(counts, PolicyRule::BannerWhileDriving);
        if (event == "ad_shown" && FullScreen(format)) {
            // Measured from close to next show: with a gap of 30, a close at 100 and a show at 125
            // count, a show at 130 does not.
            if (lastClose && t - *lastClose < minGap) Count(counts, PolicyRule::TooClose);
            if (format == "app_open" && lastInterstitialClose && t - *lastInterstitialClose <= kStraightAfter)
                Count(counts, PolicyRule::AppOpenAfterInterstitial);
        }
        if (event == "ad_closed" && FullScreen(format)) {
            lastClose = t;
            // Another format closing clears the time, so an app-open ad that follows an
            // interstitial and then a rewarded ad is not counted.
            lastInterstitialClose = format == "interstitial" ? std::optional<double>(t) : std::nullopt;
        }
    }
    return counts;
}

}  // namespace citydrive_lab
