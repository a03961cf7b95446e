#include "packages/racing/TrackPath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using engine::Vector3;
using packages::racing::TrackPath;

namespace {

// A 40 by 20 metre loop, run anticlockwise seen from above: 120 metres in all.
TrackPath Loop() {
    TrackPath track;
    track.Build({{0, 0, 0}, {40, 0, 0}, {40, 0, 20}, {0, 0, 20}});
    return track;
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TrackPath, MeasuresTheClosedLine) {
    const TrackPath track = Loop();
    ASSERT_TRUE(track.valid());
    EXPECT_FLOAT_EQ(track.length(), 120);
    EXPECT_EQ(track.segmentCount(), 4u);
}

TEST(TrackPath, PointsAndDirectionsWrapAroundTheLoop) {
    const TrackPath track = Loop();
    const struct {
        float distance;  // metres
        Vector3 point;
        Vector3 direction;
    } cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},          {10, {10, 0, 0}, {1, 0, 0}},   {40, {40, 0, 0}, {0, 0, 1}},
        {50, {40, 0, 10}, {0, 0, 1}},       {70, {30, 0, 20}, {-1, 0, 0}}, {110, {0, 0, 10}, {0, 0, -1}},
        {130, {10, 0, 0}, {1, 0, 0}},       {-10, {0, 0, 10}, {0, 0, -1}}, {-130, {0, 0, 10}, {0, 0, -1}},
        {239.5f, {0, 0, 0.5f}, {0, 0, -1}}, {120, {0, 0, 0}, {1, 0, 0}},   {240, {0, 0, 0}, {1, 0, 0}},
        {360.5f, {0.5f, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(track.PointAt(c.distance), c.point);
        ExpectNear(track.DirectionAt(c.distance), c.direction);
    }
}

TEST(TrackPath, WrapsExactlyAsTheRemainderOfALap) {
    // An uneven length, so that the sums below round.
    TrackPath track;
    track.Build({{0, 0, 0}, {33.3f, 0, 0}, {33.3f, 0, 17.7f}});
    const float length = track.length();
    for (const float distance :
         {0.0f, -0.0f, 1e-7f, 12.345f, std::nextafter(length, 0.0f), length, std::nextafter(length, 1e9f),
          length + 0.1f, 2 * length - 0.01f, std::nextafter(2 * length, 0.0f), 2 * length, 7.5f * length,
          -1e-7f, -5.5f, -length, -3.25f * length}) {
        SCOPED_TRACE(distance);
        float expected = std::fmod(distance, length);
        if (expected < 0) expected += length;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(track.Wrap(distance)), std::bit_cast<std::uint32_t>(expected));
    }
}

TEST(TrackPath, ProjectsOntoTheNearestSegmentNearTheHint) {
    const TrackPath track = Loop();
    const struct {
        Vector3 position;
        std::size_t hint;
        float distance;  // metres along the line
        std::size_t segment;
        float lateral;  // metres
    } cases[] = {
        {{10, 5, 3}, 0, 10, 0, 3},           // height does not count
        {{38, 0, 10}, 0, 50, 1, 2},          // the next segment is nearer than the hinted one
        {{20, 0, 18}, 2, 80, 2, 2},          // the line runs back along the far side
        {{1, 0, 19}, 3, 101, 3, 1},          // corner: both segments as near, the hinted one kept
        {{-3, 0, 5}, 3, 115, 3, 3},          // outside the loop
        {{50, 0, -5}, 0, 40, 0, 11.18034f},  // beyond the corner: clamped to the segment's end
        {{5, 0, 0}, 5, 5, 0, 0},             // a hint past the last segment wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.x);
        const TrackPath::Projection p = track.Project(c.position, c.hint);
        EXPECT_NEAR(p.distance, c.distance, 1e-4f);
        EXPECT_EQ(p.segment, c.segment);
        EXPECT_NEAR(p.lateral, c.lateral, 1e-4f);
    }
}

TEST(TrackPath, ANarrowWindowNeverJumpsToAFarPartOfTheTrack) {
    // A hairpin: the way back (segment 3) passes 2 metres from the way out (segment 0).
    TrackPath track;
    track.Build({{0, 0, 0}, {50, 0, 0}, {60, 0, 1}, {50, 0, 2}, {0, 0, 2}, {-10, 0, 1}});
    const Vector3 car{25, 0, 0.5f};  // nearer the way out
    const TrackPath::Projection back = track.Project(car, 3, 1);
    EXPECT_EQ(back.segment, 3u);
    EXPECT_NEAR(back.distance, 50 + 2 * std::sqrt(101.0f) + 25, 1e-3f);
    EXPECT_NEAR(back.lateral, 1.5f, 1e-4f);
    EXPECT_EQ(track.ProjectAnywhere(car).segment, 0u);
}

TEST(TrackPath, ARepeatedWaypointIsASegmentOfNoLength) {
    TrackPath track;
    track.Build({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    ASSERT_TRUE(track.valid());
    ExpectNear(track.PointAt(10), {10, 0, 0});
    ExpectNear(track.DirectionAt(10), {0, 0, 1});  // the empty segment is stepped over
    const TrackPath::Projection p = track.Project({10, 0, 0}, 1);
    EXPECT_NEAR(p.distance, 10, 1e-4f);
    EXPECT_FLOAT_EQ(p.lateral, 0);
}

TEST(TrackPath, TooFewWaypointsMakeNoTrack) {
    for (const std::vector<Vector3>& waypoints : {std::vector<Vector3>{}, std::vector<Vector3>{{1, 0, 1}},
                                                  std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}}}) {
        TrackPath track;
        track.Build(waypoints);
        SCOPED_TRACE(waypoints.size());
        EXPECT_FALSE(track.valid());
        EXPECT_EQ(track.Project({1, 0, 1}, 0).distance, 0);
        ExpectNear(track.DirectionAt(3), Vector3::forward());
        ExpectNear(track.PointAt(3), waypoints.empty() ? Vector3{} : waypoints.front());
    }
}

}  // namespace
