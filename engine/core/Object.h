#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Anything a Ref can point at: game objects, components and assets. Every object holds a slot in
// one process-wide table; a slot's generation moves on when its object dies, so a handle taken
// earlier (from an earlier scene or an earlier engine) can never reach a newer object.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

class ObjectRegistry {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };

    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        // Slot 0 is never handed out, so an empty handle resolves to nothing without a branch on it.
        const Slot& s = table_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t liveCount();

private:
    friend class Object;
    // Slot 0 of the table, and the table's start until the first object takes a slot. Every Ref
    // read resolves through this pointer, so it is read inline rather than through a call.
    static constexpr Slot kNoObject{nullptr, ~std::uint32_t{0}};
    static inline const Slot* table_ = &kNoObject;
    static std::vector<Slot>& slots();
    static void Acquire(Object* object, std::uint32_t& slot, std::uint32_t& generation);
    static void Release(std::uint32_t slot);
};

}  // namespace engine
