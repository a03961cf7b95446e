/*
 * Builds the text printed at the end of a run from the run's figures and two JSON copies of the
 * saved store, taken before and after. ReadSavedStore sorts the store's values into one section
 * per type, and IntOf and FloatOf look them up there through Section. A value that is absent or of
 * another type becomes a fallback, so FormatSummary also works with an empty store.
 */
#include "app/RunSummary.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/platform/SettingsStore.h"
#include "game/progress/SavedKeys.h"

namespace citydrive_app {

namespace {

using nlohmann::json;

// Returns JSON null when the section or the key is absent, which then fails the callers' type
// tests. The section is tested first because operator[] on a const json must not be given a
// missing key.
json Section(const json& store, const char* section, std::string_view key) {
    if (!store.is_object() || !store.contains(section) || !store[section].is_object()) return nullptr;
    const auto found = store[section].find(std::string(key));
    return found == store[section].end() ? json(nullptr) : *found;
}

std::int64_t IntOf(const json& store, std::string_view key, std::int64_t fallback) {
    const json v = Section(store, "int", key);
    return v.is_number_integer() ? v.get<std::int64_t>() : fallback;
}

// Whole numbers are accepted as well. The texts FloatJson writes for NaN and the infinities are
// not numbers, so they give the fallback.
double FloatOf(const json& store, std::string_view key, double fallback) {
    const json v = Section(store, "float", key);
    return v.is_number() ? v.get<double>() : fallback;
}

// As the store writes a float.
json FloatJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return static_cast<double>(value);
}

// Reverses the cast in PlayWatcher::Index; the loop over kinds relies on the values running from 0
// without gaps.
game::MissionType TypeAt(int i) {
    return static_cast<game::MissionType>(i);
}

}  // namespace

json ReadSavedStore(const std::filesystem::path& file) {
    const auto values = engine::SettingsStore::ReadSaved(file);
    if (!values) return json::object();
    json store = {{"float", json::object()}, {"int", json::object()}, {"string", json::object()}};
    for (const auto& [key, value] : *values) {
        // The last branch takes whatever is neither int nor float to be a string; std::get would
        // throw for a further type.
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store["int"][key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            store["float"][key] = FloatJson(*f);
        else
            store["string"][key] = std::get<std::string>(value);
    }
    return store;
}

std::string FormatSummary(const RunFigures& f) {
    using engine::Format;
    std::string out = "Summary\n";
    int total = 0;
    for (int n : f.completedThisRun) total += n;
    // Counts of 2, 0 and 1 make 3 levels in 2 kinds.
    int kinds = 0;
    for (int n : f.completedThisRun) kinds += n > 0 ? 1 : 0;
    out += "  levels completed this run: " + Format::Int(total) + " (" + Format::Int(kinds) + " of " +
           Format::Int(game::MissionTypeCount) + " kinds)\n";
    for (int i = 0; i < game::MissionTypeCount; ++i) {
        const auto name = game::MissionTypeName(TypeAt(i));
        // Each kind has its own level key, the shared prefix followed by the kind's name.
        const std::string key = std::string(game::SavedKeys::MissionLevel.prefix) + std::string(name);
        out += "    " + std::string(name) + ": " + Format::Int(f.missionsThisRun[i]) + " missions, " +
               Format::Int(f.completedThisRun[i]) + " levels completed this run, next level " +
               Format::Int(IntOf(f.endStore, key, game::SavedKeys::MissionLevel.defaultValue)) + "\n";
    }
    const std::string_view cash = game::SavedKeys::Cash.name;
    const std::int64_t coins = IntOf(f.endStore, cash, game::SavedKeys::Cash.defaultValue);
    // Both sides use the same default, so a first run with no saved store counts its change from
    // the starting cash.
    const std::int64_t change = coins - IntOf(f.startStore, cash, game::SavedKeys::Cash.defaultValue);
    out += "  coins: " + Format::Int(coins) + " (" + (change >= 0 ? "+" : "") + Format::Int(change) +
           " this run)\n";
    out += "    earned: levels " + Format::Int(f.coins.levels) + ", videos " + Format::Int(f.coins.videos) +
           ", ladder " + Format::Int(f.coins.ladder) + ", other " + Format::Int(f.coins.other) +
           "; spent on cars " + Format::Int(f.coins.spent) + "\n";
    const std::string_view traveled = game::SavedKeys::TotalTraveled.name;
    // Kilometres driven are the difference of two saved totals, each 0 if not saved yet.
    const double km = FloatOf(f.endStore, traveled, 0);
    const double driven = km - FloatOf(f.startStore, traveled, 0);
    out += "  distance: " + Format::Fixed(km, 3) + " km in all (" + (driven >= 0 ? "+" : "") +
           Format::Fixed(driven, 3) + " km this run)\n";
    out += "  ads shown: interstitial " + Format::Int(f.ads.interstitial) + ", rewarded " +
           Format::Int(f.ads.rewarded) + ", banner " + Format::Int(f.ads.banner) + ", app open " +
           Format::Int(f.ads.appOpen) + "\n";
    out += "  game time: " + Format::Fixed(f.gameTime, 1) + " s, real time: " + Format::Fixed(f.realTime, 1) +
           (f.wallClock ? " s (wall clock)\n" : " s (simulated)\n");
    out += "  wall time: " + Format::Fixed(f.wallTime, 2) + " s\n";
    return out;
}

}  // namespace citydrive_app
