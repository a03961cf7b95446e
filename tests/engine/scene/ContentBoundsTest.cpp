/*
 * Checks the limits on nesting and size in content files from both sides. Files beyond a limit
 * must be refused with one logged error and leave nothing in the scene, while an object tree
 * exactly at the limit must load, copy, dump and unload. Both tests go through the fixture's
 * LoadScene, which writes the text to a temporary file, registers it as scene 5 and loads it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/StateDump.h"
#include "engine/scene/TemplateLibrary.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::ContentLoader;
using engine::GameObject;

// `levels` objects, each the only child of the one before, named "L1" to "L<levels>", each one
// metre above its parent.
std::string Chain(std::size_t levels) {
    std::string text;
    for (std::size_t i = 1; i <= levels; ++i)
        text +=
            R"({"name": "L)" + std::to_string(i) +
            R"(", "transform": {"localPosition": [0, 1, 0]}, "components": [{"type": "Probe"}], "children": [)";
    // Each level opened one object and its list of children, so one "]}" per level closes them
    // all. Chain(2) is L1 with L2 in its list, and L2 with an empty list.
    for (std::size_t i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Nested('[', ']', 3) gives "[[[]]]".
std::string Nested(char open, char close, std::size_t depth) {
    return std::string(depth, open) + std::string(depth, close);
}

class ContentBoundsTest : public ::testing::Test {
protected:
    void SetUp() override { scene_test::RegisterProbe(); }

    // Loads `file` as scene 5; returns the one error it logged, or "" when it loaded.
    std::string LoadScene(const std::string& file) {
        // The unnamed stream is destroyed at the end of the statement, so the file is written out
        // and closed before the loader reads it.
        std::ofstream(dir / "scene.json", std::ios::binary) << file;
        ContentLoader(dir.path()).RegisterScene(5, "Scene", "scene.json");
        engine::LogCapture log;
        engine::Scenes().LoadScene(5);
        // The frame runs while the capture is open, so an error from the request or from the load
        // itself is caught.
        world.Frame();
        if (log.errors().empty()) return "";
        // An EXPECT, because ASSERT macros return without a value and cannot stand in a function
        // that returns a string.
        EXPECT_EQ(log.errors().size(), 1u);
        return log.errors()[0];
    }

    testing_support::TestWorld world;
    testing_support::TempDir dir;
};

// The first two cases go over the limit on JSON nesting; the third is one object too deep and
// expects the message about objects. In the last, the spaces alone fill the size limit and the
// text around them goes past it. The shift by 20 turns bytes into MiB.
TEST_F(ContentBoundsTest, FilesTooDeepOrTooLargeAreRefusedBeforeTheyAreBuilt) {
    const struct {
        const char* what;
        std::string file;
        std::string mention;
    } cases[] = {
        {"an object tree 20,000 deep", R"({"objects": [)" + Chain(20000) + "]}",
         "nested deeper than " + std::to_string(ContentLoader::kMaxNesting) + " levels"},
        {"a million nested lists in a field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"targets": )" +
             Nested('[', ']', 1000000) + "}}]}]}",
         "nested deeper than"},
        {"objects one level deeper than the bound",
         R"({"objects": [)" + Chain(ContentLoader::kMaxObjectDepth + 1) + "]}",
         "objects nested deeper than " + std::to_string(ContentLoader::kMaxObjectDepth) + " levels"},
        {"a file over the size limit",
         R"({"objects": [)" + std::string(ContentLoader::kMaxFileBytes, ' ') + "]}",
         "larger than the limit of " + std::to_string(ContentLoader::kMaxFileBytes >> 20) + " MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = LoadScene(c.file);
        EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        EXPECT_EQ(GameObject::Find("L1"), nullptr);
    }
}

// What the bound lets in, every walk over it survives: building and waking, transforms, copying,
// a copy of the whole chain placed under its own deepest object, the state dump and teardown.
TEST_F(ContentBoundsTest, AnObjectTreeAtTheBoundPlaysCopiesDumpsAndUnloads) {
    const std::size_t deepest = ContentLoader::kMaxObjectDepth;
    ASSERT_EQ(LoadScene(R"({"objects": [)" + Chain(deepest) + "]}"), "");
    GameObject* root = GameObject::Find("L1");
    GameObject* leaf = GameObject::Find("L" + std::to_string(deepest));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(leaf, nullptr);
    // Each object stands 1 above its parent and L1 at 1, so the object at level n is at height n.
    EXPECT_FLOAT_EQ(leaf->transform().position().y, static_cast<float>(deepest));
    EXPECT_TRUE(leaf->activeInHierarchy());

    GameObject& copy = engine::Instantiate(*root, &leaf->transform());
    world.Frame();
    const std::string copyLeafName = "L" + std::to_string(deepest);
    // The copy's children have the same names as the originals, so the search walks down from the
    // copy instead of asking for a name.
    const engine::Transform* copyLeaf = &copy.transform();
    while (copyLeaf->childCount() > 0) copyLeaf = &copyLeaf->GetChild(0);
    EXPECT_EQ(copyLeaf->gameObject().name, copyLeafName);
    // The copy hangs under the deepest original, at height `deepest`, and adds as many levels
    // again.
    EXPECT_FLOAT_EQ(copyLeaf->position().y, static_cast<float>(2 * deepest));
    EXPECT_FALSE(engine::DumpState().dump().empty());

    root->SetActive(false);
    // The copy lies below the root, so switching the root off has to reach down through twice the
    // permitted depth.
    EXPECT_FALSE(copyLeaf->gameObject().activeInHierarchy());
    const engine::Ref<GameObject> first = root;
    engine::Scenes().LoadScene(5);
    world.Frame();
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("L1"), nullptr);
}

}  // namespace
