/*
 * Checks which name the player's racer gets from a saved setting, a template or the default, and
 * that starting a race leaves the setting alone. Each case seeds the settings, builds the
 * templates and an inactive race setup, and runs one frame before switching the setup on. The key
 * is examined both before and after the start, so a write at either stage makes the test fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/TemplateLibrary.h"
#include "packages/racing/RaceManager.h"
#include "packages/racing/Racer.h"
#include "tests/packages/racing/TrackMover.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using packages::racing::RaceManager;
using packages::racing::Racer;

namespace {

struct NameCase {
    const char* name;
    std::string templateName;          // the player's template's racer name; empty: none
    std::optional<std::string> saved;  // "PlayerName" before the race
    std::string expected;              // the player's racer name
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    testing_support::TestWorld world;
};

// The racer takes the name the player gave, and the saved key is left exactly as it was: no
// template's name or default is stored over the player's or into a fresh save.
TEST_P(PlayerNameTest, ThePlayersRacerTakesTheGivenNameAndTheKeyIsNeverWritten) {
    const NameCase c = GetParam();
    engine::SettingsStore& settings = world.platform().settings;
    if (c.saved) settings.SetString(RaceManager::kPlayerNameKey, *c.saved);

    GameObject& player = world.engine().templates().Create("PlayerRaceCar");
    // Without a template name the player's template gets no Racer from the test, yet playerRacer()
    // must still exist once the race starts.
    if (!c.templateName.empty()) player.AddComponent<Racer>().racerName = c.templateName;
    GameObject& opponent = world.engine().templates().Create("OpponentRaceCar");
    opponent.AddComponent<Racer>().racerName = "Rival";
    RaceManager* race = nullptr;
    GameObject* setup = nullptr;
    world.LoadScene(2, [&](engine::Scene&) {
        setup = &GameObject::Create("RaceSetup");
        // Kept inactive while the fields are filled in, so the manager does not start half
        // configured.
        setup->SetActive(false);
        race = &setup->AddComponent<RaceManager>();
        race->playerRacerTemplate = &player;
        race->opponentTemplates = {&opponent};
        race->opponentCount = 2;
        racing_test::LayRectangleTrack(*race, *setup);
    });
    // A frame with the setup still switched off: loading the scene alone must not touch the key.
    world.Frame();
    EXPECT_EQ(settings.HasKey(RaceManager::kPlayerNameKey), c.saved.has_value()) << "written before the race";

    setup->SetActive(true);
    world.Frame();
    ASSERT_TRUE(race->playerRacer());
    EXPECT_EQ(race->playerRacer()->racerName, c.expected);
    EXPECT_EQ(settings.HasKey(RaceManager::kPlayerNameKey), c.saved.has_value());
    if (c.saved) {
        // The key is spelled out here instead of using kPlayerNameKey, so changing the constant's
        // text, which would lose names already saved, fails the test.
        EXPECT_EQ(settings.GetString("PlayerName"), *c.saved);
    }
}

// The lambda turns each case's name into the test's suffix, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Names, PlayerNameTest,
                         ::testing::Values(NameCase{"NothingSavedOrNamed", "", std::nullopt, "Player"},
                                           NameCase{"SavedNameNamesThePlayer", "", "Ayla", "Ayla"},
                                           NameCase{"GivenNameWinsOverTheTemplates", "Kemal", "Ayla", "Ayla"},
                                           NameCase{"TemplateNameWithoutAGivenOne", "Kemal", std::nullopt,
                                                    "Kemal"},
                                           NameCase{"EmptySavedName", "", "", "Player"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
