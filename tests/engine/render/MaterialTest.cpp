/*
 * Checks that renderers pointing at one material see the same changes until one of them calls
 * material(), which gives that renderer a copy. The single test depends on its order: a shared
 * change first, then the copy, then changes to the copy that must not reach the shared material.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Assets;
using engine::GameObject;

class MaterialTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(MaterialTest, RenderersShareAMaterialUntilOneAsksForItsOwn) {
    engine::Material& arrows = Assets().Get<engine::Material>("Arrows");
    world.LoadScene(0, [&](engine::Scene&) {
        GameObject::Create("A").AddComponent<engine::MeshRenderer>().sharedMaterial = &arrows;
        GameObject::Create("B").AddComponent<engine::MeshRenderer>().sharedMaterial = &arrows;
    });
    auto* a = GameObject::Find("A")->GetComponent<engine::MeshRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<engine::MeshRenderer>();

    a->sharedMaterial->SetMainTextureOffset({-2, 0});
    // The main texture offset is the one stored under "_MainTex"; another texture's offset stays
    // at zero.
    EXPECT_EQ(b->sharedMaterial->GetTextureOffset("_MainTex"), engine::Vector2(-2, 0));
    EXPECT_EQ(b->sharedMaterial->GetTextureOffset("_BumpMap"), engine::Vector2(0, 0));

    engine::Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(own->name, "Arrows (Instance)");
    // The copy starts from the shared values at the moment it is made, so the -2 set before it
    // comes along.
    EXPECT_EQ(own->mainTextureOffset(), engine::Vector2(-2, 0));
    own->SetMainTextureOffset({5, 5});
    own->SetFloat("_Glow", 2);
    EXPECT_EQ(arrows.mainTextureOffset(), engine::Vector2(-2, 0));
    EXPECT_FALSE(arrows.HasProperty("_Glow"));
    EXPECT_EQ(b->sharedMaterial.get(), &arrows);
    EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 2);
}

}  // namespace
