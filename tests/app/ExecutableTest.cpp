#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app_tests::LineStartingWith;
using app_tests::LogLines;
using app_tests::RunCitydrive;

const std::string kShippedContent = std::string(CITYDRIVE_SOURCE_DIR) + "/content";
const std::string kDriveContent = std::string(CITYDRIVE_SOURCE_DIR) + "/tests/app/data/drive";

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json SavedStore(const fs::path& saveFolder) {
    return nlohmann::json::parse(Read(saveFolder / "settings.json"));
}

// A content folder with one scene file holding `scene` (and a manifest naming it).
void WriteContent(const fs::path& folder, const std::string& manifest, const std::string& scene) {
    fs::create_directories(folder);
    if (!manifest.empty()) Write(folder / "manifest.json", manifest);
    if (!scene.empty()) Write(folder / "scenes/start.json", scene);
}

constexpr const char* kOneScene =
    R"({"scenes": [{"index": 0, "name": "Start", "file": "scenes/start.json"}]})";

// Input the executable cannot use: one line on stderr naming it, exit status 2, nothing saved.
struct BadInputCase {
    const char* label;
    std::vector<std::string> args;  // "{save}", "{content}" and "{script}" are filled in
    const char* manifest;           // content written to {content}; nullptr uses the shipped one
    const char* scene;
    const char* script;  // written to {script}
    const char* expected;
};

const BadInputCase kBadInput[] = {
    {"unknown option", {"--sconds", "3"}, nullptr, "", "", "unknown option \"--sconds\""},
    {"seconds nan", {"--seconds", "nan"}, nullptr, "", "", "--seconds \"nan\""},
    {"seconds inf", {"--seconds", "inf"}, nullptr, "", "", "--seconds \"inf\""},
    {"seconds negative", {"--seconds", "-2"}, nullptr, "", "", "--seconds \"-2\""},
    {"seconds without value", {"--seconds"}, nullptr, "", "", "--seconds needs a value"},
    {"fill rate above 1", {"--fill-rate", "1.5"}, nullptr, "", "", "--fill-rate \"1.5\""},
    {"network neither on nor off", {"--network", "maybe"}, nullptr, "", "", "--network \"maybe\""},
    {"missions zero", {"--missions", "0"}, nullptr, "", "", "--missions \"0\""},
    {"cores not a number", {"--cores", "many"}, nullptr, "", "", "--cores \"many\""},
    {"scene with a syntax error",
     {},
     kOneScene,
     "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
     "",
     "scenes/start.json: syntax error"},
    {"scene with an unknown component",
     {},
     kOneScene,
     R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
     "",
     "NoSuchThing"},
    {"scene file missing", {}, kOneScene, "", "", "scenes/start.json: cannot be read"},
    {"manifest missing", {}, "", "", "", "manifest.json: cannot be read"},
    {"no scene 0",
     {},
     R"({"scenes": [{"index": 1, "name": "Start", "file": "scenes/start.json"}]})",
     R"({"objects": []})",
     "",
     "no scene with build index 0"},
    {"script line that is not JSON",
     {"--script", "{script}"},
     nullptr,
     "",
     "{\"t\": 0, \"action\": \"quit\"}\nnope\n",
     "script.jsonl:2: not valid JSON"},
    {"script action unknown",
     {"--script", "{script}"},
     nullptr,
     "",
     "{\"t\": 1, \"action\": \"jump\"}\n",
     "script.jsonl:1: unknown action \"jump\""},
    {"script out of order",
     {"--script", "{script}"},
     nullptr,
     "",
     "{\"t\": 2, \"action\": \"pause\"}\n\n{\"t\": 1, \"action\": \"resume\"}\n",
     "script.jsonl:3: \"t\" 1 is earlier"},
    {"script missing", {"--script", "{content}/none.jsonl"}, nullptr, "", "", "none.jsonl: cannot be read"},
};

TEST(Executable, RefusesBadInputNamingItAndSavesNothing) {
    for (const BadInputCase& c : kBadInput) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const fs::path save = dir / "save";
        const fs::path content = dir / "content";
        const fs::path script = dir / "script.jsonl";
        if (c.manifest) WriteContent(content, c.manifest, c.scene);
        if (c.script[0]) Write(script, c.script);
        std::vector<std::string> args = {"--save", save.string(), "--content",
                                         c.manifest ? content.string() : kShippedContent};
        for (std::string a : c.args) {
            if (a == "{script}") a = script.string();
            if (auto at = a.find("{content}"); at != std::string::npos) a.replace(at, 9, content.string());
            args.push_back(a);
        }
        const auto run = RunCitydrive(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("citydrive: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(save / "settings.json"));
    }
}

// A reference left empty skips what it would do in play, so the run goes on; the start-up check
// names it in one warning line.
TEST(Executable, WarnsOfAReferenceLeftEmptyAndPlaysOn) {
    testing_support::TempDir dir;
    WriteContent(dir / "content", kOneScene,
                 R"({"objects": [{"name": "RaceHUD", "components": [{"type": "RacingAdEnable"}]}]})");
    const auto run = RunCitydrive(
        {"--content", (dir / "content").string(), "--save", (dir / "save").string(), "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(R"(citydrive: warning: )"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(R"(references left empty: Start: "RaceHUD", RacingAdEnable.adprefeb)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(Executable, RefusesASaveFolderThatIsAFile) {
    testing_support::TempDir dir;
    Write(dir / "taken", "not a folder");
    const auto run = RunCitydrive({"--save", (dir / "taken").string(), "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("taken\" is not a folder"), std::string::npos) << run.err;
    EXPECT_EQ(Read(dir / "taken"), "not a folder");
}

TEST(Executable, PlaysAndSavesAndPrintsTheSummaryAndHash) {
    testing_support::TempDir dir;
    const std::string record = (dir / "first.jsonl").string();
    const auto run = RunCitydrive(
        {"--save", (dir / "save").string(), "--seconds", "3", "--print-store", "--record", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(LogLines(run.out).empty());
    EXPECT_NE(run.out.find("[frame 31 game 0.500 real 0.500] "), std::string::npos) << run.out;
    EXPECT_NE(Read(record).find("\"object\": \"AcceptButton\""), std::string::npos);  // the autopilot's
    EXPECT_EQ(SavedStore(dir / "save")["int"]["PrivacyAccepted"], 1);
    EXPECT_NE(run.out.find("\"PrivacyAccepted\": 1"), std::string::npos);  // --print-store
    EXPECT_NE(LineStartingWith(run.out, "  coins: "), "");
    EXPECT_NE(LineStartingWith(run.out, "  ads shown: "), "");
    EXPECT_EQ(LineStartingWith(run.out, "State hash: ").size(), 12u + 16u);

    // The next run continues from the saved progress: the consent is not asked again.
    const std::string second = (dir / "second.jsonl").string();
    const auto again =
        RunCitydrive({"--save", (dir / "save").string(), "--seconds", "3", "--quiet", "--record", second});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(LogLines(again.out).empty());  // --quiet
    EXPECT_EQ(Read(second).find("AcceptButton"), std::string::npos);
}

// The coins by source add up to the balance's change over the run: every coin is counted once,
// where it came from.
TEST(Executable, TheSummarysCoinsBySourceAddUpToTheBalancesChange) {
    testing_support::TempDir dir;
    const auto run = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "150", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    long long balance = 0, change = 0, levels = -1, videos = -1, ladder = -1, other = -1, spent = -1;
    ASSERT_EQ(
        std::sscanf(LineStartingWith(run.out, "  coins: ").c_str(), "  coins: %lld (%lld", &balance, &change),
        2);
    ASSERT_EQ(std::sscanf(LineStartingWith(run.out, "    earned: ").c_str(),
                          "    earned: levels %lld, videos %lld, ladder %lld, other %lld; spent on cars %lld",
                          &levels, &videos, &ladder, &other, &spent),
              5)
        << run.out;
    EXPECT_EQ(levels + videos + ladder + other - spent, change);
    EXPECT_GT(ladder, 0) << "the menu's ladder is claimed";
    EXPECT_EQ(balance, SavedStore(dir / "save")["int"].value("Cash", 0));
}

// The quit-time save is the run's last: when it cannot be written the run has lost progress.
// The save folder turns into a file while the game runs, then the run is stopped.
TEST(Executable, ExitsNonZeroWhenTheLastSaveFails) {
    testing_support::TempDir dir;
    const fs::path save = dir / "save";
    Write(dir / "accept.jsonl", "{\"t\": 0, \"action\": \"press\", \"object\": \"AcceptButton\"}\n");
    bool broken = false;
    const auto run = RunCitydrive(
        {"--save", save.string(), "--seconds", "100000", "--script", (dir / "accept.jsonl").string()},
        [&](int pid, const std::string& out) {
            if (!broken && LogLines(out).size() >= 2) {
                fs::remove_all(save);
                Write(save, "in the way");
                ::kill(pid, SIGTERM);
                broken = true;
            }
            return true;
        });
    ASSERT_TRUE(broken);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("progress could not be saved"), std::string::npos) << run.err;
}

TEST(Executable, SetsACorruptSaveAsideAndPlaysFromDefaults) {
    testing_support::TempDir dir;
    Write(dir / "save/settings.json", "{\"int\": {\"PrivacyAccepted\": 1, \"Cash\": 7");
    const std::string record = (dir / "run.jsonl").string();
    const auto run = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "3", "--record", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("could not be read"), std::string::npos) << run.err;
    EXPECT_EQ(Read(dir / "save/settings.json.corrupt"), "{\"int\": {\"PrivacyAccepted\": 1, \"Cash\": 7");
    // From defaults: the consent is asked (and given) again.
    EXPECT_NE(Read(record).find("AcceptButton"), std::string::npos);
    EXPECT_EQ(SavedStore(dir / "save")["int"]["PrivacyAccepted"], 1);
}

// A run stopped by SIGTERM or SIGINT finishes its frame, quits and saves what only the quit-time
// save keeps (the consent, stored without a flush), and exits 0.
TEST(Executable, StopsCleanlyOnTermAndInterrupt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        testing_support::TempDir dir;
        Write(dir / "accept.jsonl", "{\"t\": 0, \"action\": \"press\", \"object\": \"AcceptButton\"}\n");
        bool sent = false;
        const auto run = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "100000", "--script",
                                       (dir / "accept.jsonl").string()},
                                      [&](int pid, const std::string& out) {
                                          if (!sent && out.find("] Load All Ads") != std::string::npos) {
                                              ::kill(pid, signal);
                                              sent = true;
                                          }
                                          return true;
                                      });
        ASSERT_TRUE(sent);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.termSignal, 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
                  std::string::npos);
        EXPECT_EQ(SavedStore(dir / "save")["int"]["PrivacyAccepted"], 1);
        EXPECT_NE(LineStartingWith(run.out, "State hash: "), "");
    }
}

// A reader that stops early (citydrive | head) does not end the run before it saves.
TEST(Executable, KeepsPlayingAndSavesWhenItsOutputIsClosed) {
    testing_support::TempDir dir;
    const auto run =
        RunCitydrive({"--save", (dir / "save").string(), "--seconds", "30"},
                     [](int, const std::string& out) { return out.find("[frame") == std::string::npos; });
    EXPECT_EQ(run.termSignal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SavedStore(dir / "save")["int"]["PrivacyAccepted"], 1);
}

// The stated number of levels was not reached in the time allowed.
TEST(Executable, ExitsNonZeroWhenTheMissionsAreNotDone) {
    testing_support::TempDir dir;
    const auto run = RunCitydrive({"--save", (dir / "save").string(), "--missions", "1", "--seconds", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("0 of 1 levels completed"), std::string::npos) << run.err;
}

// Without a goal the run plays until every kind is done; a game where that cannot happen (a
// scene with nothing to play) ends at the safety limit with exit status 1.
TEST(Executable, ExitsNonZeroWhenNotEveryKindIsDoneInTime) {
    testing_support::TempDir dir;
    WriteContent(dir / "content", kOneScene, R"({"objects": [{"name": "Nothing"}]})");
    const auto run =
        RunCitydrive({"--save", (dir / "save").string(), "--content", (dir / "content").string(), "--quiet"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("not every kind of mission was completed before the time limit of 3600 s"),
              std::string::npos)
        << run.err;
    EXPECT_NE(LineStartingWith(run.out, "  levels completed this run: 0 (0 of 5 kinds)"), "") << run.out;
}

// What the autopilot did, written by --record, replays as a script to the same log and hash.
TEST(Executable, ARecordingReplaysToTheSameLogAndHash) {
    testing_support::TempDir dir;
    const std::string record = (dir / "run.jsonl").string();
    const auto first = RunCitydrive(
        {"--content", kDriveContent, "--save", (dir / "a").string(), "--seconds", "8", "--record", record});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string recorded = Read(record);
    EXPECT_NE(recorded.find("\"action\": \"press\", \"object\": \"StartMissionButton\""), std::string::npos);
    EXPECT_NE(recorded.find("\"action\": \"drive\""), std::string::npos);

    const auto replay = RunCitydrive(
        {"--content", kDriveContent, "--save", (dir / "b").string(), "--seconds", "8", "--script", record});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(LogLines(replay.out), LogLines(first.out));
    EXPECT_EQ(LineStartingWith(replay.out, "State hash: "), LineStartingWith(first.out, "State hash: "));

    // With the script alone nothing drives: the car stays where it stood.
    const auto idle = RunCitydrive({"--content", kDriveContent, "--save", (dir / "c").string(), "--seconds",
                                    "8", "--script", (dir / "none.jsonl").string()},
                                   {}, 60);
    EXPECT_EQ(idle.exitCode, 2);  // the script must exist
    Write(dir / "empty.jsonl", "");
    const auto still = RunCitydrive({"--content", kDriveContent, "--save", (dir / "d").string(), "--seconds",
                                     "8", "--script", (dir / "empty.jsonl").string()});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    EXPECT_NE(LineStartingWith(still.out, "State hash: "), LineStartingWith(first.out, "State hash: "));
}

// In the background no frame runs; the first frame back is cut to the engine's longest frame.
TEST(Executable, AScriptedPauseStopsTheGameUntilItResumes) {
    testing_support::TempDir dir;
    Write(dir / "pause.jsonl", "{\"t\": 1, \"action\": \"pause\"}\n{\"t\": 5, \"action\": \"resume\"}\n");
    const auto run = RunCitydrive(
        {"--save", (dir / "save").string(), "--seconds", "6", "--script", (dir / "pause.jsonl").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LineStartingWith(run.out, "  game time: "), "  game time: 2.3 s, real time: 6.0 s (simulated)");
    for (const std::string& line : LogLines(run.out))
        EXPECT_EQ(line.find(" real 2."), std::string::npos) << line;
}

// The frame-time file of a quiet run of that many seconds from a fresh save; empty, with a
// failure noted, when the run fails.
std::string FrameTimesOfARun(const std::string& seconds) {
    testing_support::TempDir dir;
    const fs::path times = dir / "frames.txt";
    const auto run = RunCitydrive({"--save", (dir / "save").string(), "--seconds", seconds, "--quiet",
                                   "--frame-times", times.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? Read(times) : std::string();
}

// One line per frame played: its wall microseconds, the store's flushes and the physics steps in
// it, the scene it ended in, the step length and the mission in play (none in the splash).
TEST(Executable, WritesTheTimeOfEveryFrame) {
    std::istringstream lines(FrameTimesOfARun("2"));
    int frames = 0;
    int stepsInAll = 0;
    for (std::string line; std::getline(lines, line); ++frames) {
        std::istringstream fields(line);
        double micros = -1;
        int flushes = -1;
        int steps = -1;
        int scene = -1;
        double stepMilliseconds = -1;
        std::string mission;
        std::string rest;
        ASSERT_TRUE(fields >> micros >> flushes >> steps >> scene >> stepMilliseconds >> mission) << line;
        EXPECT_FALSE(fields >> rest) << line;
        EXPECT_EQ(mission, "-") << line;
        EXPECT_GT(micros, 0) << line;
        EXPECT_GE(flushes, 0) << line;
        EXPECT_GE(steps, 0) << line;
        EXPECT_EQ(scene, 0) << line;  // the splash lasts longer than two seconds
        EXPECT_EQ(stepMilliseconds, 20) << line;
        stepsInAll += steps;
    }
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(stepsInAll, 100);  // two seconds of splash at the 0.02 s step
}

// Each frame names the kind of mission in play after it: the autopilot's first mission starts
// within a run of 150 s, and its frames say which it is.
TEST(Executable, NamesTheMissionInPlayOfEachFrame) {
    const std::string times = FrameTimesOfARun("150");
    const std::set<std::string> kinds = {"-", "Parkour", "MegaRamp", "PoliceChase", "Racing", "CheckPointHunt"};
    std::istringstream lines(times);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field, mission;
        for (int i = 0; i < 5; ++i) fields >> field;
        ASSERT_TRUE(fields >> mission) << line;
        EXPECT_TRUE(kinds.count(mission)) << line;
        seen.insert(mission);
    }
    EXPECT_TRUE(seen.count("-"));
    EXPECT_GE(seen.size(), 2u) << "no frame of a mission";
}

TEST(Executable, HelpPrintsEveryOption) {
    const auto run = RunCitydrive({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--content", "--save", "--seed", "--seconds", "--missions", "--network",
                               "--culture", "--memory-mb", "--cores", "--fill-rate", "--quiet", "--script",
                               "--record", "--print-store", "--autopilot", "--events",
                               "--frame-times"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
