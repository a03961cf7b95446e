/*
 * Turns numbers into text without regard to locale, appending to a string the caller supplies; the
 * functions that return a string run the matching Append on an empty one. std::to_chars generates
 * the digits, and the code around it handles NaN, infinity, padding and rounding. Fixed and whole
 * output send halves away from zero, while percentages use std::nearbyint, which by default sends
 * them to the even neighbour.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

namespace {

constexpr int MaxDecimals = 100;
constexpr int MaxMinDigits = 64;

// Enough for any finite double in fixed notation with MaxDecimals decimals.
using Buffer = std::array<char, 512>;

bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

void AppendUnsignedPadded(std::string& out, std::uint64_t magnitude, int minDigits) {
    std::array<char, 24> digits;
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const int count = static_cast<int>(end - digits.data());
    // A minimum of zero or less counts as 1. Padding only adds digits in front: 7 with a minimum
    // of 3 gives "007", and 1234 with a minimum of 2 stays "1234".
    minDigits = std::clamp(minDigits, 1, MaxMinDigits);
    if (count < minDigits) out.append(static_cast<std::size_t>(minDigits - count), '0');
    out.append(digits.data(), end);
}

std::uint64_t Magnitude(std::int64_t value) {
    // Negated as unsigned, because the smallest int64 has no positive counterpart and -value would
    // overflow; here it wraps to 9223372036854775808.
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

// True when the exact value of |value| is m / 2^(decimals+1) with m odd, which is exactly the case
// where its decimal expansion stops at digit decimals+1 with a 5: a tie at `decimals` places.
bool IsTieAt(double value, int decimals) {
    const double magnitude = std::fabs(value);
    if (magnitude >= 9007199254740992.0) return false;  // 2^53 and above are integers
    // At two decimals, 0.125 scales by 8 to 1, which is odd, so it is a tie. 0.25 scales to 2,
    // which is even, as it needs no rounding, and 0.3 does not give a whole number.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    return scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
}

// Adds one unit in the last place of a run of digits that may hold one '.', growing it by a
// leading 1 when every digit carries ("9.99" -> "10.00").
void IncrementDigits(std::string& out, std::size_t first) {
    for (std::size_t i = out.size(); i-- > first;) {
        if (out[i] == '.') continue;
        if (out[i] != '9') {
            ++out[i];
            return;
        }
        out[i] = '0';
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), '1');
}

// Splits a scientific to_chars result "-d.ddde+XX" into its digits and decimal exponent.
struct Scientific {
    bool negative = false;
    std::array<char, 32> digits{};
    int count = 0;
    int exponent = 0;  // of the first digit
};

// "-1.25e+03" gives digits 125, exponent 3 and negative set. Trailing zeros are dropped, but one
// digit stays, so callers can read digits[0] without a check.
Scientific ParseScientific(std::string_view text) {
    Scientific s;
    std::size_t i = 0;
    if (text[i] == '-') {
        s.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.' && s.count < static_cast<int>(s.digits.size())) s.digits[s.count++] = text[i];
    ++i;  // 'e'
    const bool negativeExponent = text[i] == '-';
    int exponent = 0;
    // Starts after the sign, since from_chars does not accept a '+'.
    std::from_chars(text.data() + i + 1, text.data() + text.size(), exponent);
    s.exponent = negativeExponent ? -exponent : exponent;
    while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
    return s;
}

// Rounds twice: to significantDigits first, then to a whole number with halves away from zero.
// 1234.5 gives digits 12345 and exponent 3, so 1234 is written and the 5 raises it to 1235. The
// first rounding hides binary noise: 2.4999999999999996 becomes 2.5 at 15 digits and prints "3".
template <class T>
void AppendWholeImpl(std::string& out, T value, int significantDigits, int minDigits) {
    if (AppendNonFinite(out, static_cast<double>(value))) return;
    if (value == 0) {
        AppendUnsignedPadded(out, 0, minDigits);
        return;
    }
    Buffer buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific, significantDigits - 1);
    const Scientific s = ParseScientific(std::string_view(buffer.data(), end - buffer.data()));

    // Integer digits are digits[0..exponent]; the next one decides the rounding. They are written
    // in place, and the sign and padding go in front once the rounded result is known.
    const std::size_t start = out.size();
    for (int i = 0; i <= s.exponent; ++i) out += i < s.count ? s.digits[i] : '0';
    const int next = s.exponent + 1;
    // Below 1 no integer digits were written. For 0.6, next is 0 and the 6 turns the empty run
    // into "1"; for 0.04, next is -1 because the tenths digit is a zero, and the result is "0".
    if (next >= 0 && next < s.count && s.digits[next] >= '5') IncrementDigits(out, start);
    if (out.size() == start) out += '0';

    // Checked after rounding, so -0.3 prints "0" rather than "-0". The sign is not counted in
    // minDigits: -7 with a minimum of 3 gives "-007".
    const bool isZero = out.find_first_not_of('0', start) == std::string::npos;
    minDigits = std::clamp(minDigits, 1, MaxMinDigits);
    const std::size_t count = out.size() - start;
    if (count < static_cast<std::size_t>(minDigits))
        out.insert(start, static_cast<std::size_t>(minDigits) - count, '0');
    if (s.negative && !isZero) out.insert(start, 1, '-');
}

// to_chars without a precision gives the fewest digits that read back as the same T. Keeping a
// float as a float matters: 0.1f prints "0.1", whereas widened to double it would print
// 0.10000000149011612.
template <class T>
void AppendGeneralImpl(std::string& out, T value) {
    if (AppendNonFinite(out, static_cast<double>(value))) return;
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    Buffer buffer;
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const Scientific s = ParseScientific(std::string_view(buffer.data(), end - buffer.data()));
    if (s.negative) out += '-';

    // Plain notation covers exponents -4 to 14: 0.0001 stays as it is, while 0.00001 becomes
    // "1E-05" and 1e15 becomes "1E+15".
    if (s.exponent >= 15 || s.exponent < -4) {
        out += s.digits[0];
        if (s.count > 1) {
            out += '.';
            out.append(s.digits.data() + 1, static_cast<std::size_t>(s.count - 1));
        }
        out += s.exponent < 0 ? "E-" : "E+";
        AppendUnsignedPadded(out, static_cast<std::uint64_t>(std::abs(s.exponent)), 2);
        return;
    }
    if (s.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
        out.append(s.digits.data(), static_cast<std::size_t>(s.count));
        return;
    }
    for (int i = 0; i <= s.exponent; ++i) out += i < s.count ? s.digits[i] : '0';
    if (s.count > s.exponent + 1) {
        out += '.';
        out.append(s.digits.data() + s.exponent + 1, static_cast<std::size_t>(s.count - s.exponent - 1));
    }
}

}  // namespace

void Format::AppendInt(std::string& out, std::int64_t value) {
    if (value < 0) out += '-';
    AppendUnsignedPadded(out, Magnitude(value), 1);
}

void Format::AppendDigits(std::string& out, std::int64_t value, int minDigits) {
    if (value < 0) out += '-';
    AppendUnsignedPadded(out, Magnitude(value), minDigits);
}

void Format::AppendFixed(std::string& out, double value, int decimals) {
    if (AppendNonFinite(out, value)) return;
    decimals = std::clamp(decimals, 0, MaxDecimals);
    Buffer buffer;
    if (!IsTieAt(value, decimals)) {
        // to_chars rounds the exact value correctly; only exact halves need a different rule.
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
        out.append(buffer.data(), end);
        return;
    }
    // A tie is written exactly with one more digit (a 5), which is dropped and carried upwards.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals + 1);
    // 0.125 at two decimals is written as 0.125, cut to 0.12 and raised to 0.13. With no decimals,
    // 2.5 loses its point as well and becomes 3. The index first skips a minus, so -9.5 is cut to
    // -9 and carried to -10.
    std::size_t length = static_cast<std::size_t>(end - buffer.data()) - 1;
    if (decimals == 0) --length;  // the '.'
    const std::size_t first = out.size() + (buffer[0] == '-' ? 1 : 0);
    out.append(buffer.data(), length);
    IncrementDigits(out, first);
}

void Format::AppendWhole(std::string& out, double value, int minDigits) {
    AppendWholeImpl(out, value, 15, minDigits);
}

void Format::AppendPercent(std::string& out, double fraction) {
    // With the default rounding mode 0.125 gives 12.5 and prints "12%", while 0.375 gives 37.5 and
    // prints "38%". NaN and values too large for int64 fail the test below and go through
    // AppendWhole.
    const double rounded = std::nearbyint(fraction * 100.0);
    if (std::fabs(rounded) < 9.0e18)
        AppendInt(out, static_cast<std::int64_t>(rounded));
    else
        AppendWhole(out, rounded);
    out += '%';
}

void Format::AppendPercent(std::string& out, float fraction) {
    // The product is held as a float before rounding, so the result can differ from the double
    // overload for the same decimal fraction.
    const float scaled = fraction * 100.0f;
    const float rounded = std::nearbyint(scaled);
    if (std::fabs(rounded) < 9.0e18f)
        AppendInt(out, static_cast<std::int64_t>(rounded));
    else
        AppendWhole(out, static_cast<double>(rounded));
    out += '%';
}

void Format::AppendGeneral(std::string& out, double value) {
    AppendGeneralImpl(out, value);
}

void Format::AppendGeneral(std::string& out, float value) {
    AppendGeneralImpl(out, value);
}

std::string Format::Int(std::int64_t value) {
    std::string s;
    AppendInt(s, value);
    return s;
}

std::string Format::Digits(std::int64_t value, int minDigits) {
    std::string s;
    AppendDigits(s, value, minDigits);
    return s;
}

std::string Format::Fixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s;
}

std::string Format::Whole(double value, int minDigits) {
    std::string s;
    AppendWhole(s, value, minDigits);
    return s;
}

std::string Format::Percent(double fraction) {
    std::string s;
    AppendPercent(s, fraction);
    return s;
}

std::string Format::Percent(float fraction) {
    std::string s;
    AppendPercent(s, fraction);
    return s;
}

std::string Format::General(double value) {
    std::string s;
    AppendGeneral(s, value);
    return s;
}

std::string Format::General(float value) {
    std::string s;
    AppendGeneral(s, value);
    return s;
}

}  // namespace engine
