/*
 * Feeds made-up event lists to CountPolicyBreaks and compares the number of breaks it finds for
 * each rule. Small builders make the events in the shape the checker reads, and CleanSession gives
 * a list that breaks nothing. The rule tests append a few later events to that list, so a count
 * that rises comes from the addition. The last test uses short lists of its own to probe the
 * limits in time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/PolicyCheck.h"

namespace {

using citydrive_lab::CountPolicyBreaks;
using citydrive_lab::PolicyCounts;
using citydrive_lab::PolicyRule;
using nlohmann::json;

// The least number of seconds wanted between one full-screen ad's close and the next one's start.
constexpr double kGap = 30;

// The privacy flag is part of the event itself, so consent can be withheld for one event without
// touching the others.
json Shown(double t, const char* format, bool privacy = true) {
    return {{"t", t}, {"event", "ad_shown"}, {"format", format}, {"privacy_accepted", privacy}};
}
json Closed(double t, const char* format) {
    return {{"t", t}, {"event", "ad_closed"}, {"format", format}};
}
// Setting another marks a request made while a different ad is still up.
json Asked(double t, const char* format, bool another) {
    return {{"t", t}, {"event", "ad_show_asked"}, {"format", format}, {"another_showing", another}};
}
json Banner(double t, bool driving, bool privacy = true) {
    return {{"t", t},
            {"event", "banner_shown"},
            {"banner", "adaptive"},
            {"driving", driving},
            {"privacy_accepted", privacy}};
}

// A session that keeps every rule: consent first, full-screen ads far apart, banners while
// standing, an app-open ad long after the interstitial.
std::vector<json> CleanSession() {
    // From close to next show there are 45 s (15 to 60) and 55 s (65 to 120), both above kGap.
    // Changing these times can bring a break into the tests that build on this list.
    return {{{"t", 1}, {"event", "privacy_accepted"}},
            Banner(4, false),
            Asked(10, "interstitial", false),
            Shown(10, "interstitial"),
            Closed(15, "interstitial"),
            Asked(60, "rewarded", false),
            Shown(60, "rewarded"),
            Closed(65, "rewarded"),
            Asked(120, "app_open", false),
            Shown(120, "app_open"),
            Closed(125, "app_open")};
}

struct Case {
    const char* name;
    PolicyRule rule;
    std::vector<json> extra;  // appended to the clean session: breaks the rule once
};

TEST(PolicyCheck, ACleanSessionBreaksNothing) {
    EXPECT_EQ(CountPolicyBreaks(CleanSession(), kGap), PolicyCounts{});
}

TEST(PolicyCheck, EachRuleBrokenOnceIsCountedOnceAndAlone) {
    // The added events start at 135 or later, after the last close at 125. The video at 135 is 10
    // s after it and so too close, while the ads at 200 are 75 s away. In the first case the
    // second ad fails to show, yet asking for it already counts.
    const std::vector<Case> cases = {
        {"a second ad asked for over the first",
         PolicyRule::ShowWhileShowing,
         {Asked(200, "interstitial", false),
          Shown(200, "interstitial"),
          Asked(201, "rewarded", true),
          {{"t", 201}, {"event", "ad_show_failed"}, {"format", "rewarded"}},
          Closed(205, "interstitial")}},
        {"a rewarded video 10 s after an ad closed",
         PolicyRule::TooClose,
         {Asked(135, "rewarded", false), Shown(135, "rewarded"), Closed(140, "rewarded")}},
        {"a banner before the consent", PolicyRule::BeforePrivacy, {Banner(300, false, false)}},
        {"an app-open ad as an interstitial closes",
         PolicyRule::AppOpenAfterInterstitial,
         {Shown(200, "interstitial"), Closed(205, "interstitial"), Shown(207, "app_open")}},
        {"a banner while driving", PolicyRule::BannerWhileDriving, {Banner(300, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<json> events = CleanSession();
        events.insert(events.end(), c.extra.begin(), c.extra.end());
        // Starts with zeros and sets the one rule to 1. Comparing the whole set also proves that
        // no other rule was counted.
        PolicyCounts expected{};
        expected[static_cast<std::size_t>(c.rule)] = 1;
        // Straight after is also closer than any useful gap: that case is checked with a short one.
        const double gap = c.rule == PolicyRule::AppOpenAfterInterstitial ? 1 : kGap;
        // In the app-open case the ad comes 2 s after the close at 205. A gap of 30 would count
        // that under TooClose as well, while a gap of 1 leaves the one break under test.
        EXPECT_EQ(CountPolicyBreaks(events, gap), expected);
    }
}

// Straight after means within a few seconds of the interstitial's close, with no full-screen ad
// between; the gap is the lab's own setting.
TEST(PolicyCheck, StraightAfterAndTheGapHaveTheirEdges) {
    // The app-open ad comes half a second after the straight-after span has ended. The list
    // follows the constant, so it still fits if the constant changes.
    const std::vector<json> late = {Shown(0, "interstitial"), Closed(5, "interstitial"),
                                    Shown(5 + citydrive_lab::kStraightAfter + 0.5, "app_open")};
    EXPECT_EQ(CountPolicyBreaks(late, 1)[static_cast<std::size_t>(PolicyRule::AppOpenAfterInterstitial)], 0);
    // The app-open ad comes 3 s after the interstitial's close, but the rewarded video shown
    // between them means it no longer follows straight after.
    const std::vector<json> between = {Shown(0, "interstitial"), Closed(5, "interstitial"),
                                       Shown(6, "rewarded"), Closed(7, "rewarded"), Shown(8, "app_open")};
    EXPECT_EQ(CountPolicyBreaks(between, 1)[static_cast<std::size_t>(PolicyRule::AppOpenAfterInterstitial)],
              0);
    const std::vector<json> apart = {Shown(0, "rewarded"), Closed(5, "rewarded"), Shown(35, "rewarded")};
    // The wait from 5 to 35 is exactly 30 s. A wait equal to the gap is allowed, and with a gap of
    // 30.5 the same list has one break.
    EXPECT_EQ(CountPolicyBreaks(apart, 30)[static_cast<std::size_t>(PolicyRule::TooClose)], 0);
    EXPECT_EQ(CountPolicyBreaks(apart, 30.5)[static_cast<std::size_t>(PolicyRule::TooClose)], 1);
}

}  // namespace
