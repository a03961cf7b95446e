#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/Soak.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountStartingWith(const fs::path& folder, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// The store file as each completed save left it: every rename onto it is seen through inotify and
// the file read then, so whatever changes it other than a whole save shows as a difference.
class SaveWatcher {
public:
    explicit SaveWatcher(const fs::path& folder) : file_(folder / "settings.json") {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~SaveWatcher() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveWatcher(const SaveWatcher&) = delete;
    SaveWatcher& operator=(const SaveWatcher&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Takes in the renames so far.
    void Poll() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == file_.filename()) {
                    lastSave_ = Read(file_);
                    ++saves_;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    const std::string& lastSave() const { return lastSave_; }
    int saves() const { return saves_; }

private:
    fs::path file_;
    int fd_ = -1;
    std::string lastSave_;
    int saves_ = 0;
};

// Runs of the shipped game on one save folder, each killed at a moment that moves from round to
// round. After every kill the store reads without complaint and equals the last completed save,
// no run is blocked by the lock a killed one held, temp files never pile up, and the levels and
// distance saved never go back (but for a kind's level index coming round after its last level).
TEST(KillSoak, RunsKilledAtAnyMomentLeaveTheLastCompletedSaveWhole) {
    const int rounds = testing_support::SoakLength(4, 300);
    testing_support::TempDir dir;
    const fs::path save = dir / "save";
    fs::create_directories(save);
    SaveWatcher watcher(save);
    ASSERT_TRUE(watcher.ok());
    const std::array<std::string, 4> kinds = {"Mission_Parkour", "Mission_MegaRamp", "Mission_PoliceChase",
                                              "Mission_CheckPointHunt"};
    std::array<int, 4> levels{};
    int cameRound = 0;
    float distance = 0;
    int tempsLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Spread over the splash, the menu and play in the city.
        const std::size_t killAt = 1 + static_cast<std::size_t>(round * 37 % 150);
        bool killed = false;
        const auto run = app_tests::RunCitydrive(
            {"--save", save.string(), "--seconds", "100000", "--seed", std::to_string(round)},
            [&](int pid, const std::string& out) {
                watcher.Poll();
                if (!killed && app_tests::LogLines(out).size() >= killAt) {
                    ::kill(pid, SIGKILL);
                    killed = true;
                }
                return true;
            });
        ASSERT_TRUE(killed) << "exit " << run.exitCode << ": " << run.err;
        ASSERT_EQ(run.termSignal, SIGKILL);
        watcher.Poll();

        const fs::path file = save / "settings.json";
        EXPECT_EQ(CountStartingWith(save, "settings.json.corrupt"), 0);
        const int temps = CountStartingWith(save, "settings.json.tmp-");
        EXPECT_LE(temps, 1) << "temp files pile up";
        tempsLeft += temps;
        if (!fs::exists(file)) continue;
        EXPECT_EQ(Read(file), watcher.lastSave());
        engine::LogCapture log;
        const SettingsStore store(file);
        ASSERT_TRUE(log.errors().empty()) << log.errors()[0];
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const int level = store.GetInt(kinds[k]);
            // Past a kind's last level its first comes next, and completing that stores 1: the only
            // way back, and never to 0.
            if (level < levels[k]) {
                EXPECT_GE(level, 1) << kinds[k] << " went back from " << levels[k];
                ++cameRound;
            }
            levels[k] = level;
        }
        EXPECT_GE(store.GetFloat("TotalTraveled"), distance);
        distance = std::max(distance, store.GetFloat("TotalTraveled"));
    }
    char km[32];
    std::snprintf(km, sizeof km, "%.3f", static_cast<double>(distance));
    testing_support::SoakFigure(
        "run kills: " + std::to_string(rounds) +
        " survived with the store whole and equal to the last completed save (" +
        std::to_string(watcher.saves()) + " saves seen, " + std::to_string(tempsLeft) +
        " temp files left by kills and cleared by the next run, " + std::to_string(cameRound) +
        " kinds come round to their first level and " + km + " km driven, as saved)");
}

}  // namespace
