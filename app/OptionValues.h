#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Option values read strictly, the same way by citydrive and by its lab: the whole text or nothing.
namespace citydrive_app {

inline std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A whole number from `least` to `most`, in plain decimal digits.
template <class Int>
std::optional<Int> ReadInt(std::string_view text, Int least, Int most = std::numeric_limits<Int>::max()) {
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// A finite number; from_chars alone would also take "nan" and "inf".
inline std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace citydrive_app
