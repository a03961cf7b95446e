/*
 * Checks which settings written during teardown survive into the next run. A component writes a
 * key from OnDisable or OnDestroy, the engine is ended with or without a quit, and a second engine
 * opened on the same save folder looks for the value. The first engine must be gone before the
 * second starts, so each run is kept in its own function or block. A last test has the quit come
 * from a component's own Update.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempDir.h"

namespace {

// Writes its key when it goes away, as a component saving its progress in OnDisable does.
class WritesOnTheWayOut : public engine::Behaviour {
public:
    enum class When { OnDisable, OnDestroy };
    When when = When::OnDisable;

    void OnDisable() override {
        if (when == When::OnDisable) Write();
    }
    void OnDestroy() override {
        if (when == When::OnDestroy) Write();
    }

private:
    // The object's name is part of the key, so the writer called "writer" saves under
    // "TotalTraveled_writer", the key SavedInANextRun reads.
    void Write() { engine::Platform::Current().settings.SetInt("TotalTraveled_" + gameObject().name, 7); }
};

struct TeardownCase {
    const char* name;
    WritesOnTheWayOut::When when;
    bool survivesLoads;  // the writer sits in the surviving scene rather than the loaded one
};
// GoogleTest finds this overload by name and uses it to print the parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TeardownCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveAtQuitTest : public ::testing::TestWithParam<TeardownCase> {
protected:
    engine::PlatformOptions Options() const {
        engine::PlatformOptions options;
        options.saveFolder = dir.path();
        return options;
    }

    // Runs a game whose one scene holds a writer; `quit` says whether it ends through a quit.
    void RunAndEnd(bool quit) {
        const TeardownCase c = GetParam();
        engine::Engine game(Options());
        game.scenes().Register(0, "City", [&](engine::Scene&) {
            engine::GameObject& o = engine::GameObject::Create("writer");
            o.AddComponent<WritesOnTheWayOut>().when = c.when;
            // Moves the writer out of the loaded scene, so its teardown is not covered by
            // unloading that scene.
            if (c.survivesLoads) engine::DontDestroyOnLoad(o);
        });
        game.scenes().LoadScene(0);
        game.RunFrames(3);
        // `game` is destroyed on return, right after this. With no quit requested, what the writer
        // sets on the way out must not reach the file.
        if (quit) game.platform().application.Quit();
    }

    // Reads through a new engine, so only what reached the save folder counts. The default of 0
    // makes a missing key differ from the 7 that is written.
    bool SavedInANextRun() const {
        engine::Engine next(Options());
        return next.platform().settings.GetInt("TotalTraveled_writer", 0) == 7;
    }

    // Shared by both engines of a test through Options(), and removed from use only after both are
    // gone.
    testing_support::TempDir dir;
};

TEST_P(SaveAtQuitTest, WritesMadeWhileTheScenesAreTornDownAtQuitReachTheFile) {
    RunAndEnd(true);
    EXPECT_TRUE(SavedInANextRun());
}

TEST_P(SaveAtQuitTest, AnEngineDroppedWithoutQuittingSavesNothing) {
    RunAndEnd(false);
    EXPECT_FALSE(SavedInANextRun()) << "like a process that was killed";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SaveAtQuitTest,
    ::testing::Values(TeardownCase{"OnDisableInTheScene", WritesOnTheWayOut::When::OnDisable, false},
                      TeardownCase{"OnDestroyInTheScene", WritesOnTheWayOut::When::OnDestroy, false},
                      TeardownCase{"OnDisableOfASurvivor", WritesOnTheWayOut::When::OnDisable, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A quit asked for by the game during a frame: the runner finishes the frame, then ends.
class QuitsInUpdate : public engine::Behaviour {
public:
    void Update() override { engine::Platform::Current().application.Quit(); }
    void OnDisable() override { engine::Platform::Current().settings.SetString("PlayerName", "Ayla"); }
};

TEST(SaveAtQuitFromGameTest, AQuitFromAComponentKeepsWhatItsTeardownWrites) {
    testing_support::TempDir dir;
    engine::PlatformOptions options;
    options.saveFolder = dir.path();
    {
        // The block ends this engine, and so runs the menu's OnDisable, before the next one reads
        // the folder.
        engine::Engine game(options);
        game.scenes().Register(0, "Menu", [](engine::Scene&) {
            engine::GameObject::Create("menu").AddComponent<QuitsInUpdate>();
        });
        game.scenes().LoadScene(0);
        while (!game.platform().application.quitRequested()) game.Frame(engine::Engine::kDefaultFrameDelta);
    }
    engine::Engine next(options);
    EXPECT_EQ(next.platform().settings.GetString("PlayerName"), "Ayla");
}

}  // namespace
