/*
 * Tests a system that drives cars along a waypoint lane, from the first spawn to the loss of a
 * car. Each test builds its own world, creates the lane and the traffic object inside the scene
 * callback, and runs a frame before it looks at the cars, since seed and count must be in place
 * before the cars are made. Later frames move the cars, and the checks read their poses or their
 * distance along the lane. The parameterised test at the end compares poses with those of fresh
 * reference objects while the container or the lane changes underneath.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TemplateLibrary.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/PlayerInput.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;
using packages::traffic::TrafficCar;
using packages::traffic::TrafficLane;
using packages::traffic::TrafficSystem;

namespace {

// A 100 m square loop through four corner waypoints at road height 0.
void BuildSquareLane(float side = 100) {
    // The corners are only created as children of the lane object. Nothing here fills the lane's
    // own waypoint list, unlike the placement test further down, which does that by hand.
    auto& lane = GameObject::Create("Lane");
    lane.AddComponent<TrafficLane>();
    const Vector3 corners[] = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
    for (const Vector3& c : corners) GameObject::Create("Waypoint", &lane).transform().SetPosition(c);
}

// Distance from p to the square's outline in the ground plane.
float DistanceToSquare(Vector3 p, float side = 100) {
    // Height is ignored. Inside the square the nearer side counts: (30, 0, 2) gives dx 30 and dz
    // 2, so 2. Outside, only the axes that lie beyond the square count: (-3, 0, 50) gives 3, and
    // (103, 0, 104), past a corner, gives hypot(3, 4) = 5.
    const float dx = std::min(std::abs(p.x), std::abs(p.x - side));
    const float dz = std::min(std::abs(p.z), std::abs(p.z - side));
    const bool insideX = p.x >= 0 && p.x <= side, insideZ = p.z >= 0 && p.z <= side;
    if (insideX && insideZ) return std::min(dx, dz);
    return std::hypot(insideX ? 0 : dx, insideZ ? 0 : dz);
}

// Returns copies, so a list taken before a run still holds the old positions after it. Entries
// follow the order of cars(), so two lists match index by index only while no car leaves in
// between.
std::vector<Vector3> CarPositions(const TrafficSystem& traffic) {
    std::vector<Vector3> out;
    for (const auto& car : traffic.cars()) out.push_back(car->transform().position());
    return out;
}

// The returned reference points to a component of the loaded scene, so it must not be used after
// the world is gone. Callers expect the cars to exist once the single frame below has run.
TrafficSystem& MakeTraffic(testing_support::TestWorld& world, int seed, int count) {
    TrafficSystem* made = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        BuildSquareLane();
        auto& traffic = GameObject::Create("Traffic").AddComponent<TrafficSystem>();
        traffic.seed = seed;
        traffic.carCount = count;
        made = &traffic;
    });
    world.Frame();
    return *made;
}

}  // namespace

TEST(TrafficSystem, CarsLiveUnderTheNamedContainerAndFollowTheLane) {
    testing_support::TestWorld world;
    TrafficSystem& traffic = MakeTraffic(world, 7, 6);

    GameObject* container = GameObject::Find("TrafficCarsContainer");
    ASSERT_NE(container, nullptr);
    // Asserted rather than expected, because with no cars the loops below would pass without
    // checking anything.
    ASSERT_EQ(traffic.cars().size(), 6u);
    for (const auto& car : traffic.cars()) EXPECT_EQ(car->gameObject().parent(), container);

    const auto before = CarPositions(traffic);
    world.RunFor(3);
    const auto after = CarPositions(traffic);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // This is the straight-line distance, which is shorter than the way driven if the car
        // rounded a corner, so the limit is kept low for three seconds of driving.
        EXPECT_GT(Vector3::Distance(before[i], after[i]), 5.0f) << "car " << i << " stood still";
        EXPECT_LT(DistanceToSquare(after[i]), 0.01f) << "car " << i << " left its lane";
        // A point one metre ahead of the car shows its facing. A car at (0, 0, 50) turned towards
        // +x would put that point at (1, 0, 50), a metre off the outline, although the car itself
        // stands on it.
        const Vector3 ahead = after[i] + traffic.cars()[i]->transform().forward();
        EXPECT_LT(DistanceToSquare(ahead), 0.01f) << "car " << i << " does not face along its lane";
    }
}

TEST(TrafficSystem, SameSeedGivesTheSameTrafficAndAnotherSeedDiffers) {
    // Each run gets a fresh world that is gone when the lambda returns, so only the seed can carry
    // a difference from one run to the next. The positions leave as copies.
    auto run = [](int seed) {
        testing_support::TestWorld world;
        TrafficSystem& traffic = MakeTraffic(world, seed, 8);
        world.RunFor(2);
        return CarPositions(traffic);
    };
    const auto a = run(3), b = run(3), c = run(4);
    // Without a fixed size, two empty lists would count as the same traffic.
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(TrafficSystem, AFastCarQueuesBehindASlowOneInsteadOfPassingThrough) {
    testing_support::TestWorld world;
    TrafficSystem& traffic = MakeTraffic(world, 1, 2);
    ASSERT_EQ(traffic.cars().size(), 2u);
    TrafficCar& a = *traffic.cars()[0];
    TrafficCar& b = *traffic.cars()[1];
    // The car further along the lane becomes the slow one, so the fast car starts behind it and
    // has to catch up. With distances 80 and 30, the car at 80 is slowed.
    TrafficCar& slow = a.distance() > b.distance() ? a : b;
    TrafficCar& fast = &slow == &a ? b : a;
    slow.cruiseSpeed = 2;
    fast.cruiseSpeed = 15;

    const float length = slow.lane()->length();
    for (int frame = 0; frame < 60 * 60; ++frame) {
        world.Frame();
        // Distances start again at the lane's beginning, so the gap turns negative once the slow
        // car has wrapped and the fast one has not. On a 400 m loop, slow at 5 and fast at 390
        // give -385, and adding the length gives the true 15 m.
        float gap = slow.distance() - fast.distance();
        if (gap < 0) gap += length;
        ASSERT_GE(gap, traffic.safeDistance * 0.9f) << "frame " << frame;
    }
}

TEST(TrafficSystem, AHiddenContainerStopsItsCars) {
    testing_support::TestWorld world;
    TrafficSystem& traffic = MakeTraffic(world, 2, 3);
    // Only the container is switched off. The traffic object stays active, so the system still
    // runs and must leave the hidden cars' distances exactly as they are.
    GameObject::Find("TrafficCarsContainer")->SetActive(false);
    std::vector<float> distances;
    for (const auto& car : traffic.cars()) distances.push_back(car->distance());
    world.RunFor(1);
    for (std::size_t i = 0; i < distances.size(); ++i) EXPECT_EQ(traffic.cars()[i]->distance(), distances[i]);
}

TEST(TrafficSystem, CarsMadeFromAPlayersCarTemplateFollowTheLaneAndIgnoreThePlayer) {
    testing_support::TestWorld world;
    GameObject& carTemplate = world.engine().templates().Create("Sedan");
    packages::vehicle::AddCarComponents(carTemplate);
    TrafficSystem* traffic = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        auto& ground = GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        ground.SetSize({400, 1, 400});
        // A box 1 m high centred at -0.5 has its top at height 0, level with the lane. At 400 m
        // wide around the origin it reaches from -200 to 200 and covers the whole square.
        ground.SetCenter({0, -0.5f, 0});
        BuildSquareLane();
        traffic = &GameObject::Create("Traffic").AddComponent<TrafficSystem>();
        traffic->carTemplates = {&carTemplate};
        traffic->carCount = 3;
    });
    engine::Time::SetFixedDeltaTime(0.005f);
    // Full throttle and full steering to one side, so a car that still obeyed the player would
    // soon be off its lane.
    packages::vehicle::PlayerInput::Set({1, 0, 0, 1});
    world.RunFor(3);
    ASSERT_EQ(traffic->cars().size(), 3u);
    for (const auto& car : traffic->cars()) {
        EXPECT_LT(DistanceToSquare(car->transform().position()), 0.01f);
        EXPECT_NEAR(car->transform().position().y, 0, 0.01f) << "the body fell or drove off";
    }
}

TEST(TrafficSystem, ADestroyedCarLeavesTheTrafficAndTheOthersDriveOn) {
    testing_support::TestWorld world;
    TrafficSystem& traffic = MakeTraffic(world, 5, 4);
    ASSERT_EQ(traffic.cars().size(), 4u);
    engine::Destroy(traffic.cars()[1]->gameObject());
    world.Frames(2);  // gone at the end of the first, out of the list at the next update
    ASSERT_EQ(traffic.cars().size(), 3u);
    // Taken only after the destroyed car has left the list, so index i means the same car in both
    // snapshots.
    const auto before = CarPositions(traffic);
    world.RunFor(1);
    const auto after = CarPositions(traffic);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_GT(Vector3::Distance(before[i], after[i]), 3.0f) << "car " << i << " stood still";
}

namespace {

// What happens to the traffic's surroundings half-way through a placement case.
enum class Midway { Nothing, TurnContainer, ShortenLane, TakeCarOut };

// One run of the placement test. The container values are applied as local ones after the cars
// exist, and the midway change comes at half the run time.
struct PlacementCase {
    const char* name;
    std::vector<Vector3> waypoints;  // objects at the scene root, so their values stay exactly as given
    bool loop;
    Vector3 containerPosition;
    Vector3 containerAngles;  // degrees
    Vector3 containerScale;
    Midway midway;
    double seconds;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class TrafficPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

}  // namespace

// However the traffic works a car's pose out, the car ends where the lane's pose put through
// Transform's own setters puts it, bit for bit: the run's state hash depends on it.
TEST_P(TrafficPlacementTest, EveryFrameACarStandsExactlyWhereItsLanePoseSetsIt) {
    const PlacementCase c = GetParam();
    testing_support::TestWorld world;
    TrafficSystem* traffic = nullptr;
    TrafficLane* lane = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        lane = &GameObject::Create("Lane").AddComponent<TrafficLane>();
        lane->loop = c.loop;
        for (const Vector3& p : c.waypoints) {
            GameObject& waypoint = GameObject::Create("Waypoint");
            waypoint.transform().SetLocalPosition(p);
            lane->waypoints.emplace_back(&waypoint.transform());
        }
        traffic = &GameObject::Create("Traffic").AddComponent<TrafficSystem>();
        traffic->seed = 9;
        traffic->carCount = 5;
        traffic->safeDistance = 6;
    });
    world.Frame();
    // An empty list would let every comparison below be skipped and the case pass.
    ASSERT_FALSE(traffic->cars().empty());
    engine::Transform& container = traffic->container()->transform();
    container.SetLocalPosition(c.containerPosition);
    container.SetLocalEulerAngles(c.containerAngles);
    container.SetLocalScale(c.containerScale);

    // Counts 60 frames to a second: 3 seconds make 180 frames with the change before frame 90, and
    // 25 seconds make 1500.
    const int frames = static_cast<int>(c.seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
        // The change is made before the frame is run, so the poses checked right after it must
        // already take it into account. Anything remembered from the earlier surroundings would
        // show up here.
        if (frame == frames / 2) {
            switch (c.midway) {
                case Midway::Nothing:
                    break;
                case Midway::TurnContainer:
                    container.SetLocalEulerAngles({0, 30, 0});
                    break;
                case Midway::ShortenLane:
                    // Keeps the first two corners. Rebuild has to follow the resize so that the
                    // lane works from the shortened list, and cars may by then be further along
                    // than the new lane is long.
                    lane->waypoints.resize(2);
                    lane->Rebuild();
                    break;
                case Midway::TakeCarOut:
                    // The car moves to the scene root but is still in the traffic's list, so its
                    // pose is now compared without a container in between.
                    traffic->cars()[0]->transform().SetParent(nullptr);
                    break;
            }
        }
        world.Frame();
        for (const auto& car : traffic->cars()) {
            engine::Transform& placed = car->transform();
            // Shares the car's current parent, null included, so that both objects turn the same
            // lane pose into local values through the same chain.
            GameObject& reference = GameObject::Create("Reference", placed.gameObject().parent());
            Vector3 position, forward;
            engine::Quaternion facing;
            lane->PoseAt(car->distance(), position, forward, facing);
            reference.transform().SetPositionAndRotation(position, facing);
            // An ordinary comparison treats -0.0 and 0.0 as equal and would miss a difference that
            // the bit comparison reports.
            ASSERT_TRUE(engine::SameBits(placed.localPosition(), reference.transform().localPosition()))
                << "frame " << frame << ", car at " << car->distance() << " m";
            ASSERT_TRUE(engine::SameBits(placed.localRotation(), reference.transform().localRotation()))
                << "frame " << frame << ", car at " << car->distance() << " m";
            // One reference is made for each car in each frame. Left alone, five cars over 180
            // frames would pile up 900 objects in the scene.
            engine::Destroy(reference);
        }
    }
}

const std::vector<Vector3> kSquare = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
const Vector3 kOrigin{0, 0, 0};
const Vector3 kUnit{1, 1, 1};

// The open lane is 120 m long, so its case runs for 25 seconds: a car from the start needs 4.8 m/s
// on average to reach the end and be sent back. The closing lambda uses the case names as test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Surroundings, TrafficPlacementTest,
    ::testing::Values(PlacementCase{"ContainerAtTheOrigin", kSquare, true, kOrigin, kOrigin, kUnit,
                                    Midway::Nothing, 3},
                      PlacementCase{"ContainerMovedTurnedAndScaled",
                                    kSquare,
                                    true,
                                    {5, 1, -3},
                                    {0, 40, 0},
                                    {2, 1, 2},
                                    Midway::Nothing,
                                    3},
                      PlacementCase{"ContainerTurnedOnTheWay", kSquare, true, kOrigin, kOrigin, kUnit,
                                    Midway::TurnContainer, 3},
                      PlacementCase{"LaneRebuiltShorterOnTheWay", kSquare, true, kOrigin, kOrigin, kUnit,
                                    Midway::ShortenLane, 3},
                      PlacementCase{"CarTakenOutOfTheContainer", kSquare, true, kOrigin, kOrigin, kUnit,
                                    Midway::TakeCarOut, 3},
                      // Cars sent back to the start of an open lane stand on its first waypoint, whose
                      // negative zero the container's arithmetic turns positive.
                      PlacementCase{"OpenLaneFromANegativeZero",
                                    {{-0.0f, 0, 0}, {-120, 0, 0}},
                                    false,
                                    kOrigin,
                                    kOrigin,
                                    kUnit,
                                    Midway::Nothing,
                                    25}),
    [](const auto& info) { return std::string(info.param.name); });
