#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/SettingsStore.h"
#include "game/progress/KeyName.h"
#include "game/progress/MissionType.h"

namespace game {

// One saved key: its name, its one value type and the default its readers supply when it is
// absent. Whether a write is followed by a flush is the writer's business, not the key's.
struct IntKey {
    std::string_view name;
    std::int32_t defaultValue = 0;

    std::int32_t Read(const engine::SettingsStore& store) const { return store.GetInt(name, defaultValue); }
    void Write(engine::SettingsStore& store, std::int32_t value) const { store.SetInt(name, value); }
};

struct FloatKey {
    std::string_view name;
    float defaultValue = 0;

    float Read(const engine::SettingsStore& store) const { return store.GetFloat(name, defaultValue); }
    void Write(engine::SettingsStore& store, float value) const { store.SetFloat(name, value); }
};

struct TextKey {
    std::string_view name;
    std::string_view defaultValue;

    std::string Read(const engine::SettingsStore& store) const { return store.GetString(name, defaultValue); }
    void Write(engine::SettingsStore& store, std::string_view value) const { store.SetString(name, value); }
    bool Exists(const engine::SettingsStore& store) const { return store.HasKey(name); }
};

// A family of keys made of a prefix and a non-negative index in plain decimal digits.
struct IntKeyFamily {
    std::string_view prefix;
    std::int32_t defaultValue = 0;

    KeyName Name(std::int32_t index) const { return {prefix, index}; }
    std::int32_t Read(const engine::SettingsStore& store, std::int32_t index) const {
        return store.GetInt(Name(index), defaultValue);
    }
    void Write(engine::SettingsStore& store, std::int32_t index, std::int32_t value) const {
        store.SetInt(Name(index), value);
    }
    void Delete(engine::SettingsStore& store, std::int32_t index) const { store.DeleteKey(Name(index)); }
};

struct TextKeyFamily {
    std::string_view prefix;
    std::string_view defaultValue;

    KeyName Name(std::int32_t index) const { return {prefix, index}; }
    std::string Read(const engine::SettingsStore& store, std::int32_t index) const {
        return store.GetString(Name(index), defaultValue);
    }
    void Write(engine::SettingsStore& store, std::int32_t index, std::string_view value) const {
        store.SetString(Name(index), value);
    }
    void Delete(engine::SettingsStore& store, std::int32_t index) const { store.DeleteKey(Name(index)); }
};

// The next level of each mission kind, under the prefix and the kind's member name.
struct MissionKeyFamily {
    std::string_view prefix;
    std::int32_t defaultValue = 0;

    KeyName Name(MissionType type) const { return {prefix, MissionTypeName(type)}; }
    std::int32_t Read(const engine::SettingsStore& store, MissionType type) const {
        return store.GetInt(Name(type), defaultValue);
    }
    void Write(engine::SettingsStore& store, MissionType type, std::int32_t value) const {
        store.SetInt(Name(type), value);
    }
};

// Everything the game remembers between runs. No other key is read or written by the game.
namespace SavedKeys {

// 1 once the privacy consent was accepted; only 1 counts.
inline constexpr IntKey PrivacyAccepted{"PrivacyAccepted", 0};
// The coin balance, never below 0; every writer reads it just before writing.
inline constexpr IntKey Cash{"Cash", 0};
// Index into the car lists (menu display, car stats, the city's spawnable cars share one order).
// A fresh install selects car 4; the city spawns car 0 when there are fewer cars.
inline constexpr IntKey SelectedCar{"SelectedCar", 4};
// 1 = that car was bought with coins.
inline constexpr IntKeyFamily CarUnlocked{"CarUnlocked_", 0};
// The `MissionType` value to start when the city loads; 0 means none (free roam).
inline constexpr IntKey SelectedMission{"SelectedMission", 0};
// Index of the next level to play in each kind, counted from 0.
inline constexpr MissionKeyFamily MissionLevel{"Mission_", 0};
// The order of automatic offers: indices into the offer catalogue joined by single commas.
inline constexpr TextKey MissionQueue{"MissionQueue", ""};
// Interstitials shown, modulo 3.
inline constexpr IntKey InterCount{"InterCount", 0};
// Lifetime kilometres driven outside missions by cars that have gone away.
inline constexpr FloatKey TotalTraveled{"TotalTraveled", 0.0f};
// Index of the highest distance target reached.
inline constexpr IntKey RewardUnlockedIndex{"RewardUnlockedIndex", 0};
// 1 = that step of the reward ladder was claimed.
inline constexpr IntKeyFamily ButtonUnlocked{"ButtonUnlocked_", 0};
// The local moment a ladder step was claimed, as the culture's general date-time text; empty
// means no claim time.
inline constexpr TextKeyFamily ButtonUnlockTime{"ButtonUnlockTime_", ""};
// The player's display name, written by the racing package.
inline constexpr TextKey PlayerName{"PlayerName", ""};
// Index of the player's badge picture; nothing writes it.
inline constexpr IntKey PlayerPic{"PlayerPic", 0};

}  // namespace SavedKeys

}  // namespace game
