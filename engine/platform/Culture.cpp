/*
 * Writes and reads date-times in the form of a culture picked by name from a small table.
 * ForEachToken splits a pattern into letter runs and literals, and both directions run on it:
 * AppendGeneral turns each token into text, TryParse consumes the text each token allows. A
 * culture starts with the invariant patterns, and FromName replaces them only on a match, so an
 * unknown name still gives a working culture.
 */
#include "engine/platform/Culture.h"

#include <array>
#include <cstdlib>

#include "engine/core/Format.h"

namespace engine {

namespace {

// One table row. Letters accepted by IsPatternLetter are fields; every other character in a
// pattern stands for itself.
struct CultureForm {
    const char* name;
    const char* datePattern;
    const char* timePattern;
};

// The first entry of each language is the one a bare language name or an unknown region gets.
constexpr std::array<CultureForm, 7> Known = {{
    {"en-US", "M/d/yyyy", "h:mm:ss tt"},
    {"en-GB", "dd/MM/yyyy", "HH:mm:ss"},
    {"de-DE", "dd.MM.yyyy", "HH:mm:ss"},
    {"fr-FR", "dd/MM/yyyy", "HH:mm:ss"},
    {"es-ES", "d/M/yyyy", "H:mm:ss"},
    {"ru-RU", "dd.MM.yyyy", "H:mm:ss"},
    {"ja-JP", "yyyy/MM/dd", "H:mm:ss"},
}};

char Lower(char c) {
    // ASCII only, so the result does not depend on the C locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// "de_DE.UTF-8@euro" -> "de-DE".
std::string Normalise(std::string_view name) {
    // Without a '.' or '@' this is npos and substr keeps the whole name.
    const std::size_t end = name.find_first_of(".@");
    std::string out(name.substr(0, end));
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

bool IsPatternLetter(char c) {
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't';
}

// Calls visit(letter, count) for each run of one pattern letter and visit('\0', literal) otherwise.
template <class Visit>
bool ForEachToken(std::string_view pattern, Visit visit) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t j = i + 1;
        // Only field letters are grouped; literals go one byte at a time. "M/d/yyyy" gives M, '/',
        // d, '/', yyyy.
        if (IsPatternLetter(c))
            while (j < pattern.size() && pattern[j] == c) ++j;
        if (!visit(IsPatternLetter(c) ? c : '\0', pattern.substr(i, j - i))) return false;
        i = j;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Matches a space of the form against a space, a no-break space or a narrow no-break space.
bool MatchSpace(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && text[pos] == ' ') {
        ++pos;
        return true;
    }
    // substr throws if pos is past the end, so callers must keep pos at most text.size(); right at
    // the end it yields an empty view and no match.
    if (text.substr(pos, 2) == "\xC2\xA0") {
        pos += 2;
        return true;
    }
    if (text.substr(pos, 3) == "\xE2\x80\xAF") {
        pos += 3;
        return true;
    }
    return false;
}

bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    int digits = 0;
    value = 0;
    // Stopping at maxDigits keeps value from overflowing and leaves further digits for the next
    // token: "123/" read as a day takes 12, and the '3' then fails against the '/'.
    while (digits < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

}  // namespace

Culture::Culture() = default;

Culture Culture::FromName(std::string_view name) {
    const std::string wanted = Normalise(name);
    const CultureForm* match = nullptr;
    for (const CultureForm& form : Known)
        if (EqualsIgnoreCase(form.name, wanted)) match = &form;
    if (!match) {
        // A bare language has no '-', so all of it is compared: "de-AT" and "de" both reach de-DE,
        // while "C" matches nothing.
        const std::string_view language = std::string_view(wanted).substr(0, wanted.find('-'));
        for (const CultureForm& form : Known) {
            if (EqualsIgnoreCase(std::string_view(form.name).substr(0, 2), language)) {
                match = &form;
                break;
            }
        }
    }
    Culture culture;
    if (match) {
        culture.name_ = match->name;
        culture.datePattern_ = match->datePattern;
        culture.timePattern_ = match->timePattern;
    }
    return culture;
}

Culture Culture::FromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first non-empty one decides even if FromName
        // finds no match: LC_ALL=C gives the invariant form whatever LANG says.
        if (value && *value) return FromName(value);
    }
    return Culture();
}

void Culture::AppendGeneral(std::string& out, DateTime time) const {
    auto append = [&](char letter, std::string_view token) {
        const int width = static_cast<int>(token.size());
        switch (letter) {
            case 'd':
                Format::AppendDigits(out, time.Day(), width);
                break;
            case 'M':
                Format::AppendDigits(out, time.Month(), width);
                break;
            case 'y':
                Format::AppendDigits(out, time.Year(), width);
                break;
            case 'H':
                Format::AppendDigits(out, time.Hour(), width);
                break;
            case 'h':
                // Twelve-hour clock: 0 and 12 both show as 12, and 13 shows as 1.
                Format::AppendDigits(out, time.Hour() % 12 == 0 ? 12 : time.Hour() % 12, width);
                break;
            case 'm':
                Format::AppendDigits(out, time.Minute(), width);
                break;
            case 's':
                Format::AppendDigits(out, time.Second(), width);
                break;
            case 't':
                out += time.Hour() < 12 ? am_ : pm_;
                break;
            default:
                out += token;
                break;
        }
        return true;
    };
    ForEachToken(datePattern_, append);
    out += ' ';
    ForEachToken(timePattern_, append);
}

std::string Culture::FormatGeneral(DateTime time) const {
    std::string out;
    AppendGeneral(out, time);
    return out;
}

std::optional<DateTime> Culture::TryParse(std::string_view text) const {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool twelveHour = false;
    std::optional<bool> afternoon;
    std::size_t pos = 0;

    // Consumes from text at pos what one token allows. Calendar ranges are not checked here: month
    // 13 passes and is refused by FromParts at the end.
    auto match = [&](char letter, std::string_view token) {
        const int width = static_cast<int>(token.size());
        switch (letter) {
            case 'd':
                return ReadNumber(text, pos, 1, 2, day);
            case 'M':
                return ReadNumber(text, pos, 1, 2, month);
            case 'y':
                // Exactly as many digits as the pattern has letters, so "26" does not pass for
                // yyyy.
                return ReadNumber(text, pos, width, width, year);
            case 'H':
                return ReadNumber(text, pos, 1, 2, hour);
            case 'h':
                twelveHour = true;
                return ReadNumber(text, pos, 1, 2, hour);
            case 'm':
                return ReadNumber(text, pos, 1, 2, minute);
            case 's':
                return ReadNumber(text, pos, 1, 2, second);
            case 't':
                for (const bool isPm : {false, true}) {
                    const std::string_view designator = isPm ? pm_ : am_;
                    // substr clips at the end of the text and the sizes must agree, so pos never
                    // runs past it.
                    if (EqualsIgnoreCase(text.substr(pos, designator.size()), designator)) {
                        pos += designator.size();
                        afternoon = isPm;
                        return true;
                    }
                }
                return false;
            default:
                for (char c : token) {
                    if (c == ' ') {
                        if (!MatchSpace(text, pos)) return false;
                    } else if (pos < text.size() && text[pos] == c) {
                        ++pos;
                    } else {
                        return false;
                    }
                }
                return true;
        }
    };
    if (!ForEachToken(datePattern_, match) || !MatchSpace(text, pos) || !ForEachToken(timePattern_, match))
        return std::nullopt;
    // Anything left over makes the text invalid, such as a third digit in the seconds.
    if (pos != text.size()) return std::nullopt;
    if (twelveHour) {
        // Checked before the fold below, which would otherwise turn 13 PM into a valid 13.
        if (!afternoon || hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + (*afternoon ? 12 : 0);
    }
    return DateTime::FromParts(year, month, day, hour, minute, second);
}

}  // namespace engine
