/*
 * Runs small scenes frame by frame in a test world and checks when behaviours get their callbacks.
 * A build function creates the objects, world.Frame() advances the engine, and the tests then
 * compare a shared journal, or values kept by the behaviours, with what should have happened.
 * Journals are mostly compared whole, so an extra, missing or misplaced callback fails. The order
 * that emerges is Awake and OnEnable when a scene is loaded, Start in the next frame, and
 * destruction and requested scene loads at the end of a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

// Shared by all Recorders, so it shows the order of callbacks across objects as well as within
// one. It outlives each test's world and has to be cleared between tests.
std::vector<std::string> journal;

// Writes every callback it gets as "<object>.<Callback>".
class Recorder : public engine::Behaviour {
public:
    // The Instantiate test relies on this field reaching the copy: it is set on the prototype
    // only, and the copy must then write its updates.
    static void Reflect(engine::Reflector<Recorder>& r) { r.Field("noteUpdates", &Recorder::noteUpdates); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (noteUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (noteUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Off by default, so that tests running several frames see only the one-time callbacks in the
    // journal.
    bool noteUpdates = false;

private:
    // Reads the object's name at the time of the callback, so a copy or a survivor is recorded
    // under the name it has then.
    void Note(const char* what) { journal.push_back(gameObject().name + "." + what); }
};

// Looks up a sibling from Awake; finds it only because the whole scene is built before waking.
class FindsOtherInAwake : public engine::Behaviour {
public:
    void Awake() override { foundInAwake = engine::GameObject::Find("b") != nullptr; }
    bool foundInAwake = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The fixture and its world are new for each test, but the journal is not; this drops whatever
    // an earlier test or the teardown of its world wrote.
    void SetUp() override { journal.clear(); }
    testing_support::TestWorld world;
};

TEST_F(LifecycleTest, SceneWakesEverythingBeforeAnyStart) {
    world.LoadScene(0, [](engine::Scene&) {
        engine::GameObject::Create("a").AddComponent<Recorder>();
        engine::GameObject::Create("b").AddComponent<Recorder>();
    });
    // world.LoadScene has finished loading when it returns, so waking is visible without a frame.
    // Each object gets Awake and OnEnable together before the next object wakes, and no Start has
    // run yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    world.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                 "b.Start"}));
}

TEST_F(LifecycleTest, AwakeSeesObjectsBuiltLaterInTheScene) {
    FindsOtherInAwake* finder = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        finder = &engine::GameObject::Create("a").AddComponent<FindsOtherInAwake>();
        // Created after the finder was added to "a". If AddComponent woke the finder at once
        // during the build, Find("b") would return null and the test would fail.
        engine::GameObject::Create("b");
    });
    EXPECT_TRUE(finder->foundInAwake);
}

TEST_F(LifecycleTest, ReloadDestroysOldSceneThenWakesNewOne) {
    world.engine().scenes().Register(
        1, "One", [](engine::Scene&) { engine::GameObject::Create("one").AddComponent<Recorder>(); });
    world.engine().scenes().Register(
        2, "Two", [](engine::Scene&) { engine::GameObject::Create("two").AddComponent<Recorder>(); });
    world.engine().scenes().LoadScene(1);
    world.Frame();  // the load happens at the end of this frame
    world.Frame();
    // The two frames above loaded scene 1 and ran its Start; clearing here leaves only what the
    // change to scene 2 causes.
    journal.clear();

    world.engine().scenes().LoadScene(2);
    EXPECT_TRUE(journal.empty()) << "a load waits for the end of the frame";
    world.Frame();
    // The old scene is fully taken down before the new one wakes. There is no "two.Start" yet,
    // because the load comes at the end of the frame and Start waits for the next one.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 2);
    world.Frame();
    EXPECT_EQ(journal.back(), "two.Start");
}

TEST_F(LifecycleTest, InstantiateWakesAtOnceAndStartsBeforeFirstUpdate) {
    world.LoadScene(0, [](engine::Scene&) {});
    engine::GameObject& prototype = world.engine().templates().Create("proto");
    prototype.AddComponent<Recorder>().noteUpdates = true;
    EXPECT_TRUE(journal.empty()) << "templates never wake";

    // The copy wakes inside this call: the journal is checked before any frame runs. Start, Update
    // and LateUpdate then follow in that order within a single frame.
    engine::GameObject& copy = engine::Instantiate(prototype);
    EXPECT_EQ(copy.name, "proto");
    EXPECT_EQ(journal, (std::vector<std::string>{"proto.Awake", "proto.OnEnable"}));
    world.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"proto.Awake", "proto.OnEnable", "proto.Start",
                                                 "proto.Update", "proto.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    engine::GameObject* parent = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        parent = &engine::GameObject::Create("p");
        parent->AddComponent<Recorder>();
        engine::GameObject::Create("c", parent).AddComponent<Recorder>();
    });
    world.Frame();
    journal.clear();

    parent->SetActive(false);
    // The parent comes before the child, both here and when it is enabled again.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(parent->children()[0]->activeInHierarchy());
    // The child's own flag is untouched; it is inactive only through its parent. That is why
    // activating the parent alone brings the child back.
    EXPECT_TRUE(parent->children()[0]->activeSelf());
    journal.clear();

    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivated) {
    engine::GameObject* hidden = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        hidden = &engine::GameObject::Create("h");
        hidden->AddComponent<Recorder>();
        // Set while the scene is still being built, so the object is already inactive when the
        // others would wake, and even Awake is held back.
        hidden->SetActive(false);
    });
    world.Frames(2);
    EXPECT_TRUE(journal.empty());
    hidden->SetActive(true);
    world.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesAndStartsWhenEnabled) {
    Recorder* r = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        r = &engine::GameObject::Create("r").AddComponent<Recorder>();
        r->noteUpdates = true;
        // Unlike an inactive object, a disabled behaviour on an active object still gets Awake;
        // only OnEnable, Start and the updates wait until it is enabled.
        r->SetEnabled(false);
    });
    world.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    world.Frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndRefsReadAbsent) {
    engine::GameObject* doomed = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        doomed = &engine::GameObject::Create("d");
        doomed->AddComponent<Recorder>();
        engine::GameObject::Create("child", doomed);
    });
    world.Frame();
    // The references are taken before the destroy and cover the object, its component and its
    // child, since destroying the parent must make all three read as absent. The raw pointer must
    // not be used once the frame has ended.
    engine::Ref<engine::GameObject> ref = doomed;
    engine::Ref<Recorder> componentRef = doomed->GetComponent<Recorder>();
    engine::Ref<engine::GameObject> childRef = doomed->children()[0].get();
    journal.clear();

    engine::Destroy(*doomed);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_TRUE(journal.empty());
    world.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(childRef);
    // Only "d" appears because the child carries no Recorder.
    EXPECT_EQ(journal, (std::vector<std::string>{"d.OnDisable", "d.OnDestroy"}));
    EXPECT_EQ(engine::GameObject::Find("d"), nullptr);
}

TEST_F(LifecycleTest, DontDestroyOnLoadSurvivesReloads) {
    world.engine().scenes().Register(1, "City", [](engine::Scene&) {
        // The build runs again on every load. Without this check the second load would create
        // another keeper beside the surviving one.
        if (!engine::GameObject::Find("keeper")) {
            auto& keeper = engine::GameObject::Create("keeper");
            keeper.AddComponent<Recorder>();
            engine::DontDestroyOnLoad(keeper);
        }
        engine::GameObject::Create("local");
    });
    world.engine().scenes().LoadScene(1);
    world.Frame();
    engine::Ref<engine::GameObject> keeper = engine::GameObject::Find("keeper");
    engine::Ref<engine::GameObject> local = engine::GameObject::Find("local");
    ASSERT_TRUE(keeper);
    // Lets the keeper's Start run before the journal is cleared; otherwise it would be written
    // during the reload frame and look like a callback caused by the reload.
    world.Frame();  // starts
    journal.clear();

    world.engine().scenes().LoadScene(1);
    world.Frame();
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_NE(engine::GameObject::Find("local"), nullptr) << "the reloaded scene has its own";
    EXPECT_TRUE(journal.empty()) << "the survivor gets no callbacks from the reload";
}

TEST_F(LifecycleTest, HeldBackAsyncLoadWaitsAtNinetyPercent) {
    world.engine().scenes().Register(1, "Menu", [](engine::Scene&) { engine::GameObject::Create("menu"); });
    auto op = world.engine().scenes().LoadSceneAsync(1);
    // Set before the first frame, so the load cannot complete. Progress then stops at 0.9 however
    // many frames pass, and one frame is enough to finish once this is allowed again.
    op->allowSceneActivation = false;
    world.Frames(30);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine::GameObject::Find("menu"), nullptr);

    op->allowSceneActivation = true;
    world.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(engine::GameObject::Find("menu"), nullptr);
}

TEST_F(LifecycleTest, BrokenSceneKeepsTheCurrentOne) {
    world.LoadScene(0, [](engine::Scene&) { engine::GameObject::Create("kept"); });
    world.engine().scenes().Register(1, "Broken", [](engine::Scene&) {
        // Created before the throw, so the test shows that a partly built scene is discarded and
        // not merged into the current one.
        engine::GameObject::Create("half");
        throw engine::ContentError("broken.json: object \"car\": field \"mass\": expected a number");
    });
    // Must exist before the load runs, so that the error logged in that frame is captured. The
    // exception does not leave world.Frame(); it becomes one log entry that keeps the message
    // text.
    engine::LogCapture log;
    world.engine().scenes().LoadScene(1);
    world.Frame();
    EXPECT_NE(engine::GameObject::Find("kept"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("half"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("field \"mass\""), std::string::npos);
}

}  // namespace

namespace {

class PauseListener : public engine::Behaviour {
public:
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    // Keeps each call's value in order, so a repeated or missing notification shows as well as a
    // wrong one.
    std::vector<bool> seen;
};

TEST(ApplicationPauseTest, ReachesActiveEnabledBehavioursOnly) {
    testing_support::TestWorld world;
    PauseListener* awake = nullptr;
    PauseListener* disabled = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        awake = &engine::GameObject::Create("a").AddComponent<PauseListener>();
        disabled = &engine::GameObject::Create("b").AddComponent<PauseListener>();
        disabled->SetEnabled(false);
    });
    // No frame runs between these calls and the checks, so the callback has to arrive during
    // SetPaused itself.
    world.platform().application.SetPaused(true);
    world.platform().application.SetPaused(false);
    EXPECT_EQ(awake->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(disabled->seen.empty());
}

}  // namespace

namespace {

class Toggler : public engine::Behaviour {
public:
    void Update() override {
        ++updates;
        if (victim) victim->SetEnabled(false);
        if (revived) revived->SetEnabled(true);
        // Each request is applied once. If victim stayed set, the first toggler would disable the
        // second again in every later frame and undo its revival.
        victim = nullptr;
        revived = nullptr;
    }
    engine::Behaviour* victim = nullptr;
    engine::Behaviour* revived = nullptr;
    int updates = 0;
};

// Objects update in creation order, which makes "before" and "after its turn" predictable. The
// counts for first, second and third go 1, 1, 1, then 2, 1, 2 when second is disabled, 3, 1, 3 in
// the frame that enables it again, and 4, 2, 4 in the next.
TEST(UpdatePassTest, ChangesDuringAPassApplyAtOnceForRemovalsAndNextFrameForAdditions) {
    testing_support::TestWorld world;
    Toggler* first = nullptr;
    Toggler* second = nullptr;
    Toggler* third = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        first = &engine::GameObject::Create("1").AddComponent<Toggler>();
        second = &engine::GameObject::Create("2").AddComponent<Toggler>();
        third = &engine::GameObject::Create("3").AddComponent<Toggler>();
    });
    world.Frame();
    EXPECT_EQ(second->updates, 1);

    first->victim = second;  // disabled before its turn in the same pass
    world.Frame();
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(third->updates, 2);

    third->revived = second;  // enabled after its place in the pass: updated from the next frame
    world.Frame();
    EXPECT_EQ(second->updates, 1);
    world.Frame();
    EXPECT_EQ(second->updates, 2);
    // Three behaviours, three entries: disabling and enabling again left neither a gap nor a
    // duplicate in the update list.
    EXPECT_EQ(world.engine().lifecycle().listed(engine::Lifecycle::kUpdate), 3u);
}

}  // namespace

namespace {

// The single-instance pattern of the game's managers: the first to wake wins, and a destroyed
// one reads as absent, so the manager of a reloaded scene (or of a later engine) takes over.
class Manager : public engine::Behaviour {
public:
    // Static, so it outlives every world; nothing here resets it, and it depends on the reference
    // reading as absent once its manager is destroyed.
    static inline engine::Ref<Manager> Instance;
    void Awake() override {
        // True both when nothing was ever stored and when the stored manager has been destroyed.
        if (!Instance) Instance = this;
    }
};

TEST(SingleInstanceTest, FirstWinsAndAReloadedSceneTakesOver) {
    auto build = [](engine::Scene&) {
        engine::GameObject::Create("first").AddComponent<Manager>();
        engine::GameObject::Create("second").AddComponent<Manager>();
    };
    {
        testing_support::TestWorld world;
        world.engine().scenes().Register(2, "City", build);
        world.engine().scenes().LoadScene(2);
        world.Frame();
        ASSERT_TRUE(Manager::Instance);
        EXPECT_EQ(Manager::Instance->name(), "first");
        Manager* old = Manager::Instance.get();

        // Reloads the same scene over itself. The old managers must be gone before the new ones
        // wake, or the new "first" would find the instance taken and leave it alone.
        world.engine().scenes().LoadScene(2);
        world.Frame();
        ASSERT_TRUE(Manager::Instance);
        EXPECT_NE(Manager::Instance.get(), old);
        EXPECT_EQ(Manager::Instance->name(), "first");
    }
    // The inner block has ended, so its world is destroyed while the static reference lives on.
    EXPECT_FALSE(Manager::Instance) << "gone with its engine";
    testing_support::TestWorld next;
    next.LoadScene(2, build);
    EXPECT_TRUE(Manager::Instance);
}

}  // namespace

namespace {

class SeesItsPlatform : public engine::Behaviour {
public:
    // Keeps the address of the platform that is current during the update, so the test can compare
    // it after the frame.
    void Update() override { seen = &engine::Platform::Current(); }
    engine::Platform* seen = nullptr;
};

TEST(SeveralEnginesTest, AFrameRunsWithItsOwnEngineAndPlatformCurrent) {
    testing_support::TestWorld first;
    SeesItsPlatform* probe = nullptr;
    first.LoadScene(
        0, [&](engine::Scene&) { probe = &engine::GameObject::Create("p").AddComponent<SeesItsPlatform>(); });
    testing_support::TestWorld second;  // made later, so current outside frames
    // Running frames of the first world has to make its platform current for the update and then
    // put the second one back, which the last check confirms.
    first.Frames(2);
    EXPECT_EQ(probe->seen, &first.platform());
    EXPECT_EQ(&engine::Platform::Current(), &second.platform());
}

}  // namespace
