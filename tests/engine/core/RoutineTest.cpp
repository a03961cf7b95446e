/*
 * Drives coroutines, delayed calls and the clock through a TestWorld, one simulated frame at a
 * time, and checks on which frame each thing happens. Host supplies small routines that append to
 * `events`, often with the frame number, and the tests start them and compare the list. SetUp has
 * already run frame 1, so a wait of n frames ends on frame n + 1. The tests at the end use their
 * own world to check fixed steps and the cap on long frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

class Host : public engine::Behaviour {
public:
    std::vector<std::string> events;
    int ticks = 0;

    engine::Routine AfterScaled(double seconds) {
        co_await engine::WaitForSeconds(seconds);
        events.push_back("scaled@" + std::to_string(engine::Time::frameCount()));
    }
    engine::Routine AfterReal(double seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        events.push_back("real@" + std::to_string(engine::Time::frameCount()));
    }
    // Counts its own steps. It never finishes, so a test can tell a stopped routine from a running
    // one by whether `ticks` still grows.
    engine::Routine Ticker() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    engine::Routine Child() {
        events.push_back("child begins");
        co_await engine::WaitForSeconds(0.5);
        events.push_back("child ends");
    }
    // Awaiting Child() runs it as part of this routine: the parent goes on only when the child has
    // returned.
    engine::Routine Parent() {
        events.push_back("parent begins");
        co_await Child();
        events.push_back("parent ends");
    }
    engine::Routine AtEndOfFrame() {
        co_await engine::EndOfFrame();
        events.push_back(lateUpdated ? "end after late update" : "end before late update");
    }
    // Takes a pointer because the condition is read again on later frames. The flag must outlive
    // the wait.
    engine::Routine Until(const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        events.push_back("until@" + std::to_string(engine::Time::frameCount()));
    }
    engine::Routine StopsItself() {
        events.push_back("before");
        // This wait is needed before the stop: the first step runs inside StartCoroutine, before
        // its result has been assigned to `self`.
        co_await engine::NextFrame();
        StopCoroutine(self);
        events.push_back("stopping");  // the rest of this step still runs
        co_await engine::NextFrame();
        events.push_back("after");
    }
    engine::Routine Throws() {
        co_await engine::NextFrame();
        throw std::runtime_error("boom");
    }
    void Tick() { events.push_back("invoked@" + std::to_string(engine::Time::frameCount())); }
    void LateUpdate() override { lateUpdated = true; }

    // Set by the test from the result of StartCoroutine, so that StopsItself can name its own
    // routine.
    engine::RoutineHandle self;
    bool lateUpdated = false;
};

// Gives each test a fresh world with one active Host that has been through its first frame. The
// scene owns the host, so the pointer is good only until the object is destroyed.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadScene(
            0, [this](engine::Scene&) { host = &engine::GameObject::Create("host").AddComponent<Host>(); });
        world.Frame();  // frame 1: Start
    }
    TestWorld world;
    Host* host = nullptr;
};

// A wait ends on the first frame at or after its deadline; frame n ends at n/60 s.
struct TimedCase {
    const char* name;
    float timeScale;
    double seconds;
    bool realtime;
    int expectedFrame;  // 0: never within the run
};

class TimedWaitTest : public RoutineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaitTest, EndsOnTheExpectedFrame) {
    const TimedCase& c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    (void)host->StartCoroutine(c.realtime ? host->AfterReal(c.seconds) : host->AfterScaled(c.seconds));
    // Long enough for the slowest case, which ends on frame 1201.
    world.Frames(1300);
    if (c.expectedFrame == 0) {
        EXPECT_TRUE(host->events.empty());
    } else {
        ASSERT_EQ(host->events.size(), 1u);
        EXPECT_EQ(host->events[0],
                  std::string(c.realtime ? "real@" : "scaled@") + std::to_string(c.expectedFrame));
    }
}

// Routines start after frame 1, at 1/60 s, so a one-second wait is due at 61/60 s, on frame 61. At
// scale 0.1, two game seconds take 20 real seconds or 1200 frames, hence 1201. A zero wait still
// gives up the current step and resumes on frame 2. At scale 0 a game-time wait never comes due,
// while a realtime one is unaffected.
INSTANTIATE_TEST_SUITE_P(Waits, TimedWaitTest,
                         ::testing::Values(TimedCase{"scaled_one_second", 1, 1.0, false, 61},
                                           TimedCase{"scaled_zero_waits_a_frame", 1, 0.0, false, 2},
                                           TimedCase{"scaled_at_scale_tenth", 0.1f, 2.0, false, 1201},
                                           TimedCase{"scaled_paused_never", 0, 0.5, false, 0},
                                           TimedCase{"real_while_paused", 0, 1.0, true, 61},
                                           TimedCase{"real_at_scale_tenth", 0.1f, 0.5, true, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    (void)host->StartCoroutine(host->Ticker());
    EXPECT_EQ(host->ticks, 1) << "runs at once up to its first wait";
    world.Frames(5);
    // One step at the start and one for each of the five frames.
    EXPECT_EQ(host->ticks, 6);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParent) {
    (void)host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->events, (std::vector<std::string>{"parent begins", "child begins"}));
    world.RunFor(0.6);
    EXPECT_EQ(host->events,
              (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent ends"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    // The frame run by SetUp has already set this. Without the reset the routine would report "end
    // after late update" even if it resumed too early.
    host->lateUpdated = false;
    (void)host->StartCoroutine(host->AtEndOfFrame());
    EXPECT_TRUE(host->events.empty());
    world.Frame();
    EXPECT_EQ(host->events, (std::vector<std::string>{"end after late update"}));
}

TEST_F(RoutineTest, WaitUntilChecksAfterEachUpdate) {
    bool flag = false;
    (void)host->StartCoroutine(host->Until(&flag));
    // Frames 2 to 4 pass with the flag down, so the first check that can succeed is on frame 5.
    world.Frames(3);
    EXPECT_TRUE(host->events.empty());
    flag = true;
    world.Frame();
    EXPECT_EQ(host->events, (std::vector<std::string>{"until@5"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    auto ticker = host->StartCoroutine(host->Ticker());
    host->SetEnabled(false);
    world.Frames(2);
    // One step at the start plus one in each of the two frames.
    EXPECT_EQ(host->ticks, 3) << "a disabled behaviour's routine goes on";
    EXPECT_TRUE(ticker.running());

    host->gameObject().SetActive(false);
    EXPECT_FALSE(ticker.running());
    world.Frames(2);
    host->gameObject().SetActive(true);
    world.Frames(2);
    EXPECT_EQ(host->ticks, 3) << "reactivation does not restart it";
}

TEST_F(RoutineTest, StopCoroutineByHandleAndFromInside) {
    auto ticker = host->StartCoroutine(host->Ticker());
    host->StopCoroutine(ticker);
    world.Frames(3);
    EXPECT_EQ(host->ticks, 1);
    EXPECT_FALSE(ticker.running());

    // The first step logs "before". On the next frame the routine stops itself but runs on to its
    // next wait, which is never resumed, so "after" is missing.
    host->self = host->StartCoroutine(host->StopsItself());
    world.Frames(3);
    EXPECT_EQ(host->events, (std::vector<std::string>{"before", "stopping"}));
    EXPECT_FALSE(host->self.running());
}

TEST_F(RoutineTest, AnEscapingErrorEndsOnlyThatRoutine) {
    engine::LogCapture log;
    // The failing routine starts first and throws on the next frame. The ticker beside it must
    // come through, and the error must end up in the log instead of leaving world.Frames().
    auto failing = host->StartCoroutine(host->Throws());
    auto ticker = host->StartCoroutine(host->Ticker());
    world.Frames(2);
    EXPECT_FALSE(failing.running());
    EXPECT_TRUE(ticker.running());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Routine of Host failed: boom");
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    engine::LogCapture log;
    host->gameObject().SetActive(false);
    auto h = host->StartCoroutine(host->Ticker());
    EXPECT_FALSE(h.running());
    // Not even the part before the first wait has run.
    EXPECT_EQ(host->ticks, 0);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayOnGameTime) {
    host->Invoke(&Host::Tick, "Tick", 1.0);
    EXPECT_TRUE(host->IsInvoking("Tick"));
    // Runs well past frame 61, so a second call would show up in the list.
    world.Frames(100);
    EXPECT_EQ(host->events, (std::vector<std::string>{"invoked@61"}));
    EXPECT_FALSE(host->IsInvoking("Tick"));
}

TEST_F(RoutineTest, InvokeRepeatingUntilCancelled) {
    host->InvokeRepeating(&Host::Tick, "Tick", 0.5, 0.5);
    // 1.6 s reaches about frame 97: calls fall due on frames 31, 61 and 91, and the next, on 121,
    // is cancelled before its time.
    world.RunFor(1.6);
    EXPECT_EQ(host->events, (std::vector<std::string>{"invoked@31", "invoked@61", "invoked@91"}));
    host->CancelInvoke("Tick");
    world.RunFor(2);
    EXPECT_EQ(host->events.size(), 3u);
}

TEST_F(RoutineTest, InvokeStandsStillWhilePausedAndSurvivesDeactivation) {
    host->Invoke(&Host::Tick, "Tick", 0.5);
    engine::Time::SetTimeScale(0);
    world.RunFor(2);
    EXPECT_TRUE(host->events.empty());
    engine::Time::SetTimeScale(1);
    // Unlike a routine, a pending call is kept when its object is deactivated, and it still fires
    // once game time moves again.
    host->gameObject().SetActive(false);
    world.RunFor(0.6);
    EXPECT_EQ(host->events.size(), 1u);
}

TEST_F(RoutineTest, DestroyEndsRoutinesAndCalls) {
    auto ticker = host->StartCoroutine(host->Ticker());
    host->Invoke(&Host::Tick, "Tick", 0.1);
    engine::Destroy(host->gameObject());
    // One frame is far short of the 0.1 s delay, so an empty scheduler means that the call was
    // dropped, not that it had already run.
    world.Frame();
    EXPECT_FALSE(ticker.running());
    EXPECT_EQ(world.engine().scheduler().activeTasks(), 0u);
}

TEST_F(RoutineTest, RoutineOfAnotherComponentBelongsToTheStarter) {
    auto& other = engine::GameObject::Create("other").AddComponent<Host>();
    auto h = host->StartCoroutine(other.Ticker());
    engine::Destroy(other.gameObject());
    world.Frame();
    EXPECT_TRUE(h.running()) << "owned by the starter, not by the component whose code it runs";
}

TEST(TimeTest, FixedStepsFollowTheStepLengthAndScale) {
    class Counter : public engine::Behaviour {
    public:
        void FixedUpdate() override {
            ++steps;
            // Inside FixedUpdate, deltaTime() reads as the fixed step, not the length of the
            // frame.
            seenDelta = engine::Time::deltaTime();
        }
        int steps = 0;
        float seenDelta = 0;
    };
    TestWorld world;
    Counter* c = nullptr;
    world.LoadScene(0, [&](engine::Scene&) { c = &engine::GameObject::Create("c").AddComponent<Counter>(); });
    engine::Time::SetFixedDeltaTime(0.02f);
    world.RunFor(1.0);
    // 1 s / 0.02 s is 50 steps. One either way is allowed because steps need not line up with
    // frame ends.
    EXPECT_NEAR(c->steps, 50, 1);
    EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
    c->steps = 0;
    engine::Time::SetFixedDeltaTime(0.005f);
    world.RunFor(1.0);
    EXPECT_NEAR(c->steps, 200, 1);
    c->steps = 0;
    engine::Time::SetTimeScale(0);
    world.RunFor(1.0);
    EXPECT_EQ(c->steps, 0);
}

TEST(TimeTest, LongFramesAreCutButRealTimeIsNot) {
    TestWorld world;
    // A two-second frame moves game time by at most 1/3 s, while the unscaled and realtime clocks
    // take all of it.
    world.Frame(2.0);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 2.0f);
    EXPECT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 2.0f);
    engine::Time::SetTimeScale(0.1f);
    world.Frame(0.1);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.01f);
}

}  // namespace
