/*
 * Checks the JSON form of RewardTypeWithIndex through its reflected StructType. The kind is
 * written by name, read back from either its name or its number, and refused with a ContentError
 * when it is neither. The table ties each name to its number, so renaming or renumbering a kind
 * fails here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/ReflectionJson.h"
#include "game/progress/RewardType.h"
#include "game/progress/RewardTypeWithIndex.h"

namespace {

using game::RewardType;
using game::RewardTypeWithIndex;
using json = nlohmann::json;

// Read requires a resolver, though this record holds only a kind and an index. Throwing makes an
// unexpected lookup fail the test instead of passing as an absent reference.
class NoReferences final : public engine::ReferenceResolver {
public:
    engine::Object* ResolveReference(const json&) override { throw std::logic_error("no references here"); }
};

// Fixes the width of the stored number at compile time, so changing the enumeration's underlying
// type stops the build.
static_assert(std::is_same_v<std::underlying_type_t<RewardType>, std::int32_t>);

TEST(RewardTypeWithIndex, EachKindIsWrittenByNameAndReadBackByNameOrValue) {
    struct Case {
        RewardType kind;
        std::int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {RewardType::coins, 0, "coins"},
        {RewardType::rim, 1, "rim"},
        {RewardType::spoiler, 2, "spoiler"},
        {RewardType::car, 3, "car"},
    };
    const engine::StructType& type = engine::StructType::Of<RewardTypeWithIndex>();
    NoReferences none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::int32_t>(c.kind), c.value);
        const RewardTypeWithIndex record{c.kind, 7};
        EXPECT_EQ(type.Write(&record), (json{{"rewardtype", c.name}, {"playerprefIndex", 7}}));
        // Each kind is read twice, once from its name and once from its number: "spoiler" and 2
        // must give the same kind.
        for (const json& written : {json(c.name), json(c.value)}) {
            RewardTypeWithIndex read;
            type.Read(&read, json{{"rewardtype", written}, {"playerprefIndex", 2}}, none);
            EXPECT_EQ(read.rewardtype, c.kind);
            EXPECT_EQ(read.playerprefIndex, 2);
        }
    }
}

TEST(RewardTypeWithIndex, AKindOutsideTheFourIsRefused) {
    const engine::StructType& type = engine::StructType::Of<RewardTypeWithIndex>();
    NoReferences none;
    // 4 and -1 lie just outside the valid numbers 0 to 3. A boolean must not pass as a number
    // either, or true would be read as 1, which is rim.
    for (const json& kind : {json("wheels"), json(4), json(-1), json(true)}) {
        SCOPED_TRACE(kind.dump());
        RewardTypeWithIndex read;
        EXPECT_THROW(type.Read(&read, json{{"rewardtype", kind}}, none), engine::ContentError);
    }
}

}  // namespace
