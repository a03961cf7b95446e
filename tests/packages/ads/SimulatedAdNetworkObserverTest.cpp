#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/ads/SimulatedAdNetwork.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdFormat;
using packages::ads::AdNetworkEvent;
using packages::ads::LoadOutcome;
using packages::ads::SimulatedAdNetwork;
using Kind = AdNetworkEvent::Kind;

// One letter a kind, so a whole run's order reads as one word.
char Letter(Kind kind) {
    switch (kind) {
        case Kind::LoadRequested:
            return 'r';
        case Kind::Loaded:
            return 'l';
        case Kind::LoadFailed:
            return 'f';
        case Kind::ShowAsked:
            return 'a';
        case Kind::Shown:
            return 's';
        case Kind::ShowFailed:
            return 'x';
        case Kind::Closed:
            return 'c';
    }
    return '?';
}

struct Watched {
    std::string order;
    std::vector<AdNetworkEvent> events;
};

// A watcher sees each load, show and close as it happens, with what it paid and when.
TEST(SimulatedAdNetworkObserver, ReportsLoadsShowsAndClosesInOrder) {
    testing_support::TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    Watched seen;
    const auto subscription = network.observed.Subscribe([&](const AdNetworkEvent& e) {
        seen.order += Letter(e.kind);
        seen.events.push_back(e);
    });
    network.ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fill());
    network.ScriptLoad(AdFormat::Banner, LoadOutcome::Fail(packages::ads::AdErrorCode::NoFill));
    network.RequestLoad(AdFormat::Rewarded, "video", [](const auto&) {});
    network.RequestLoad(AdFormat::Banner, "banner", [](const auto&) {});
    world.RunFor(2);

    packages::ads::ServedAd video;
    video.format = AdFormat::Rewarded;
    video.adUnitId = "video";
    video.revenue = 0.02;
    network.ShowFullScreen(video, {});
    network.ShowFullScreen(video, {});  // another is on screen: asked, then failed
    world.Frame();
    network.WatchToEnd();
    network.ShowFullScreen(video, {});
    network.CloseNow();
    world.Frame();

    EXPECT_EQ(seen.order, "rrlfasaxcasc");
    ASSERT_EQ(seen.events.size(), 12u);
    EXPECT_EQ(seen.events[4].anotherShowing, false);
    EXPECT_EQ(seen.events[6].anotherShowing, true);
    EXPECT_DOUBLE_EQ(seen.events[5].revenue, 0.02);
    EXPECT_EQ(seen.events[5].adUnitId, "video");
    EXPECT_TRUE(seen.events[8].rewardPaid);                // watched to the end
    EXPECT_FALSE(seen.events[11].rewardPaid);              // closed at once
    EXPECT_NEAR(seen.events[2].at, 1.5, 1.0 / 60 + 1e-9);  // the load's latency
    EXPECT_EQ(seen.events[3].format, AdFormat::Banner);
}

// An ad that plays out its time pays a rewarded video's reward on its close.
TEST(SimulatedAdNetworkObserver, AnAdThatRunsOutClosesWithItsReward) {
    testing_support::TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    std::vector<AdNetworkEvent> closes;
    const auto subscription = network.observed.Subscribe([&](const AdNetworkEvent& e) {
        if (e.kind == Kind::Closed) closes.push_back(e);
    });
    for (AdFormat format : {AdFormat::Rewarded, AdFormat::Interstitial}) {
        packages::ads::ServedAd ad;
        ad.format = format;
        network.ShowFullScreen(ad, {});
        world.RunFor(network.config().showDuration + 0.1);
    }
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_TRUE(closes[0].rewardPaid);
    EXPECT_FALSE(closes[1].rewardPaid);
}

}  // namespace
