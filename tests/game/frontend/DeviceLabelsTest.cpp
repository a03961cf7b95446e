/*
 * Checks the small frontend pieces that read the device, the version or stored settings and show
 * or log what they find. Tests of components build a TestWorld, put objects into the scene inside
 * the LoadScene callback and wire their fields there, then look at labels, settings or the log.
 * The name label is already right when LoadScene returns, while the other components act in the
 * first frame after it. Stored values therefore have to be in the settings before the scene is
 * built, or the component has to be switched off and on again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/CarPlayerName.h"
#include "game/frontend/MobileQualityManager.h"
#include "game/frontend/SwtichController.h"
#include "game/frontend/VersionDisplay.h"
#include "packages/vehicle/ControllerSettings.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using game::QualityTier;

// Each limit belongs to the lower tier: 3000 MB is still Low, and 6000 MB is still Medium. Cores
// come first, since 6001 MB with 4 cores is Low, and a fifth core is what lets 3001 MB reach
// Medium and 12000 MB reach High.
TEST(QualityTierFor, SplitsAtThreeThousandMegabytesFourCoresAndSixThousandMegabytes) {
    struct Case {
        int memory;
        int cores;
        QualityTier tier;
    };
    const Case cases[] = {
        {3000, 8, QualityTier::Low},    {3001, 4, QualityTier::Low},  {3001, 5, QualityTier::Medium},
        {6000, 8, QualityTier::Medium}, {6001, 6, QualityTier::High}, {6001, 4, QualityTier::Low},
        {12000, 5, QualityTier::High},  {0, 0, QualityTier::Low},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::QualityTierFor(c.memory, c.cores), c.tier)
            << c.memory << " MB, " << c.cores << " cores";
}

TEST(MobileQualityManager, LogsTheDeviceFiguresThenItsTierAndChangesNoSetting) {
    struct Case {
        int memory;
        int cores;
        const char* figures;
        const char* tier;
    };
    const Case cases[] = {
        {3000, 8, "RAM: 3000 | CPU Cores: 8", "Low Quality Applied"},
        {6000, 8, "RAM: 6000 | CPU Cores: 8", "Medium Quality Applied"},
        {7821, 6, "RAM: 7821 | CPU Cores: 6", "High Quality Applied"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps the settings empty, so the size check below counts
        // only what this run stored.
        testing_support::TestWorld world;
        world.platform().systemInfo.SetSystemMemorySize(c.memory);
        world.platform().systemInfo.SetProcessorCount(c.cores);
        // Read before the component exists, so the later comparison is with the world's own step
        // and not a fixed number.
        const float fixedStep = world.time().fixedDeltaTime;
        // The capture opens before the scene loads and is compared as a whole, so an extra line or
        // the tier logged ahead of the figures fails the test.
        engine::LogCapture log;
        world.LoadScene(0, [](engine::Scene&) {
            GameObject::Create("Quality").AddComponent<game::MobileQualityManager>();
        });
        world.Frame();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{c.figures, c.tier}));
        EXPECT_EQ(world.platform().settings.size(), 0u);
        EXPECT_EQ(world.platform().screen.sleepTimeout, engine::Screen::SystemSetting);
        EXPECT_EQ(world.time().fixedDeltaTime, fixedStep);
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
}

TEST(VersionDisplay, WritesThePrefixAndTheVersionOnItsOwnLabelOnly) {
    testing_support::TestWorld world;
    world.LoadScene(0, [](engine::Scene&) {
        GameObject& labelled = GameObject::Create("Version");
        // Text already on the label must be replaced, not added to.
        labelled.AddComponent<engine::Text>().text = "v?";
        labelled.AddComponent<game::VersionDisplay>();
        GameObject& custom = GameObject::Create("Build");
        custom.AddComponent<engine::Text>();
        // The prefix is set inside the callback, before the frame that starts the component and
        // writes the label.
        custom.AddComponent<game::VersionDisplay>().textBeforeVersionCode = "Build ";
        // This object has no Text; the frame has to get through without a label to write to.
        GameObject::Create("Bare").AddComponent<game::VersionDisplay>();
    });
    world.Frame();
    const std::string version(engine::Application::version());
    // With an empty version the comparisons below would pass on the prefix alone.
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(GameObject::Find("Version")->GetComponent<engine::Text>()->text, "Version: " + version);
    EXPECT_EQ(GameObject::Find("Build")->GetComponent<engine::Text>()->text, "Build " + version);
}

// The city's name label with a badge slot and three badge pictures.
class CarPlayerNameTest : public ::testing::Test {
protected:
    // Loads the scene without stepping a frame, so tests see what the component did while it was
    // being enabled. The badge image is not handed to the component; the test only creates an
    // object named BadgeImage, or leaves it out.
    void Build(bool withBadgeObject) {
        world.LoadScene(2, [this, withBadgeObject](engine::Scene&) {
            name = &GameObject::Create("Name").AddComponent<engine::Text>();
            name->text = "placeholder";
            if (withBadgeObject) badge = &GameObject::Create("BadgeImage").AddComponent<engine::Image>();
            GameObject& label = GameObject::Create("PlayerLabel");
            auto& c = label.AddComponent<game::CarPlayerName>();
            c.Player_name = name;
            // The order gives the stored index its meaning: PlayerPic 0 is bronze, 1 silver and 2
            // gold.
            for (const char* b : {"bronze", "silver", "gold"})
                c.bagesimages.emplace_back(&engine::Assets().Get<engine::Sprite>(b));
            component = &c;
        });
    }

    testing_support::TestWorld world;
    engine::Text* name = nullptr;
    engine::Image* badge = nullptr;
    game::CarPlayerName* component = nullptr;
};

// A missing name reads as empty and overwrites the placeholder; a missing index reads as 0, which
// picks bronze.
TEST_F(CarPlayerNameTest, WithNothingStoredTheNameIsEmptyAndBadgeZeroShows) {
    Build(true);
    EXPECT_EQ(name->text, "");
    ASSERT_TRUE(badge->sprite);
    EXPECT_EQ(badge->sprite->name, "bronze");
}

TEST_F(CarPlayerNameTest, ShowsTheStoredNameAndBadgeAgainEachTimeItIsEnabled) {
    world.platform().settings.SetString("PlayerName", "Nadia");
    world.platform().settings.SetInt("PlayerPic", 2);
    Build(true);
    EXPECT_EQ(name->text, "Nadia");
    EXPECT_EQ(badge->sprite->name, "gold");

    world.platform().settings.SetString("PlayerName", "Nadia K");
    world.platform().settings.SetInt("PlayerPic", 1);
    // Switching the object off and on enables the component again, which makes it read the
    // settings a second time.
    component->gameObject().SetActive(false);
    component->gameObject().SetActive(true);
    EXPECT_EQ(name->text, "Nadia K");
    EXPECT_EQ(badge->sprite->name, "silver");

    // There are three pictures, so 7 is out of range and silver from the step before has to stay.
    world.platform().settings.SetInt("PlayerPic", 7);
    component->gameObject().SetActive(false);
    component->gameObject().SetActive(true);
    EXPECT_EQ(badge->sprite->name, "silver") << "a badge index without a picture leaves the badge as it is";
}

TEST_F(CarPlayerNameTest, WithoutABadgeObjectOnlyTheNameIsSet) {
    world.platform().settings.SetString("PlayerName", "Nadia");
    Build(false);
    EXPECT_EQ(name->text, "Nadia");
}

TEST(SwtichController, PutsTheVehicleControlsIntoTouchModeWhenStarted) {
    testing_support::TestWorld world;
    // The controller type is static and outlives a world, so it is set here to make the starting
    // point independent of earlier tests.
    packages::vehicle::ControllerSettings::SetControllerType(packages::vehicle::ControllerType::Keyboard);
    world.LoadScene(
        2, [](engine::Scene&) { GameObject::Create("Controls").AddComponent<game::SwtichController>(); });
    EXPECT_EQ(packages::vehicle::ControllerSettings::GetControllerType(),
              packages::vehicle::ControllerType::Keyboard)
        << "not before it starts";
    world.Frame();
    EXPECT_EQ(packages::vehicle::ControllerSettings::GetControllerType(),
              packages::vehicle::ControllerType::Mobile);
}

}  // namespace
