/*
 * Runs the menu from a content scene instead of one built in code, so it covers component type
 * names, references, settings and button bindings together. SetUp registers the components, reads
 * the manifest and loads scene 1, and the tests then press buttons by object name and check
 * labels, stored settings and sound. An object that is hidden is not found by name, so a null
 * result from Find stands for "not showing" throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Text.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/FrontendComponents.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/RewardedButtonManager.h"
#include "game/frontend/SoundManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

const std::string kData = std::string(CITYDRIVE_SOURCE_DIR) + "/tests/game/frontend/data";

// A menu scene written as content: the front end's components by their type names, their
// references by id and asset name, and their operations bound to buttons.
class MenuContentTest : public ::testing::Test {
protected:
    // The component types are registered before anything is loaded because the content refers to
    // them by name. A requested scene comes in at the end of a frame, so the first Frame brings
    // the menu in and the second one starts its components.
    void SetUp() override {
        game::RegisterFrontendComponents(engine::Components());
        content.LoadManifest("manifest.json");
        engine::Scenes().LoadScene(1);
        world.Frame();
        world.Frame();
    }

    // The object has to be showing and carry a Text, because neither lookup is checked.
    std::string TextOf(const char* name) {
        return GameObject::Find(name)->GetComponent<engine::Text>()->text;
    }
    game::SoundManager& Sound() { return *game::SoundManager::instance; }

    // Declared ahead of the loader, so the world is built first and destroyed last.
    testing_support::TestWorld world;
    engine::ContentLoader content{kData};
};

TEST_F(MenuContentTest, TheComponentsReadTheirSettingsAndKeepTheirDefaults) {
    EXPECT_NE(GameObject::Find("MainPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("ModePanel"), nullptr);
    EXPECT_EQ(TextOf("Coins"), "0");
    // The prefix "v" comes from the scene's content and replaces the component's own default,
    // "Version: ".
    EXPECT_EQ(TextOf("Version"), "v" + std::string(engine::Application::version()));
    auto* cars = engine::FindObjectOfType<game::CarSelectionManager>();
    EXPECT_EQ(cars, nullptr) << "its panel is hidden by the menu's start";
    EXPECT_FALSE(world.platform().settings.HasKey("SelectedCar")) << "the hidden panel has not started";

    auto* ladder = engine::FindObjectOfType<game::RewardedButtonManager>();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->rewardAmounts, (std::vector<int>{50, 100}));
    EXPECT_TRUE(ladder->IsCurrentReward(0));
    // The ring marks the current reward, so only the first of the two shows.
    EXPECT_NE(GameObject::Find("Ring0"), nullptr);
    EXPECT_EQ(GameObject::Find("Ring1"), nullptr);

    // The coin label follows the setting, with no call to the menu in between.
    world.platform().settings.SetInt("Cash", 120);
    world.Frame();
    EXPECT_EQ(TextOf("Coins"), "120");
}

TEST_F(MenuContentTest, ButtonsPlayMusicAndEffectsNamedByTheirClips) {
    ASSERT_TRUE(engine::PressButton("MusicButton"));
    const engine::AudioSource& music = *Sound().musicSource;
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip->name, "Theme");
    ASSERT_TRUE(engine::PressButton("FanfareButton"));
    // Exactly one effect is playing, so the fanfare button adds no click of its own, and index 0
    // below exists.
    ASSERT_EQ(Sound().sfxSource->playingOneShots().size(), 1u);
    EXPECT_EQ(Sound().sfxSource->playingOneShots()[0].clip->name, "Win");
}

TEST_F(MenuContentTest, APlayerPicksAMissionAndTheCityLoadsWhileTheMusicGoesOn) {
    ASSERT_TRUE(engine::PressButton("MusicButton"));
    ASSERT_TRUE(engine::PressButton("PlayButton"));
    ASSERT_TRUE(engine::PressButton("MissionsButton"));
    ASSERT_TRUE(engine::PressButton("RacingButton"));
    EXPECT_EQ(world.platform().settings.GetInt("SelectedMission"), 3);
    EXPECT_EQ(GameObject::Find("Showroom"), nullptr);
    // Play, Missions and Racing click once each; the music button does not add to the count.
    EXPECT_EQ(Sound().sfxSource->oneShotsPlayed(), 3);

    // Just over the ten seconds for which the loading display runs.
    world.RunFor(10.1);
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 2);
    ASSERT_TRUE(game::SoundManager::instance);
    EXPECT_TRUE(Sound().musicSource->isPlaying());

    engine::Scenes().LoadScene(1);  // back to the menu: its copy of the sound manager goes
    world.Frames(3);
    int managers = 0;
    engine::ForEachGameObject([&](GameObject& o) {
        managers += o.GetComponent<game::SoundManager>() ? 1 : 0;
        return true;
    });
    // The menu scene brings its own sound manager each time it loads, and one of the two has to
    // go.
    EXPECT_EQ(managers, 1);
    // The music has played on past the whole loading time, so the manager that stayed is the first
    // one; a new copy would have started from zero.
    EXPECT_GT(Sound().musicSource->time(), 10.0f);
}

TEST_F(MenuContentTest, ACarIsBoughtThroughTheGaragesButtons) {
    world.platform().settings.SetInt("Cash", 350);
    ASSERT_TRUE(engine::PressButton("GarageButton"));
    world.Frame();  // the panel starts with its first frame shown
    EXPECT_EQ(TextOf("CarName"), "Hatch");
    // Opening the garage is what stores the default car; the key is absent while the panel has not
    // started.
    EXPECT_EQ(world.platform().settings.GetInt("SelectedCar"), 0);
    ASSERT_TRUE(engine::PressButton("NextButton"));
    EXPECT_EQ(TextOf("Price"), "300");
    // A locked car cannot be driven, so the button is hidden until the purchase.
    EXPECT_EQ(GameObject::Find("DriveButton"), nullptr);
    ASSERT_TRUE(engine::PressButton("UnlockButton"));
    // 350 - 300 = 50. Buying also selects the car and swaps the model on show.
    EXPECT_EQ(world.platform().settings.GetInt("Cash"), 50);
    EXPECT_EQ(world.platform().settings.GetInt("SelectedCar"), 1);
    EXPECT_NE(GameObject::Find("DriveButton"), nullptr);
    EXPECT_NE(GameObject::Find("Coupe"), nullptr);
    EXPECT_EQ(GameObject::Find("Hatch"), nullptr);
}

}  // namespace
