/*
 * Checks that pressing buttons, moving toggles and scrollbars, and calling operations by name end
 * in the right calls on a component of a loaded scene. The scene's "GM" object holds a Probe, and
 * the calls that reach it appear as text in its calls list, which the tests compare in order. That
 * list grows through a test, so tests with several rounds clear it in between. Refusals are
 * checked through the messages a LogCapture collects, which makes their exact wording part of the
 * tested behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using scene_test::Probe;
using Calls = std::vector<std::string>;

// Google Test builds a new fixture for each test, so a destroyed object or a disabled probe in one
// test does not affect the next.
class ControlsTest : public ::testing::Test {
protected:
    // The order matters: the scene has to be registered under index 0 before it can be loaded by
    // that index, and GM is looked up only after a frame has run on the loaded scene.
    void SetUp() override {
        scene_test::RegisterProbe();
        const engine::ContentLoader data(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/engine/scene/data");
        data.LoadAssets("controls-assets.json");
        data.RegisterScene(0, "Controls", "controls.json");
        engine::Scenes().LoadScene(0);
        world.Frame();
        gm = GameObject::Find("GM")->GetComponent<Probe>();
    }

    testing_support::TestWorld world;
    // Borrowed from the scene, so it must not be used once GM is destroyed and a frame has passed.
    Probe* gm = nullptr;
};

// Numbers for float parameters are recorded with six decimals, so a bound 1.5 reads
// "SetSpeed(1.500000)". The lists are compared in order: TwoCallsBtn fails if SetCount(-4) comes
// before Go(). An empty reference does not suppress the call, as NoneBtn still expects
// PlayClip(none).
TEST_F(ControlsTest, PressingAButtonCallsItsBindingsWithTheirArguments) {
    const struct {
        const char* button;
        Calls calls;
    } cases[] = {
        {"GoBtn", {"Go()"}},
        {"CountBtn", {"SetCount(2)"}},
        {"SpeedBtn", {"SetSpeed(1.500000)"}},
        {"WholeSpeedBtn", {"SetSpeed(3.000000)"}},
        {"FlagBtn", {"SetFlag(true)"}},
        {"TextBtn", {"SetText(hi)"}},
        {"TwoCallsBtn", {"Go()", "SetCount(-4)"}},
        {"FadeBtn", {"Fade(1.000000, 0.500000)"}},
        {"WholeFadeBtn", {"Fade(0.000000, 2.000000)"}},
        {"ClipBtn", {"PlayClip(click)"}},
        {"FollowBtn", {"Follow(Caption)"}},
        {"CaptionBtn", {"ShowOn(Lap 2, 3)"}},
        {"NoneBtn", {"PlayClip(none)"}},
    };
    for (const auto& c : cases) {
        // Without this the second case would compare {"Go()", "SetCount(2)"} with its single
        // expected call.
        gm->calls.clear();
        EXPECT_TRUE(engine::PressButton(c.button)) << c.button;
        EXPECT_EQ(gm->calls, c.calls) << c.button;
    }
}

TEST_F(ControlsTest, APressReachesOnlyInteractableButtons) {
    engine::LogCapture log;
    const struct {
        const char* button;
        bool pressed;
    } cases[] = {
        {"LockedBtn", false}, {"DisabledBtn", false}, {"GroupedBtn", false},
        {"FreedBtn", true},   {"HiddenBtn", false},
    };
    for (const auto& c : cases) {
        gm->calls.clear();
        EXPECT_EQ(engine::PressButton(c.button), c.pressed) << c.button;
        // The return value alone would not show a refused press that still ran its bindings, so
        // the number of recorded calls is checked too.
        EXPECT_EQ(gm->calls.size(), c.pressed ? 1u : 0u) << c.button;
    }
    // Only the inactive object counts as unknown: the others exist but refuse the press.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"PressButton: no active object named \"HiddenBtn\""});

    // The flag is read at the moment of the press: setting it is enough, with no frame in between.
    GameObject::Find("LockedBtn")->GetComponent<engine::Button>()->interactable = true;
    EXPECT_TRUE(engine::PressButton("LockedBtn"));
}

// The two failures have separate messages: a name that matches no active object, and an object
// that is found but carries no button.
TEST_F(ControlsTest, UnknownObjectsAndObjectsWithoutButtonsAreErrors) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::PressButton("NoSuchBtn"));
    EXPECT_FALSE(engine::PressButton("GM"));
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"PressButton: no active object named \"NoSuchBtn\"",
                                                      "PressButton: \"GM\" has no button"}));
}

TEST_F(ControlsTest, ListenersAddedByCodeRunAfterTheBoundCalls) {
    auto* button = GameObject::Find("GoBtn")->GetComponent<engine::Button>();
    // The listener writes into the same list as the probe, which is what makes the order of the
    // two visible.
    button->onClick.AddListener([&] { gm->calls.push_back("listener"); });
    engine::PressButton("GoBtn");
    EXPECT_EQ(gm->calls, (Calls{"Go()", "listener"}));
}

// SetFlag's binding passes on the toggle's new value, while SetCount's has a fixed argument and
// gets 1 whether the toggle goes on or off.
TEST_F(ControlsTest, ToggleGivesItsNewValueWhereTheBindingFixesNone) {
    auto* toggle = GameObject::Find("SoundToggle")->GetComponent<engine::Toggle>();
    EXPECT_FALSE(toggle->isOn());
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    EXPECT_TRUE(engine::PressButton("SoundToggle"));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(gm->calls, (Calls{"SetFlag(true)", "SetCount(1)"}));
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);  // no change, no event
    // Changes the state from off to on but raises no event, so neither the probe nor the listener
    // gains an entry.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(gm->calls, (Calls{"SetFlag(true)", "SetCount(1)", "SetFlag(false)", "SetCount(1)"}));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Three sets give two calls. 0.25 is passed on as it is, 7 is cut to 1 and reported as 1, and the
// last set to 1 equals the value already held, so it raises nothing.
TEST_F(ControlsTest, ScrollbarGivesItsValueKeptWithinRange) {
    auto* scroll = GameObject::Find("Scroll")->GetComponent<engine::Scrollbar>();
    scroll->SetValue(0.25f);
    scroll->SetValue(7);
    scroll->SetValue(1);
    EXPECT_FLOAT_EQ(scroll->value(), 1);
    EXPECT_EQ(gm->calls, (Calls{"SetSpeed(0.250000)", "SetSpeed(1.000000)"}));
}

TEST_F(ControlsTest, CallOperationReachesTheFirstActiveComponentOfTheType) {
    EXPECT_TRUE(engine::CallOperation("Probe.SetCount", 5));
    // A whole number is accepted where a float is wanted and arrives as 2.000000.
    EXPECT_TRUE(engine::CallOperation("Probe.SetSpeed", 2));
    EXPECT_TRUE(engine::CallOperation("Probe.Go"));
    EXPECT_TRUE(engine::CallOperation("Probe.SetText", std::string("x")));
    EXPECT_EQ(gm->calls, (Calls{"SetCount(5)", "SetSpeed(2.000000)", "Go()", "SetText(x)"}));
}

TEST_F(ControlsTest, CallOperationWithUnknownNamesOrArgumentsIsAnError) {
    const struct {
        const char* call;
        // An empty argument reads as "null" in the messages. There is no conversion between
        // numbers and truth values: SetFlag refuses 1. In the last case the two malformed bytes
        // each become a replacement character, while the bracket after them is kept.
        engine::OperationArgument argument;
        const char* error;
    } cases[] = {
        {"Nope.Go", {}, "CallOperation: unknown component type \"Nope\""},
        {"Probe.Jump", {}, "CallOperation: no operation \"Jump\" on Probe"},
        {"Probe", {}, "CallOperation: \"Probe\" is not of the form \"Type.Operation\""},
        {"Probe.SetCount", {}, "CallOperation: \"Probe.SetCount\" takes a whole number, not null"},
        {"Probe.SetFlag", 1, "CallOperation: \"Probe.SetFlag\" takes true or false, not 1"},
        {"Probe.Go", true, "CallOperation: \"Probe.Go\" takes no argument, not true"},
        // A text from outside that is not UTF-8 still makes a message.
        {"Probe.SetCount", std::string("\xff\xc3("),
         "CallOperation: \"Probe.SetCount\" takes a whole number, not \"\xEF\xBF\xBD\xEF\xBF\xBD(\""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so errors() must hold exactly that case's one message.
        engine::LogCapture log;
        EXPECT_FALSE(engine::CallOperation(c.call, c.argument)) << c.call;
        EXPECT_EQ(log.errors(), std::vector<std::string>{c.error}) << c.call;
    }
    EXPECT_TRUE(gm->calls.empty());
}

TEST_F(ControlsTest, CallOperationPassesTwoArgumentsAndReferences) {
    auto& clip = engine::Assets().Get<engine::AudioClip>("click");
    GameObject* caption = GameObject::Find("Caption");
    EXPECT_TRUE(engine::CallOperation("Probe.SetMood", 1));
    EXPECT_TRUE(engine::CallOperation("Probe.Fade", 1, 0.25f));
    // References are passed as the common base Object, so the compiler cannot reject a wrong kind.
    // The check happens during the call, which is why PlayClip can be given the caption below and
    // must refuse it.
    EXPECT_TRUE(engine::CallOperation("Probe.PlayClip", engine::Ref<engine::Object>(&clip)));
    EXPECT_TRUE(engine::CallOperation("Probe.Follow", engine::Ref<engine::Object>(caption)));
    EXPECT_TRUE(engine::CallOperation("Probe.ShowOn",
                                      engine::Ref<engine::Object>(caption->GetComponent<engine::Text>()), 2));
    EXPECT_EQ(gm->calls, (Calls{"SetMood(1)", "Fade(1.000000, 0.250000)", "PlayClip(click)",
                                "Follow(Caption)", "ShowOn(Lap 2, 2)"}));

    // Drops the five successful calls, so that the final check for an empty list covers just the
    // refused ones.
    gm->calls.clear();
    const struct {
        const char* call;
        // Each case must list one or two arguments, since the loop below reads the first without
        // checking and the second whenever the size is not one.
        std::vector<engine::OperationArgument> arguments;
        const char* error;
    } cases[] = {
        {"Probe.Fade", {1}, "CallOperation: \"Probe.Fade\" takes a number and a number, not 1"},
        {"Probe.Fade", {1, true}, "CallOperation: \"Probe.Fade\" takes a number and a number, not 1, true"},
        {"Probe.SetCount", {1, 2}, "CallOperation: \"Probe.SetCount\" takes a whole number, not 1, 2"},
        {"Probe.PlayClip",
         {engine::Ref<engine::Object>(caption)},
         "CallOperation: \"Probe.PlayClip\" takes a clip (\"clip:Name\"), not \"Caption\""},
        {"Probe.PlayClip",
         {std::string("clip:click")},
         "CallOperation: \"Probe.PlayClip\" takes a clip (\"clip:Name\"), not \"clip:click\""},
        {"Probe.SetMood", {2}, "CallOperation: \"Probe.SetMood\" takes a whole number from 0 to 1, not 2"},
        {"Probe.Follow",
         {engine::Ref<engine::Object>(&clip)},
         "CallOperation: \"Probe.Follow\" takes an object (\"#id\"), not \"clip:click\""},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        // Arguments are passed one by one, not as a list, so the number in the case picks the form
        // of the call.
        const bool called = c.arguments.size() == 1
                                ? engine::CallOperation(c.call, c.arguments[0])
                                : engine::CallOperation(c.call, c.arguments[0], c.arguments[1]);
        EXPECT_FALSE(called) << c.error;
        EXPECT_EQ(log.errors(), std::vector<std::string>{c.error});
    }
    EXPECT_TRUE(gm->calls.empty());
}

TEST_F(ControlsTest, AnAssetNamedOnlyByACallsArgumentStaysLoaded) {
    engine::LogCapture quiet;
    // Runs while the scene is loaded, so the clip survives only if the argument stored in
    // ClipBtn's binding counts as a use.
    engine::Assets().UnloadUnused();
    ASSERT_NE(engine::Assets().Find("clip", "click"), nullptr);
    EXPECT_TRUE(engine::PressButton("ClipBtn"));
    EXPECT_EQ(gm->calls, Calls{"PlayClip(click)"});
}

TEST_F(ControlsTest, AReferenceArgumentToADestroyedObjectArrivesEmpty) {
    engine::Destroy(*GameObject::Find("Caption"));
    // The frame lets the destruction take effect before the buttons are pressed.
    world.Frame();
    EXPECT_TRUE(engine::PressButton("FollowBtn"));
    EXPECT_TRUE(engine::PressButton("CaptionBtn"));
    // Only the reference is emptied: both calls are still made, and ShowOn keeps its second
    // argument, 3.
    EXPECT_EQ(gm->calls, (Calls{"Follow(none)", "ShowOn(none, 3)"}));
}

TEST_F(ControlsTest, CallOperationSkipsInactiveAndDisabledComponents) {
    gm->SetEnabled(false);
    engine::LogCapture log;
    EXPECT_FALSE(engine::CallOperation("Probe.Go"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"CallOperation: no active Probe for \"Probe.Go\""});

    // The disabled probe stays in the scene, so the search has to pass over it and go on to this
    // one, which can be found without waiting for a frame.
    GameObject& spare = GameObject::Create("Spare");
    auto& other = spare.AddComponent<Probe>();
    EXPECT_TRUE(engine::CallOperation("Probe.Go"));
    EXPECT_EQ(other.calls, Calls{"Go()"});
    EXPECT_TRUE(gm->calls.empty());
}

TEST_F(ControlsTest, ABindingToADestroyedTargetDoesNothing) {
    engine::Destroy(gm->gameObject());
    world.Frame();
    // The press counts as successful because the button itself accepted it. The probe is gone by
    // now, so its list can't be read here.
    EXPECT_TRUE(engine::PressButton("CountBtn"));
}

}  // namespace
