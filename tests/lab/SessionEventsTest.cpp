/*
 * Plays short ad sessions on the simulated network and checks which policy rules are counted as
 * broken. A script accepts the privacy terms or not, shows and closes ads with frames run in
 * between, and ends with Breaks. The events pass through a file in a temporary directory and the
 * counts come from reading it back, so the writer and the counter are tested together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/PolicyCheck.h"
#include "lab/SessionEvents.h"
#include "lab/SessionFigures.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using citydrive_lab::PolicyRule;
using packages::ads::AdFormat;
using packages::ads::SimulatedAdNetwork;

// Seconds, handed to the counter as its gap; the scripts wait a little more than this to keep the
// rule and half of it to break it.
constexpr double kGap = 30;

// A session driven straight on the simulated network, its lines written by the run's own event
// writer and read back by the policy counter: one scripted session per rule it can break.
class ScriptedSession {
public:
    // world_ is declared before network_, so the world already exists when Current() is asked for
    // its network.
    ScriptedSession() : network_(SimulatedAdNetwork::Current()) {
        std::string why;
        EXPECT_TRUE(events_.Open(dir_ / "events.jsonl", why)) << why;
        events_.Attach(world_.engine(), network_);
    }

    void AcceptPrivacy() { world_.platform().settings.SetInt("PrivacyAccepted", 1); }
    void Show(AdFormat format) {
        packages::ads::ServedAd ad;
        ad.format = format;
        ad.adUnitId = "unit";
        ad.revenue = 0.01;
        network_.ShowFullScreen(ad, {});
    }
    void Close() { network_.CloseNow(); }
    // Real seconds of frames, each looked at as the run does.
    void Run(double seconds) {
        // now_ carries on from call to call, so the events of a whole script lie on one time line.
        // Run(1) is about 60 frames.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            world_.Frame();
            now_ += 1.0 / 60;
            events_.Observe(now_, {});
        }
    }
    citydrive_lab::PolicyCounts Breaks() {
        // The log has to be finished before it is read back, so a script can't go on after this
        // call.
        EXPECT_TRUE(events_.Finish(now_));
        return citydrive_lab::CountPolicyBreaks(citydrive_lab::ReadEvents(dir_ / "events.jsonl"), kGap);
    }

private:
    testing_support::TestWorld world_;
    testing_support::TempDir dir_;
    SimulatedAdNetwork& network_;
    citydrive_lab::SessionEvents events_;
    double now_ = 0;
};

// Whole count arrays are compared, so this also demands 0 for the other rules.
citydrive_lab::PolicyCounts Only(PolicyRule rule) {
    citydrive_lab::PolicyCounts counts{};
    counts[static_cast<std::size_t>(rule)] = 1;
    return counts;
}

TEST(SessionEvents, AScriptedSessionThatKeepsTheRulesBreaksNone) {
    ScriptedSession s;
    s.AcceptPrivacy();
    s.Run(1);
    s.Show(AdFormat::Interstitial);
    s.Run(1);
    s.Close();
    // 31 seconds after the close is past the gap of 30, so the second ad breaks nothing.
    s.Run(kGap + 1);
    s.Show(AdFormat::Rewarded);
    s.Run(10);  // plays out its 5 seconds
    EXPECT_EQ(s.Breaks(), citydrive_lab::PolicyCounts{});
}

TEST(SessionEvents, ScriptedSessionsBreakingOneRuleAreCountedOnce) {
    {
        SCOPED_TRACE("an ad before the consent");
        ScriptedSession s;
        s.Show(AdFormat::AppOpen);
        s.Run(1);
        s.Close();
        s.Run(1);
        EXPECT_EQ(s.Breaks(), Only(PolicyRule::BeforePrivacy));
    }
    {
        SCOPED_TRACE("a second ad asked for over the first");
        ScriptedSession s;
        s.AcceptPrivacy();
        s.Run(1);
        s.Show(AdFormat::Rewarded);
        s.Run(1);
        s.Show(AdFormat::Interstitial);
        // The rewarded ad lasts 5 seconds and is still up after 1, so the interstitial is asked
        // for over it.
        s.Run(1);
        EXPECT_EQ(s.Breaks(), Only(PolicyRule::ShowWhileShowing));
    }
    {
        SCOPED_TRACE("two ads closer than the gap");
        ScriptedSession s;
        s.AcceptPrivacy();
        s.Run(1);
        s.Show(AdFormat::Rewarded);
        s.Run(1);
        s.Close();
        // 15 seconds, half the gap.
        s.Run(kGap / 2);
        s.Show(AdFormat::Rewarded);
        s.Run(6);
        EXPECT_EQ(s.Breaks(), Only(PolicyRule::TooClose));
    }
}

// Straight after an interstitial is also inside the gap: both are counted, once each.
TEST(SessionEvents, AnAppOpenAdStraightAfterAnInterstitialCountsForBoth) {
    ScriptedSession s;
    s.AcceptPrivacy();
    s.Run(1);
    s.Show(AdFormat::Interstitial);
    s.Run(1);
    s.Close();
    s.Run(1);
    s.Show(AdFormat::AppOpen);
    s.Run(6);
    citydrive_lab::PolicyCounts expected = Only(PolicyRule::AppOpenAfterInterstitial);
    expected[static_cast<std::size_t>(PolicyRule::TooClose)] = 1;
    EXPECT_EQ(s.Breaks(), expected);
}

}  // namespace
