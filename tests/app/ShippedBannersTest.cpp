/*
 * Plays one session through the shipped game and holds both banners on each screen to the table in
 * the content README. The fixture parses that table into a map, See compares the current screen
 * with its row and marks the screen as seen, and the end of the test demands that no row was left
 * out. A screen missing from the table therefore fails, and so does a row nobody visits. The steps
 * depend on their order, as each press needs the screen that the step before it left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/ads/BannerView.h"
#include "tests/app/ShippedPlay.h"

namespace {

using Sight = std::pair<std::string, std::string>;  // adaptive banner, medium banner

// The banner table of content/README.md: screen -> what each banner shows there.
std::map<std::string, Sight> ReadmeTable() {
    // If the file cannot be opened the loop never runs and the map stays empty, which the test
    // refuses first of all.
    std::ifstream in(std::filesystem::path(CITYDRIVE_SOURCE_DIR) / "content" / "README.md");
    std::map<std::string, Sight> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "| screen | adaptive banner | medium banner |") {
            inTable = true;
            continue;
        }
        if (!inTable || line.starts_with("| ---")) continue;
        // The first line that is not a row ends the table, so later tables in the README are not
        // read.
        if (!line.starts_with("| ")) break;
        std::vector<std::string> cells;
        // For a row like "| ab | top | hidden |" the cells start at 2, 7 and 13; the next start,
        // 22, is past the length of 21 and ends the loop.
        for (std::size_t at = 2; at < line.size();) {
            const std::size_t end = line.find(" |", at);
            cells.push_back(line.substr(at, end - at));
            at = end + 3;
        }
        if (cells.size() == 3) rows[cells[0]] = {cells[1], cells[2]};
    }
    return rows;
}

// Gives the words the table uses, to be compared letter by letter. A banner that does not exist
// and one that is off screen both count as hidden.
std::string Where(const std::shared_ptr<packages::ads::BannerView>& banner) {
    if (!banner || !banner->IsOnScreen()) return "hidden";
    switch (banner->position()) {
        case packages::ads::BannerPosition::Top:
            return "top";
        case packages::ads::BannerPosition::BottomLeft:
            return "bottom left";
        default:
            return "elsewhere";
    }
}

class ShippedBanners : public app_tests::ShippedPlay {
protected:
    void See(const std::string& screen) {
        SCOPED_TRACE(screen);
        const auto row = table_.find(screen);
        // Returns from See only, not from the test, so the session plays on and the later screens
        // are still checked.
        ASSERT_NE(row, table_.end()) << "not in the README's table";
        const game::AdmobAdsManager& ads = *game::AdmobAdsManager::Instance;
        EXPECT_EQ(Sight(Where(ads.adaptiveBanner()), Where(ads.mediumBanner())), row->second);
        // A mismatch above does not stop this, so a screen with wrong banners is not reported as
        // never visited too.
        seen_.insert(screen);
    }

    void Home(const char* pauseButton) {
        Press(pauseButton);
        Press("PauseHomeButton");
        ASSERT_TRUE(RunUntilScene(1, 2));
    }

    std::map<std::string, Sight> table_ = ReadmeTable();
    std::set<std::string> seen_;
};

// A first session through every screen of the table, which is what the player sees on each.
TEST_F(ShippedBanners, EachScreenShowsTheBannersTheReadmeSays) {
    ASSERT_FALSE(table_.empty());
    world_.engine().scenes().LoadScene(0);
    world_.Frames(3);
    Press("AcceptButton");
    world_.RunFor(3);
    See("splash, before 4 s of loading");
    // The two runs of 3 s fall on either side of the 4 s mark: about 3 s for the first look and
    // about 6 s for the second.
    world_.RunFor(3);
    See("splash, from 4 s of loading");
    ASSERT_TRUE(RunUntilScene(1, 8));
    See("main panel");
    Press("PlayButton");
    See("mode panel");
    Press("MissionsButton");
    See("levels panel");
    Press("LevelsBackButton");
    Press("GarageButton");
    See("car selection");
    Press("GarageBackButton");
    Press("QuitButton");
    See("exit panel");
    Press("ExitNoButton");
    Press("PlayButton");
    Press("FreeRoamButton");
    world_.RunFor(5);
    See("menu loading");
    ASSERT_TRUE(RunUntilScene(2, 7));
    See("free roam on foot");
    Press("EnterCarButton");
    See("free roam in the car");
    Press("PauseButton");
    world_.RunFor(4);  // through the pause's interstitial sequence
    See("pause in free roam");
    Press("ResumeButton");
    See("free roam after a resume");

    Home("PauseButton");
    EnterCityFreeRoam();
    StartAt("CheckPointHuntStartPoint");
    world_.RunFor(3);
    See("mission started at its start point");
    FinishLevel();
    See("level complete");
    Press("HomeButton");
    ASSERT_TRUE(RunUntilScene(1, 2));
    EnterCityFreeRoam();
    StartAt("PoliceChaseStartPoint");
    world_.RunFor(1);
    const engine::Vector3 zone =
        engine::GameObject::FindGameObjectsWithTag("LevelFailed").front()->transform().position();
    // Only x and z come from the zone; the car is set at height 1 whatever the zone's own height,
    // and the frames after it let the failure come up.
    Place(CarBody(), {zone.x, 1, zone.z});
    world_.Frames(5);
    See("level failed");
    Press("FailedHomeButton");
    ASSERT_TRUE(RunUntilScene(1, 2));

    EnterCityWithMission("MegaRampButton");
    world_.RunFor(3);
    See("mission asked for from the menu");
    Home("PauseButton");
    EnterCityWithMission("RacingButton");
    world_.RunFor(4);
    See("race asked for from the menu");
    DriveRace();
    See("race results");

    // Catches a row added to the README without a step here that visits it.
    for (const auto& [screen, sight] : table_)
        EXPECT_TRUE(seen_.contains(screen)) << "never visited: " << screen;
}

}  // namespace
