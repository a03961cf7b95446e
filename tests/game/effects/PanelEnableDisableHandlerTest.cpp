/*
 * Switches a panel on and off and checks that a second object is set active or inactive in
 * response. Two flags on the handler give the target's state for showing and for hiding the panel,
 * and the parameterized test tries their four combinations. The remaining tests cover the default
 * flags and a handler with no target.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/effects/PanelEnableDisableHandler.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::PanelEnableDisableHandler;

namespace {

struct FlagCase {
    bool whenShown;
    bool whenHidden;
};

struct PanelEnableDisableHandlerTest : ::testing::TestWithParam<FlagCase> {
    testing_support::TestWorld world;
    GameObject* panel = nullptr;
    GameObject* target = nullptr;
    PanelEnableDisableHandler* handler = nullptr;

    // The panel is made inactive before the handler is added, so loading the scene does not
    // trigger it. That lets a test set the flags after Build and still see the first enable use
    // them.
    void Build(bool targetStartsActive) {
        world.LoadScene(1, [&](engine::Scene&) {
            target = &GameObject::Create("Banner");
            target->SetActive(targetStartsActive);
            panel = &GameObject::Create("ShopPanel");
            panel->SetActive(false);
            handler = &panel->AddComponent<PanelEnableDisableHandler>();
            handler->targetObject = target;
        });
    }
};

}  // namespace

TEST(PanelEnableDisableHandlerDefaults, ShowTheTargetWithThePanelAndHideItAfter) {
    testing_support::TestWorld world;
    GameObject* target = nullptr;
    GameObject* panel = nullptr;
    world.LoadScene(1, [&](engine::Scene&) {
        target = &GameObject::Create("Banner");
        target->SetActive(false);
        panel = &GameObject::Create("ShopPanel");
        // This panel is active from the start, so its first enable happens during the load, after
        // the target has been assigned. The target is therefore already on when LoadScene returns.
        panel->AddComponent<PanelEnableDisableHandler>().targetObject = target;
    });
    EXPECT_TRUE(target->activeSelf());
    panel->SetActive(false);
    EXPECT_FALSE(target->activeSelf());
    panel->SetActive(true);
    EXPECT_TRUE(target->activeSelf());
}

TEST_P(PanelEnableDisableHandlerTest, SetsTheTargetToTheFlagOfEachChange) {
    // Starting from both states shows that a flag is written as it is, not just used to switch
    // something on. With false for showing, an active target must go off when the panel appears.
    // Build runs again on each pass and replaces the fixture's pointers.
    for (bool startsActive : {true, false}) {
        Build(startsActive);
        handler->enableObjectWhenPanelEnable = GetParam().whenShown;
        handler->enableObjectWhenPanelDisable = GetParam().whenHidden;
        EXPECT_EQ(target->activeSelf(), startsActive) << "a hidden panel leaves the target alone";
        panel->SetActive(true);
        EXPECT_EQ(target->activeSelf(), GetParam().whenShown);
        panel->SetActive(false);
        EXPECT_EQ(target->activeSelf(), GetParam().whenHidden);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, PanelEnableDisableHandlerTest,
                         ::testing::Values(FlagCase{true, false}, FlagCase{false, true}, FlagCase{true, true},
                                           FlagCase{false, false}));

TEST(PanelEnableDisableHandlerMissingTarget, IsSkipped) {
    testing_support::TestWorld world;
    GameObject* panel = nullptr;
    world.LoadScene(1, [&](engine::Scene&) {
        panel = &GameObject::Create("ShopPanel");
        // The target stays unset, so the load and both switches below run the handler with nothing
        // to act on. The panel itself must still change state.
        panel->AddComponent<PanelEnableDisableHandler>();
    });
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_TRUE(panel->activeSelf());
}
