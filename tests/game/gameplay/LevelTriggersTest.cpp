/*
 * Moves the car or the character into trigger volumes and checks what each volume changes:
 * checkpoints, completion triggers, finish and failure volumes, and the start points that open the
 * mission panel. A checkpoint has two separate effects, since the level handler advances its
 * sequence while the runner keeps the reset point, with a flash on entry. Several tests remove the
 * runner or leave out the level to show which effects depend on which object. Outcomes are read
 * from active flags, the saved level number, the log and the opacity of the flash image.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "game/progress/SavedKeys.h"
#include "packages/uianim/PanelAnimation.h"
#include "tests/game/gameplay/CityFixture.h"

namespace {

using citytest::City;
using engine::GameObject;
using engine::Vector3;
using game::MissionType;
namespace keys = game::SavedKeys;

struct LevelTriggers : citytest::LoadedCityTest {
    engine::LogCapture log;

    // Reads through the runner, so it can be used only while the runner exists.
    GameObject& marker() const { return *city.runner().checkpointPrefeb; }
    void ExpectMarkerOn(const GameObject& checkpoint) const {
        const Vector3 at = marker().transform().position() - checkpoint.transform().position();
        EXPECT_LT(at.magnitude(), 1e-3f);
        // The half turn stands on the right of the product, so it is applied in the checkpoint's
        // own frame. With the factors swapped it would turn about the world's vertical and give
        // another result for a tilted checkpoint.
        const engine::Quaternion facing =
            checkpoint.transform().rotation() * engine::Quaternion::Euler(0, 180, 0);
        EXPECT_LT(engine::Quaternion::Angle(marker().transform().rotation(), facing), 0.01f);
    }
};

TEST_F(LevelTriggers, CheckpointsPassOnlyInOrderWhileEveryEntryBecomesTheResetPointAndFlashes) {
    Start(MissionType::CheckPointHunt);
    GameObject& a = city.LevelPart("CheckpointA");
    GameObject& b = city.LevelPart("CheckpointB");
    GameObject& c = city.LevelPart("CheckpointC");
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(c.activeSelf());
    EXPECT_TRUE(marker().activeSelf());
    ExpectMarkerOn(a);

    // A volume left active by the level's designer is not the current one.
    b.SetActive(true);
    // B is entered while A is still current: the index stays at 0 and both volumes stay active,
    // yet B becomes the reset point and the flash runs. Order governs the sequence but not those
    // two effects.
    city.DriveInto(b);
    EXPECT_EQ(city.level().currentCheckpoint, 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(&city.runner().resetCarPosition->gameObject(), &b);
    EXPECT_GT(city.flashImage().color.a, 0) << "the flash does not wait for the handler";
    // Switched off again so that its being active after A is passed can come only from the handler
    // advancing.
    b.SetActive(false);

    city.DriveInto(a);
    EXPECT_EQ(city.level().currentCheckpoint, 1);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    ExpectMarkerOn(b);
    city.DriveInto(b);
    city.DriveInto(c);
    // The index ends one past the last of the three checkpoints, numbered 0 to 2. With no next
    // checkpoint to stand on, the marker is switched off.
    EXPECT_EQ(city.level().currentCheckpoint, 3);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(c.activeSelf());
    EXPECT_FALSE(marker().activeSelf());
    EXPECT_EQ(log.Count("Last CheckPoint"), 1u);
    EXPECT_EQ(&city.runner().resetCarPosition->gameObject(), &c);
    EXPECT_TRUE(city.game().isMissionRunning) << "the last checkpoint does not complete the level";
}

TEST_F(LevelTriggers, TheMarkerFacesAwayFromATiltedCheckpointAboutTheCheckpointsOwnVertical) {
    Start(MissionType::CheckPointHunt);
    GameObject& b = city.LevelPart("CheckpointB");
    // Tilted before A is passed, because passing A is what places the marker on B. An untilted
    // checkpoint could not tell its own vertical from the world's.
    b.transform().SetLocalRotation(engine::Quaternion::Euler(30, 20, 40));
    city.DriveInto(city.LevelPart("CheckpointA"));
    const engine::Transform& placed = marker().transform();
    // Opposite forward directions add up to zero, and equal up directions subtract to zero, so
    // both vectors vanish for a half turn about the checkpoint's vertical.
    const Vector3 ahead = placed.forward() + b.transform().forward();
    const Vector3 up = placed.up() - b.transform().up();
    EXPECT_LT(ahead.magnitude(), 1e-3f) << "the marker looks the opposite way";
    EXPECT_LT(up.magnitude(), 1e-3f) << "about the checkpoint's own vertical, not the world's";
}

TEST_F(LevelTriggers, ReEnablingAHandlerStartsAgainFromTheFirstCheckpointAndALevelWithoutAnyLeavesTheMarker) {
    Start(MissionType::CheckPointHunt);
    GameObject& a = city.LevelPart("CheckpointA");
    GameObject& b = city.LevelPart("CheckpointB");
    game::LevelHandler& handler = city.level();
    city.DriveInto(a);
    city.DriveAway();
    ASSERT_EQ(handler.currentCheckpoint, 1);

    // Enabling the handler again resets the index from 1 to 0, switches A back on and B off, and
    // returns the marker to A.
    handler.SetEnabled(false);
    handler.SetEnabled(true);
    EXPECT_EQ(handler.currentCheckpoint, 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    ExpectMarkerOn(a);

    GameObject& bare = GameObject::Create("BareLevel");
    bare.transform().SetPosition({300, 0, 300});
    // Adding the handler makes it the current instance at once. It has no checkpoints, so it must
    // leave the marker where the other level put it.
    auto& bareHandler = bare.AddComponent<game::LevelHandler>();
    EXPECT_EQ(game::LevelHandler::instance.get(), &bareHandler);
    EXPECT_TRUE(marker().activeSelf());
    ExpectMarkerOn(a);
    EXPECT_TRUE(a.activeSelf()) << "another level's checkpoints are not its own";
}

TEST_F(LevelTriggers, ACompletionTriggerStaysActiveAndCompletesOnEveryEntryByThePlayerOnly) {
    Start(MissionType::Parkour);
    GameObject& trigger = city.LevelPart("CompletionTrigger");

    GameObject& crate = GameObject::Create("Crate");
    // Without gravity the crate stays inside the trigger for the frames that follow, so the
    // unchanged level number is not due to its falling out.
    crate.AddComponent<engine::Rigidbody>().useGravity = false;
    crate.AddComponent<engine::BoxCollider>();
    crate.GetComponent<engine::Rigidbody>()->SetPosition(trigger.transform().position());
    world.Frames(3);
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Parkour), 0)
        << "an untagged object completes nothing";

    // The car leaves in between, so these are two separate entries. The trigger is still active
    // for the second, and the saved level goes from 0 to 2.
    city.DriveInto(trigger);
    city.DriveAway();
    city.DriveInto(trigger);
    EXPECT_TRUE(trigger.activeSelf());
    EXPECT_EQ(keys::MissionLevel.Read(store, MissionType::Parkour), 2);
    EXPECT_FALSE(city.game().levelCompletePanel->activeSelf()) << "the trigger shows no panel";
    EXPECT_EQ(log.Count("Level Completed"), 0u);
}

// Unlike the completion trigger, these volumes switch themselves off, end the mission, slow time
// to a tenth and show a panel. Finishing moves the saved level from 0 to 1, while failing leaves
// it at 0.
TEST(LevelEndVolumes, TheMonitorsFinishAndFailureVolumesSwitchThemselvesOffAndEndTheLevel) {
    struct Case {
        const char* volume;
        const char* panel;
        const char* line;
        int savedLevel;
    };
    const Case cases[] = {
        {"Finish", "LevelCompletePanel", "Level Completed", 1},
        {"Failure", "LevelFailedPanel", "Level Failed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        testing_support::TestWorld caseWorld;
        City caseCity(caseWorld);
        caseCity.Load();
        // Created after the city has loaded, so the counts cover the mission alone.
        engine::LogCapture caseLog;
        caseCity.game().OpenMissionPanel(MissionType::Parkour);
        caseCity.game().StartMission();
        caseWorld.Frame();
        GameObject& volume = caseCity.LevelPart(c.volume);
        caseCity.DriveInto(volume);
        EXPECT_FALSE(volume.activeSelf());
        EXPECT_FALSE(caseCity.game().isMissionRunning);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
        EXPECT_TRUE(GameObject::Find(c.panel));
        EXPECT_EQ(caseLog.Count(c.line), 1u);
        EXPECT_EQ(keys::MissionLevel.Read(caseWorld.platform().settings, MissionType::Parkour), c.savedLevel);

        // Driving back in meets nothing: the volume fired once.
        caseCity.DriveAway();
        caseCity.MoveCarTo(volume.transform().position());
        caseWorld.Frames(3);
        EXPECT_EQ(caseLog.Count(c.line), 1u);
        EXPECT_EQ(keys::MissionLevel.Read(caseWorld.platform().settings, MissionType::Parkour), c.savedLevel);
    }
}

// The volume carries the checkpoint tag and is a trigger, so the missing level is what keeps it
// from acting. Neither the reset point nor the flash appears, although an out-of-order checkpoint
// inside a level causes both.
TEST_F(LevelTriggers, ACheckpointVolumeWithNoLevelInPlayDoesNothingAtAll) {
    GameObject& stray = GameObject::Create("StrayCheckpoint");
    stray.tag = "CheckPoint";
    stray.transform().SetPosition({15, 1, 15});
    auto& box = stray.AddComponent<engine::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({6, 4, 6});
    city.DriveInto(stray);
    EXPECT_FALSE(city.runner().resetCarPosition);
    EXPECT_EQ(city.flashImage().color.a, 0);
}

TEST_F(LevelTriggers, WithoutALevelRunnerACheckpointIsPassedButNeitherKeptAsTheResetPointNorFlashed) {
    Start(MissionType::Parkour);
    GameObject& a = city.LevelPart("CheckpointA");
    // The handler and the volume belong to the level copy, which outlives the runner, so both
    // references remain usable after the runner is destroyed.
    game::LevelHandler& handler = city.level();
    engine::Destroy(city.runner().gameObject());
    world.Frame();
    ASSERT_FALSE(game::MissionManager::Instance);
    city.DriveInto(a);
    EXPECT_EQ(handler.currentCheckpoint, 1);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(city.flashImage().color.a, 0);
}

// The volume goes inactive even though nothing handles the completion. The mission keeps running,
// no panel or log line appears and no level number is saved.
TEST_F(LevelTriggers, WithoutALevelRunnerTheFinishOnlySwitchesItselfOff) {
    Start(MissionType::Parkour);
    GameObject& finish = city.LevelPart("Finish");
    engine::Destroy(city.runner().gameObject());
    world.Frame();
    city.DriveInto(finish);
    EXPECT_FALSE(finish.activeSelf());
    EXPECT_TRUE(city.game().isMissionRunning);
    EXPECT_FALSE(city.game().levelCompletePanel->activeSelf());
    EXPECT_EQ(log.Count("Level Completed"), 0u);
    // Asking for the key tells an entry that was never written from a stored zero.
    EXPECT_FALSE(store.HasKey("Mission_Parkour"));
}

TEST_F(LevelTriggers, AStartPointOpensItsMissionPanelForThePlayerAndClosesItWithTheClosingAnimation) {
    GameObject& panel = *city.game().missionPanel;
    // The start point lies one unit above the spot the character walks to, hence the subtraction.
    city.WalkTo(City::kStartPoint - Vector3{0, 1, 0});
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(city.game().selectedMission, MissionType::MegaRamp);
    EXPECT_EQ(city.game().missionTitle->text, "Big Jump");
    EXPECT_EQ(city.game().missionReward->text, "250");

    city.WalkTo({-20, 0.05f, -20});
    EXPECT_TRUE(panel.activeSelf()) << "it closes once the animation has played";
    world.RunFor(0.5);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(LevelTriggers, LeavingAStartPointClosesOnlyAPanelWithAnAnimationOnAnActiveObject) {
    struct Case {
        const char* name;
        bool withAnimation;
        bool animationActive;
        bool closes;
    };
    // Closing relies on an animation that can run. Without one, or with one on an inactive child,
    // leaving the start point keeps the panel open.
    const Case cases[] = {
        {"animation on an active child", true, true, true},
        {"animation on an inactive child", true, false, false},
        {"no animation", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& panel = GameObject::Create(std::string("Panel with ") + c.name);
        panel.SetActive(false);
        if (c.withAnimation) {
            GameObject& child = GameObject::Create("Frame", &panel);
            child.AddComponent<packages::uianim::PanelAnimation>();
            child.SetActive(c.animationActive);
        }
        // The new panel replaces the manager's own, so entering the start point opens the panel
        // built for this case.
        city.game().missionPanel = &panel;
        city.WalkTo(City::kStartPoint - Vector3{0, 1, 0});
        ASSERT_TRUE(panel.activeSelf());
        city.WalkTo({-20, 0.05f, -20});
        // The city's own panel closes within half a second, so a panel still open after a full
        // second is not merely in the middle of its animation.
        world.RunFor(1);
        EXPECT_EQ(panel.activeSelf(), !c.closes);
    }
}

// The selected kind changes even though there is nothing to show, so a later start would use
// Racing while the panel stays closed.
TEST_F(LevelTriggers, OpeningThePanelForAKindWithoutAnOfferOnlyChangesTheSelectedKind) {
    city.game().OpenMissionPanel(MissionType::Racing);
    EXPECT_EQ(city.game().selectedMission, MissionType::Racing);
    EXPECT_FALSE(city.game().missionPanel->activeSelf());
}

}  // namespace
