#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Number-to-text conversions for labels and log lines. The Append forms write to the end of a
// caller's buffer and allocate only when its capacity runs out, so per-frame labels can reuse one.
class Format {
public:
    // Plain decimal digits with a leading '-' for negatives: 42, -7.
    static void AppendInt(std::string& out, std::int64_t value);
    // At least minDigits digits, zero-padded, sign before the padding ("D2", "{0:00}"): 05, -05, 123.
    static void AppendDigits(std::string& out, std::int64_t value, int minDigits);
    // Fixed decimals ("F2", "f0"). The double's exact value is rounded; an exact half goes away
    // from zero (0.125 -> 0.13, 2.5 -> 3), while 2.675, stored as 2.67499..., gives 2.67.
    // A negative value that rounds to zero keeps its sign (-0.001 -> -0.00).
    static void AppendFixed(std::string& out, double value, int decimals);
    // A whole number of at least minDigits digits (custom formats "0" and "00"). As those formats
    // do, the value is first taken to 15 significant digits, then halves go away from zero; a
    // result of zero never carries a sign.
    static void AppendWhole(std::string& out, double value, int minDigits = 1);
    // value x 100 rounded to the nearest integer, halves to the even neighbour, then "%":
    // 0.125 -> 12%, 0.375 -> 38%. The float form multiplies in float, as float callers do.
    static void AppendPercent(std::string& out, double fraction);
    static void AppendPercent(std::string& out, float fraction);
    // The shortest text that reads back as the same value (0.0125, 3.5, 1E-05, 1E+15).
    static void AppendGeneral(std::string& out, double value);
    static void AppendGeneral(std::string& out, float value);

    static std::string Int(std::int64_t value);
    static std::string Digits(std::int64_t value, int minDigits);
    static std::string Fixed(double value, int decimals);
    static std::string Whole(double value, int minDigits = 1);
    static std::string Percent(double fraction);
    static std::string Percent(float fraction);
    static std::string General(double value);
    static std::string General(float value);
};

}  // namespace engine
