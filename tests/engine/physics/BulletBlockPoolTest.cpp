#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BulletBlockPool.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::BulletBlockPoolNow;
using engine::kLargestPooledBlock;

namespace {

bool AlignedTo(const void* p, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Each test runs in a process of its own, so nothing has made a physics world before this.
TEST(BulletBlockPoolTest, ServesBulletFromTheStartWithoutAWorld) {
    EXPECT_TRUE(engine::BulletBlockPoolInstalled());
    const auto before = BulletBlockPoolNow();
    auto shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    EXPECT_EQ(BulletBlockPoolNow().blocksInUse, before.blocksInUse + 1);
    shape.reset();
    EXPECT_EQ(BulletBlockPoolNow().blocksInUse, before.blocksInUse);
}

TEST(BulletBlockPoolTest, BlocksAreAlignedWritableAndGiveTheirMemoryBack) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    const Case cases[] = {
        {0, 16},
        {1, 16},
        {16, 16},
        {17, 16},
        {kLargestPooledBlock, 16},
        {kLargestPooledBlock + 1, 16},
        {1 << 20, 16},
        {64, 64},
        {100, 128},
        {5000, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.alignment);
        const auto before = BulletBlockPoolNow();
        void* p = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AlignedTo(p, static_cast<std::size_t>(c.alignment)));
        std::memset(p, 0xAB, c.size);  // the sanitizer catches a block shorter than asked
        EXPECT_EQ(BulletBlockPoolNow().blocksInUse, before.blocksInUse + 1);
        btAlignedFree(p);
        EXPECT_EQ(BulletBlockPoolNow().blocksInUse, before.blocksInUse);
        // A pooled block stays held for reuse; a large or over-aligned one goes back at once.
        const bool pooled = c.size <= kLargestPooledBlock && c.alignment <= 16;
        if (!pooled) {
            EXPECT_EQ(BulletBlockPoolNow().bytesHeld, before.bytesHeld);
        }
    }
}

TEST(BulletBlockPoolTest, FreedBlocksServeLaterRequestsOfTheirClassWithoutTheHeap) {
    // Far more blocks of a class than were ever free, all alive at once, each keeping its bytes.
    constexpr int kBlocks = 1000;
    constexpr std::size_t kSize = 40;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        auto* p = static_cast<unsigned char*>(btAlignedAlloc(kSize, 16));
        std::memset(p, i & 0xFF, kSize);
        blocks.push_back(p);
    }
    for (int i = 0; i < kBlocks; ++i) {
        ASSERT_EQ(blocks[i][0], i & 0xFF);
        ASSERT_EQ(blocks[i][kSize - 1], i & 0xFF);
    }
    for (unsigned char* p : blocks) btAlignedFree(p);

    const auto warm = BulletBlockPoolNow();
    std::vector<void*> again;
    for (int i = 1; i < kBlocks; ++i) again.push_back(btAlignedAlloc(kSize, 16));
    again.push_back(btAlignedAlloc(kSize - 7, 16));  // a size of the same class shares them too
    EXPECT_EQ(BulletBlockPoolNow().heapCalls, warm.heapCalls);
    EXPECT_EQ(BulletBlockPoolNow().bytesHeld, warm.bytesHeld);
    for (void* p : again) btAlignedFree(p);
}

TEST(BulletBlockPoolTest, AFreeBlockReadsAsFreedToTheSanitizerUntilHandedOutAgain) {
#if defined(__SANITIZE_ADDRESS__)
    auto* p = static_cast<char*>(btAlignedAlloc(100, 16));
    btAlignedFree(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p + 64));
    auto* again = static_cast<char*>(btAlignedAlloc(100, 16));
    ASSERT_EQ(again, p);
    EXPECT_FALSE(__asan_address_is_poisoned(p + 64));
    btAlignedFree(again);
#else
    GTEST_SKIP() << "only a sanitized build marks memory";
#endif
}

// A body of two boxes (Bullet makes it a compound) that lands on the ground again and again:
// every landing makes a pair, with its child list and manifolds, and every lift-off frees them.
TEST(BulletBlockPoolTest, PairsOfACompoundBodyThatComeAndGoStopCallingTheHeap) {
    physics_test::PhysicsScene scene;
    scene.Ground();
    engine::GameObject& cart = engine::GameObject::Create("cart");
    cart.transform().SetPosition({0, 3, 0});
    for (float x : {-1.0f, 1.0f}) {
        engine::GameObject& part = engine::GameObject::Create("part", &cart);
        part.transform().SetLocalPosition({x, 0, 0});
        part.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
    }
    auto& body = cart.AddComponent<engine::Rigidbody>();
    const auto landAndLift = [&] {
        body.SetPosition({0, 3, 0});
        scene.Steps(60);  // falls 2.5 m and comes to rest
        ASSERT_NEAR(body.position().y, 0.5f, 0.05f);
    };
    landAndLift();
    landAndLift();
    const auto warm = BulletBlockPoolNow();
    for (int i = 0; i < 3; ++i) landAndLift();
    EXPECT_EQ(BulletBlockPoolNow().heapCalls, warm.heapCalls);
    EXPECT_EQ(BulletBlockPoolNow().blocksInUse, warm.blocksInUse);
}

}  // namespace
