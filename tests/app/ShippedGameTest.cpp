#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using app_tests::LineStartingWith;
using app_tests::RunCitydrive;

nlohmann::json SavedStore(const std::filesystem::path& folder) {
    std::ifstream in(folder / "settings.json");
    return nlohmann::json::parse(in);
}

// The shipped game played by the autopilot: the consent, the menu's ladder, a rewarded video and
// the garage, then levels in the city driven on the car's controller, all saved for the next run.
TEST(ShippedGame, TheAutopilotPlaysFromTheSplashThroughCompletedLevels) {
    testing_support::TempDir dir;
    const auto run = RunCitydrive({"--save", (dir / "save").string(), "--missions", "2", "--seconds", "600"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("] Level Completed"), std::string::npos);
    const nlohmann::json store = SavedStore(dir / "save");
    EXPECT_EQ(store["int"]["PrivacyAccepted"], 1);
    EXPECT_GT(store["int"]["Cash"].get<int>(), 0);
    int levels = 0;
    for (const char* kind :
         {"Mission_Parkour", "Mission_MegaRamp", "Mission_PoliceChase", "Mission_CheckPointHunt"})
        if (store["int"].contains(kind)) levels += store["int"][kind].get<int>();
    EXPECT_GE(levels, 2);
    EXPECT_NE(LineStartingWith(run.out, "  levels completed this run: 2"), "");

    // The next run starts past the consent: the splash goes straight to loading.
    const auto again = RunCitydrive(
        {"--save", (dir / "save").string(), "--seconds", "20", "--record", (dir / "again.jsonl").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::ifstream recorded(dir / "again.jsonl");
    const std::string actions((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_EQ(actions.find("AcceptButton"), std::string::npos);
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value "SelectedMission" holds after the recorded presses: the last kind the menu asked
// for, or 0 once a race was left through its exit.
int LastMenuRequest(const std::string& actions) {
    struct Request {
        const char* press;
        int value;
    };
    const Request requests[] = {{"FreeRoamButton", 0}, {"MegaRampButton", 1},       {"PoliceChaseButton", 2},
                                {"RacingButton", 3},   {"CheckPointHuntButton", 4}, {"RaceExitButton", 0}};
    std::size_t latest = 0;
    int value = -1;
    for (const Request& r : requests) {
        const auto at = actions.rfind("\"object\": \"" + std::string(r.press) + "\"");
        if (at != std::string::npos && (value < 0 || at > latest)) {
            latest = at;
            value = r.value;
        }
    }
    return value;
}

// The first command plays, from a fresh save, one level of each kind to its end and stops; the
// second continues every kind at its next level but the race, which never moves its saved level.
TEST(ShippedGame, TheDefaultRunPlaysEveryKindOnceAndTheNextRunContinues) {
    testing_support::TempDir dir;
    const std::string save = (dir / "save").string();
    const char* kinds[] = {"Parkour", "MegaRamp", "PoliceChase", "CheckPointHunt"};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const std::string record = (dir / ("run" + std::to_string(run) + ".jsonl")).string();
        const auto played = RunCitydrive({"--save", save, "--record", record}, {}, 120);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(LineStartingWith(played.out, "  levels completed this run: "),
                  "  levels completed this run: 5 (5 of 5 kinds)");
        EXPECT_EQ(LineStartingWith(played.out, "    Racing: "),
                  "    Racing: 1 missions, 1 levels completed this run, next level 0");

        const nlohmann::json keys = SavedStore(dir / "save")["int"];
        for (const char* kind : kinds) {
            EXPECT_EQ(keys.value(std::string("Mission_") + kind, 0), run) << kind;
            EXPECT_NE(
                LineStartingWith(played.out, std::string("    ") + kind + ": 1 missions, 1 levels completed"),
                "")
                << kind;
        }
        EXPECT_EQ(keys.value("Mission_Racing", 0), 0);
        EXPECT_EQ(keys["PrivacyAccepted"], 1);
        EXPECT_EQ(keys["SelectedMission"], LastMenuRequest(FileText(record)));
        const std::string coins = LineStartingWith(played.out, "  coins: ");
        EXPECT_EQ(coins.substr(0, coins.find(' ', 9)), "  coins: " + std::to_string(keys["Cash"].get<int>()));
        EXPECT_GT(keys["Cash"].get<int>(), 0);
        // On the first run a car is bought with what the ladder, the videos and the levels brought.
        if (run == 1) {
            EXPECT_EQ(keys.value("CarUnlocked_2", 0), 1);
        }
    }
}

// The recording of a whole default run ends with its quit, so the script alone, with no other
// option, replays it to the end: the same log and the same hash, however long the run was.
TEST(ShippedGame, TheRecordingOfADefaultRunReplaysToItsEnd) {
    testing_support::TempDir dir;
    const std::string record = (dir / "run.jsonl").string();
    const auto played = RunCitydrive({"--save", (dir / "a").string(), "--record", record}, {}, 120);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string actions = FileText(record);
    EXPECT_TRUE(actions.ends_with("\"action\": \"quit\"}\n")) << actions.substr(actions.rfind('{'));

    const auto replay = RunCitydrive({"--save", (dir / "b").string(), "--script", record}, {}, 120);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(app_tests::LogLines(replay.out), app_tests::LogLines(played.out));
    EXPECT_EQ(LineStartingWith(replay.out, "State hash: "), LineStartingWith(played.out, "State hash: "));
    EXPECT_EQ(SavedStore(dir / "b"), SavedStore(dir / "a"));
}

struct NoAdsCase {
    const char* description;
    const char* option;
    const char* value;
};

class ShippedGameWithoutAds : public ::testing::TestWithParam<NoAdsCase> {};

// With no video to watch the ladder and the coin buttons come to nothing; the autopilot gives
// up on them after a few tries and plays every kind all the same.
TEST_P(ShippedGameWithoutAds, TheDefaultRunStillPlaysEveryKind) {
    testing_support::TempDir dir;
    const auto played = RunCitydrive(
        {"--save", (dir / "save").string(), "--quiet", GetParam().option, GetParam().value}, {}, 120);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(LineStartingWith(played.out, "  levels completed this run: "),
              "  levels completed this run: 5 (5 of 5 kinds)");
    EXPECT_EQ(LineStartingWith(played.out, "  ads shown: "),
              "  ads shown: interstitial 0, rewarded 0, banner 0, app open 0");
}

INSTANTIATE_TEST_SUITE_P(Device, ShippedGameWithoutAds,
                         ::testing::Values(NoAdsCase{"no network", "--network", "off"},
                                           NoAdsCase{"no ad filled", "--fill-rate", "0"}),
                         [](const ::testing::TestParamInfo<NoAdsCase>& info) {
                             return testing_support::CaseName(info.param.description);
                         });

// The last levels of the catalogue can be driven to their end as well.
TEST(ShippedGame, TheThirdLevelOfEachKindCanBeCompleted) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "save");
    std::ofstream(dir / "save" / "settings.json")
        << R"({"int": {"PrivacyAccepted": 1, "Mission_Parkour": 2, "Mission_MegaRamp": 2,)"
        << R"( "Mission_PoliceChase": 2, "Mission_CheckPointHunt": 2}})";
    const auto played = RunCitydrive({"--save", (dir / "save").string(), "--quiet"}, {}, 120);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const nlohmann::json keys = SavedStore(dir / "save")["int"];
    for (const char* kind :
         {"Mission_Parkour", "Mission_MegaRamp", "Mission_PoliceChase", "Mission_CheckPointHunt"})
        EXPECT_EQ(keys.value(kind, 0), 3) << kind;
}

// A kind per menu visit: the third is a race, driven through its checkpoints to the results,
// which the autopilot leaves for free roam.
TEST(ShippedGame, TheAutopilotRacesToTheResultsAndLeaves) {
    testing_support::TempDir dir;
    const std::string record = (dir / "race.jsonl").string();
    const auto run =
        RunCitydrive({"--save", (dir / "save").string(), "--seconds", "480", "--record", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(record);
    const std::string actions((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto racing = actions.find("\"object\": \"RacingButton\"");
    ASSERT_NE(racing, std::string::npos);
    EXPECT_NE(actions.find("\"object\": \"RaceExitButton\"", racing), std::string::npos);
    EXPECT_EQ(SavedStore(dir / "save")["int"]["SelectedMission"], 0);  // left through ExitRace
}

// The device and the ad network are what the options and the script say: without a network or
// without fill no ad is seen; the network coming back lets ads load again.
TEST(ShippedGame, TheAdsFollowTheNetworkAndTheFillRate) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"online", {}, nullptr, "  ads shown: interstitial 0, rewarded 4, banner 2, app open 1"},
        {"offline",
         {"--network", "off"},
         nullptr,
         "  ads shown: interstitial 0, rewarded 0, banner 0, app open 0"},
        {"no fill",
         {"--fill-rate", "0"},
         nullptr,
         "  ads shown: interstitial 0, rewarded 0, banner 0, app open 0"},
        {"network back after 30 s",
         {"--autopilot"},
         "{\"t\": 0, \"action\": \"network\", \"on\": false}\n{\"t\": 30, \"action\": \"network\", \"on\": "
         "true}\n",
         "  ads shown: interstitial 0, rewarded 1, banner 2, app open 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        std::vector<std::string> args = {"--save", (dir / "save").string(), "--seconds", "40", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.script) {
            std::ofstream(dir / "s.jsonl") << c.script;
            args.insert(args.end(), {"--script", (dir / "s.jsonl").string()});
        }
        const auto run = RunCitydrive(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(LineStartingWith(run.out, "  ads shown: "), c.expected);
    }
}

// The game's whole session replays from its recording to the same log and the same hash.
TEST(ShippedGame, ARecordedSessionReplaysExactly) {
    testing_support::TempDir dir;
    const std::string record = (dir / "session.jsonl").string();
    const auto first = RunCitydrive({"--save", (dir / "a").string(), "--seconds", "150", "--record", record});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto replay =
        RunCitydrive({"--save", (dir / "b").string(), "--seconds", "150", "--script", record});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(app_tests::LogLines(replay.out), app_tests::LogLines(first.out));
    EXPECT_EQ(LineStartingWith(replay.out, "State hash: "), LineStartingWith(first.out, "State hash: "));
}

}  // namespace
