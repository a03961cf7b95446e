/*
 * Checks the text form of the mission queue, in which entries are joined by commas with the front
 * one first, and the shuffle that makes a new queue. Writing and reading are held against small
 * tables, where an unreadable piece is dropped without losing its neighbours. The shuffle is
 * tested for completeness, for repeatability under a seed and for fairness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/gameplay/MissionQueueText.h"

namespace {

using Queue = std::vector<std::int32_t>;

TEST(MissionQueueText, WritesEntriesFrontFirstJoinedBySingleCommas) {
    struct Case {
        Queue queue;
        const char* text;
    };
    const Case cases[] = {
        {{3, 0, 4, 1, 2}, "3,0,4,1,2"}, {{0, 4, 1, 2}, "0,4,1,2"}, {{}, ""}, {{7}, "7"}, {{12, -1}, "12,-1"},
    };
    // The string starts filled and is reused by every case, so a writer that appended instead of
    // replacing would fail at once.
    std::string out = "left over";
    for (const Case& c : cases) {
        game::WriteMissionQueue(c.queue, out);
        EXPECT_EQ(out, c.text);
    }
}

TEST(MissionQueueText, ReadsPlainDecimalPiecesAndDropsEmptyAndUnreadableOnes) {
    struct Case {
        const char* text;
        Queue queue;
    };
    const Case cases[] = {
        {"3,0,4,1,2", {3, 0, 4, 1, 2}},
        {"2,,0,", {2, 0}},
        {"", {}},
        {",,,", {}},
        {"2,,x,0,99", {2, 0, 99}},
        {" 1,2", {2}},
        {"+3,4", {4}},
        {"1x,5", {5}},
        {"-2,6", {-2, 6}},
        {"99999999999,8", {8}},  // beyond 32 bits
        {"007", {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(game::ReadMissionQueue(c.text), c.queue) << '"' << c.text << '"';
}

TEST(MissionQueueText, AShuffleIsAPermutationThatTheSeedRepeats) {
    for (std::size_t count : {0u, 1u, 5u, 12u}) {
        engine::Random a(42), b(42);
        Queue first = game::ShuffledMissionQueue(count, a);
        EXPECT_EQ(first, game::ShuffledMissionQueue(count, b));
        std::sort(first.begin(), first.end());
        Queue identity(count);
        for (std::size_t i = 0; i < count; ++i) identity[i] = static_cast<std::int32_t>(i);
        EXPECT_EQ(first, identity);
    }
}

TEST(MissionQueueText, EveryOrderOfThreeComesUpAboutEquallyOften) {
    engine::Random random(7);
    std::map<Queue, int> seen;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) ++seen[game::ShuffledMissionQueue(3, random)];
    ASSERT_EQ(seen.size(), 6u);
    // Six orders share 6000 draws, so 1000 each are expected. The standard deviation is about 29,
    // which makes 150 a margin of roughly five deviations.
    for (const auto& [order, n] : seen) EXPECT_NEAR(n, kDraws / 6, 150);
}

}  // namespace
