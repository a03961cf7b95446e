#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/navigation/NavigationComponents.h"
#include "tests/support/TestWorld.h"

namespace {

struct FieldsCase {
    const char* type;
    std::vector<std::string> fields;  // in declaration order
    std::vector<std::string> operations;
};

// Content files name these components, their fields and the operations animation events call.
TEST(NavigationContent, EveryGuidanceComponentIsRegisteredWithItsFieldsInOrder) {
    testing_support::TestWorld world;
    game::RegisterNavigationComponents(engine::Components());
    const FieldsCase cases[] = {
        {"CheckPointLiner",
         {"line", "pos1", "pos2", "min", "max", "target", "height", "particle", "canvasAlpha", "image",
          "imageColor"},
         {"StartAnimation", "EndAnimation", "ToggleUI"}},
        {"CheckPointDirection", {"playerTransform"}, {}},
        {"CheckPointLookAt", {}, {}},
        {"ArrowMovement", {"material", "scrollSpeed"}, {}},
    };
    for (const FieldsCase& c : cases) {
        const engine::ComponentType* type = engine::Components().FindType(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<std::string> names, operations;
        for (const auto& f : type->reflection->fields()) names.push_back(f.name);
        for (const auto& o : type->reflection->operations()) operations.push_back(o.name);
        EXPECT_EQ(names, c.fields) << c.type;
        EXPECT_EQ(operations, c.operations) << c.type;
    }
}

}  // namespace
