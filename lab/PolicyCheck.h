#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace citydrive_lab {

// The ad pacing rules a session is checked against. The game keeps some of them itself and
// breaks others by design (an app-open ad right after an interstitial): every break is counted
// and reported, never prevented. An ad counts when it is shown.
enum class PolicyRule {
    ShowWhileShowing,          // a full-screen ad asked for while another is on screen
    TooClose,                  // a full-screen ad shown less than the gap after the last one closed
    BeforePrivacy,             // any ad shown before "PrivacyAccepted"
    AppOpenAfterInterstitial,  // an app-open ad shown straight after an interstitial closed
    BannerWhileDriving,        // a banner came on screen while the player drove
};
inline constexpr int kPolicyRuleCount = 5;

// The key of the figures and the line of the report's table.
std::string_view PolicyRuleKey(PolicyRule rule);
std::string_view PolicyRuleText(PolicyRule rule);

// Real seconds after an interstitial closes within which an app-open ad counts as straight after.
inline constexpr double kStraightAfter = 5;

using PolicyCounts = std::array<int, kPolicyRuleCount>;

// Counts the breaks in one session's event lines (as SessionEvents writes them), `minGap` real
// seconds being the gap two full-screen ads should keep.
PolicyCounts CountPolicyBreaks(const std::vector<nlohmann::json>& events, double minGap);

}  // namespace citydrive_lab
