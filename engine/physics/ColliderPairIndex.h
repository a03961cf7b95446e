#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Collider;

// A map from collider pairs to small numbers that is emptied every physics step. Open addressing
// over storage that is kept between steps, and emptied by moving a stamp on, so that a steady step
// allocates nothing (a node-based map allocates a node per pair on every refill).
class ColliderPairIndex {
public:
    using Key = std::pair<const Collider*, const Collider*>;

    void Clear() {
        if (++stamp_ == 0) {  // wrapped: old stamps could read as current
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
        size_ = 0;
    }

    // The value stored for `key`, or `value` stored now; the bool says whether it was stored now.
    std::pair<std::uint32_t, bool> TryEmplace(const Key& key, std::uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        Slot& s = slots_[Probe(key)];
        if (s.stamp == stamp_) return {s.value, false};
        s = {key, value, stamp_};
        ++size_;
        return {value, true};
    }

    bool Contains(const Key& key) const {
        if (slots_.empty()) return false;
        return slots_[Probe(key)].stamp == stamp_;
    }

    std::size_t size() const { return size_; }

private:
    struct Slot {
        Key key{nullptr, nullptr};
        std::uint32_t value = 0;
        std::uint32_t stamp = 0;  // current when equal to stamp_
    };

    static std::size_t Hash(const Key& k) {
        const auto a = reinterpret_cast<std::uintptr_t>(k.first);
        const auto b = reinterpret_cast<std::uintptr_t>(k.second);
        // Objects are aligned, so the low bits of a pointer say little: mix before masking.
        std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }

    // The place of `key`, or of the free slot where it would go. The table is never more than
    // half full, so the search ends.
    std::size_t Probe(const Key& key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_ || s.key == key) return i;
        }
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::uint32_t current = stamp_;
        stamp_ = 1;
        size_ = 0;
        for (const Slot& s : old)
            if (s.stamp == current) TryEmplace(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t size_ = 0;
};

}  // namespace engine
