/*
 * The tests run animation clips frame by frame and check which operations their events call, and
 * when. The fixture writes a scene as JSON, loads it through ContentLoader and picks up the
 * Animator and the Recorder on its one object. Frames then advances the world in fixed steps, and
 * each event lands in Recorder::marks as text such as "half@7", so one list comparison covers
 * order, count and timing. Other tests cover parameters without a scene, copies made from a
 * template, and events that are refused at load.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using Marks = std::vector<std::string>;

// Notes each call an animation event makes, with the frame it came in.
class Recorder : public engine::Behaviour {
public:
    // Shared by all Recorders, since frames belong to the world and not to one object. Being
    // static, it outlives a test, so SetUp resets it.
    static inline int frame = 0;

    // The names bound here are the ones content can call, as "Recorder.Mark". A name that is not
    // bound, such as "Jump", is refused when the scene loads.
    static void Reflect(engine::Reflector<Recorder>& r) {
        r.Operation("Mark", &Recorder::Mark)
            .Operation("Fade", &Recorder::Fade)
            .Operation("Play", &Recorder::Play);
    }
    void Mark(std::string what) { marks.push_back(what + "@" + std::to_string(frame)); }
    // std::to_string prints six decimals, so the arguments 1 and 0.25 give "Fade(1.000000,
    // 0.250000)".
    void Fade(float alpha, float duration) {
        marks.push_back("Fade(" + std::to_string(alpha) + ", " + std::to_string(duration) + ")");
    }
    // Plays another state of the animator on the same object.
    void Play(std::string state) { gameObject().GetComponent<engine::Animator>()->Play(state); }

    Marks marks;
};

// Frames of 1/8 s, a time that adds up exactly in floats.
constexpr double Step = 0.125;

class AnimatorTest : public ::testing::Test {
protected:
    // The type must be registered before a scene is loaded, or "Recorder" in the JSON would name
    // no known component.
    void SetUp() override {
        engine::Components().RegisterComponent<Recorder>();
        Recorder::frame = 0;
    }

    // Loads a scene of one object "Panel" with a Recorder and an Animator of these clips.
    void LoadPanel(const std::string& clips, const std::string& animatorFields = "") {
        // The extra fields are pasted in front of "clips", so a non-empty animatorFields must end
        // with a comma. The stream is a temporary that closes at the end of this statement, so the
        // file is complete before it is loaded.
        std::ofstream(dir / "panel.json") << R"({"objects": [{"id": "panel", "name": "Panel", "components": [
            {"type": "Recorder"},
            {"type": "Animator", "fields": {)" + animatorFields +
                                                 R"("clips": )" + clips + R"(}}]}]})";
        engine::ContentLoader(dir.path()).RegisterScene(0, "Panel", "panel.json");
        engine::Scenes().LoadScene(0);
        // A frame of zero length brings the scene in without moving any clip forward. The pointers
        // are looked up afresh after it, because each load creates new objects.
        world.Frame(0);
        animator = GameObject::Find("Panel")->GetComponent<engine::Animator>();
        recorder = GameObject::Find("Panel")->GetComponent<Recorder>();
    }

    void Frames(int n, double delta = Step) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so the first frame after a reset is number 1.
            ++Recorder::frame;
            world.Frame(delta);
        }
    }

    testing_support::TempDir dir;
    testing_support::TestWorld world;
    engine::Animator* animator = nullptr;
    Recorder* recorder = nullptr;
};

// Uses no fixture and runs no frames: states, triggers and parameters must work without clips.
// Parameters that were never set read as false and 0.
TEST(AnimatorStateTest, KeepsItsStateAndParameters) {
    testing_support::TestWorld world;
    auto& animator = engine::GameObject::Create("Icon").AddComponent<engine::Animator>();
    animator.defaultState = "Spin";
    EXPECT_EQ(animator.currentState(), "Spin");
    animator.Play("Tick");
    EXPECT_EQ(animator.currentState(), "Tick");

    animator.SetTrigger("Open");
    EXPECT_TRUE(animator.IsTriggerSet("Open"));
    animator.ResetTrigger("Open");
    EXPECT_FALSE(animator.IsTriggerSet("Open"));

    animator.SetBool("Drive", true);
    animator.SetFloat("Speed", 3.5f);
    animator.SetInteger("Gear", 2);
    EXPECT_TRUE(animator.GetBool("Drive"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 3.5f);
    EXPECT_EQ(animator.GetInteger("Gear"), 2);
    EXPECT_FALSE(animator.GetBool("Unset"));
    EXPECT_EQ(animator.GetInteger("Unset"), 0);
}

TEST_F(AnimatorTest, EventsCallAtTheirTimesOnceThroughAClipThatStops) {
    // The end event is listed first on purpose: calls follow time, not the order in the file. The
    // two events at 0.5 keep their listed order.
    LoadPanel(R"([{"name": "Flash", "length": 1, "events": [
        {"time": 1, "target": "#panel", "call": "Recorder.Mark", "arg": "end"},
        {"time": 0, "target": "#panel", "call": "Recorder.Mark", "arg": "start"},
        {"time": 0.5, "target": "#panel", "call": "Recorder.Mark", "arg": "half"},
        {"time": 0.5, "target": "#panel", "call": "Recorder.Fade", "arg": [1, 0.25]}]}])");
    Frames(2);
    EXPECT_TRUE(recorder->marks.empty()) << "no state with that clip plays yet";

    animator->Play("Flash");
    // Two frames have passed, so the clip's own frame 1 is frame 3. An event belongs to the frame
    // that starts at its time: 0.5 s is 4/8, the start of the clip's frame 5, hence "half@7". The
    // event at the very end has no later frame and is called in the clip's frame 8, hence
    // "end@10".
    Frames(12);
    // Frame n runs the clip from (n - 1) / 8 to n / 8 seconds; the end is reached in frame 8.
    EXPECT_EQ(recorder->marks, (Marks{"start@3", "half@7", "Fade(1.000000, 0.250000)", "end@10"}));
    // The 12 frames add up to 1.5 s, but a clip that does not loop holds its time at its length.
    EXPECT_FLOAT_EQ(animator->time(), 1);

    recorder->marks.clear();
    animator->Play("Flash");
    Frames(1);
    EXPECT_EQ(recorder->marks, Marks{"start@15"}) << "playing again starts from the beginning";
}

TEST_F(AnimatorTest, ALoopingClipCallsItsEventsOnEveryPass) {
    LoadPanel(R"([{"name": "Blink", "length": 0.5, "loop": true, "events": [
        {"time": 0.25, "target": "#panel", "call": "Recorder.Mark", "arg": "blink"}]}])",
              R"("defaultState": "Blink", )");
    // A pass takes 0.5 / 0.125 = 4 frames. The event at 0.25 s falls in the third frame of each
    // pass, which is frames 3 and 7.
    Frames(8);
    EXPECT_EQ(recorder->marks, (Marks{"blink@3", "blink@7"}));

    // A frame that runs the clip through twice passes the event twice.
    recorder->marks.clear();
    // At this speed a frame covers 0.125 * 8 = 1 s, two passes of the 0.5 s clip.
    animator->speed = 8;
    Frames(1);
    EXPECT_EQ(recorder->marks, (Marks{"blink@9", "blink@9"}));
}

TEST_F(AnimatorTest, ScaledClipsStandStillWhilePausedAndUnscaledOnesRunOn) {
    const std::string clips = R"([{"name": "Pulse", "length": 1, "events": [
        {"time": 0.25, "target": "#panel", "call": "Recorder.Mark", "arg": "pulse"}]}])";
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        LoadPanel(clips, std::string(R"("defaultState": "Pulse", "unscaledTime": )") +
                             (unscaled ? "true, " : "false, "));
        world.time().timeScale = 0;
        // The first round leaves the counter at 4, so it is reset to let both rounds expect the
        // same frame numbers.
        Recorder::frame = 0;
        Frames(4);
        EXPECT_EQ(recorder->marks, unscaled ? Marks{"pulse@3"} : Marks{});
        world.time().timeScale = 1;
    }
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsTheOldClipsCalls) {
    LoadPanel(R"([{"name": "Open", "length": 1, "events": [
        {"time": 0, "target": "#panel", "call": "Recorder.Play", "arg": "Idle"},
        {"time": 0, "target": "#panel", "call": "Recorder.Mark", "arg": "late"}]},
        {"name": "Idle", "length": 1, "events": [
        {"time": 0, "target": "#panel", "call": "Recorder.Mark", "arg": "idle"}]}])",
              R"("defaultState": "Open", )");
    // Both events of "Open" are due in frame 1. The first switches to "Idle", so "late" must be
    // dropped although its time has come. "Idle" starts from its beginning in the next frame,
    // which gives "idle@2".
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(recorder->marks, Marks{"idle@2"});
}

TEST_F(AnimatorTest, ACopiedAnimatorCallsItsOwnCopy) {
    // The target "#label" is an id inside the template. In a copy it has to lead to the copy's own
    // Label and not back to the template's.
    std::ofstream(dir / "templates.json") << R"({"templates": [{"name": "Popup", "components": [
        {"type": "Animator", "fields": {"defaultState": "Show", "clips": [{"name": "Show", "length": 1, "events": [
            {"time": 0, "target": "#label", "call": "Recorder.Mark", "arg": "shown"}]}]}}],
        "children": [{"id": "label", "name": "Label", "components": [{"type": "Recorder"}]}]}]})";
    engine::ContentLoader(dir.path()).LoadTemplates("templates.json");
    const GameObject& popup = *world.engine().templates().Find("Popup");
    world.LoadScene(1, [](engine::Scene&) {});
    GameObject& copy = engine::Instantiate(popup);
    Frames(1);
    EXPECT_EQ(copy.transform().Find("Label")->gameObject().GetComponent<Recorder>()->marks, Marks{"shown@1"});
    // The template's Recorder stays empty: its label was not called in place of the copy's.
    EXPECT_TRUE(popup.transform().Find("Label")->gameObject().GetComponent<Recorder>()->marks.empty());
}

TEST_F(AnimatorTest, BrokenEventsAreRefusedWithTheirClipAndField) {
    // Each case has one fault: a missing, negative or too large time, an unknown operation, or
    // arguments that do not fit. 1e39 is beyond the largest float, about 3.4e38.
    const struct {
        const char* events;
        const char* mention;
    } cases[] = {
        {R"([{"target": "#panel", "call": "Recorder.Mark", "arg": "x"}])", "\"time\""},
        {R"([{"time": -1, "target": "#panel", "call": "Recorder.Mark", "arg": "x"}])",
         "before its clip starts"},
        {R"([{"time": 1e39, "target": "#panel", "call": "Recorder.Mark", "arg": "x"}])", "out of range"},
        {R"([{"time": 0, "target": "#panel", "call": "Recorder.Jump"}])", "no operation \"Jump\""},
        {R"([{"time": 0, "target": "#panel", "call": "Recorder.Fade", "arg": 1}])", "a number and a number"},
        {R"([{"time": 0, "target": "#panel", "call": "Recorder.Mark"}])", "needs an \"arg\""},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "broken.json") << R"({"objects": [{"id": "panel", "name": "Panel", "components": [
            {"type": "Recorder"}, {"type": "Animator", "fields": {"clips": [{"name": "S", "events": )" +
                                                  std::string(c.events) + "}]}}]}]}";
        // The file is rewritten and registered again under the same number in each pass, so each
        // load reads the current case.
        engine::ContentLoader(dir.path()).RegisterScene(3, "Broken", "broken.json");
        engine::LogCapture log;
        engine::Scenes().LoadScene(3);
        world.Frame();
        ASSERT_EQ(log.errors().size(), 1u) << c.events;
        const std::string error = log.errors()[0];
        // The message has to lead an author to the spot: file, object, component, field and the
        // fault itself.
        for (const char* m : {"broken.json", "\"Panel\"", "Animator", "clips", "events", c.mention})
            EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

}  // namespace
