/*
 * Follows mission offers from the saved queue to their end. An offer takes the front entry about
 * every eighty seconds, saves what is left, and is then accepted, declined or started by its own
 * ten-second countdown. The tests use game time to land just before and after these moments, and
 * check how pausing, open panels and start points interfere. The last ones cover damaged or empty
 * queues, which are cleaned up or replaced by a new shuffle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Controls.h"
#include "engine/scene/SceneManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"

namespace {

using citytest::City;
using citytest::CityOptions;
using engine::Vector3;
using game::MissionType;
namespace keys = game::SavedKeys;

// The catalogue of the city: 0 Parkour, 1 MegaRamp, 2 CheckPointHunt, 3 PoliceChase, 4 Parkour.
struct Offers : citytest::CityTest {
    // The queue must be stored before the city is launched, because it is read on loading. A null
    // argument leaves the key unwritten, which differs from saving an empty text.
    void Launch(const char* savedQueue = nullptr, CityOptions options = {}) {
        if (savedQueue) keys::MissionQueue.Write(store, savedQueue);
        LaunchCity(std::move(options));
    }
    game::GameManager& gm() { return city->game(); }
    bool OfferShown() { return gm().autoMissionPanel->activeSelf(); }
    std::string SavedQueue() { return keys::MissionQueue.Read(store); }
    // Runs until the next offer appears, for at most `seconds` of game time.
    bool RunUntilOffer(double seconds) {
        // Stepping one frame at a time stops on the frame in which the offer appears, so waits
        // that follow are measured from the start of its countdown.
        for (double t = 0; t < seconds && !gm().isAutoMissionShowing; t += testing_support::TestWorld::kFrame)
            world.Frame();
        return gm().isAutoMissionShowing;
    }
};

TEST_F(Offers, AnOfferComesEveryEightySecondsFromTheFrontOfTheSavedQueue) {
    Launch("3,0,4,1,2");
    // The two waits add up to 80.1 s and so bracket the eighty-second mark from both sides.
    world.RunFor(79.9);
    EXPECT_FALSE(gm().isAutoMissionShowing);
    world.RunFor(0.2);
    ASSERT_TRUE(gm().isAutoMissionShowing);
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(gm().currentMissionIndex, 3);
    EXPECT_EQ(gm().autoMissionTitle->text, "Chase");
    EXPECT_EQ(gm().autoMissionReward->text, "400");
    EXPECT_EQ(gm().selectedMission, MissionType::PoliceChase);
    // The entry leaves the saved queue as soon as it is offered, before the player has answered.
    EXPECT_EQ(SavedQueue(), "0,4,1,2");

    gm().RejectAutoMission();
    EXPECT_FALSE(OfferShown());
    // The first offer came at about 80 s. Nothing may show at 80.1 + 79.5 = 159.6 s, and the next
    // offer must be there at 160.6 s.
    world.RunFor(79.5);
    EXPECT_FALSE(gm().isAutoMissionShowing);
    world.RunFor(1);
    EXPECT_TRUE(gm().isAutoMissionShowing);
    EXPECT_EQ(gm().currentMissionIndex, 0);
    EXPECT_EQ(SavedQueue(), "4,1,2");
}

TEST_F(Offers, AnOfferLeftAloneStartsItsMissionInTheCarTenSecondsLaterAndAsksForAnInterstitial) {
    Launch("1,0");
    ASSERT_TRUE(RunUntilOffer(81));
    world.RunFor(9.9);
    EXPECT_FALSE(gm().isMissionRunning);
    // Together with the 9.9 s before it this makes 10.1 s, just past the countdown.
    world.RunFor(0.2);
    EXPECT_TRUE(gm().isMissionRunning);
    EXPECT_FALSE(gm().isAutoMissionShowing);
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(gm().isCarOn);
    EXPECT_EQ(city->runner().activeMission()->missionType, MissionType::MegaRamp);
    EXPECT_EQ(city->runner().currentLevelInstance->name, "LevelB");
    EXPECT_TRUE(gm().isAdShowing);
    EXPECT_TRUE(gm().loadingPanel->activeSelf());
}

TEST_F(Offers, TwoOffersOfOneKindAreOfferedEachByItsPlaceWhileThePanelShowsTheFirst) {
    // Entries 4 and 0 are both Parkour. An offer reads the catalogue by index and shows entry 4,
    // whereas a panel opened by kind shows the first match, entry 0.
    Launch("4,0");
    ASSERT_TRUE(RunUntilOffer(81));
    EXPECT_EQ(gm().autoMissionTitle->text, "Rooftops Again");
    EXPECT_EQ(gm().autoMissionReward->text, "500");
    gm().RejectAutoMission();
    gm().OpenMissionPanel(MissionType::Parkour);
    EXPECT_EQ(gm().missionTitle->text, "Rooftops");
    EXPECT_EQ(gm().missionReward->text, "100");
}

TEST_F(Offers, AcceptingAnOfferWhoseKindHasNoLevelsRunsAMissionWithoutALevel) {
    Launch("3,0");
    ASSERT_TRUE(RunUntilOffer(81));
    engine::CallOperation("GameManager.StartAutoMission");
    EXPECT_TRUE(gm().isMissionRunning);
    EXPECT_TRUE(gm().isCarOn);
    EXPECT_FALSE(city->runner().currentLevelInstance);
    // Eleven seconds outlast the countdown, so its own start attempt falls within this wait and
    // must leave the running mission alone.
    world.RunFor(11);
    EXPECT_TRUE(gm().isMissionRunning) << "the countdown's own start finds the offer taken";
}

TEST_F(Offers, AnOfferDeclinedAfterFourSecondsIsNotStartedWhenItsCountdownEnds) {
    Launch("1,0");
    ASSERT_TRUE(RunUntilOffer(81));
    world.RunFor(4);
    engine::CallOperation("GameManager.RejectAutoMission");
    // Four seconds before the refusal and seven after make eleven, so the moment at which the
    // countdown would have ended is passed.
    world.RunFor(7);
    EXPECT_FALSE(gm().isMissionRunning);
    EXPECT_FALSE(gm().isCarOn);
    EXPECT_FALSE(city->runner().currentLevelInstance);
}

TEST_F(Offers, ThePausedGameHoldsTheOfferRoutineAndTheCountdown) {
    Launch("1,0");
    world.RunFor(70);
    gm().Pause(true);
    // With 70 s already waited, 30 more would pass the mark if paused time counted. Since it does
    // not, about 10 s remain, which is why the next wait allows 11.
    world.RunFor(30);
    EXPECT_FALSE(gm().isAutoMissionShowing);
    gm().Pause(false);
    ASSERT_TRUE(RunUntilOffer(11));
    gm().Pause(true);
    // This is twice the length of the countdown, so a countdown that ran on during the pause would
    // have started the mission.
    world.RunFor(20);
    EXPECT_FALSE(gm().isMissionRunning);
}

TEST(OfferPanels, FivePanelsHoldAnOfferBackAndTheFailurePanelDoesNot) {
    struct Case {
        const char* panel;
        bool offered;
    };
    const Case cases[] = {
        {"AutoMissionPanel", false}, {"MissionPanel", false}, {"LevelCompletePanel", false},
        {"PausePanel", false},       {"LoadingPanel", false}, {"LevelFailedPanel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        testing_support::TestWorld world;
        City city(world);
        city.Load();
        // The panel is opened at 70 s and the run ends at 85 s, so the attempt at 80 s happens
        // while the panel is showing.
        world.RunFor(70);
        engine::GameObject* panel = nullptr;
        for (const auto& root : world.engine().scenes().activeScene().roots())
            if (root->name == c.panel) panel = root.get();
        ASSERT_NE(panel, nullptr);
        panel->SetActive(true);
        world.RunFor(15);
        EXPECT_EQ(city.game().isAutoMissionShowing, c.offered);
        // A fresh queue has five single digits and four commas, 9 characters. Taking one entry
        // leaves four digits and three commas, 7 characters.
        EXPECT_EQ(keys::MissionQueue.Read(world.platform().settings).size(), c.offered ? 7u : 9u)
            << "a skipped attempt takes nothing from the queue";
    }
}

TEST_F(Offers, AnOfferMayAppearOverTheFailurePanelOfAFailedLevel) {
    Launch("1,0");
    world.RunFor(60);
    gm().OpenMissionPanel(MissionType::Parkour);
    gm().StartMission();
    world.Frame();
    city->DriveInto(city->LevelPart("Failure"));
    gm().Pause(true);  // back to full speed, with the failure panel left open
    gm().Pause(false);
    // The first 60 s still count towards the wait, so the offer is due within this limit even
    // though a level was played and failed in between.
    ASSERT_TRUE(RunUntilOffer(25));
    EXPECT_TRUE(gm().levelFailedPanel->activeSelf());
    EXPECT_EQ(gm().currentMissionIndex, 1);
}

TEST_F(Offers, AStartPointReachedDuringTheCountdownTakesOverTheOfferWhichThenStartsThatKind) {
    Launch("2,0");
    ASSERT_TRUE(RunUntilOffer(81));
    EXPECT_EQ(gm().selectedMission, MissionType::CheckPointHunt);
    world.RunFor(3);
    // The start point overwrites selectedMission, which the pending offer shares. The countdown
    // later starts whatever kind is selected by then.
    city->WalkTo(City::kStartPoint - Vector3{0, 1, 0});
    EXPECT_TRUE(gm().missionPanel->activeSelf());
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(gm().isAutoMissionShowing) << "the offer itself is still pending";
    EXPECT_EQ(gm().selectedMission, MissionType::MegaRamp);
    // 3 + 7.5 = 10.5 s since the offer appeared, so the countdown was neither stopped nor
    // restarted by the start point.
    world.RunFor(7.5);
    ASSERT_TRUE(gm().isMissionRunning);
    EXPECT_EQ(city->runner().activeMission()->missionType, MissionType::MegaRamp);
}

TEST_F(Offers, EntriesThatAreNotIndicesAreDroppedAndTheQueueIsNeverReadPastTheCatalogue) {
    // Reading keeps 2, 0 and 99, because only the text is judged at that stage. That 99 lies
    // outside the catalogue of five matters only when its turn comes.
    Launch("2,,x,0,99");
    EXPECT_EQ(SavedQueue(), "2,,x,0,99") << "a queue that loads is not written back";
    ASSERT_TRUE(RunUntilOffer(81));
    EXPECT_EQ(gm().currentMissionIndex, 2);
    EXPECT_EQ(SavedQueue(), "0,99");
    gm().RejectAutoMission();
    ASSERT_TRUE(RunUntilOffer(81));
    EXPECT_EQ(gm().currentMissionIndex, 0);
    EXPECT_EQ(SavedQueue(), "99");
    gm().RejectAutoMission();
    ASSERT_TRUE(RunUntilOffer(81));
    EXPECT_GE(gm().currentMissionIndex, 0);
    EXPECT_LT(gm().currentMissionIndex, 5) << "99 was dropped and a new shuffle taken";
    EXPECT_EQ(SavedQueue().size(), 7u) << "four entries of the new shuffle are left";
}

// The queue a city starts with, and its saved text, from `saved` (none: a fresh install).
std::pair<std::vector<std::int32_t>, std::string> StartingQueue(const char* saved) {
    testing_support::TestWorld world;  // the same seed every time
    if (saved) keys::MissionQueue.Write(world.platform().settings, saved);
    City city(world);
    city.Load();
    // Both the queue in memory and the saved text are returned, so one comparison covers the two.
    return {city.game().missionQueue, keys::MissionQueue.Read(world.platform().settings)};
}

TEST(OfferQueue, AnEmptyOrCommaOnlySavedQueueIsRebuiltAndTheSameSeedShufflesTheSameOrder) {
    const auto fresh = StartingQueue(nullptr);
    EXPECT_EQ(fresh.first.size(), 5u);
    std::string text;
    // The expected text is put together by hand here, so the check does not lean on the writer it
    // is testing.
    for (std::int32_t entry : fresh.first) text += (text.empty() ? "" : ",") + std::to_string(entry);
    EXPECT_EQ(fresh.second, text);
    // Both texts read as no entries and must give the same result as a fresh install, which also
    // requires the shuffle to start from the same random state.
    for (const char* saved : {"", ",,,"}) {
        SCOPED_TRACE(std::string("saved \"") + saved + "\"");
        EXPECT_EQ(StartingQueue(saved), fresh);
    }
}

TEST_F(Offers, NoOfferIsAttemptedWithAnEmptyCatalogue) {
    Launch(nullptr, CityOptions{.configureGame = [](game::GameManager& g) { g.missions.clear(); }});
    EXPECT_TRUE(gm().missionQueue.empty());
    // The empty queue is still written, so the key exists although its text is empty.
    EXPECT_TRUE(keys::MissionQueue.Exists(store));
    EXPECT_EQ(SavedQueue(), "");
    // This is long enough for two eighty-second turns to pass.
    world.RunFor(170);
    EXPECT_FALSE(gm().isAutoMissionShowing);
    EXPECT_FALSE(OfferShown());
}

}  // namespace
