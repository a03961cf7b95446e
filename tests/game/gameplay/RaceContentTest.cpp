#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/gameplay/RaceComponents.h"
#include "tests/support/TestWorld.h"

namespace {

struct FieldsCase {
    const char* type;
    std::vector<std::string> fields;  // in declaration order
};

// Content files name these components and their fields; the order is the declaration order.
TEST(RaceContent, EveryRaceComponentIsRegisteredWithItsFieldsInOrder) {
    testing_support::TestWorld world;
    game::RegisterRaceComponents(engine::Components());
    const FieldsCase cases[] = {
        {"RacingModeHandler", {"racingCheckpoints"}},
        {"RacingCarManager",
         {"carController", "checkPointIndex", "carShadow", "reverseLight", "brakeLights"}},
        {"RacingModeCheckPoint",
         {"line", "pos1", "pos2", "min", "max", "height", "target", "distanceDisplay", "raceManager"}},
        {"RaceOpponentsManager", {"_nosparticles", "blueEffect", "yellowEffect"}},
        {"RaceManagerLink", {"raceManager"}},
    };
    for (const FieldsCase& c : cases) {
        const engine::ComponentType* type = engine::Components().FindType(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<std::string> names;
        for (const auto& f : type->reflection->fields()) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
    }
}

}  // namespace
