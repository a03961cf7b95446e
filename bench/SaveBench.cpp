#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileCalls.h"
#include "engine/platform/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `call`, adding its wall seconds to `into`.
template <class F>
auto Time(double& into, F&& call) {
    const auto t0 = Clock::now();
    auto result = call();
    into += std::chrono::duration<double>(Clock::now() - t0).count();
    return result;
}

// The system's file calls, timed by kind: where a save's time goes.
class TimedCalls final : public engine::FileCalls {
public:
    double create = 0, write = 0, fileSync = 0, rename = 0, folderSync = 0, other = 0;  // seconds

    // A save opens only its folder (its file is made by CreateUnique).
    int Open(const std::string& path, int flags, mode_t mode) override {
        folderFd_ = Time(other, [&] { return FileCalls::Open(path, flags, mode); });
        return folderFd_;
    }
    int CreateUnique(std::string& pathTemplate, int flags) override {
        return Time(create, [&] { return FileCalls::CreateUnique(pathTemplate, flags); });
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return Time(write, [&] { return FileCalls::Write(fd, data, size); });
    }
    int Sync(int fd) override {
        return Time(fd == folderFd_ ? folderSync : fileSync, [&] { return FileCalls::Sync(fd); });
    }
    int Close(int fd) override {
        if (fd == folderFd_) folderFd_ = -1;
        return Time(other, [&] { return FileCalls::Close(fd); });
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Time(rename, [&] { return FileCalls::Rename(from, to); });
    }
    int MakeFolder(const std::string& path, mode_t mode) override {
        return Time(other, [&] { return FileCalls::MakeFolder(path, mode); });
    }
    double total() const { return create + write + fileSync + rename + folderSync + other; }
    void Reset() { create = write = fileSync = rename = folderSync = other = 0; }

private:
    int folderFd_ = -1;
};

// One save of the game's keys (about fifty) after one of them changed, into a folder of the
// working directory (the disk a build runs on; a temporary folder may be in memory):
// the time of each kind of file call per save, and the rest (building the text) as text_us.
void BM_SaveGameKeys(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::current_path() / (".save-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    TimedCalls calls;
    engine::SettingsStore store(folder / "settings.json", calls);
    for (int i = 0; i < 50; ++i) store.SetInt("Key_" + std::to_string(i), i);
    store.SetString("RewardTime", "3/14/2026 9:26:53 AM");
    store.Save();
    calls.Reset();
    double all = 0;
    std::int32_t value = 0;
    for (auto _ : state) {
        store.SetInt("Cash", ++value);
        const auto t0 = Clock::now();
        if (!store.Save()) state.SkipWithError("save failed");
        all += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["text_us"] = (all - calls.total()) * 1e6 / n;
    state.counters["create_us"] = calls.create * 1e6 / n;
    state.counters["write_us"] = calls.write * 1e6 / n;
    state.counters["rename_us"] = calls.rename * 1e6 / n;
    state.counters["file_sync_us"] = calls.fileSync * 1e6 / n;
    state.counters["folder_sync_us"] = calls.folderSync * 1e6 / n;
    state.counters["other_calls_us"] = calls.other * 1e6 / n;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveGameKeys)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
