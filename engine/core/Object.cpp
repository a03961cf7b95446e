#include "engine/core/Object.h"

#include <limits>

namespace engine {

namespace {
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t live = 0;
}  // namespace

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
    // Slot 0 stays empty with a generation no object ever gets.
    static std::vector<Slot> table{kNoObject};
    return table;
}

std::size_t ObjectRegistry::liveCount() {
    return live;
}

void ObjectRegistry::Acquire(Object* object, std::uint32_t& slot, std::uint32_t& generation) {
    auto& table = slots();
    auto& free = freeSlots();
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.size());
        table.push_back(Slot{});
        // Room for every slot to come free, so that destroying an object never allocates.
        free.reserve(table.capacity());
        table_ = table.data();  // the table may have moved
    }
    table[slot].object = object;
    generation = table[slot].generation;
    ++live;
}

void ObjectRegistry::Release(std::uint32_t slot) {
    Slot& s = slots()[slot];
    s.object = nullptr;
    ++s.generation;
    --live;
    // A slot whose generation would wrap is retired for good rather than risk a repeat handle.
    if (s.generation < std::numeric_limits<std::uint32_t>::max() - 1) freeSlots().push_back(slot);
}

Object::Object() {
    ObjectRegistry::Acquire(this, slot_, generation_);
}

Object::~Object() {
    ObjectRegistry::Release(slot_);
}

}  // namespace engine
