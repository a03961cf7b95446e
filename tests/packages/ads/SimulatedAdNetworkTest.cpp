/*
 * Exercises a simulated ad network from request to answer and from show to close, all on the frame
 * clock of a TestWorld. Requests and shows only start something; the callbacks run in later
 * frames, so the tests record what arrives and step the world between checks. Loads are decided by
 * reachability, scripted outcomes or a seeded fill rate, and answered after a latency in real
 * time. One test goes through the mediation SDK on top of the network to compare whole event logs.
 * Each world is configured afresh, and the network must be configured before the first request.
 */
#include "packages/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "packages/ads/MediationSdk.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::LoadResult;
using packages::ads::MediationSdk;
using packages::ads::SimulatedAdNetwork;
using testing_support::TestWorld;

// Fixed timings that the RunFor calls below are measured against: 1.5 seconds to answer a load, 4
// seconds for a show. The fill rate keeps its default, so a test whose loads depend on it sets its
// own.
SimulatedAdNetwork::Config Quick(std::uint64_t seed = 7) {
    SimulatedAdNetwork::Config config;
    config.seed = seed;
    config.loadLatency = 1.5;
    config.showDuration = 4;
    return config;
}

// A latency in whole frames lets tests count frames instead of comparing seconds.
constexpr double kTenFrames = 10 * TestWorld::kFrame;

// The network filling every load ten frames after its request, with the world's first frames run.
SimulatedAdNetwork& FillingInTenFrames(TestWorld& world) {
    SimulatedAdNetwork& network = SimulatedAdNetwork::Current();
    auto config = Quick();
    config.fillRate = 1;
    config.loadLatency = kTenFrames;
    network.Configure(config);
    // Moves the clock off zero, so a latency counted from the start of the world, not from the
    // request, would answer three or more frames early and be noticed.
    world.Frames(3);
    return network;
}

// The tolerance is a share of the 2000 loads: 0.03 is 60 loads, so rate 0.25 passes with 440 to
// 560 fills. Rates 0 and 1 allow no deviation, as not one load may go the other way. The fixed
// seed gives the same draws on each run, so the test does not fail by chance.
TEST(SimulatedAdNetwork, FillsCloseToTheConfiguredRateOverManySeededLoads) {
    struct Case {
        double fillRate;
        double tolerance;
    };
    for (const Case c : {Case{0.0, 0.0}, Case{0.25, 0.03}, Case{0.9, 0.03}, Case{1.0, 0.0}}) {
        SCOPED_TRACE(c.fillRate);
        TestWorld world;
        auto& network = SimulatedAdNetwork::Current();
        auto config = Quick(42);
        config.fillRate = c.fillRate;
        // Lets a single frame answer all 2000 loads.
        config.loadLatency = 0;
        network.Configure(config);

        constexpr int loads = 2000;
        int filled = 0;
        int noFill = 0;
        for (int i = 0; i < loads; ++i)
            network.RequestLoad(AdFormat::Interstitial, "unit", [&](const LoadResult& r) {
                if (r.ad) ++filled;
                if (r.error && r.error->code == AdErrorCode::NoFill) ++noFill;
            });
        world.Frame();
        // Holds only if every load was answered, and with either an ad or NoFill; a lost answer or
        // another error code would leave the sum short.
        EXPECT_EQ(filled + noFill, loads);
        EXPECT_NEAR(static_cast<double>(filled) / loads, c.fillRate, c.tolerance);
    }
}

TEST(SimulatedAdNetwork, LoadsAnswerOnlyOnceTheirLatencyHasPassedInRealTime) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    auto config = Quick();
    config.fillRate = 1;
    network.Configure(config);
    engine::Time::SetTimeScale(0);  // a paused game does not hold ads back

    int answers = 0;
    double answeredAt = -1;
    world.Frames(10);
    const double requestedAt = world.time().realtime;
    network.RequestLoad(AdFormat::Rewarded, "unit", [&](const LoadResult&) {
        ++answers;
        answeredAt = world.time().realtime;
    });
    // 1.45 seconds stops just short of the 1.5 second latency; the further 0.1 carries the clock
    // to about 1.55, past it.
    world.RunFor(1.45);
    EXPECT_EQ(answers, 0);
    world.RunFor(0.1);
    ASSERT_EQ(answers, 1);
    // Answers come on frame boundaries, so the wait may exceed the latency by up to one frame but
    // may not fall below it. The 1e-6 absorbs rounding in the summed frame times.
    EXPECT_GE(answeredAt - requestedAt, 1.5 - 1e-6);
    EXPECT_LE(answeredAt - requestedAt, 1.5 + TestWorld::kFrame + 1e-6);
}

TEST(SimulatedAdNetwork, AnswersARequestMadeInsideAFrameCountingFromThatFrame) {
    TestWorld world;
    SimulatedAdNetwork& network = FillingInTenFrames(world);

    // Made from a component's update: the frame's clocks have moved on, the network's not yet.
    struct Requester : engine::EngineSystem {
        SimulatedAdNetwork* network = nullptr;
        int answers = 0;
        bool sent = false;
        void Update(float) override {
            if (sent) return;
            sent = true;
            network->RequestLoad(AdFormat::Interstitial, "unit", [this](const LoadResult&) { ++answers; });
        }
    };
    auto& requester = world.engine().GetOrCreateSystem<Requester>();
    requester.network = &network;
    // The request goes out in the first of these frames, so only nine have passed since when they
    // end. The eleventh frame is the tenth after the request and must bring the answer. Counting
    // from the network's own, older clock would answer one frame early.
    world.Frames(10);
    EXPECT_EQ(requester.answers, 0);
    world.Frame();
    EXPECT_EQ(requester.answers, 1);
}

// Asks for one ad from its first update and notes the frames of the request and the answer.
class UpdateRequester : public engine::Behaviour {
public:
    void Update() override {
        // A frame number of -1 means not yet, so this sends one request however many updates
        // follow. The callback writes through this, so the component has to live until the answer
        // arrives.
        if (requestedFrame >= 0) return;
        requestedFrame = Frame();
        requestedAt = engine::Engine::Current().time().realtime;
        SimulatedAdNetwork::Current().RequestLoad(AdFormat::Interstitial, "unit", [this](const LoadResult&) {
            answeredFrame = Frame();
            answeredAt = engine::Engine::Current().time().realtime;
        });
    }
    static long long Frame() { return static_cast<long long>(engine::Engine::Current().time().frameCount); }

    long long requestedFrame = -1, answeredFrame = -1;
    double requestedAt = 0, answeredAt = 0;
};

TEST(SimulatedAdNetwork, AnswersARequestFromABehavioursUpdateAfterItsFullLatency) {
    // Behaviours update before the network in each frame: the request must still count its
    // latency from the frame it was made in, not from the network's last update.
    TestWorld world;
    FillingInTenFrames(world);
    UpdateRequester* requester = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        requester = &engine::GameObject::Create("requester").AddComponent<UpdateRequester>();
    });
    // Leaves ample room for the first update and the ten frames of latency after it; the
    // assertions below rule out a -1 before the frames are subtracted.
    world.Frames(30);
    ASSERT_GE(requester->requestedFrame, 0);
    ASSERT_GE(requester->answeredFrame, 0);
    EXPECT_EQ(requester->answeredFrame - requester->requestedFrame, 10);
    EXPECT_GE(requester->answeredAt - requester->requestedAt, kTenFrames - 1e-9);
}

TEST(SimulatedAdNetwork, FailsLoadsWithNoNetworkWhileNoneIsReachable) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    auto config = Quick();
    config.fillRate = 1;
    network.Configure(config);

    std::vector<std::string> outcomes;
    const auto record = [&](const LoadResult& r) {
        outcomes.push_back(r.ad ? "ad" : std::string(r.error->CodeName()));
    };

    // The four requests go out with no frame between them, and the network is reachable again by
    // the time they are answered. The expected failures therefore show that reachability is read
    // when a load is requested, not when it is answered.
    world.platform().network.SetReachability(engine::NetworkReachability::NotReachable);
    network.RequestLoad(AdFormat::Banner, "unit", record);
    world.platform().network.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    network.RequestLoad(AdFormat::Banner, "unit", record);

    bool probeSaysReachable = false;
    // From here the probe decides: the platform still reports a carrier connection, yet the third
    // request fails because the probe says no.
    network.SetReachabilityProbe([&] { return probeSaysReachable; });
    network.RequestLoad(AdFormat::Banner, "unit", record);
    probeSaysReachable = true;
    network.RequestLoad(AdFormat::Banner, "unit", record);

    world.RunFor(2);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"NoNetwork", "ad", "NoNetwork", "ad"}));
}

TEST(SimulatedAdNetwork, ScriptedOutcomesComeInOrderBeforeTheFillRateDecides) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    auto config = Quick();
    // At rate 0 an ad can come only from the script, and the fourth load, with the three scripted
    // outcomes used up, must end in NoFill.
    config.fillRate = 0;
    network.Configure(config);
    network.ScriptLoad(AdFormat::AppOpen, packages::ads::LoadOutcome::Fill());
    network.ScriptLoad(AdFormat::AppOpen, packages::ads::LoadOutcome::Fail(AdErrorCode::Timeout));
    // An empty outcome carries neither an ad nor an error, so a handler has to test r.error before
    // reading it, as the one below does.
    network.ScriptLoad(AdFormat::AppOpen, packages::ads::LoadOutcome::Empty());

    std::vector<std::string> outcomes;
    for (int i = 0; i < 4; ++i)
        network.RequestLoad(AdFormat::AppOpen, "unit", [&](const LoadResult& r) {
            outcomes.push_back(r.ad ? "ad" : r.error ? std::string(r.error->CodeName()) : "neither");
        });
    // Another format's loads do not use them.
    network.RequestLoad(AdFormat::Interstitial, "unit", [&](const LoadResult& r) {
        outcomes.push_back(r.ad ? "inter ad" : "inter " + std::string(r.error->CodeName()));
    });
    world.RunFor(2);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ad", "Timeout", "neither", "NoFill", "inter NoFill"}));
}

// Drives the mediation SDK through loads and shows and returns every event it raised.
std::vector<std::string> RunPlay(std::uint64_t seed) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    auto config = Quick(seed);
    config.fillRate = 0.5;
    network.Configure(config);
    auto& sdk = MediationSdk::Current();
    std::vector<std::string> log;
    // The frame number goes in front of each entry, so two logs match only if the events also came
    // in the same frames.
    const auto stamp = [&](std::string what) {
        log.push_back(std::to_string(engine::Time::frameCount()) + " " + std::move(what));
    };
    std::vector<engine::Subscription> subscriptions;
    subscriptions.push_back(sdk.interstitialEvents.onAdLoaded.Subscribe(
        [&](const std::string&, const packages::ads::AdInfo& info) { stamp("loaded " + info.networkName); }));
    subscriptions.push_back(sdk.interstitialEvents.onAdLoadFailed.Subscribe(
        [&](const std::string&, const packages::ads::AdError& e) {
            stamp("failed " + std::string(e.CodeName()));
        }));
    subscriptions.push_back(sdk.interstitialEvents.onAdHidden.Subscribe(
        [&](const std::string&, const packages::ads::AdInfo&) { stamp("hidden"); }));
    sdk.InitializeSdk();
    world.RunFor(1);
    for (int round = 0; round < 30; ++round) {
        if (sdk.IsInterstitialReady("inter"))
            sdk.ShowInterstitial("inter");
        else
            sdk.LoadInterstitial("inter");
        // Two seconds outlast the 1.5 second load latency, so a load is settled before the next
        // round asks whether an ad is ready. They do not outlast the 4 second show, so a shown ad
        // hides in a later round.
        world.RunFor(2);
    }
    return log;
}

// Equal logs alone would prove little: the run with seed 100 shows that the seed matters, and the
// size check rules out a match between nearly empty logs.
TEST(SimulatedAdNetwork, TheSameSeedGivesTheSameEventLog) {
    const auto first = RunPlay(99);
    EXPECT_EQ(first, RunPlay(99));
    EXPECT_NE(first, RunPlay(100));
    EXPECT_GT(first.size(), 10u);
}

TEST(SimulatedAdNetwork, DeliversEventsOnlyFromTheFrameLoopOnTheMainThread) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    auto config = Quick();
    config.fillRate = 1;
    config.loadLatency = 0;
    network.Configure(config);

    const auto mainThread = std::this_thread::get_id();
    std::vector<std::uint64_t> deliveredInFrame;
    bool sameThread = true;
    // Needs a named std::function because the handler passes itself on to the next request. It
    // captures itself by reference, so it must outlive the last answer; it stops asking after
    // three.
    std::function<void(const LoadResult&)> again = [&](const LoadResult&) {
        deliveredInFrame.push_back(engine::Time::frameCount());
        sameThread = sameThread && std::this_thread::get_id() == mainThread;
        // A request from a handler waits for the next frame even with no latency.
        if (deliveredInFrame.size() < 3) network.RequestLoad(AdFormat::Interstitial, "unit", again);
    };
    network.RequestLoad(AdFormat::Interstitial, "unit", again);
    EXPECT_TRUE(deliveredInFrame.empty());
    const auto start = engine::Time::frameCount();
    world.Frames(5);
    // One answer per frame, the first in the frame after the request. Five frames are run so that
    // a fourth answer would show up too.
    EXPECT_EQ(deliveredInFrame, (std::vector<std::uint64_t>{start + 1, start + 2, start + 3}));
    EXPECT_TRUE(sameThread);
}

TEST(SimulatedAdNetwork, AShownAdClosesAfterItsRealTimeDurationOrWhenTold) {
    struct Case {
        const char* name;
        std::function<void(SimulatedAdNetwork&)> act;  // run one second into the show
        bool rewarded;
        // Chosen so that 1 + 2.95 = 3.95 seconds is still inside the 4 second show; the last 0.1
        // then takes it to 4.05. Zero means the act itself ends the show.
        double stillOpenFor;  // real seconds after the act
    };
    const std::vector<Case> cases = {
        {"runs out", [](SimulatedAdNetwork&) {}, true, 2.95},
        {"watched to end", [](SimulatedAdNetwork& n) { n.WatchToEnd(); }, true, 0},
        {"closed early", [](SimulatedAdNetwork& n) { n.CloseNow(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& network = SimulatedAdNetwork::Current();
        network.Configure(Quick());
        engine::Time::SetTimeScale(0);
        packages::ads::ServedAd ad;
        ad.format = AdFormat::Rewarded;
        ad.adUnitId = "unit";
        std::vector<std::string> events;
        packages::ads::FullScreenCallbacks callbacks;
        callbacks.opened = [&] { events.push_back("opened"); };
        callbacks.rewarded = [&] { events.push_back("reward"); };
        callbacks.closed = [&] { events.push_back("closed"); };
        network.ShowFullScreen(ad, callbacks);
        EXPECT_TRUE(network.IsShowingFullScreenAd());

        world.RunFor(1);
        c.act(network);
        if (c.stillOpenFor > 0) world.RunFor(c.stillOpenFor);
        // Also holds right after WatchToEnd and CloseNow: the reward and closed callbacks wait for
        // a following frame and do not run inside those calls.
        EXPECT_EQ(events.back(), "opened");
        world.RunFor(0.1);
        EXPECT_FALSE(network.IsShowingFullScreenAd());
        // The reward has to come before the close, and an ad closed early gives none even though
        // its format is Rewarded.
        const std::vector<std::string> expected = c.rewarded
                                                      ? std::vector<std::string>{"opened", "reward", "closed"}
                                                      : std::vector<std::string>{"opened", "closed"};
        EXPECT_EQ(events, expected);
    }
}

TEST(SimulatedAdNetwork, ASecondShowWhileOneIsOnScreenFails) {
    TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    network.Configure(Quick());
    packages::ads::ServedAd ad;
    ad.format = AdFormat::Interstitial;
    std::vector<std::string> events;
    packages::ads::FullScreenCallbacks first;
    first.closed = [&] { events.push_back("first closed"); };
    packages::ads::FullScreenCallbacks second;
    second.opened = [&] { events.push_back("second opened"); };
    second.failed = [&](const packages::ads::AdError& e) { events.push_back(std::string(e.CodeName())); };
    network.ShowFullScreen(ad, first);
    network.ShowFullScreen(ad, second);
    // Five seconds let the first ad run out its 4, proving that the refused show did not disturb
    // it. Had the second ad opened, its entry would appear in the list as well.
    world.RunFor(5);
    EXPECT_EQ(events, (std::vector<std::string>{"AlreadyShowing", "first closed"}));
}

}  // namespace
