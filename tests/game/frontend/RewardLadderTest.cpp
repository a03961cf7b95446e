/*
 * Checks a ladder of rewarded steps whose claims stop counting after 24 hours: first the expiry
 * rule and its label on their own, then the whole ladder in a simulated world, and last with
 * rewarded videos behind the buttons. The fixture registers a scene that builds the ladder, and
 * Open() loads it and lets it start, so stored claims are seeded before Open() when the drawing
 * should show them. State lives in the settings store under a mark key and a time key per step,
 * and tests compare three views of it: the buttons, the manager's predicates and the file on disk.
 * Wall-clock time, which ages claims, and game time, which drives the label, are moved separately.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/ClaimExpiry.h"
#include "game/frontend/RewardedButton.h"
#include "game/frontend/RewardedButtonManager.h"
#include "packages/ads/MediationSdk.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::DateTime;
using engine::GameObject;
using engine::TimeSpan;
using game::RewardedButton;
using game::RewardedButtonManager;

// The limit is inclusive: an age of exactly 24:00:00 still counts and 24:00:01 does not. A
// negative age, which is a claim later than the present clock, counts too, so setting the clock
// back does not cost the player a claim.
TEST(ClaimExpiry, AClaimCountsWhileAtMostTwentyFourHoursOld) {
    const DateTime claim(2026, 3, 14, 9, 26, 53);
    struct Case {
        TimeSpan age;
        bool expired;
    };
    const Case cases[] = {
        {TimeSpan(0, 0, 0), false}, {TimeSpan(23, 59, 59), false}, {TimeSpan(24, 0, 0), false},
        {TimeSpan(24, 0, 1), true}, {TimeSpan(-30, 0, 0), false},  {TimeSpan(26, 0, 0), true},
        {TimeSpan(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::IsClaimExpired(claim, claim + c.age), c.expired) << c.age.TotalSeconds() << " s";
}

// The hours are the part left after whole days are taken out, not the total. A remainder of
// 25:10:00 therefore reads 01:10:00, and a full 24:00:00, as right after a claim, reads 00:00:00.
TEST(ClaimExpiry, TheLabelShowsHoursMinutesAndSecondsOfTheRemainderWithoutDays) {
    struct Case {
        TimeSpan remaining;
        const char* label;
    };
    const Case cases[] = {
        {TimeSpan(23, 59, 59), "Expires in: 23:59:59"}, {TimeSpan(0, 1, 0), "Expires in: 00:01:00"},
        {TimeSpan(0, 0, 1), "Expires in: 00:00:01"},    {TimeSpan(25, 10, 0), "Expires in: 01:10:00"},
        {TimeSpan(24, 0, 0), "Expires in: 00:00:00"},   {TimeSpan(9, 5, 7), "Expires in: 09:05:07"},
    };
    for (const Case& c : cases) {
        std::string out;
        game::AppendExpiresIn(out, c.remaining);
        EXPECT_EQ(out, c.label);
    }
}

// A ladder of four steps paying 50, 100 and 150 coins (the last step has no entry).
class RewardLadderTest : public ::testing::Test {
protected:
    // One more than the three entries in rewardAmounts, so that step 3 exercises a step without an
    // amount.
    static constexpr int kSteps = 4;

    // The builder runs on each load of scene 1, not here. A test can therefore fill the store
    // first, and a second Open() builds a fresh ladder over whatever the store then holds.
    RewardLadderTest() {
        world.engine().scenes().Register(1, "Menu", [this](engine::Scene&) { BuildLadder(); });
    }

    void BuildLadder() {
        auto sprite = [](const char* name) { return &engine::Assets().Get<engine::Sprite>(name); };
        auto& m = GameObject::Create("Ladder").AddComponent<RewardedButtonManager>();
        m.globalTimerText = &GameObject::Create("Timer").AddComponent<engine::Text>();
        m.rewardAmounts = {50, 100, 150};
        for (int i = 0; i < kSteps; ++i) {
            // The object's name is what tests pass to PressButton(), as in "Step 0", so the two
            // must stay in step.
            GameObject& object = GameObject::Create("Step " + std::to_string(i));
            auto& b = object.AddComponent<RewardedButton>();
            b.myButton = &object.AddComponent<engine::Button>();
            b.buttonImage = &object.AddComponent<engine::Image>();
            auto child = [&](const char* name) {
                return &GameObject::Create(name, &object).AddComponent<engine::Image>();
            };
            b.tickImage = child("Tick");
            b.lockImage = child("Lock");
            b.selectorRing = child("Ring");
            // Step 1 goes without a highlight object so that drawing is also exercised with that
            // reference unset; Drawn() checks the highlight just where there is one.
            if (i != 1) b.currentHighlightObject = &GameObject::Create("Highlight", &object);
            b.unlockedSprite = sprite("claimed");
            b.currentSprite = sprite("current");
            b.lockedSprite = sprite("locked");
            m.rewardButtons.emplace_back(&b);
        }
        // Set again on each load, so after a second Open() the pointer refers to the new scene's
        // manager and a copy taken earlier must not be used.
        ladder = &m;
    }

    // A load is not finished when LoadScene() returns: the first frame switches the scene in and
    // the second lets its components start. Reading the buttons or the label before both frames
    // would find them not yet set up.
    void Open() {
        engine::Scenes().LoadScene(1);
        world.Frame();
        world.Frame();  // started
    }

    engine::SettingsStore& store() { return world.platform().settings; }
    // What a process killed now would find on the next run.
    engine::SettingsStore OnDisk() { return engine::SettingsStore(dir / engine::Platform::SettingsFileName); }
    DateTime Now() { return world.platform().clock.Now(); }
    // Seeds a claim by writing the mark and the moment straight to the store, without coins, event
    // or redraw. The moment is formatted in the culture the platform has at the time of the call,
    // so a test that changes the culture has to do so first if the text is to be readable.
    void Claimed(int step, DateTime at) {
        store().SetInt("ButtonUnlocked_" + std::to_string(step), 1);
        store().SetString("ButtonUnlockTime_" + std::to_string(step),
                          world.platform().culture.FormatGeneral(at));
    }
    // One repeat of the label's timer: a second of game time.
    void Tick() { world.RunFor(1.0); }
    const std::string& Label() { return ladder->globalTimerText->text; }

    // What each step's button shows: 'C' claimed, 'N' current (next to claim), '-' locked.
    std::string Drawn() {
        // Reads the state from the tick and the ring, and checks on the way that the other parts
        // of the button agree with them.
        std::string out;
        for (const auto& ref : ladder->rewardButtons) {
            RewardedButton& b = *ref;
            const bool tick = b.tickImage->gameObject().activeSelf();
            const bool ring = b.selectorRing->gameObject().activeSelf();
            // Exactly one of tick and lock is on. A current step has no tick, so it still carries
            // its lock, and the ring and the enabled button are what set it apart from a locked
            // one.
            EXPECT_NE(tick, b.lockImage->gameObject().activeSelf());
            EXPECT_EQ(ring, b.myButton->interactable);
            if (b.currentHighlightObject) {
                EXPECT_EQ(ring, b.currentHighlightObject->activeSelf());
            }
            const std::string& sprite = b.buttonImage->sprite->name;
            EXPECT_EQ(sprite, tick ? "claimed" : ring ? "current" : "locked");
            out += tick ? 'C' : ring ? 'N' : '-';
        }
        return out;
    }
    // The same, from the predicates.
    std::string Stored() {
        // Asks the manager afresh on each call, while Drawn() reads what was last put on the
        // buttons. The two can differ until a redraw, as they do after the delayed reset of a
        // completed ladder.
        std::string out;
        for (int i = 0; i < kSteps; ++i)
            out += ladder->IsCompleted(i) ? 'C' : ladder->IsCurrentReward(i) ? 'N' : '-';
        return out;
    }

    // Declared before the world because the world's initializer uses its path, and because members
    // are destroyed in reverse order, so the world is gone before the directory object is.
    testing_support::TempDir dir;
    testing_support::AdTestWorld world{testing_support::TestWorld::SavingIn(dir.path())};
    // Null until Open() has run the scene builder, so a test calls Open() before it uses the
    // ladder, Label(), Drawn() or Stored().
    RewardedButtonManager* ladder = nullptr;
};

// With an empty store the "none" values are -1 for the last completed index and
// DateTime::MinValue() for an unlock time. The tick at the end shows that the label's timer leaves
// the text empty when there is no claim to count down.
TEST_F(RewardLadderTest, AFreshInstallShowsStepZeroCurrentTheRestLockedAndNoTimer) {
    Open();
    EXPECT_EQ(Drawn(), "N---");
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(ladder->GetCurrentRewardIndex(), 0);
    EXPECT_EQ(ladder->GetLastCompletedIndex(), -1);
    EXPECT_EQ(ladder->GetUnlockTime(0), DateTime::MinValue());
    EXPECT_FALSE(ladder->AreAllRewardsCompleted());
    Tick();
    EXPECT_EQ(Label(), "");
}

TEST_F(RewardLadderTest, AClaimPaysTheStepStoresItsMomentFlushedAndMakesTheNextStepCurrent) {
    store().SetInt("Cash", 20);
    Open();
    // The claim is expected to put the time scale back to 1. The Tick() further down relies on
    // that as well: at a tenth of the speed it would not cover a whole second of game time.
    engine::Time::SetTimeScale(0.1f);  // behind a level-end panel
    engine::LogCapture log;
    std::vector<int> paid;
    engine::Subscription listening =
        ladder->OnRewardClaimed.Subscribe([&](int coins) { paid.push_back(coins); });
    // Read just before the claim, so that flushes made while loading are left out of the
    // difference checked below.
    const std::uint64_t flushes = store().flushCount();

    ladder->CompleteReward(0);

    // The 20 coins already stored plus the 50 of step 0.
    EXPECT_EQ(store().GetInt("Cash"), 70);
    EXPECT_EQ(store().GetString("ButtonUnlockTime_0"), "03/14/2026 09:26:53");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"User received reward: 50"});
    EXPECT_EQ(paid, std::vector<int>{50});
    EXPECT_EQ(Drawn(), "CN--");
    EXPECT_EQ(ladder->GetCurrentRewardIndex(), 1);
    EXPECT_EQ(ladder->GetUnlockTime(0), DateTime(2026, 3, 14, 9, 26, 53));

    // A kill right after the claim: the file as it is holds the claim and its coins together,
    // written by one flush, so no kill can find the claim without its coins.
    EXPECT_EQ(store().flushCount() - flushes, 1u);
    engine::SettingsStore disk = OnDisk();
    EXPECT_EQ(disk.GetInt("ButtonUnlocked_0"), 1);
    EXPECT_EQ(disk.GetString("ButtonUnlockTime_0"), "03/14/2026 09:26:53");
    EXPECT_EQ(disk.GetInt("Cash"), 70);

    // The clock moves one second here and Tick() then runs one second of game time, which makes
    // the label recompute: 24:00:00 less 00:00:01 is 23:59:59.
    world.platform().clock.Advance(TimeSpan(0, 0, 1));
    Tick();
    EXPECT_EQ(Label(), "Expires in: 23:59:59");
}

// 2147483600 + 100 would be 2147483700, which is 53 above the largest 32-bit signed value, so the
// balance has to stop at 2147483647 instead of wrapping to a negative number. The file is read as
// well because the claim flushes the balance it has stored.
TEST_F(RewardLadderTest, AClaimOnABalanceNearTheLimitStopsAtTheLimitOnDiskToo) {
    store().SetInt("Cash", 2147483600);
    Open();
    ladder->CompleteReward(1);  // 100 coins
    EXPECT_EQ(store().GetInt("Cash"), 2147483647);
    EXPECT_EQ(OnDisk().GetInt("Cash"), 2147483647);
}

TEST_F(RewardLadderTest, TheLabelCountsDownTheLatestClaimEverySecondOfGameTime) {
    Open();
    ladder->CompleteReward(0);
    struct Case {
        TimeSpan since;  // from the claim
        const char* label;
    };
    const Case cases[] = {
        {TimeSpan(0, 1, 0), "Expires in: 23:59:00"},
        {TimeSpan(23, 59, 0), "Expires in: 00:01:00"},
        {TimeSpan(23, 59, 59), "Expires in: 00:00:01"},
    };
    const DateTime claim = Now();
    for (const Case& c : cases) {
        // The clock is set from the fixed claim moment and not advanced from the previous case, so
        // the cases do not add up.
        world.platform().clock.SetFixed(claim + c.since);
        Tick();
        EXPECT_EQ(Label(), c.label);
    }

    // The clock jumps while the game is stopped, so the text from the last case stays. Once game
    // time runs again, the next repeat reads the clock afresh and shows 24 h less 2 h, with no
    // catching up in between.
    world.platform().clock.SetFixed(claim + TimeSpan(2, 0, 0));
    engine::Time::SetTimeScale(0);
    world.RunFor(3);
    EXPECT_EQ(Label(), "Expires in: 00:00:01") << "paused: the label waits for game time";
    engine::Time::SetTimeScale(1);
    Tick();
    EXPECT_EQ(Label(), "Expires in: 22:00:00");
}

// Step 0 is 25 hours old and expired, so it can be claimed again; step 1 is one hour old and
// counts, which makes step 2 current as well. The current index is the first of the two, 0, while
// the last completed index is 1. The label follows step 1: 24 h less 1 h leaves 23:00:00.
TEST_F(RewardLadderTest, EachClaimExpiresOnItsOwnSoTwoStepsCanBeCurrent) {
    Claimed(0, Now() - TimeSpan(25, 0, 0));
    Claimed(1, Now() - TimeSpan(1, 0, 0));
    Open();
    EXPECT_EQ(Drawn(), "NCN-");
    EXPECT_EQ(Stored(), "NCN-");
    EXPECT_EQ(ladder->GetCurrentRewardIndex(), 0);
    EXPECT_EQ(ladder->GetLastCompletedIndex(), 1);
    EXPECT_TRUE(ladder->IsRewardUnlocked(0)) << "still marked, only its time ran out";
    EXPECT_EQ(Label(), "Expires in: 23:00:00");
}

// At 1 h 10 min before the claim its age is negative, so it counts and 25:10:00 remain. Expiry is
// measured from the stored moment, not from the time the clock was changed, so the claim lapses
// one second past 24 hours after it.
TEST_F(RewardLadderTest, AClockSetBackKeepsTheClaimUntilTwentyFourHoursAfterItsMoment) {
    Open();
    ladder->CompleteReward(0);
    const DateTime claim = Now();
    world.platform().clock.SetFixed(claim - TimeSpan(1, 10, 0));
    Tick();
    EXPECT_EQ(Label(), "Expires in: 01:10:00") << "25 h 10 min left; the day is not shown";
    EXPECT_EQ(Stored(), "CN--");

    world.platform().clock.SetFixed(claim + TimeSpan(24, 0, 1));
    Tick();
    EXPECT_EQ(Stored(), "N---");
    EXPECT_EQ(Label(), "");
}

TEST_F(RewardLadderTest, AClaimThatCompletesTheLadderResetsItOneSecondLaterLeavingTheButtonsDrawn) {
    Open();
    // The payments add up to 50 + 100 + 150 + 0 = 300. The fourth claim makes the whole ladder
    // count at once, and that starts the one-second delay before the reset.
    for (int i = 0; i < kSteps; ++i) ladder->CompleteReward(i);
    EXPECT_EQ(store().GetInt("Cash"), 300) << "the last step has no amount and pays 0";
    EXPECT_EQ(Drawn(), "CCCC");

    // The two runs stop at 0.9 s and 1.1 s, one on either side of the delay.
    world.RunFor(0.9);
    EXPECT_TRUE(store().HasKey("ButtonUnlockTime_3")) << "not before the second is up";
    world.RunFor(0.2);
    // The reset keeps the mark of step 0 but removes its moment. A mark without a moment does not
    // count as a claim, which is why Stored() below begins with 'N' although ButtonUnlocked_0 is
    // 1.
    EXPECT_EQ(store().GetInt("ButtonUnlocked_0"), 1);
    EXPECT_FALSE(store().HasKey("ButtonUnlockTime_0"));
    for (int i = 1; i < kSteps; ++i) {
        EXPECT_FALSE(store().HasKey("ButtonUnlocked_" + std::to_string(i)));
        EXPECT_FALSE(store().HasKey("ButtonUnlockTime_" + std::to_string(i)));
    }
    engine::SettingsStore disk = OnDisk();
    EXPECT_EQ(disk.GetInt("ButtonUnlocked_0"), 1);
    EXPECT_FALSE(disk.HasKey("ButtonUnlocked_3"));
    EXPECT_EQ(disk.GetInt("Cash"), 300) << "flushed with the reset";

    EXPECT_EQ(Stored(), "N---");
    EXPECT_EQ(Drawn(), "CCCC") << "the buttons are not redrawn by the reset";
    // Loading the scene again draws the buttons from the store, which brings them back in line
    // with the predicates.
    Open();
    EXPECT_EQ(Drawn(), "N---");
    EXPECT_EQ(Label(), "");
}

// The reset depends on every step counting at the same moment, not on the last step being claimed.
// Step 0 is 30 hours old here, so claiming step 3 leaves the ladder at "NCCC" even after two
// seconds; renewing step 0 completes it, and the reset follows a second later.
TEST_F(RewardLadderTest, ClaimingTheLastStepWhileAnEarlierClaimHasExpiredDoesNotRestart) {
    Claimed(0, Now() - TimeSpan(30, 0, 0));
    Claimed(1, Now() - TimeSpan(2, 0, 0));
    Claimed(2, Now() - TimeSpan(1, 0, 0));
    Open();
    ladder->CompleteReward(3);
    world.RunFor(2);
    EXPECT_EQ(Stored(), "NCCC");
    EXPECT_TRUE(store().HasKey("ButtonUnlockTime_3"));

    ladder->CompleteReward(0);  // now every claim counts
    world.RunFor(1.1);
    EXPECT_EQ(Stored(), "N---");
}

TEST_F(RewardLadderTest, TheEndOfTheDayFallingBetweenTheTwoReadingsShowsExpiredAndResets) {
    Open();
    ladder->CompleteReward(0);
    // A second claim gives the reset something to remove: the mark of step 1 goes, while that of
    // step 0 stays as in the delayed reset.
    ladder->CompleteReward(1);
    // Exactly 24 hours on: the claim still counts for the first reading, and none is left for
    // the second.
    world.platform().clock.SetFixed(Now() + TimeSpan(24, 0, 0));
    Tick();
    EXPECT_EQ(Label(), "Expired");
    EXPECT_EQ(Drawn(), "N---") << "this reset redraws";
    EXPECT_EQ(OnDisk().GetInt("ButtonUnlocked_0"), 1);
    EXPECT_FALSE(OnDisk().HasKey("ButtonUnlocked_1"));
}

// The texts fail in different ways: no date at all, another culture's order, a date without a
// time, and a month and day out of range. In each case step 0 keeps its mark but counts as
// expired, so it is current again, while the valid claim on step 1 is unaffected.
TEST_F(RewardLadderTest, AStoredMomentThatNoLongerParsesCountsAsNoClaimTimeAndIsReportedOnce) {
    const char* unreadable[] = {"garbage", "14.03.2026 09:26:53", "03/14/2026", "13/45/2026 09:26:53"};
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        store().SetInt("ButtonUnlocked_0", 1);
        store().SetString("ButtonUnlockTime_0", text);
        Claimed(1, Now());
        // Created inside the loop, before Open(), so that one line has to cover the load, two
        // ticks and the queries for this text. Repeating the report on each read would give
        // several.
        engine::LogCapture log;
        Open();
        Tick();
        Tick();
        EXPECT_EQ(Stored(), "NCN-");
        EXPECT_EQ(Drawn(), "NCN-");
        EXPECT_EQ(ladder->GetUnlockTime(0), DateTime::MinValue());
        EXPECT_TRUE(ladder->IsTimeExpired(0));
        // This comes from step 1, claimed at the present moment: 24:00:00 remain and the whole day
        // is not shown. It does not mean that the time has run out.
        EXPECT_EQ(Label(), "Expires in: 00:00:00");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("ButtonUnlockTime_0"), std::string::npos);
    }
}

TEST_F(RewardLadderTest, AClaimMomentIsWrittenAndReadInTheDevicesCulture) {
    world.platform().culture = engine::Culture::FromName("de-DE");
    Open();
    ladder->CompleteReward(0);
    EXPECT_EQ(store().GetString("ButtonUnlockTime_0"), "14.03.2026 09:26:53");
    EXPECT_EQ(Stored(), "CN--");

    // The stored text has the day first and dots between the parts, which the invariant culture
    // does not read as a moment. The claim then counts as having no time, so step 0 is current
    // again.
    world.platform().culture = engine::Culture::Invariant();  // the device's language changed
    EXPECT_EQ(Stored(), "N---");
}

// Step 1 is the last claim that counts, since step 2 is 48 hours old and step 3 has a mark without
// a moment. The keys of both later steps go, whether or not their claim had a time, and the redraw
// shows step 2 as the next to claim.
TEST_F(RewardLadderTest, ResetToLastCompletedDropsEveryStepAfterTheLastClaimThatCounts) {
    Claimed(0, Now() - TimeSpan(3, 0, 0));
    Claimed(1, Now() - TimeSpan(2, 0, 0));
    Claimed(2, Now() - TimeSpan(48, 0, 0));
    store().SetInt("ButtonUnlocked_3", 1);
    Open();
    ladder->ResetToLastCompleted();
    EXPECT_TRUE(store().HasKey("ButtonUnlocked_1"));
    EXPECT_FALSE(store().HasKey("ButtonUnlocked_2"));
    EXPECT_FALSE(store().HasKey("ButtonUnlockTime_2"));
    EXPECT_FALSE(OnDisk().HasKey("ButtonUnlocked_3"));
    EXPECT_EQ(Drawn(), "CCN-");
}

// The ad manager from the first scene, with a rewarded video loaded.
class RewardLadderWithAdsTest : public RewardLadderTest {
protected:
    // The ad manager comes from the splash scene and has to survive the load of scene 1 in Open().
    // Waiting for the video first means a test can press a button at once. A failed ASSERT here
    // keeps the test body from running, so tests can rely on a non-null ads.
    void SetUp() override {
        ads = world.LoadSceneWithAdManager(testing_support::AdTestWorld::kSplashScene);
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(RewardedReady());
        Open();
    }
    // Not a plain query: it runs the world until the video is loaded or the limit is reached, so
    // frames pass and timers move on while it waits.
    bool RewardedReady() {
        return world.RunUntil(
            [this] {
                return packages::ads::MediationSdk::Current().IsRewardedAdReady(ads->RewardedAdUnitId);
            },
            30);
    }

    game::AdmobAdsManager* ads = nullptr;
};

TEST_F(RewardLadderWithAdsTest, AClickShowsARewardedVideoAndOnlyItsRewardClaimsTheStepOnce) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::PressButton("Step 0"));
    // Showing the video and delivering its reward both take frames, so the test lets some pass
    // after the press and again after the video ends.
    world.Frames(10);
    EXPECT_TRUE(world.network().IsShowingFullScreenAd());
    EXPECT_EQ(Stored(), "N---") << "nothing is claimed while the video plays";

    world.network().WatchToEnd();
    world.Frames(10);
    EXPECT_EQ(Stored(), "CN--");
    EXPECT_EQ(Drawn(), "CN--");
    EXPECT_EQ(store().GetInt("Cash"), 50);
    EXPECT_EQ(log.Count("User received reward: 50"), 1u);

    // A shown video is used up, so the next one has to load before step 1 can show an ad.
    ASSERT_TRUE(RewardedReady());
    ASSERT_TRUE(engine::PressButton("Step 1"));
    world.Frames(10);
    world.network().CloseNow();  // closed early: no reward
    world.RunFor(2);
    EXPECT_EQ(Stored(), "CN--");
    EXPECT_EQ(store().GetInt("Cash"), 50);
}

TEST_F(RewardLadderWithAdsTest, OnlyTheCurrentStepCanBeClickedAndAnUnreadyVideoDoesNothing) {
    EXPECT_FALSE(engine::PressButton("Step 2")) << "a locked step is not interactable";
    // Scripted before the press, so that the video is loaded but fails when it is to be displayed.
    // The press itself is still accepted because step 0 is current; in the 8 s that follow no
    // claim is made and no coins are paid.
    world.network().ScriptDisplayFailure(packages::ads::AdFormat::Rewarded);
    ASSERT_TRUE(engine::PressButton("Step 0"));
    world.RunFor(8);
    EXPECT_EQ(Stored(), "N---");
    EXPECT_EQ(store().GetInt("Cash"), 0);
}

// The plain fixture loads no ad manager. PressButton() still returns true because step 0 is
// interactable, but with nothing to show a video there is no ad, and so no reward to claim the
// step with.
TEST_F(RewardLadderTest, WithoutAnAdManagerAClickDoesNothing) {
    Open();
    EXPECT_TRUE(engine::PressButton("Step 0"));
    world.RunFor(8);
    EXPECT_EQ(Stored(), "N---");
    EXPECT_FALSE(world.network().IsShowingFullScreenAd());
}

}  // namespace
