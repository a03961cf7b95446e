// A settings file: it loads or is set aside with one error line, and what loads is saved and
// read back unchanged.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "fuzz/support/FuzzWorld.h"

namespace {

// Opens a settings store on the input and tells from the captured log whether the file loaded. A
// failure must leave one error line and an empty store; a store that loaded is saved, reopened and
// compared entry by entry, with the input's own JSON supplying the keys. SameFloat treats two NaNs
// as equal, which == alone would not.
bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::WriteInput("settings.json", text);
    const auto file = fuzz::WorkFolder() / "settings.json";

    // Made before the store, so that errors logged while the file is read are caught.
    engine::LogCapture log;
    engine::SettingsStore store(file);
    if (!log.errors().empty()) {
        if (log.errors().size() != 1) fuzz::Fail("more than one error line for one file");
        if (store.size() != 0) fuzz::Fail("a file that did not load left values behind");
        return 0;
    }
    // Rewrite what was read (a change and its undoing marks the store as changed).
    store.SetInt("\x01fuzz", 0);
    store.DeleteKey("\x01fuzz");
    if (!store.Save()) fuzz::Fail("a store that loaded could not be saved");
    engine::SettingsStore reopened(file);
    // The log was empty until the rewrite, so an error here comes from saving or reopening.
    if (!log.errors().empty()) fuzz::Fail("a saved store does not read back: " + log.errors()[0]);
    if (reopened.size() != store.size()) fuzz::Fail("a saved store reads back with another size");

    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    for (const auto& [section, entries] : root.items()) {
        for (const auto& [key, value] : entries.items()) {
            bool same = true;
            // The two fallbacks differ, so a number missing from both stores compares -1 with -2
            // and fails.
            if (section == "int")
                same = reopened.GetInt(key, -1) == store.GetInt(key, -2);
            else if (section == "float")
                same = SameFloat(reopened.GetFloat(key, -1), store.GetFloat(key, -2));
            else
                same = reopened.FindString(key) == store.FindString(key);
            if (!same) fuzz::Fail("\"" + key + "\" reads back with another value");
        }
    }
    return 0;
}
