#include "engine/physics/BulletBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace engine {
namespace bullet_blocks {
namespace {

// Every block carries this just before the bytes Bullet gets. 16 bytes, so that the payload
// keeps the heap's 16-byte alignment, which is all Bullet asks for.
struct alignas(16) Header {
    void* raw;  // what the heap returned
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) == 16);

// A block that goes to the heap and back directly also keeps its size, for the figures.
struct alignas(16) UnpooledHeader {
    std::size_t heapBytes;
    Header header;
};
static_assert(sizeof(UnpooledHeader) == 32);

constexpr std::size_t kHeapAlignment = 16;
constexpr std::uint32_t kSmallestClassWidth = 4;  // the smallest class holds 16 bytes
constexpr std::uint32_t kClasses = std::bit_width(kLargestPooledBlock - 1) - kSmallestClassWidth + 1;
constexpr std::uint32_t kUnpooled = kClasses;

// A free block keeps the next free block of its class where Bullet's bytes were.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    BulletBlockPoolFigures figures;
};

Pool& ThePool() {
    // Never destroyed: Bullet objects of static lifetime may be freed after it would be.
    static Pool* pool = new Pool;
    return *pool;
}

// Powers of two from 16 bytes: a class holds sizes above half its block.
std::uint32_t ClassOf(std::size_t size) {
    if (size <= 16) return 0;
    return static_cast<std::uint32_t>(std::bit_width(size - 1)) - kSmallestClassWidth;
}

std::size_t BlockBytes(std::uint32_t sizeClass) {
    return std::size_t{1} << (sizeClass + kSmallestClassWidth);
}

Header& HeaderOf(void* payload) {
    return *(static_cast<Header*>(payload) - 1);
}

std::byte* FromHeap(std::size_t bytes, std::size_t alignment) {
    void* raw = std::aligned_alloc(alignment, bytes);
    if (!raw) throw std::bad_alloc();
    Pool& pool = ThePool();
    ++pool.figures.heapCalls;
    pool.figures.bytesHeld += bytes;
    return static_cast<std::byte*>(raw);
}

void* Allocate(std::size_t size, std::size_t alignment) {
    Pool& pool = ThePool();
    if (alignment > kHeapAlignment || size > kLargestPooledBlock) {
        // The headers go in the gap that aligns the payload.
        const std::size_t a = std::max(alignment, kHeapAlignment);
        const std::size_t lead = std::max(a, sizeof(UnpooledHeader));
        if (size > std::numeric_limits<std::size_t>::max() - lead - a) throw std::bad_alloc();
        const std::size_t bytes = (lead + size + a - 1) / a * a;
        std::byte* raw = FromHeap(bytes, a);
        auto* h = reinterpret_cast<UnpooledHeader*>(raw + lead) - 1;
        *h = {bytes, {raw, kUnpooled}};
        ++pool.figures.blocksInUse;
        return raw + lead;
    }
    const std::uint32_t c = ClassOf(size);
    void* payload = pool.free[c];
    if (payload) {
        ASAN_UNPOISON_MEMORY_REGION(payload, BlockBytes(c));
        pool.free[c] = pool.free[c]->next;
    } else {
        std::byte* raw = FromHeap(sizeof(Header) + BlockBytes(c), kHeapAlignment);
        payload = raw + sizeof(Header);
        HeaderOf(payload) = {raw, c};
    }
    ++pool.figures.blocksInUse;
    return payload;
}

void Free(void* payload) {
    if (!payload) return;
    Pool& pool = ThePool();
    --pool.figures.blocksInUse;
    const Header& h = HeaderOf(payload);
    if (h.sizeClass == kUnpooled) {
        pool.figures.bytesHeld -= (reinterpret_cast<const UnpooledHeader*>(payload) - 1)->heapBytes;
        std::free(h.raw);
        return;
    }
    auto* b = static_cast<FreeBlock*>(payload);
    b->next = pool.free[h.sizeClass];
    pool.free[h.sizeClass] = b;
    // To the sanitizer a free block is still heap memory in use: marked, a use after free shows.
    ASAN_POISON_MEMORY_REGION(b + 1, BlockBytes(h.sizeClass) - sizeof(FreeBlock));
}

void* AllocateUnaligned(std::size_t size) {
    return Allocate(size, kHeapAlignment);
}

void* AllocateAligned(std::size_t size, int alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}

}  // namespace
}  // namespace bullet_blocks

// The earliest a program's own code may run, before the constructors of static objects.
__attribute__((constructor(101))) void InstallBulletBlockPool() {
    btAlignedAllocSetCustom(bullet_blocks::AllocateUnaligned, bullet_blocks::Free);
    btAlignedAllocSetCustomAligned(bullet_blocks::AllocateAligned, bullet_blocks::Free);
}

bool BulletBlockPoolInstalled() {
    // Bullet keeps its functions to itself; a block it makes shows whose they are.
    const std::size_t before = bullet_blocks::ThePool().figures.blocksInUse;
    void* p = btAlignedAlloc(1, 16);
    const bool ours = bullet_blocks::ThePool().figures.blocksInUse == before + 1;
    btAlignedFree(p);
    return ours;
}

BulletBlockPoolFigures BulletBlockPoolNow() {
    return bullet_blocks::ThePool().figures;
}

}  // namespace engine
