/*
 * Converts a mission queue to comma-separated text and back, and builds a new shuffled queue. The
 * functions share no state; {2, 0, 1} is written as "2,0,1" and read back in the same order.
 */
#include "game/gameplay/MissionQueueText.h"

#include <charconv>
#include <utility>

#include "engine/core/Format.h"

namespace game {

void WriteMissionQueue(const std::vector<std::int32_t>& queue, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (i > 0) out += ',';
        engine::Format::AppendInt(out, queue[i]);
    }
}

std::vector<std::int32_t> ReadMissionQueue(std::string_view text) {
    std::vector<std::int32_t> queue;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars can stop partway and still succeed, so the end check is what rejects "7x":
        // "3,,7x,5" gives {3, 5}.
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size())
            queue.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return queue;
}

std::vector<std::int32_t> ShuffledMissionQueue(std::size_t count, engine::Random& random) {
    std::vector<std::int32_t> queue(count);
    for (std::size_t i = 0; i < count; ++i) queue[i] = static_cast<std::int32_t>(i);
    const int n = static_cast<int>(count);
    // For count 3 the picks come from 0 to 2, 1 to 2 and then 2 alone, giving 3 * 2 * 1 = 6
    // possible orders.
    for (int i = 0; i < n; ++i) std::swap(queue[i], queue[random.Range(i, n)]);
    return queue;
}

}  // namespace game
