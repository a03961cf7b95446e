#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"

namespace game {

// The saved form of the offer queue: entries front first as decimal integers joined by single
// commas, no spaces, no trailing comma; the empty queue is the empty text.
void WriteMissionQueue(const std::vector<std::int32_t>& queue, std::string& out);

// Reads the saved form: empty pieces are skipped, and so is a piece that is not a plain decimal
// integer (digits with an optional leading '-', within 32 bits). Entries are not checked against
// the catalogue here.
std::vector<std::int32_t> ReadMissionQueue(std::string_view text);

// The indices 0..count-1 shuffled front to back: position i swaps with a uniform j in [i, count).
std::vector<std::int32_t> ShuffledMissionQueue(std::size_t count, engine::Random& random);

}  // namespace game
