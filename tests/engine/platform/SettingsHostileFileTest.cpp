#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\": ";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// Files that are regular but no store: read, refused before they are parsed or kept in memory,
// and moved aside like any other broken store.
TEST(SettingsHostileFileTest, DeepOrHugeFilesAreMovedAsideAndTheStoreStartsFromDefaults) {
    const struct {
        const char* what;
        std::string content;
        const char* reason;
    } cases[] = {
        {"100,000 nested objects", NestedObjects(100000), "nested deeper than 64 levels"},
        {"1,000,000 nested arrays", std::string(1000000, '[') + std::string(1000000, ']'), "nested deeper"},
        {"a section nested in a string's place", R"({"int": {"Cash": [[[1]]]}})", "is not a 32-bit integer"},
        {"a file over the size limit", "{\"int\": {}}" + std::string(SettingsStore::kMaxFileBytes, ' '),
         "larger than 8 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path file = dir / "settings.json";
        WriteText(file, c.content);
        LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(store.size(), 0u);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(c.reason), std::string::npos) << log.errors()[0];
        EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
        store.SetInt("Cash", 4);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(SettingsStore::ReadSaved(file)->at("Cash"), SettingsStore::Value(4));
    }
}

// A reader that only looks (the run's summary) gets the values through the same checks, and
// leaves every file as it found it.
TEST(SettingsHostileFileTest, ReadSavedGivesTheValuesOfAStoreAndNothingForAnythingElse) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    EXPECT_FALSE(SettingsStore::ReadSaved(file));
    {
        SettingsStore store(file);
        store.SetInt("Cash", 12);
        store.SetFloat("TotalTraveled", 1.5f);
        store.SetString("PlayerName", "Ana");
        ASSERT_TRUE(store.Save());
    }
    const auto saved = SettingsStore::ReadSaved(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (SettingsStore::Values{
                          {"Cash", 12}, {"PlayerName", std::string("Ana")}, {"TotalTraveled", 1.5f}}));

    LogCapture log;
    for (const std::string& content :
         {NestedObjects(100000), std::string(1000000, '['), std::string("{\"int\": {\"Cash\": \"x\"}}")}) {
        WriteText(file, content);
        EXPECT_FALSE(SettingsStore::ReadSaved(file));
        EXPECT_EQ(ReadText(file), content);
    }
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(SettingsStore::ReadSaved(file));  // returns at once: nothing writes to the pipe
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    EXPECT_FALSE(SettingsStore::ReadSaved(file));  // not read at all, so no memory grows
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt"));
}

TEST(SettingsHostileFileTest, OnlyTempFilesOfTheStoresOwnPatternAreRemoved) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    const char* removed[] = {"settings.json.tmp-AbC123", "settings.json.tmp-000000"};
    const char* kept[] = {"settings.json",
                          "settings.json.tmp-AbC12",
                          "settings.json.tmp-AbC1234",
                          "settings.json.tmp-AbC12!",
                          "settings.json.tmp-",
                          "other.json.tmp-AbC123",
                          "settings.json.corrupt",
                          "settings.json.tmp-AbC123.bak"};
    for (const char* name : removed) WriteText(dir / name, "x");
    for (const char* name : kept) WriteText(dir / name, "x");
    fs::create_directory(dir / "settings.json.tmp-Dir123");
    fs::create_symlink(dir / "settings.json", dir / "settings.json.tmp-Link12");

    EXPECT_EQ(SettingsStore::RemoveStaleTempFiles(file), 2);
    for (const char* name : removed) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "settings.json.tmp-Dir123"));
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json.tmp-Link12"));
    EXPECT_EQ(SettingsStore::RemoveStaleTempFiles(dir / "missing" / "settings.json"), 0);
}

// Sends the process SIGTERM from inside a save's write, as a stop signal arriving at the worst
// moment would.
class SignalledWhileWriting : public FileCalls {
public:
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGTERM);
        return FileCalls::Write(fd, data, size);
    }
};

// A stop signal that arrives while the store writes ends the process only once the new file is in
// place: the save is whole and leaves no temp file.
TEST(SettingsHostileFileTest, AStopSignalDuringASaveWaitsForTheSaveToFinish) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("generation", 1);
        ASSERT_TRUE(store.Save());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);
        SignalledWhileWriting calls;
        SettingsStore store(file, calls);
        store.SetInt("generation", 2);
        store.Save();
        ::_exit(0);  // not reached: the held signal lands as the save returns
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const auto saved = SettingsStore::ReadSaved(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at("generation"), SettingsStore::Value(2));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "settings.json") << "left behind: " << entry.path();
}

}  // namespace
}  // namespace engine
