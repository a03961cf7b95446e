/*
 * Measures reading integer settings from a SettingsStore against finding the same keys in a
 * std::unordered_map, once with keys that exist and once with keys that do not. Both sides read
 * one shared fixture filled with the same integers. A console reporter keeps one time per
 * benchmark name as results come in, and main prints the store-to-map ratios from those times
 * after the last run. The ratio is only printed: the exit code does not depend on it.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/SettingsStore.h"

namespace {

// The game's own keys: the fixed ones and a ladder, a car list and the mission levels.
std::vector<std::string> GameKeys() {
    // 7 fixed keys, 5 mission keys and 12 pairs from the loop below give 36 keys.
    std::vector<std::string> keys = {"PrivacyAccepted", "Cash",       "SelectedCar",
                                     "SelectedMission", "InterCount", "RewardUnlockedIndex",
                                     "PlayerPic"};
    for (const char* mission : {"Parkour", "MegaRamp", "PoliceChase", "Racing", "CheckPointHunt"})
        keys.push_back(std::string("Mission_") + mission);
    for (int i = 0; i < 12; ++i) {
        keys.push_back("CarUnlocked_" + std::to_string(i));
        keys.push_back("ButtonUnlocked_" + std::to_string(i));
    }
    return keys;
}

std::vector<std::string> AbsentKeys() {
    std::vector<std::string> keys;
    // Each absent key shares its whole beginning with a stored one, so a comparison cannot dismiss
    // it by its first characters.
    for (const std::string& key : GameKeys()) keys.push_back(key + "_absent");
    return keys;
}

struct Fixture {
    std::vector<std::string> keys = GameKeys();
    std::unordered_map<std::string, int> map;
    engine::SettingsStore store;

    Fixture() {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            map.emplace(keys[i], static_cast<int>(i));
            store.SetInt(keys[i], static_cast<int>(i));
        }
        // These two entries exist only in the store; no benchmark here reads them.
        store.SetString("MissionQueue", "3,0,4,1,2");
        store.SetFloat("TotalTraveled", 12.5f);
    }
};

Fixture& Shared() {
    // Built on the first call, which each benchmark makes before its timed loop, so filling the
    // containers is not measured.
    static Fixture fixture;
    return fixture;
}

template <bool Present>
void BM_UnorderedMapLookup(benchmark::State& state) {
    Fixture& f = Shared();
    const std::vector<std::string> keys = Present ? f.keys : AbsentKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            const auto it = f.map.find(key);
            int value = it == f.map.end() ? 0 : it->second;
            benchmark::DoNotOptimize(value);
        }
    }
    // An item is one key read, so an iteration over the 36 keys counts as 36 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

template <bool Present>
void BM_SettingsGetInt(benchmark::State& state) {
    Fixture& f = Shared();
    const std::vector<std::string> keys = Present ? f.keys : AbsentKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            int value = f.store.GetInt(key);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

BENCHMARK(BM_UnorderedMapLookup<true>)->Name("Present/unordered_map");
BENCHMARK(BM_SettingsGetInt<true>)->Name("Present/SettingsStore");
BENCHMARK(BM_UnorderedMapLookup<false>)->Name("Absent/unordered_map");
BENCHMARK(BM_SettingsGetInt<false>)->Name("Absent/SettingsStore");

// Prints each store figure as a ratio to the map lookup measured in the same run (medians when
// repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            // Once a median is stored for a name, a single run no longer replaces it. Without
            // repetitions there is no median and the plain run's time stays.
            if (!aggregate && medians_.count(run.run_name.function_name)) continue;
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (aggregate) medians_[run.run_name.function_name] = true;
        }
    }

    void PrintRatios() const {
        for (const char* group : {"Present", "Absent"}) {
            const auto store = times_.find(std::string(group) + "/SettingsStore");
            const auto map = times_.find(std::string(group) + "/unordered_map");
            // A group is left out when a filter kept one of its two benchmarks from running; the
            // last test avoids dividing by zero.
            if (store == times_.end() || map == times_.end() || map->second <= 0) continue;
            std::printf("ratio %s key read: SettingsStore / unordered_map = %.2f (limit 1.50)\n", group,
                        store->second / map->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, since ReportRuns fills the times this reads.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
