#pragma once

#include <cstddef>

namespace engine {

// Bullet's heap, with recycling. Bullet allocates and frees small blocks whenever a pair of
// shapes starts or stops touching (a compound's child list, a pair's manifold list); behind
// btAlignedAllocSetCustom those blocks go back to a free list of their size class and are handed
// out again, so once the blocks of a scene have been made a steady frame calls the heap no more.
// Blocks above kLargestPooledBlock go to the heap and back directly.
//
// It is installed while the program starts, before any code can make a Bullet object: a block
// must be freed by the allocator that made it. It takes no locks and keeps no per-thread state:
// the engine is single-threaded, and Bullet runs on its thread only.
struct BulletBlockPoolFigures {
    std::size_t heapCalls = 0;    // blocks ever taken from the heap
    std::size_t bytesHeld = 0;    // taken from the heap and not given back, free lists included
    std::size_t blocksInUse = 0;  // handed to Bullet and not yet freed
};

inline constexpr std::size_t kLargestPooledBlock = 64 * 1024;  // bytes

// Runs by itself as the program starts. The physics world calls it too: that changes nothing,
// but links this file into every program that has a world.
void InstallBulletBlockPool();
// Whether Bullet's allocation functions are this pool's.
bool BulletBlockPoolInstalled();
BulletBlockPoolFigures BulletBlockPoolNow();

}  // namespace engine
