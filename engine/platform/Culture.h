#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/DateTime.h"

namespace engine {

// A culture's general date-time form: its short date, a space, its long time, whole seconds
// ("12/23/2026 1:05:09 PM" in en-US, "23.12.2026 13:05:09" in de-DE). Text written by one
// culture is read back by the same culture.
class Culture {
public:
    // The invariant culture: "12/23/2026 13:05:09".
    Culture();

    // By name ("de-DE", "de_DE.UTF-8", "de"): the exact culture, else the first known one of the
    // same language, else the invariant culture. "", "C", "POSIX" and "invariant" are invariant.
    static Culture FromName(std::string_view name);
    // From LC_ALL, then LC_TIME, then LANG (the first one set).
    static Culture FromEnvironment();
    static Culture Invariant() { return Culture(); }

    // "" for the invariant culture.
    const std::string& name() const { return name_; }

    void AppendGeneral(std::string& out, DateTime time) const;
    std::string FormatGeneral(DateTime time) const;
    // The time written by FormatGeneral, or nullopt for any text that is not one (never throws).
    // Surrounding blanks are ignored, fields may drop a leading zero, and a space of the form also
    // matches a no-break space.
    std::optional<DateTime> TryParse(std::string_view text) const;

private:
    std::string name_;
    std::string datePattern_ = "MM/dd/yyyy";
    std::string timePattern_ = "HH:mm:ss";
    std::string am_ = "AM";
    std::string pm_ = "PM";
};

}  // namespace engine
