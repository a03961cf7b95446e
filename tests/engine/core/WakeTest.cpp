/*
 * Has objects move or destroy themselves from inside Awake or OnDisable while a scene load,
 * SetActive or Instantiate is under way, then checks how often each object was called back. Make
 * builds an object whose Counter carries one such action and tallies its callbacks in the shared
 * map seen. Tests that count run a set number of frames and compare the tallies by object name, so
 * two objects sharing a name also share their counts. The fixture empties the map before each
 * test.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/support/TestWorld.h"

namespace wake_test {
// The names in EnumNames below stand in the same order as these values, so a value added here
// needs its name at the same position and the array length raised from 6.
enum class OnAwake { Nothing, Survive, Unparent, DestroySelf, DestroyComponent, DestroySelfWithNoDelay };
}  // namespace wake_test

// A specialization of an engine template must be written in a scope that encloses engine, so this
// cannot move into the anonymous namespace below.
template <>
struct engine::EnumNames<wake_test::OnAwake> {
    static constexpr std::array<std::string_view, 6> names{
        "Nothing", "Survive", "Unparent", "DestroySelf", "DestroyComponent", "DestroySelfWithNoDelay"};
};

namespace {

using wake_test::OnAwake;

// Counts every callback per object name, so a test can tell "never" from "twice".
std::map<std::string, std::map<std::string, int>> seen;

class Counter : public engine::Behaviour {
public:
    OnAwake onAwake = OnAwake::Nothing;

    static void Reflect(engine::Reflector<Counter>& r) { r.Field("onAwake", &Counter::onAwake); }

    void Awake() override {
        // Noted before the switch, so the wake is counted whatever the action then does to the
        // object.
        Note("Awake");
        switch (onAwake) {
            case OnAwake::Nothing:
                break;
            case OnAwake::Survive:
                engine::DontDestroyOnLoad(gameObject());
                break;
            case OnAwake::Unparent:
                // Takes the object out of its parent's children in the middle of the wake. With
                // children mover, a, b, a walk by index that had just woken mover at 0 would go on
                // to 1, which is now b, and a would be missed.
                transform().SetParent(nullptr);
                break;
            case OnAwake::DestroySelf:
                engine::Destroy(gameObject());
                break;
            case OnAwake::DestroyComponent:
                engine::Destroy(*this);
                break;
            case OnAwake::DestroySelfWithNoDelay:
                // An explicit delay of zero is expected to act like the call without one, unlike
                // the 1.0 in the last test, where the object still gets its Start.
                engine::Destroy(gameObject(), 0.0);
                break;
        }
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // operator[] creates a missing entry at 0, so a callback that never came reads as 0 in the
    // tests.
    void Note(const char* what) { ++seen[gameObject().name][what]; }
};

engine::GameObject& Make(const std::string& name, OnAwake onAwake = OnAwake::Nothing,
                         engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine::GameObject::Create(name, parent);
    // The action is set after AddComponent returns, so it works only if Awake has not run by then.
    // Each call to Make sits inside a scene-building callback, and the tests rely on objects
    // waking after that callback is done.
    o.AddComponent<Counter>().onAwake = onAwake;
    return o;
}

// The caller must have run exactly one frame with the object awake, since a second one would raise
// Update to 2.
void ExpectWokeAndRanOnce(const std::string& name) {
    SCOPED_TRACE(name);
    for (const char* callback : {"Awake", "OnEnable", "Start", "Update"})
        EXPECT_EQ(seen[name][callback], 1) << callback;
}

class WakeTest : public ::testing::Test {
protected:
    // The map is global and outlives the fixture, so counts left by an earlier test in the same
    // process would otherwise add to this one's.
    void SetUp() override { seen.clear(); }
    testing_support::TestWorld world;
};

// Whatever a neighbour does to its own place while it wakes, the others wake exactly once.
struct NeighbourCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits or underscores.
    const char* name;
    OnAwake firstDoes;
    bool asChildren;  // the objects are children of one root rather than roots themselves
};
// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const NeighbourCase& c, std::ostream* os) {
    *os << c.name;
}

class NeighbourTest : public WakeTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourTest, EveryOtherObjectWakesExactlyOnceOnSceneLoad) {
    const NeighbourCase c = GetParam();
    world.LoadScene(0, [&](engine::Scene&) {
        engine::GameObject* parent = c.asChildren ? &Make("root") : nullptr;
        // Made before a and b so that they follow it among the roots or children, where a walk
        // upset by its action would miss or repeat them.
        Make("mover", c.firstDoes, parent);
        Make("a", OnAwake::Nothing, parent);
        Make("b", OnAwake::Nothing, parent);
    });
    world.Frame();
    for (const char* name : {"mover", "a", "b"}) ExpectWokeAndRanOnce(name);
    if (c.asChildren) ExpectWokeAndRanOnce("root");
}

INSTANTIATE_TEST_SUITE_P(Moves, NeighbourTest,
                         ::testing::Values(NeighbourCase{"RootSurvivesLoads", OnAwake::Survive, false},
                                           NeighbourCase{"ChildUnparents", OnAwake::Unparent, true},
                                           NeighbourCase{"RootStaysPut", OnAwake::Nothing, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on SetActive(true): the siblings sit `depth` levels below the object switched on.
struct ActivationCase {
    const char* name;
    OnAwake firstDoes;
    int depth;
};
void PrintTo(const ActivationCase& c, std::ostream* os) {
    *os << c.name;
}

class ActivationNeighbourTest : public WakeTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationNeighbourTest, EveryOtherObjectWakesExactlyOnce) {
    const ActivationCase c = GetParam();
    engine::GameObject* holder = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        holder = &Make("holder");
        // Switched off before the scene finishes building, so neither the holder nor what is put
        // below it wakes on load.
        holder->SetActive(false);
        engine::GameObject* parent = holder;
        // Depth 1 skips the loop and puts the three siblings directly under holder; depth 2 makes
        // level1 and puts them under that.
        for (int level = 1; level < c.depth; ++level)
            parent = &Make("level" + std::to_string(level), OnAwake::Nothing, parent);
        Make("mover", c.firstDoes, parent);
        Make("a", OnAwake::Nothing, parent);
        Make("b", OnAwake::Nothing, parent);
    });
    // Nothing may run in this frame: an object that updated both here and in the frame after
    // SetActive would show an Update count of 2.
    world.Frame();
    holder->SetActive(true);
    world.Frame();
    for (const char* name : {"holder", "mover", "a", "b"}) ExpectWokeAndRanOnce(name);
}

INSTANTIATE_TEST_SUITE_P(Moves, ActivationNeighbourTest,
                         ::testing::Values(ActivationCase{"ChildOfTheActivatedUnparents", OnAwake::Unparent,
                                                          1},
                                           ActivationCase{"GrandchildUnparents", OnAwake::Unparent, 2},
                                           ActivationCase{"ChildStaysPut", OnAwake::Nothing, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An object destroyed before its first Start never starts and never updates, however it woke.
struct DestroyedEarlyCase {
    const char* name;
    OnAwake how;
};
void PrintTo(const DestroyedEarlyCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyedBeforeStartTest : public WakeTest, public ::testing::WithParamInterface<DestroyedEarlyCase> {};

TEST_P(DestroyedBeforeStartTest, OnASceneLoadInsideAFrame) {
    world.engine().scenes().Register(1, "City", [&](engine::Scene&) {
        Make("duplicate", GetParam().how);
        Make("other");
    });
    world.engine().scenes().LoadScene(1);
    world.Frames(3);  // loaded at the end of the first
    EXPECT_EQ(seen["duplicate"]["Awake"], 1);
    EXPECT_EQ(seen["duplicate"]["Start"], 0);
    EXPECT_EQ(seen["duplicate"]["Update"], 0);
    EXPECT_EQ(seen["duplicate"]["OnDestroy"], 1);
    // Of the three frames the first only brings the scene in, so an untouched object updates 3 - 1
    // = 2 times. This also proves the zeros above come from the destruction and not from a scene
    // that never ran.
    EXPECT_EQ(seen["other"]["Update"], 2);
}

TEST_P(DestroyedBeforeStartTest, WhenInstantiatedBetweenFrames) {
    world.LoadScene(0, [](engine::Scene&) {});
    // The prototype and its copy count under the same name, so an Awake count of 1 also requires
    // that the prototype itself never wakes. The test relies on the copy carrying over both the
    // name and onAwake.
    engine::GameObject& prototype = world.engine().templates().Create("duplicate");
    prototype.AddComponent<Counter>().onAwake = GetParam().how;
    engine::Instantiate(prototype);
    world.Frames(2);
    EXPECT_EQ(seen["duplicate"]["Awake"], 1);
    EXPECT_EQ(seen["duplicate"]["Start"], 0);
    EXPECT_EQ(seen["duplicate"]["Update"], 0);
    EXPECT_EQ(seen["duplicate"]["OnDestroy"], 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedBeforeStartTest,
                         ::testing::Values(DestroyedEarlyCase{"Object", OnAwake::DestroySelf},
                                           DestroyedEarlyCase{"Component", OnAwake::DestroyComponent},
                                           DestroyedEarlyCase{"ObjectWithNoDelay",
                                                              OnAwake::DestroySelfWithNoDelay}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WakeTest, DestroyedOnSceneLoadIsGoneBeforeTheNextFrame) {
    // Read after the object is gone, when a raw pointer would dangle; the Ref is expected to turn
    // false instead.
    engine::Ref<engine::GameObject> duplicate;
    world.engine().scenes().Register(
        1, "City", [&](engine::Scene&) { duplicate = &Make("duplicate", OnAwake::DestroySelf); });
    world.engine().scenes().LoadScene(1);
    // The scene arrives at the end of this one frame, so the destruction asked for in Awake has to
    // be completed within it too.
    world.Frame();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(engine::GameObject::Find("duplicate"), nullptr);
}

// Going to sleep walks the children the same way: one leaving its parent in OnDisable does not
// keep its next sibling awake.
class LeavesOnDisable : public engine::Behaviour {
public:
    void OnDisable() override { transform().SetParent(nullptr); }
};

TEST_F(WakeTest, EveryChildIsDisabledOnceWhenASiblingLeavesInOnDisable) {
    engine::GameObject* holder = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        holder = &Make("holder");
        // The leaver carries a Counter as well, so its own OnDisable is still tallied although it
        // changes parent during that callback.
        Make("leaver", OnAwake::Nothing, holder).AddComponent<LeavesOnDisable>();
        Make("a", OnAwake::Nothing, holder);
        Make("b", OnAwake::Nothing, holder);
    });
    world.Frame();
    holder->SetActive(false);
    for (const char* name : {"holder", "leaver", "a", "b"}) EXPECT_EQ(seen[name]["OnDisable"], 1) << name;
    // Only the leaver has gone: 3 - 1 leaves a and b.
    EXPECT_EQ(holder->children().size(), 2u);
}

TEST_F(WakeTest, DelayedDestroyFromAwakeStillStarts) {
    class DiesLater : public engine::Behaviour {
    public:
        void Awake() override { engine::Destroy(gameObject(), 1.0); }
        void Start() override { started = true; }
        bool started = false;
    };
    DiesLater* d = nullptr;
    world.LoadScene(0,
                    [&](engine::Scene&) { d = &engine::GameObject::Create("d").AddComponent<DiesLater>(); });
    // This frame has to be shorter than the delay of 1.0, or d would point to a destroyed
    // component when it is read below.
    world.Frame();
    EXPECT_TRUE(d->started);
}

}  // namespace
