/*
 * Tests the beacon that marks a race checkpoint. It picks a target, the player's racer if there is
 * one and otherwise the city car, then shows the distance in whole metres. A tenth of that
 * distance becomes the height of its top, but only while it lies between min and max. Build sets
 * up the scene, and a frame must run before the results are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RacingModeCheckPoint.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using game::RacingModeCheckPoint;
using testing_support::TestWorld;

namespace {

// A race checkpoint beacon at the origin (defaults: min 0, max 6), a game manager, and
// optionally a race whose player racer waits on its grid slot (the countdown never ends).
class Beacon : public ::testing::Test {
protected:
    // The racer's slot lies on an axis through the beacon at the origin, so its z value is the
    // distance in metres. Without a race, the race pointer stays null.
    void Build(bool withRace, Vector3 racerSlot = {0, 0, 45}) {
        // The template must exist before the scene is filled, because the race setup looks it up
        // by name.
        if (withRace) world.engine().templates().Create("Race car");
        world.LoadScene(2, [&](engine::Scene&) {
            gm = &GameObject::Create("GameManager").AddComponent<game::GameManager>();
            if (withRace) {
                GameObject& setup = GameObject::Create("Race setup");
                race = &setup.AddComponent<packages::racing::RaceManager>();
                race->playerRacerTemplate = world.engine().templates().Get("Race car");
                race->opponentCount = 0;
                race->countdownTime = 1e6f;
                race->spawnHeight = 0;
                GameObject& slot = GameObject::Create("Grid slot", &setup);
                slot.transform().SetPosition(racerSlot);
                race->gridPoints.emplace_back(&slot.transform());
            }
            GameObject& marker = GameObject::Create("Race checkpoint");
            // The marker stays inactive while it is assembled, so the beacon has its line, ends
            // and label by the time it is switched on.
            marker.SetActive(false);
            foot = &GameObject::Create("Foot", &marker).transform();
            top = &GameObject::Create("Top", &marker).transform();
            // The odd x and z offsets make it visible if raising the top disturbs anything but its
            // height.
            top->SetLocalPosition({0.5f, 0, 0.25f});
            line = &marker.AddComponent<engine::LineRenderer>();
            label = &GameObject::Create("Distance", &marker).AddComponent<engine::Text>();
            beacon = &marker.AddComponent<RacingModeCheckPoint>();
            beacon->line = line;
            beacon->pos1 = foot;
            beacon->pos2 = top;
            beacon->distanceDisplay = label;
            marker.SetActive(true);
        });
    }
    // Call this only after building with a race and running a frame, since the player's racer has
    // to have been spawned.
    engine::Transform& Racer() { return race->playerRacer()->transform(); }

    TestWorld world;
    game::GameManager* gm = nullptr;
    packages::racing::RaceManager* race = nullptr;
    engine::Transform* foot = nullptr;
    engine::Transform* top = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::Text* label = nullptr;
    RacingModeCheckPoint* beacon = nullptr;
};

TEST_F(Beacon, ARacerAt45MetresThenAt80) {
    Build(true);
    world.Frame();
    ASSERT_TRUE(race->playerRacer());
    EXPECT_EQ(beacon->raceManager.get(), race);
    // A tenth of 45 m is 4.5, which lies between 0 and 6 and is therefore taken as the height.
    EXPECT_NEAR(beacon->height, 4.5f, 1e-4f);
    EXPECT_EQ(label->text, "45M");
    EXPECT_NEAR(top->localPosition().y, 4.5f, 1e-4f);
    EXPECT_EQ(top->localPosition().x, 0.5f);  // its own x and z are kept
    EXPECT_EQ(top->localPosition().z, 0.25f);
    EXPECT_EQ(line->positionCount(), 2);
    // The line's second point must match the top after it was raised, so it is set from the new
    // height and not from that of the frame before.
    EXPECT_EQ(line->GetPosition(1), top->position());

    Racer().SetPosition({0, 0, 80});
    world.Frame();
    EXPECT_NEAR(beacon->height, 4.5f, 1e-4f);  // 8 is beyond max: the last height stays
    EXPECT_EQ(label->text, "80M");
}

// 13 m is exactly ten times the lower bound: a tenth of it is not above min, so the starting
// height stays.
TEST_F(Beacon, ARacerAtExactlyTenTimesMinLeavesTheHeight) {
    Build(true, {0, 0, 13});
    // The bound is changed before the first frame, so the starting height of 6 has not yet been
    // replaced by a measured one.
    beacon->min = 1.3f;
    world.Frame();
    EXPECT_EQ(beacon->height, 6);
    EXPECT_EQ(label->text, "13M");
}

struct LabelCase {
    float distance;  // metres
    const char* text;
};

class BeaconLabel : public Beacon, public ::testing::WithParamInterface<LabelCase> {};

// Distances are rounded to the nearest metre, and 2.5 giving 3 shows that a half goes up and not
// to the even number. The racer moves only after a first frame, so the label must also be
// refreshed from its earlier 45M.
TEST_P(BeaconLabel, ShowsTheWholeMetres) {
    Build(true);
    world.Frame();
    Racer().SetPosition({0, 0, GetParam().distance});
    world.Frame();
    EXPECT_EQ(label->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeaconLabel,
                         ::testing::Values(LabelCase{152.6f, "153M"}, LabelCase{152.4f, "152M"},
                                           LabelCase{2.5f, "3M"}, LabelCase{0.4f, "0M"},
                                           LabelCase{1234.f, "1234M"}));

TEST_F(Beacon, ThePlayerRacerComesBeforeTheCityCarAndIsKeptForLife) {
    Build(true, {0, 0, 30});
    GameObject& cityCar = GameObject::Create("City car");
    // The city car is nearer on purpose: measuring it would give a height of 1, while the racer at
    // 30 m gives 3.
    cityCar.transform().SetPosition({0, 0, 10});
    gm->playerCar = &cityCar;
    world.Frame();
    EXPECT_EQ(beacon->target.get(), &Racer());
    EXPECT_NEAR(beacon->height, 3, 1e-4f);
    GameObject& other = GameObject::Create("Another car");
    other.transform().SetPosition({0, 0, 20});
    // Replacing the city car must change nothing, because the target was settled in the first
    // frame and is not chosen again.
    gm->playerCar = &other;
    world.Frames(3);
    EXPECT_EQ(beacon->target.get(), &Racer());
    EXPECT_EQ(label->text, "30M");
}

TEST_F(Beacon, WithoutARaceItFollowsTheCityCar) {
    Build(false);
    GameObject& car = GameObject::Create("City car");
    car.transform().SetPosition({0, 0, 25});
    gm->playerCar = &car;
    // With no race in the scene the game manager's car is the target, and 25 m gives a height of
    // 2.5.
    world.Frame();
    EXPECT_EQ(beacon->target.get(), &car.transform());
    EXPECT_NEAR(beacon->height, 2.5f, 1e-4f);
    EXPECT_EQ(label->text, "25M");
}

TEST_F(Beacon, WithNobodyToMeasureItDrawsOnlyItsFootAndWaits) {
    Build(false);
    // Raising the foot tells its point on the line apart from an untouched one, which stays at
    // zero like the second point here.
    foot->SetLocalPosition({0, 0.5f, 0});
    world.Frames(3);
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 0.5f, 0));
    EXPECT_EQ(line->GetPosition(1), Vector3::zero());
    // With no distance to measure, the starting height, the empty label and the top's place are
    // all left as they were.
    EXPECT_EQ(beacon->height, 6);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(top->localPosition(), Vector3(0.5f, 0, 0.25f));
}

}  // namespace
