/*
 * Checks how a run's outcome is reported: as summary text, as the store read back from the save
 * file, and as a 16-character hash of the final state. The summary sets a start store against an
 * end store to show what the run changed. A store read from disk can go straight into a run state
 * and be hashed, even when the file was unusable and the store is empty. The hash must notice real
 * changes of state but not differences that mean nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSummary.h"
#include "app/StateHash.h"
#include "tests/support/TempDir.h"

namespace {

using game::MissionType;

TEST(RunSummary, ReadsItsFiguresFromTheSavedKeys) {
    citydrive_app::RunFigures f;
    // Against the end store below, cash goes from 100 to 40, printed as -60, and distance from 1.5
    // to 2.25, printed as +0.750.
    f.startStore = nlohmann::json::parse(R"({"int": {"Cash": 100}, "float": {"TotalTraveled": 1.5}})");
    // MegaRamp's saved 3 is printed as its next level; Racing has no key here and so reads as 0.
    f.endStore = nlohmann::json::parse(
        R"({"int": {"Cash": 40, "Mission_MegaRamp": 3}, "float": {"TotalTraveled": 2.25}, "string": {}})");
    // Indexed by the mission type's number. 2 levels here and 1 for Racing give the summary's 3
    // levels in 2 kinds.
    f.completedThisRun[static_cast<int>(MissionType::MegaRamp)] = 2;
    f.missionsThisRun[static_cast<int>(MissionType::MegaRamp)] = 1;
    f.completedThisRun[static_cast<int>(MissionType::Racing)] = 1;  // a race counts once its results show
    f.ads = {3, 1, 4, 1};
    // The figures agree with the stores: 100 + 200 + 50 earned less 410 spent is -60, the same as
    // the change in cash.
    f.coins = {.levels = 100, .videos = 200, .ladder = 50, .other = 0, .spent = 410};
    // 61.25 is exact in binary and halfway between two tenths, so the expected 61.3 requires
    // halves to round up; rounding ties to even would print 61.2.
    f.gameTime = 61.25;
    f.realTime = 70;
    f.wallTime = 1.5;
    const std::string text = citydrive_app::FormatSummary(f);
    // Each piece is searched for on its own, so their order is not checked, but the closing
    // newline pins where each line ends.
    for (const char* line : {"  levels completed this run: 3 (2 of 5 kinds)\n",
                             "    MegaRamp: 1 missions, 2 levels completed this run, next level 3\n",
                             "    Racing: 0 missions, 1 levels completed this run, next level 0\n",
                             "  coins: 40 (-60 this run)\n",
                             "    earned: levels 100, videos 200, ladder 50, other 0; spent on cars 410\n",
                             "  distance: 2.250 km in all (+0.750 km this run)\n",
                             "  ads shown: interstitial 3, rewarded 1, banner 4, app open 1\n",
                             "  game time: 61.3 s, real time: 70.0 s (simulated)\n", "  wall time: 1.50 s\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;

    // A window's frames run on the wall clock, so its real time is no simulation.
    f.wallClock = true;
    EXPECT_NE(citydrive_app::FormatSummary(f).find("  game time: 61.3 s, real time: 70.0 s (wall clock)\n"),
              std::string::npos);

    // A fresh installation reads as the keys' defaults.
    const std::string fresh = citydrive_app::FormatSummary({});
    EXPECT_NE(fresh.find("  coins: 0 (+0 this run)\n"), std::string::npos) << fresh;
}

// The summary and the hash read the save file through the store's checks: whatever lies there,
// they get a store or nothing, at once and without running out of stack or memory.
TEST(RunSummary, ReadsTheSavedStoreOrNothingWhateverTheFileIs) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    EXPECT_EQ(citydrive_app::ReadSavedStore(file), nlohmann::json::object());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << R"({"int": {"Cash": 7}, "float": {"TotalTraveled": "NaN"}})";
    // A readable store gains its absent "string" section, and the text "NaN" stays text. A refused
    // file gives a bare object with no sections.
    EXPECT_EQ(
        citydrive_app::ReadSavedStore(file),
        nlohmann::json::parse(R"({"int": {"Cash": 7}, "float": {"TotalTraveled": "NaN"}, "string": {}})"));

    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\": ";
    deepObjects += "1" + std::string(100000, '}');
    // The first two nest 100,000 and 1,000,000 deep, enough to exhaust the stack of a recursive
    // reader. The third is valid JSON, but 1.5 is no integer, and that one value costs the whole
    // store.
    for (const std::string& content : {deepObjects, std::string(1000000, '[') + std::string(1000000, ']'),
                                       std::string(R"({"int": {"Cash": 1.5}})")}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        const nlohmann::json store = citydrive_app::ReadSavedStore(file);
        EXPECT_EQ(store, nlohmann::json::object());
        citydrive_app::RunState state;
        state.store = store;
        EXPECT_EQ(citydrive_app::HashOf(state).size(), 16u);
    }
    // mkfifo fails if the path already exists.
    fs::remove(file);
    // A plain open of a FIFO for reading waits for a writer, and none ever comes, so a reader that
    // did this would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(citydrive_app::ReadSavedStore(file), nlohmann::json::object());
    fs::remove(file);
    // /dev/zero has no end, so reading until end of file would go on until memory ran out.
    fs::create_symlink("/dev/zero", file);
    EXPECT_EQ(citydrive_app::ReadSavedStore(file), nlohmann::json::object());
}

TEST(StateHash, CoversTheStoreTheSceneAndThePlayersPoses) {
    citydrive_app::RunState base;
    base.store = nlohmann::json::parse(R"({"int": {"Cash": 5}})");
    base.sceneIndex = 2;
    base.sceneName = "City";
    // The rotation is a quarter turn about y, with w last.
    base.poses.push_back({"PlayerCar", {1, 0.5f, -3}, {0, 0.7071f, 0, 0.7071f}});
    const std::string hash = citydrive_app::HashOf(base);
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(citydrive_app::HashOf(base), hash);

    struct Change {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which also fixes the
        // type of their auto parameter.
        void (*apply)(citydrive_app::RunState&);
        bool same;
    };
    const Change changes[] = {
        {"a key's value", [](auto& s) { s.store["int"]["Cash"] = 6; }, false},
        {"the scene", [](auto& s) { s.sceneIndex = 1; }, false},
        {"a position by a centimetre", [](auto& s) { s.poses[0].position.x += 0.01f; }, false},
        {"a turn",
         [](auto& s) {
             s.poses[0].rotation = {0, 0, 0, 1};
         },
         false},
        {"a body gone", [](auto& s) { s.poses.clear(); }, false},
        {"the same rotation written negated",
         [](auto& s) {
             // A quaternion and its negation describe the same rotation, so the hash has to bring
             // both to one form.
             s.poses[0].rotation = {0, -0.7071f, 0, -0.7071f};
         },
         true},
        {"a position by a micrometre", [](auto& s) { s.poses[0].position.z += 1e-6f; }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so changes do not add up.
        citydrive_app::RunState changed = base;
        c.apply(changed);
        EXPECT_EQ(citydrive_app::HashOf(changed) == hash, c.same) << citydrive_app::CanonicalText(changed);
    }
}

}  // namespace
