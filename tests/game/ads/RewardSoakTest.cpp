#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/Soak.h"

namespace {

using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::LoadOutcome;
using testing_support::AdTestWorld;

// A player who taps the menu's coin button again and again through a faulty ad network: two loads
// in five unfilled, some failing on their own, displays that fail, the network
// coming and going, the game sent to the background, and videos closed early, tapped, watched to
// the end or left to end by themselves. Every reward event the network raises pays the button's
// coins exactly once, and nothing else pays any.
TEST(RewardSoak, AFaultyAdNetworkPaysEachRewardEventExactlyOnce) {
    constexpr int kCoinsPerVideo = 50;
    const double seconds = testing_support::SoakLength(1200.0, 3600.0);
    AdTestWorld world;
    world.network().SetFillRate(0.6);
    engine::Ref<game::MainMenuManager> menu;
    world.LoadScene(AdTestWorld::kMenuScene, [&](engine::Scene&) {
        AdTestWorld::AddAdManager();
        menu = &engine::GameObject::Create("MainMenu").AddComponent<game::MainMenuManager>();
    });
    ASSERT_TRUE(menu);

    int rewardEvents = 0;
    const engine::Subscription counting = world.mediation().rewardedEvents.onAdReceivedReward.Subscribe(
        [&](const std::string&, const packages::ads::Reward&, const packages::ads::AdInfo&) {
            ++rewardEvents;
        });
    int taps = 0;
    int shows = 0;
    int closedEarly = 0;
    int outages = 0;
    bool wasShowing = false;
    bool online = true;
    int backOnlineAt = 0;
    engine::Random random(20);
    engine::SettingsStore& store = world.platform().settings;
    const int startCoins = game::SavedKeys::Cash.Read(store);
    const int frames = static_cast<int>(seconds / AdTestWorld::kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        // Per frame: 1 in 600 is about every ten seconds, 1 in 18000 every five minutes.
        const auto chance = [&](int oneIn) { return random.Range(0, oneIn) == 0; };
        if (chance(600)) {
            menu->OnClickRewardedVideo(kCoinsPerVideo);
            ++taps;
        }
        if (online && chance(18000)) {
            online = false;
            world.SetOnline(false);
            backOnlineAt = frame + random.Range(5, 60) * 60;
            ++outages;
        }
        if (chance(18000))
            world.network().ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
        if (chance(18000))
            world.network().ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::Timeout));
        if (chance(18000)) world.network().ScriptDisplayFailure(AdFormat::Rewarded);
        if (chance(18000)) world.LeaveAndReturn();
        if (!online && frame >= backOnlineAt) {
            online = true;
            world.SetOnline(true);
        }
        const bool showing = world.network().showingFormat() == AdFormat::Rewarded;
        if (showing && !wasShowing) ++shows;
        if (showing) {
            const int choice = random.Range(0, 1200);  // some videos run their five seconds out
            if (choice == 0) {
                world.network().CloseNow();
                ++closedEarly;
            } else if (choice == 1) {
                world.network().WatchToEnd();
            } else if (choice == 2) {
                world.network().Click();
            }
        }
        wasShowing = world.network().showingFormat() == AdFormat::Rewarded;
        world.Frame();
    }
    const int coins = game::SavedKeys::Cash.Read(store) - startCoins;
    EXPECT_GT(rewardEvents, 0);
    EXPECT_EQ(coins, rewardEvents * kCoinsPerVideo);
    testing_support::SoakFigure("rewards: " + std::to_string(static_cast<int>(seconds)) +
                                " s of a faulty ad network, " + std::to_string(taps) + " taps, " +
                                std::to_string(shows) + " videos shown, " + std::to_string(closedEarly) +
                                " closed early, " + std::to_string(outages) + " outages; " +
                                std::to_string(rewardEvents) + " reward events, " + std::to_string(coins) +
                                " coins granted (" + std::to_string(rewardEvents * kCoinsPerVideo) + " due)");
}

}  // namespace
