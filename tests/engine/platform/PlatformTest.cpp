/*
 * Checks that Platform builds its services from PlatformOptions, saves settings when the
 * application pauses or quits, and can be made current through a Scope. Saving is observed from
 * outside by opening a second store on the same file. Scopes nest, and each one also redirects
 * Random::Shared to its platform.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/TempDir.h"

namespace engine {
namespace {

TEST(PlatformTest, OptionsChooseEachService) {
    testing_support::TempDir dir;
    PlatformOptions options;
    options.saveFolder = dir.path();
    options.cultureName = "de-DE";
    options.fixedTime = DateTime(2026, 12, 23, 13, 5, 9);
    options.reachability = NetworkReachability::NotReachable;
    Platform platform(options);

    EXPECT_EQ(platform.settings.file(), dir / Platform::SettingsFileName);
    EXPECT_EQ(platform.culture.name(), "de-DE");
    EXPECT_EQ(platform.clock.Now(), DateTime(2026, 12, 23, 13, 5, 9));
    EXPECT_EQ(platform.network.internetReachability(), NetworkReachability::NotReachable);
}

TEST(PlatformTest, DefaultsKeepSettingsInMemoryAndReportALocalNetwork) {
    Platform platform;
    // With no save folder there is no file, so settings live only in memory.
    EXPECT_FALSE(platform.settings.file().has_value());
    EXPECT_FALSE(platform.clock.isFixed());
    EXPECT_EQ(platform.network.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    platform.application.OpenURL("https://example.org/privacy");
    EXPECT_EQ(platform.application.openedURLs().size(), 1u);
}

TEST(PlatformTest, TheSameSeedGivesTheSameDraws) {
    PlatformOptions options;
    options.randomSeed = 77;
    Platform a(options);
    Platform b(options);
    // Both generators are drawn in step, so a single differing draw would show.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.random.Range(0, 1000), b.random.Range(0, 1000));
}

TEST(PlatformTest, SettingsAreSavedWhenTheApplicationPausesAndWhenItQuits) {
    testing_support::TempDir dir;
    PlatformOptions options;
    options.saveFolder = dir.path();
    // Opens a new store on every call, so it sees what is on disk and not the platform's unsaved
    // values; -1 means that nothing was saved.
    const auto savedCash = [&] { return SettingsStore(dir / Platform::SettingsFileName).GetInt("Cash", -1); };

    Platform platform(options);
    platform.settings.SetInt("Cash", 10);
    // Setting a value changes memory only.
    EXPECT_EQ(savedCash(), -1);

    platform.application.SetPaused(true);
    EXPECT_EQ(savedCash(), 10);

    platform.settings.SetInt("Cash", 20);
    platform.application.SetPaused(false);
    EXPECT_EQ(savedCash(), 10);  // resuming writes nothing

    platform.application.Quit();
    EXPECT_EQ(savedCash(), 20);
}

TEST(PlatformTest, WithoutAPauseOrQuitUnsavedWritesAreLost) {
    testing_support::TempDir dir;
    PlatformOptions options;
    options.saveFolder = dir.path();
    {
        // Leaving this block destroys the platform without a pause or quit, and destruction alone
        // does not save.
        Platform platform(options);
        platform.settings.SetInt("PrivacyAccepted", 1);
    }
    Platform next(options);
    EXPECT_FALSE(next.settings.HasKey("PrivacyAccepted"));
}

TEST(PlatformTest, CurrentIsTheScopedPlatformAndScopesNest) {
    // Holds only while no scope is active, so a scope left open by an earlier test would fail
    // here.
    EXPECT_EQ(Platform::TryCurrent(), nullptr);
    EXPECT_THROW(Platform::Current(), std::logic_error);

    Platform outer;
    Platform inner;
    {
        Platform::Scope scope(outer);
        EXPECT_EQ(&Platform::Current(), &outer);
        EXPECT_EQ(&Random::Shared(), &outer.random);
        {
            Platform::Scope nested(inner);
            EXPECT_EQ(&Platform::Current(), &inner);
            EXPECT_EQ(&Random::Shared(), &inner.random);
        }
        // Ending the inner scope restores the outer platform and not an empty state.
        EXPECT_EQ(&Platform::Current(), &outer);
        Platform::Current().settings.SetInt("SelectedCar", 3);
        // The fallback of 4 differs from the stored 3, so a missing key would be noticed.
        EXPECT_EQ(outer.settings.GetInt("SelectedCar", 4), 3);
    }
    EXPECT_EQ(Platform::TryCurrent(), nullptr);
}

}  // namespace
}  // namespace engine
