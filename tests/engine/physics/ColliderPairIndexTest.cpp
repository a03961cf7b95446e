/*
 * Checks an index that maps ordered pairs of collider addresses to numbers: the first value given
 * for a pair stays, through growth and repeated inserts, until Clear empties the index for the
 * next step. The keys are made from addresses inside a plain byte buffer, so no collider or
 * physics world is needed.
 */
#include "engine/physics/ColliderPairIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Collider;
using engine::ColliderPairIndex;

// Stand-ins for colliders, 8 bytes apart: only their addresses are keys, as in the contact tracker.
const Collider* At(const std::vector<char>& storage, int i) {
    // The result must never be dereferenced. A buffer of 65536 bytes has room for i up to 8191,
    // and the highest used here is 5001.
    return reinterpret_cast<const Collider*>(storage.data() + 8 * i);
}

// Builds a chain in which neighbouring pairs share an address: (0,1), (1,2), (2,3) and so on, so
// keys that agree in one half must still be told apart.
std::vector<ColliderPairIndex::Key> Pairs(const std::vector<char>& storage, int count, int offset = 0) {
    std::vector<ColliderPairIndex::Key> pairs;
    for (int i = 0; i < count; ++i) pairs.emplace_back(At(storage, offset + i), At(storage, offset + i + 1));
    return pairs;
}

TEST(ColliderPairIndexTest, KeepsTheFirstValueOfEachPairThroughGrowth) {
    std::vector<char> storage(1 << 16);
    ColliderPairIndex index;
    const auto pairs = Pairs(storage, 1000);
    for (std::uint32_t i = 0; i < pairs.size(); ++i) EXPECT_TRUE(index.TryEmplace(pairs[i], i).second);
    EXPECT_EQ(index.size(), 1000u);
    for (std::uint32_t i = 0; i < pairs.size(); ++i) {
        // 99999 lies outside the stored values 0 to 999, so an overwrite would show.
        const auto [value, inserted] = index.TryEmplace(pairs[i], 99999);
        EXPECT_FALSE(inserted);
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(index.Contains({At(storage, 1), At(storage, 0)})) << "the order within a pair matters";
    EXPECT_FALSE(index.Contains({At(storage, 5000), At(storage, 5001)}));
}

TEST(ColliderPairIndexTest, ClearingForgetsEveryPairAndTheNextStepStartsAfresh) {
    std::vector<char> storage(1 << 16);
    ColliderPairIndex index;
    EXPECT_FALSE(index.Contains(Pairs(storage, 1)[0])) << "an empty index";
    const auto first = Pairs(storage, 300);
    const auto second = Pairs(storage, 300, 150);  // half of them again
    for (int step = 0; step < 3; ++step) {
        index.Clear();
        const auto& now = step % 2 == 0 ? first : second;
        const auto& before = step % 2 == 0 ? second : first;
        for (std::uint32_t i = 0; i < now.size(); ++i) index.TryEmplace(now[i], i);
        EXPECT_EQ(index.size(), now.size());
        for (const auto& k : now) EXPECT_TRUE(index.Contains(k));
        int leftOver = 0;
        // The first chain covers pairs 0 to 299 and the second 150 to 449, so 150 to 299 are in
        // both. That makes 150 even at step 0, when the other chain has not been inserted yet; a
        // higher count later means Clear left pairs behind.
        for (const auto& k : before) leftOver += index.Contains(k) ? 1 : 0;
        EXPECT_EQ(leftOver, 150) << "only the shared half is in both steps";
    }
}

}  // namespace
