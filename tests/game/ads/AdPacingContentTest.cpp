/*
 * Checks that the ad pacing components can be set up from content. One test compares each
 * registered component with a table of its settings and defaults. The other loads a small scene
 * and follows the references in it to the objects and components they should reach. Both rely on
 * the fixture having registered the component types first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ads/AdPacingComponents.h"
#include "game/ads/InternetChecker.h"
#include "game/ads/Loading_Instertial.h"
#include "packages/uianim/PanelAnimation.h"
#include "packages/uianim/UiAnimComponents.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/SceneFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// The default expected of a reference that is not set. It must stay above kDefaults, which copies
// it during initialization in order of definition.
const json kNone = nullptr;

const testing_support::ComponentDefaults kDefaults[] = {
    {"MediumBannerHandler",
     {{"Small_Banner", false},
      {"Adaptive_Banner", false},
      {"Medium_Banner", false},
      {"SmallPos_Top", true},
      {"MedPos_Bottom", true},
      {"Hide_Mediumbanner_OnEnable", false},
      {"Hide_Mediumbanner_OnDisable", false}}},
    {"InternetChecker", {{"noInternetPanel", kNone}, {"checkInterval", 3}}},
    {"Loading_Instertial",
     {{"ShowingAd", kNone},
      {"LoadingScreens", kNone},
      {"LoadingChild", kNone},
      {"Ani", kNone},
      {"Ani_Scripted", kNone},
      {"aniscript", kNone}}},
    {"RacingAdEnable", {{"adprefeb", kNone}}},
};

struct AdPacingContentTest : ::testing::Test {
    testing_support::TestWorld world;
    testing_support::TempDir dir;

    // The animation package is registered too, because the scene below contains a PanelAnimation.
    void SetUp() override {
        game::RegisterAdPacingComponents(engine::Components());
        packages::uianim::RegisterUiAnimComponents(engine::Components());
    }
};

}  // namespace

TEST_F(AdPacingContentTest, EveryComponentIsNamedWithItsSettingsInOrderAndItsDefaults) {
    for (const testing_support::ComponentDefaults& c : kDefaults)
        testing_support::ExpectRegisteredDefaults(c);
}

TEST_F(AdPacingContentTest, AScenesReferencesReachTheComponents) {
    // A "#" reference names an id, not an object name: "#panel" leads to NoInternetPanel, which is
    // inactive and comes later in the text. The interval is 5 so that it differs from the default
    // of 3.
    testing_support::LoadSceneFile(world, dir, 4, "Pacing", R"({"objects": [
        {"id": "checker", "name": "InternetChecker", "components": [
            {"type": "InternetChecker", "fields": {"noInternetPanel": "#panel", "checkInterval": 5}}],
         "children": [{"id": "panel", "name": "NoInternetPanel", "active": false}]},
        {"id": "screen", "name": "LoadingScreens", "active": false},
        {"id": "hud", "name": "Hud", "components": [{"type": "Animator"}, {"type": "PanelAnimation"}]},
        {"name": "AdBreak", "components": [
            {"type": "Loading_Instertial", "fields": {"LoadingScreens": "#screen", "Ani": "#hud",
                                                      "aniscript": "#hud", "Ani_Scripted": "#hud"}}]}
    ]})");

    // Loading the scene must have set Instance; the checks after this dereference it.
    ASSERT_TRUE(game::InternetChecker::Instance);
    EXPECT_EQ(game::InternetChecker::Instance->checkInterval, 5);
    EXPECT_EQ(game::InternetChecker::Instance->noInternetPanel->name, "NoInternetPanel");

    auto* sequence = GameObject::Find("AdBreak")->GetComponent<game::Loading_Instertial>();
    GameObject* hud = sequence->Ani_Scripted.get();
    ASSERT_NE(hud, nullptr);
    // The same "#hud" yields the object, its Animator or its PanelAnimation, depending on the type
    // of the field that holds it.
    EXPECT_EQ(sequence->Ani.get(), hud->GetComponent<engine::Animator>());
    EXPECT_EQ(sequence->aniscript.get(), hud->GetComponent<packages::uianim::PanelAnimation>());
    EXPECT_EQ(sequence->LoadingScreens->name, "LoadingScreens");
}
