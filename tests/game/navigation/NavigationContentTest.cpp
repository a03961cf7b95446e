/*
 * Checks that content can reach the guidance components by name. One test compares the registered
 * types, fields and operations with a table; the other loads a manifest from the test data and
 * lets an animation event run the marker's fade. The order matters there: components are
 * registered first, then the manifest is loaded, then the scene, and only then can the marker be
 * found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "game/navigation/NavigationComponents.h"
#include "tests/support/ReflectedFields.h"
#include "tests/support/TestWorld.h"

namespace {

// The lists are compared whole, so a field or operation that is renamed, added, dropped or moved
// fails the case.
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
         {"StartAnimation", "EndAnimation", "ToggleUI", "FadeCanvas"}},
        {"CheckPointDirection", {"playerTransform"}, {}},
        {"CheckPointLookAt", {}, {}},
        {"ArrowMovement", {"material", "scrollSpeed"}, {}},
    };
    for (const FieldsCase& c : cases) {
        const engine::ComponentType* type = engine::Components().FindType(c.type);
        // An assertion that stops the test, because the type is dereferenced in the lines that
        // follow.
        ASSERT_NE(type, nullptr) << c.type;
        EXPECT_EQ(testing_support::FieldNames(*type->reflection), c.fields) << c.type;
        EXPECT_EQ(testing_support::OperationNames(*type->reflection), c.operations) << c.type;
    }
}

// An animation clip fades the marker with both of the fade's arguments, then shows it again.
TEST(NavigationContent, AnAnimationEventRunsTheFadeWithItsTargetAndDuration) {
    testing_support::TestWorld world;
    game::RegisterNavigationComponents(engine::Components());
    engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/game/navigation/data")
        .LoadManifest("manifest.json");
    engine::Scenes().LoadScene(2);
    world.Frame();
    auto* group = engine::GameObject::Find("Checkpoint marker")->GetComponent<engine::CanvasGroup>();
    world.RunFor(0.75);  // half way through the half-second fade from 1 to 0.25
    // Half way from 1 to 0.25 is 0.625. The fade falls by 0.75 in half a second, or 1.5 a second,
    // so the tolerance of 0.03 allows for 0.02 s of frame timing.
    EXPECT_NEAR(group->alpha, 0.625f, 0.03f);
    world.RunFor(0.5);
    // The fade is over by now, and the exact comparison requires it to end on the target itself,
    // not on the last interpolated step.
    EXPECT_EQ(group->alpha, 0.25f);
    world.RunFor(1);
    EXPECT_EQ(group->alpha, 1);
}

}  // namespace
