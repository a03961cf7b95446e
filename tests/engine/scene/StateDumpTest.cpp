/*
 * Checks the JSON that the engine writes about its running state. Each test starts from a scene
 * loaded out of the data directory, dumps the whole state or one object, and finds its way through
 * the nested JSON with FindObject and FindComponent. The last test also feeds a dumped component
 * back through reflection to show that plain values survive the round trip.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/ReflectionJson.h"
#include "engine/core/Transform.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/StateDump.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;
using scene_test::Probe;

// Searches depth first, testing an object before its children, so the first of several equal names
// wins. The result points into the JSON passed in, which must outlive it.
const json* FindObject(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o["name"] == name) return &o;
        if (const json* inChild = FindObject(o["children"], name)) return inChild;
    }
    return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Passed to a read that should meet no references: if one is left in the fields, the exception
// fails the test.
class NoReferences final : public engine::ReferenceResolver {
public:
    engine::Object* ResolveReference(const json&) override { throw std::logic_error("no references here"); }
};

class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component types must be known before the scene that uses them is loaded, and the
        // templates are loaded ahead of it too.
        scene_test::RegisterProbe();
        engine::ContentLoader data(std::string(CITYDRIVE_SOURCE_DIR) + "/tests/engine/scene/data");
        data.LoadTemplates("templates.json");
        data.RegisterScene(0, "Hierarchy", "hierarchy.json");
        engine::Scenes().LoadScene(0);
        world.Frame();
    }
    testing_support::TestWorld world;
};

// Inactive objects and disabled components must appear as well, each with its flag. Transform has
// no "enabled" key at all.
TEST_F(StateDumpTest, WritesEveryObjectActiveOrNotWithItsComponents) {
    const json dump = engine::DumpState();
    ASSERT_EQ(dump["scenes"].size(), 2u);
    EXPECT_EQ(dump["scenes"][0]["name"], "Hierarchy");
    EXPECT_EQ(dump["scenes"][0]["buildIndex"], 0);
    const json& objects = dump["scenes"][0]["objects"];

    const json* hidden = FindObject(objects, "Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ((*hidden)["active"], false);
    const json* root = FindObject(objects, "Root");
    EXPECT_EQ((*root)["tag"], "Player");
    EXPECT_EQ((*root)["components"][0]["type"], "Transform");
    EXPECT_EQ((*root)["components"][0]["fields"]["localPosition"], json::parse("[1, 2, 3]"));
    EXPECT_FALSE((*root)["components"][0].contains("enabled"));

    const json& camera = *FindComponent(*FindObject(objects, "Cam"), "Camera");
    EXPECT_EQ(camera["enabled"], false);
    EXPECT_EQ(camera["fields"]["fieldOfView"], 45.0);
}

TEST_F(StateDumpTest, WritesReferencesByName) {
    const json dump = engine::DumpState();
    const json& fields =
        (*FindComponent(*FindObject(dump["scenes"][0]["objects"], "Root"), "Probe"))["fields"];
    // An object is written as its bare name, even when inactive like Hidden; a component adds its
    // type after a colon, and a sprite carries the "sprite:" prefix.
    EXPECT_EQ(fields["other"], "Hidden");
    EXPECT_EQ(fields["label"], "Title:Text");
    EXPECT_EQ(fields["icon"], "sprite:car");
    EXPECT_EQ(fields["prefab"], "Crate");
    EXPECT_EQ(fields["peer"], "Root:Probe");
}

TEST_F(StateDumpTest, PlainFieldsReadBackToTheSameValues) {
    auto* probe = engine::GameObject::Find("Root")->GetComponent<Probe>();
    // These values are exact in binary, so the comparisons below can ask for strict equality.
    probe->tint = {0.25f, 0.5f, 0.75f, 0.125f};
    probe->targets = {10, 20.5f, 40};
    const json written = engine::DumpObject(probe->gameObject());
    json fields = (*FindComponent(written, "Probe"))["fields"];
    // References are written as names for a reader, so they are taken out before the read. This
    // needs fields to be a copy, not a reference into the dump.
    for (const char* reference : {"other", "label", "icon", "prefab", "peer"}) fields.erase(reference);

    auto& copy = engine::GameObject::Create("Copy").AddComponent<Probe>();
    NoReferences none;
    engine::StructType::Of<Probe>().Read(&copy, fields, none);
    EXPECT_EQ(copy.count, probe->count);
    EXPECT_EQ(copy.speed, probe->speed);
    EXPECT_EQ(copy.flag, probe->flag);
    EXPECT_EQ(copy.text, probe->text);
    EXPECT_EQ(copy.mood, scene_test::Mood::Angry);
    EXPECT_EQ(fields["mood"], "Angry");
    EXPECT_EQ(copy.offset, probe->offset);
    EXPECT_EQ(copy.tint, probe->tint);
    EXPECT_EQ(copy.targets, probe->targets);
}

}  // namespace
