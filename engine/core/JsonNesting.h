#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// How deep arrays and objects nest in a JSON text, counted without parsing it. The parser copes
// with any depth, but copies, dumps and every recursive walk over what it builds do not, so text
// from outside is measured first and refused when too deep. Brackets inside strings do not
// count; the text need not be valid JSON (the parser judges that). Counting stops past `limit`,
// returning limit + 1.
std::size_t JsonNestingDepth(std::string_view text, std::size_t limit);

}  // namespace engine
