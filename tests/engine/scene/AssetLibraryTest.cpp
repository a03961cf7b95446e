/*
 * Checks that an asset is identified by kind and name together, and that unloading releases the
 * assets no object points at. The second test sets up each sort of user (an active object, an
 * inactive one, a template's child) beside two assets without one, sweeps, then destroys a user
 * and sweeps again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Assets;
using engine::GameObject;

class AssetLibraryTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(AssetLibraryTest, NamingAnAssetTwiceGivesTheSameOne) {
    engine::Sprite& a = Assets().Get<engine::Sprite>("icon");
    EXPECT_EQ(&Assets().Get<engine::Sprite>("icon"), &a);
    EXPECT_EQ(a.name, "icon");
    // The cast to the common base lets pointers to two kinds of asset be compared.
    EXPECT_NE(static_cast<engine::Asset*>(&Assets().Get<engine::AudioClip>("icon")), &a) << "kinds are apart";
    EXPECT_EQ(Assets().Get("picture", "icon"), nullptr);
}

TEST_F(AssetLibraryTest, UnloadUnusedKeepsWhatScenesAndTemplatesPointAt) {
    GameObject* shown = nullptr;
    world.LoadScene(0, [&](engine::Scene&) {
        shown = &GameObject::Create("Shown");
        shown->AddComponent<engine::Image>().sprite = &Assets().Get<engine::Sprite>("inScene");
        GameObject& hidden = GameObject::Create("Hidden");
        hidden.SetActive(false);
        hidden.AddComponent<engine::MeshRenderer>().sharedMaterial =
            &Assets().Get<engine::Material>("inactive");
    });
    GameObject& crate = world.engine().templates().Create("Crate");
    GameObject::Create("Lid", &crate).AddComponent<engine::MeshRenderer>().sharedMaterial =
        &Assets().Get<engine::Material>("inTemplate");
    // This reference is a local variable, not a field of an object, so it does not keep the clip.
    engine::Ref<engine::AudioClip> loose = &Assets().Get<engine::AudioClip>("loose");
    Assets().Get<engine::Sprite>("alsoLoose");

    engine::LogCapture log;
    // The two are "loose" and "alsoLoose"; the other three each have an object that points at
    // them.
    EXPECT_EQ(Assets().UnloadUnused(), 2u);
    EXPECT_TRUE(log.all().empty()) << "the release writes no log line";
    EXPECT_FALSE(loose) << "a reference outside any object reads as absent";
    for (auto [kind, name] :
         {std::pair{"sprite", "inScene"}, {"material", "inactive"}, {"material", "inTemplate"}})
        EXPECT_NE(Assets().Find(kind, name), nullptr) << name;

    engine::Destroy(*shown);
    // The frame comes between the destruction and the sweep; with Shown gone its sprite has no
    // user left, which makes the count 1.
    world.Frame();
    EXPECT_EQ(Assets().UnloadUnused(), 1u);
    EXPECT_EQ(Assets().Find("sprite", "inScene"), nullptr);
}

}  // namespace
