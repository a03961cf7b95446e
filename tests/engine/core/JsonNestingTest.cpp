/*
 * Checks that the nesting depth counts brackets and braces outside strings only, and that counting
 * ends one level past the limit.
 */
#include "engine/core/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonNestingTest, CountsArraysAndObjectsOutsideStrings) {
    const struct {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": [2]}], "c": {}})", 4},
        {R"(["[[[", "{{"])", 1},
        {R"(["\"[[", "\\", [0]])", 2},
        {"]]][[", 2},  // not JSON; the parser refuses it, the count need only be safe
        {"[[[", 3},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::JsonNestingDepth(c.text, 100), c.depth) << c.text;
}

TEST(JsonNestingTest, StopsJustPastTheLimit) {
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    // The result is capped at the limit plus one, so 65 means "deeper than 64" and does not tell
    // the real depth of a million.
    EXPECT_EQ(engine::JsonNestingDepth(deep, 64), 65u);
    EXPECT_EQ(engine::JsonNestingDepth("[[[]]]", 3), 3u);
    EXPECT_EQ(engine::JsonNestingDepth("[[[[]]]]", 3), 4u);
}

}  // namespace
