/*
 * Checks that registering the race components gives the engine's registry each listed component
 * with its fields in the listed order.
 */
#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "game/gameplay/RaceComponents.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/TestWorld.h"

namespace {

// Content files name these components and their fields; the order is the declaration order.
TEST(RaceContent, EveryRaceComponentIsRegisteredWithItsFieldsInOrder) {
    testing_support::TestWorld world;
    game::RegisterRaceComponents(engine::Components());
    // Each row is a component name followed by its field names. Renaming, adding or moving a field
    // in a component means changing its row here and any content that names it.
    const testing_support::ComponentFields cases[] = {
        {"RacingModeHandler", {"racingCheckpoints"}},
        {"RacingCarManager",
         {"carController", "checkPointIndex", "carShadow", "reverseLight", "brakeLights"}},
        {"RacingModeCheckPoint",
         {"line", "pos1", "pos2", "min", "max", "height", "target", "distanceDisplay", "raceManager"}},
        {"RaceOpponentsManager", {"_nosparticles", "blueEffect", "yellowEffect"}},
        {"RaceManagerLink", {"raceManager"}},
    };
    for (const testing_support::ComponentFields& c : cases) testing_support::ExpectRegisteredFields(c);
}

}  // namespace
