#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SaveFolder.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app_tests::LineStartingWith;
using app_tests::LogLines;
using app_tests::RunCitydrive;

// Nothing in the first run saves before it quits: the script presses nothing.
struct TwoRuns : ::testing::Test {
    void SetUp() override { std::ofstream(dir / "idle.jsonl"); }

    std::vector<std::string> Idle() const {
        return {"--save", save.string(), "--seconds", "100000", "--script", (dir / "idle.jsonl").string()};
    }

    testing_support::TempDir dir;
    fs::path save = dir / "save";
};

// Two runs on one folder would each save in turn, the last rename dropping the other's progress:
// the second stops at once, naming the folder and the run that holds it, and saves nothing.
TEST_F(TwoRuns, ASecondRunOnTheSaveFolderStopsAtOnceAndSavesNothing) {
    app_tests::ProcessResult second;
    int firstPid = 0;
    const auto first = RunCitydrive(Idle(), [&](int pid, const std::string& out) {
        if (firstPid == 0 && !LogLines(out).empty()) {
            firstPid = pid;
            second = RunCitydrive({"--save", save.string(), "--seconds", "3"});
            ::kill(pid, SIGTERM);
        }
        return true;
    });
    ASSERT_NE(firstPid, 0);
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_EQ(second.err, "citydrive: save folder \"" + save.string() +
                              "\" is in use by another run (process " + std::to_string(firstPid) + ")\n");
    EXPECT_EQ(second.out, "");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Only the first run saved (if anything): the consent the second run's autopilot gives never
    // landed.
    std::ifstream saved(save / "settings.json");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("PrivacyAccepted"), std::string::npos) << text;
}

// The system drops a killed run's lock, so the next run plays; it also clears the temp files that
// saves cut short by a kill leave, of the store's own pattern only.
TEST_F(TwoRuns, AKilledRunNeverBlocksTheNextAndItsTempFilesAreCleared) {
    bool killed = false;
    const auto first = RunCitydrive(Idle(), [&](int pid, const std::string& out) {
        if (!killed && !LogLines(out).empty()) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        return true;
    });
    ASSERT_TRUE(killed);
    EXPECT_EQ(first.termSignal, SIGKILL);
    const char* stale[] = {"settings.json.tmp-a1B2c3", "settings.json.tmp-ZZZZZZ"};
    const char* others[] = {"settings.json.tmp-notmine", "notes.tmp-a1B2c3"};
    for (const char* name : stale) std::ofstream(save / name) << "{\"int\": {";
    for (const char* name : others) std::ofstream(save / name) << "kept";

    const auto next = RunCitydrive({"--save", save.string(), "--seconds", "3", "--quiet"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(LineStartingWith(next.out, "State hash: "), "");
    for (const char* name : stale) EXPECT_FALSE(fs::exists(save / name)) << name;
    for (const char* name : others) EXPECT_TRUE(fs::exists(save / name)) << name;
}

// A lock held by this process, not another run: the test process itself.
TEST(SaveFolderLock, IsHeldUntilReleasedAndNamesNoOtherRunWhenFree) {
    testing_support::TempDir dir;
    {
        citydrive_app::SaveFolderLock lock;
        EXPECT_EQ(citydrive_app::PrepareSaveFolder(dir / "save", lock), std::nullopt);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(fs::exists(dir / "save" / citydrive_app::SaveFolderLock::FileName));
        // Another process cannot have it meanwhile.
        const auto other = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "1"});
        EXPECT_EQ(other.exitCode, 2);
        EXPECT_NE(other.err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
            << other.err;
    }
    const auto after = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "1", "--quiet"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

}  // namespace
