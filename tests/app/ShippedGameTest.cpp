#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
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
