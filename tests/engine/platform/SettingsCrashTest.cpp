#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/Soak.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

constexpr int KeysPerState = 300;

std::string TextFor(int generation, int key) {
    return std::string(400, static_cast<char>('a' + (generation + key) % 26)) + std::to_string(generation);
}

// Fills the store with the state of one generation: every value is derived from it, so a file
// that mixed two saves would not match any single generation.
void WriteState(SettingsStore& store, int generation) {
    store.SetInt("generation", generation);
    for (int key = 0; key < KeysPerState; ++key) {
        const std::string suffix = std::to_string(key);
        store.SetInt("int_" + suffix, generation * 1000 + key);
        store.SetString("text_" + suffix, TextFor(generation, key));
    }
    // Keys come and go between generations, so a stale file also shows.
    store.DeleteKey("odd_" + std::to_string(generation - 1));
    store.SetFloat("odd_" + std::to_string(generation), static_cast<float>(generation) / 4);
}

bool MatchesState(const SettingsStore& store, int generation) {
    if (store.GetInt("generation", -1) != generation) return false;
    if (store.size() != 2u * KeysPerState + 2u) return false;
    for (int key = 0; key < KeysPerState; ++key) {
        const std::string suffix = std::to_string(key);
        if (store.GetInt("int_" + suffix, -1) != generation * 1000 + key) return false;
        if (store.GetString("text_" + suffix) != TextFor(generation, key)) return false;
    }
    return store.GetFloat("odd_" + std::to_string(generation), -1) == static_cast<float>(generation) / 4;
}

// Saves generation after generation, telling the parent each finished one, until it is killed.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int notify) {
    SettingsStore store(file);
    for (int generation = 1;; ++generation) {
        WriteState(store, generation);
        if (!store.Save()) ::_exit(2);
        const std::int32_t done = generation;
        if (::write(notify, &done, sizeof done) != sizeof done) ::_exit(3);
    }
}

bool ReadGeneration(int fd, std::int32_t& generation) {
    for (;;) {
        const ssize_t n = ::read(fd, &generation, sizeof generation);
        if (n == sizeof generation) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

TEST(SettingsCrashTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewState) {
    const int rounds = testing_support::SoakLength(12, 400);
    int lastSaves = 0;
    int inFlight = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::TempDir dir;
        const std::filesystem::path file = dir / "settings.json";

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        // Let it finish a few saves, then kill it at a point that moves through the next save from
        // round to round (the wait ends early if that save completes first).
        const int savesBeforeKill = 1 + round % 3;
        std::int32_t lastReported = 0;
        for (int i = 0; i < savesBeforeKill; ++i) ASSERT_TRUE(ReadGeneration(pipeFds[0], lastReported));
        pollfd next{pipeFds[0], POLLIN, 0};
        ::poll(&next, 1, round % 8);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself with " << status;
        std::int32_t later = 0;
        while (ReadGeneration(pipeFds[0], later)) lastReported = later;
        ::close(pipeFds[0]);

        LogCapture log;
        SettingsStore reopened(file);
        EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
        const int found = reopened.GetInt("generation", -1);
        // The last reported save, or the one under way if its rename had happened.
        EXPECT_TRUE(found == lastReported || found == lastReported + 1)
            << "found " << found << " after " << lastReported;
        EXPECT_TRUE(MatchesState(reopened, found)) << "generation " << found << " is torn";
        lastSaves += found == lastReported ? 1 : 0;
        inFlight += found == lastReported + 1 ? 1 : 0;
    }
    testing_support::SoakFigure("store kills: " + std::to_string(rounds) + " survived, " +
                                std::to_string(lastSaves) + " holding the last reported save, " +
                                std::to_string(inFlight) + " the one whose rename had just happened, " +
                                std::to_string(rounds - lastSaves - inFlight) + " other");
}

// The state of one writer's save: every value names the writer and the generation, so a file
// that mixed two saves matches neither.
void WriteWriterState(SettingsStore& store, int writer, int generation) {
    store.DeleteAll();
    store.SetInt("writer", writer);
    store.SetInt("generation", generation);
    for (int key = 0; key < KeysPerState; ++key)
        store.SetString("text_" + std::to_string(key), TextFor(writer * 1000 + generation, key));
}

bool IsWholeWriterState(const SettingsStore& store) {
    const int writer = store.GetInt("writer", -1);
    const int generation = store.GetInt("generation", -1);
    if (writer < 0 || generation < 0 || store.size() != KeysPerState + 2u) return false;
    for (int key = 0; key < KeysPerState; ++key)
        if (store.GetString("text_" + std::to_string(key)) != TextFor(writer * 1000 + generation, key))
            return false;
    return true;
}

TEST(SettingsCrashTest, RunsSavingIntoOneFolderAtOnceEachInstallAWholeState) {
    constexpr int Writers = 3;
    constexpr int SavesEach = 40;
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "settings.json";

    std::vector<pid_t> writers;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store(file);
            for (int generation = 0; generation < SavesEach; ++generation) {
                WriteWriterState(store, writer, generation);
                if (!store.Save()) ::_exit(2);
            }
            ::_exit(0);
        }
        writers.push_back(child);
    }

    // Read while they save: every read finds nothing yet or one writer's whole state.
    int running = Writers;
    std::string firstFault;
    while (running > 0) {
        LogCapture log;
        SettingsStore reader(file);
        if (firstFault.empty() && !log.errors().empty()) firstFault = log.errors()[0];
        if (firstFault.empty() && reader.size() > 0 && !IsWholeWriterState(reader))
            firstFault = "a torn state";
        for (pid_t& child : writers) {
            int status = 0;
            if (child <= 0 || ::waitpid(child, &status, WNOHANG) != child) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed: " << status;
            child = 0;
            --running;
        }
    }
    EXPECT_EQ(firstFault, "");
    SettingsStore last(file);
    EXPECT_TRUE(IsWholeWriterState(last));
    EXPECT_EQ(last.GetInt("generation"), SavesEach - 1);
}

}  // namespace
}  // namespace engine
