/*
 * Checks the link between scene data and the effect components: registered names and defaults
 * against a table, then scene text against the live components it creates. The table kDefaults
 * feeds the first test, while the others load small scenes through LoadSceneFile and find the
 * resulting objects by name. Between them they cover plain numbers, object references, enum names,
 * a call made by name and the refusal of a bad enum value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/EffectsComponents.h"
#include "game/effects/FadeInOut.h"
#include "game/effects/FakeLoading.h"
#include "game/effects/ImageAutoMoveWithLimits.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/SceneFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// JSON null is the expected default of a reference that nothing has been assigned to.
const json kNone = nullptr;
// Red, green, blue and alpha, so this is opaque black and not transparent.
const json kBlack = json::array({0, 0, 0, 1});

// Each entry holds a component's registered name and the values its fields have before a scene
// sets any. Enums appear by name, as they do in scene text. This is a second copy of the defaults,
// so changing one in a component means changing it here as well.
const testing_support::ComponentDefaults kDefaults[] = {
    {"FakeLoading",
     {{"loadingPanel", kNone}, {"loadingText", kNone}, {"loadingCircle", kNone}, {"fakeDuration", 10}}},
    {"BarLoading", {{"loadingBar", kNone}, {"loadingText", kNone}, {"isLoading", false}}},
    {"LoadingScreenEnable", {{"backgrounds", json::array()}, {"delay", 3}}},
    {"FakeWaitingImage",
     {{"sprite", kNone},
      {"loading", kNone},
      {"tick", kNone},
      {"delay", 0},
      {"startBtn", kNone},
      {"playerName", kNone},
      {"vehicleName", kNone},
      {"timeDisplayText", kNone},
      {"time", 0},
      {"seconds", ""},
      {"milliseconds", ""},
      {"TimerOn", false}}},
    {"FadeInOut",
     {{"type", "FadeIn"},
      {"repeat", "once"},
      {"speed", 1},
      {"myImage", kNone},
      {"isActive", false},
      {"isDecreasing", false}}},
    {"FakeCountdownTimer",
     {{"startTimeInHours", 1}, {"timerText", kNone}, {"remainingTime", 0}, {"isCountingDown", false}}},
    {"ColorChangeButton",
     {{"isToggle", kNone},
      {"selectedColor", kBlack},
      {"normalColor", kBlack},
      {"selectImage", kNone},
      {"normalImage", kNone}}},
    {"ImageAutoMoveWithLimits",
     {{"targetImage", kNone}, {"moveSpeed", 200}, {"minX", -200}, {"maxX", 200}, {"direction", 1}}},
    {"PanelEnableDisableHandler",
     {{"targetObject", kNone},
      {"enableObjectWhenPanelEnable", true},
      {"enableObjectWhenPanelDisable", false}}},
};

struct EffectsContentTest : ::testing::Test {
    testing_support::TestWorld world;
    testing_support::TempDir dir;

    // Scene text names components by type, so the types have to be registered before any test
    // loads a scene.
    void SetUp() override { game::RegisterEffectsComponents(engine::Components()); }

    void LoadSceneFile(const std::string& text) {
        testing_support::LoadSceneFile(world, dir, 3, "Effects", text);
    }
};

}  // namespace

TEST_F(EffectsContentTest, EveryComponentIsNamedWithItsFieldsInOrderAndItsDefaults) {
    for (const testing_support::ComponentDefaults& c : kDefaults)
        testing_support::ExpectRegisteredDefaults(c);
}

TEST_F(EffectsContentTest, AScenesSettingsAndBoundCallsReachTheComponents) {
    // A reference is "#" followed by an object's id. It may name a child described further on, as
    // #percent does, or the very object that holds the component, as #panel and #hand do.
    LoadSceneFile(R"({"objects": [
        {"id": "panel", "name": "LoadingPanel", "components": [
            {"type": "FakeLoading", "fields": {"loadingPanel": "#panel", "loadingText": "#percent",
                                               "loadingCircle": "#circle", "fakeDuration": 4}}],
         "children": [
            {"id": "percent", "name": "Percent", "components": [{"type": "Text"}]},
            {"id": "circle", "name": "Circle", "components": [{"type": "Image"}]}]},
        {"name": "Glow", "components": [
            {"type": "Image"},
            {"type": "FadeInOut", "fields": {"type": "FadeInOut", "repeat": "loop", "speed": 2}}]},
        {"name": "Hand", "components": [
            {"type": "RectTransform"},
            {"type": "ImageAutoMoveWithLimits", "fields": {"targetImage": "#hand", "minX": -50, "maxX": 50,
                                                           "direction": -1}}],
         "id": "hand"}
    ]})");
    auto* loading = GameObject::Find("LoadingPanel")->GetComponent<game::FakeLoading>();
    // Stops the test here, because the lines below dereference the pointer.
    ASSERT_NE(loading, nullptr);
    // The scene values checked in this test differ from their defaults in kDefaults, such as 4
    // against 10 here, speed 2 against 1 and minX -50 against -200. A field the loader skipped
    // would therefore show.
    EXPECT_EQ(loading->fakeDuration, 4);
    // The scene names only an object, yet the field holds a component. The field's own type
    // decides which one, a Text here and an Image on the next line.
    EXPECT_EQ(loading->loadingText.get(), GameObject::Find("Percent")->GetComponent<engine::Text>());
    EXPECT_EQ(loading->loadingCircle.get(), GameObject::Find("Circle")->GetComponent<engine::Image>());

    auto* fade = GameObject::Find("Glow")->GetComponent<game::FadeInOut>();
    EXPECT_EQ(fade->type, game::FadeInOut::Type::FadeInOut);
    EXPECT_EQ(fade->repeat, game::FadeInOut::Repeat::loop);
    EXPECT_EQ(fade->speed, 2);

    auto* mover = GameObject::Find("Hand")->GetComponent<game::ImageAutoMoveWithLimits>();
    EXPECT_EQ(mover->minX, -50);
    EXPECT_EQ(mover->direction, -1);

    // The call is addressed by component type and method, with no object passed. Its argument of 8
    // has to replace the 4 that the scene set.
    EXPECT_TRUE(engine::CallOperation("FakeLoading.StartLoading", 8.0f));
    EXPECT_EQ(loading->fakeDuration, 8);
}

TEST_F(EffectsContentTest, AnUnknownEnumNameIsRefused) {
    // Created before the load, so that it is already capturing when the error is logged.
    engine::LogCapture log;
    LoadSceneFile(R"({"objects": [{"name": "Glow", "components": [
        {"type": "FadeInOut", "fields": {"type": "FadeSideways"}}]}]})");
    // The bad name keeps the whole object out of the scene, so it does not appear with a default
    // fade in its place.
    EXPECT_EQ(GameObject::Find("Glow"), nullptr);
    // The next line reads the first error, so an empty list has to end the test here.
    ASSERT_FALSE(log.errors().empty());
    EXPECT_NE(log.errors()[0].find("FadeSideways"), std::string::npos) << log.errors()[0];
}
