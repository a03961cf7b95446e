#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/ads/AdmobAdsManager.h"
#include "tests/support/AdTestWorld.h"

namespace {

using game::AdmobAdsManager;
using testing_support::AdTestWorld;

TEST(AdmobAdsManagerStartupTest, ASecondManagerIsDestroyedWhenItWakes) {
    AdTestWorld world;
    AdmobAdsManager* first = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), first);
    world.RunFor(2);

    EXPECT_EQ(world.LoadSceneWithAdManager(AdTestWorld::kMenuScene), nullptr);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), first);
}

}  // namespace
