#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/platform/FileCalls.h"
#include "engine/platform/Listeners.h"

namespace engine {

// The game's key-value store of 32-bit ints, floats and texts. Writes are visible at once; Save
// persists them. With a file, Save replaces it atomically (temp file, fsync, rename, fsync of the
// folder), so a crash leaves the old or the new state, never a mix, and two runs saving at once
// each install a whole state. Without a file the store lives in memory only. A file that was read
// but is not a store is renamed aside, reported on the error log, and the store starts empty; a
// file that exists but cannot be read is reported and left as it is, and this store never saves
// over it. A file that is not regular, larger than kMaxFileBytes or nested deeper than
// kMaxNesting is refused before it is parsed.
class SettingsStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // A store is a few kilobytes; a file of any size must not be able to take the game's memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
    // A store nests two deep ({"int": {"Cash": 5}}); this leaves room for a precise complaint
    // about a value while refusing a depth that no walk over the parsed file could survive.
    static constexpr std::size_t kMaxNesting = 64;

    SettingsStore() = default;  // in memory
    // In memory when file is empty.
    explicit SettingsStore(std::optional<std::filesystem::path> file, FileCalls& calls = FileCalls::System());
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key stored with another type reads as the default. Reads are inline: the game reads
    // some keys every frame.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const {
        const auto* value = Find<std::int32_t>(key);
        return value ? *value : defaultValue;
    }
    float GetFloat(std::string_view key, float defaultValue = 0) const {
        const auto* value = Find<float>(key);
        return value ? *value : defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
        return std::string(FindString(key).value_or(defaultValue));
    }
    // The stored text without a copy; valid until that key is next written or deleted.
    std::optional<std::string_view> FindString(std::string_view key) const {
        const auto* value = Find<std::string>(key);
        return value ? std::optional<std::string_view>(*value) : std::nullopt;
    }

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when something changed since the last save. False (with an error line)
    // when it could not be written, or when the file found at start could not be read (reported
    // at the first refused save); the values stay in memory either way.
    bool Save();
    // What the latest Save returned (true before any): whether the file holds what was written.
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
    // Called with what each Save returns, so an owner learns of saves it does not make itself.
    [[nodiscard]] Subscription OnSave(std::function<void(bool)> saved) {
        return saved_.Subscribe(std::move(saved));
    }

    // What `file` holds, read with the checks a store makes when it opens the file, but leaving
    // the file as it is whatever it holds. nullopt when there is none or it cannot be read as a store.
    static std::optional<Values> ReadSaved(const std::filesystem::path& file,
                                           FileCalls& calls = FileCalls::System());

    // Removes the temp files that saves of `file` leave when they are cut short between creating
    // and renaming them (a kill): regular files named exactly as Save names them, nothing else.
    // Only for a caller that knows no other store saves to `file` now. Returns how many it removed.
    static int RemoveStaleTempFiles(const std::filesystem::path& file);

    const std::optional<std::filesystem::path>& file() const { return file_; }
    // Files written by Save so far: each one waited for the disk.
    std::uint64_t flushCount() const { return flushCount_; }
    std::size_t size() const { return values_.size(); }

private:
    // Not noexcept on purpose: libstdc++ then keeps each node's hash, as it does for
    // std::hash<std::string>, so a miss does not rehash every key in its bucket.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    template <class T>
    const T* Find(std::string_view key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    }
    bool Write();
    void Set(std::string_view key, Value value);
    void Load();
    // The values of the file; nullopt when there is none. Throws when it cannot be read or is not
    // a store.
    static std::optional<Map> Read(FileCalls& calls, const std::filesystem::path& path);
    static Map Parse(const std::string& text);

    Map values_;
    std::optional<std::filesystem::path> file_;
    FileCalls* calls_ = &FileCalls::System();
    bool dirty_ = false;
    std::uint64_t flushCount_ = 0;
    bool keptUnread_ = false;       // the file at start could not be read or moved aside
    bool refusalReported_ = false;  // a save refused because of it was logged
    bool lastSaveSucceeded_ = true;
    Listeners<bool> saved_;
};

}  // namespace engine
