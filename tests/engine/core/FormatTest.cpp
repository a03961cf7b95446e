/*
 * Checks number formatting mainly through one table: each row holds a call that appends to a
 * string, and one loop runs the rows and compares the text. The rows pin down where the methods
 * round differently: AppendFixed and AppendWhole take a half away from zero, while AppendPercent
 * takes it to the even neighbour. Two shorter tests cover the forms that return a string and the
 * rule that appending does not reallocate a buffer with enough room.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace engine {
namespace {

// The call is stored as a function, so rows that use different methods, argument types and
// precisions can share one loop.
struct FormatCase {
    // Printed when the row fails, since every row fails at the same source line.
    const char* what;
    std::function<void(std::string&)> append;
    // The appended text alone, without the prefix that the loop puts in the buffer.
    const char* expected;
};

// AppendFixed judges a tie on the value the double really holds: 0.125 is exact, so two decimals
// give 0.13, but 2.675 is stored slightly below the tie and gives 2.67. AppendWhole decides on
// fifteen significant digits, so 0.49999999999999994 counts as 0.5 and gives 1. Signs differ too:
// AppendFixed writes -0.001 as -0.00, while AppendWhole writes -0.4 as 0. AppendGeneral still
// writes 0.0001 plainly but uses an exponent for 0.00001 and for 1e15.
const FormatCase Cases[] = {
    {"int zero", [](std::string& s) { Format::AppendInt(s, 0); }, "0"},
    {"int negative", [](std::string& s) { Format::AppendInt(s, -1234); }, "-1234"},
    {"int lowest", [](std::string& s) { Format::AppendInt(s, std::numeric_limits<std::int64_t>::min()); },
     "-9223372036854775808"},

    {"D2 pads", [](std::string& s) { Format::AppendDigits(s, 5, 2); }, "05"},
    {"D2 zero", [](std::string& s) { Format::AppendDigits(s, 0, 2); }, "00"},
    {"D2 wider value", [](std::string& s) { Format::AppendDigits(s, 123, 2); }, "123"},
    {"D2 negative", [](std::string& s) { Format::AppendDigits(s, -5, 2); }, "-05"},

    {"F2 pads decimals", [](std::string& s) { Format::AppendFixed(s, 3.5, 2); }, "3.50"},
    {"F2 exact half away from zero", [](std::string& s) { Format::AppendFixed(s, 0.125, 2); }, "0.13"},
    {"F2 negative half away from zero", [](std::string& s) { Format::AppendFixed(s, -0.125, 2); }, "-0.13"},
    {"F2 binary value below the half", [](std::string& s) { Format::AppendFixed(s, 2.675, 2); }, "2.67"},
    {"F2 binary value above the half", [](std::string& s) { Format::AppendFixed(s, 1.005 + 1e-12, 2); },
     "1.01"},
    {"F2 binary value below the half before a carry",
     [](std::string& s) { Format::AppendFixed(s, 9.995, 2); }, "9.99"},
    {"F2 half carries into a new digit", [](std::string& s) { Format::AppendFixed(s, 99.875, 2); }, "99.88"},
    {"F1 half carries into a new digit", [](std::string& s) { Format::AppendFixed(s, 9.75, 1); }, "9.8"},
    {"F2 negative rounding to zero keeps its sign", [](std::string& s) { Format::AppendFixed(s, -0.001, 2); },
     "-0.00"},
    {"F2 zero", [](std::string& s) { Format::AppendFixed(s, 0.0, 2); }, "0.00"},
    {"F2 large", [](std::string& s) { Format::AppendFixed(s, 1234567.891, 2); }, "1234567.89"},
    {"F0 half up", [](std::string& s) { Format::AppendFixed(s, 2.5, 0); }, "3"},
    {"F0 half up from odd", [](std::string& s) { Format::AppendFixed(s, 3.5, 0); }, "4"},
    {"F0 negative half", [](std::string& s) { Format::AppendFixed(s, -2.5, 0); }, "-3"},
    {"F0 half carries", [](std::string& s) { Format::AppendFixed(s, 9.5, 0); }, "10"},
    {"F0 below half", [](std::string& s) { Format::AppendFixed(s, 7.25, 0); }, "7"},
    {"F1", [](std::string& s) { Format::AppendFixed(s, 0.25, 1); }, "0.3"},
    {"F2 NaN", [](std::string& s) { Format::AppendFixed(s, std::numeric_limits<double>::quiet_NaN(), 2); },
     "NaN"},

    {"whole rounds", [](std::string& s) { Format::AppendWhole(s, 152.6); }, "153"},
    {"whole half away", [](std::string& s) { Format::AppendWhole(s, 2.5); }, "3"},
    {"whole negative half away", [](std::string& s) { Format::AppendWhole(s, -0.5); }, "-1"},
    {"whole tiny negative is unsigned zero", [](std::string& s) { Format::AppendWhole(s, -0.4); }, "0"},
    {"whole below one half", [](std::string& s) { Format::AppendWhole(s, 0.49); }, "0"},
    {"whole fifteen digits decide", [](std::string& s) { Format::AppendWhole(s, 0.49999999999999994); }, "1"},
    {"whole large", [](std::string& s) { Format::AppendWhole(s, 1e20); }, "100000000000000000000"},
    {"00 pads", [](std::string& s) { Format::AppendWhole(s, 5.0, 2); }, "05"},
    {"00 rounds then pads", [](std::string& s) { Format::AppendWhole(s, 4.5, 2); }, "05"},
    {"00 wider", [](std::string& s) { Format::AppendWhole(s, 100.0, 2); }, "100"},
    {"00 negative", [](std::string& s) { Format::AppendWhole(s, -5.0, 2); }, "-05"},

    {"percent half to even down", [](std::string& s) { Format::AppendPercent(s, 0.125); }, "12%"},
    {"percent half to even up", [](std::string& s) { Format::AppendPercent(s, 0.375); }, "38%"},
    {"percent half", [](std::string& s) { Format::AppendPercent(s, 0.5); }, "50%"},
    {"percent whole", [](std::string& s) { Format::AppendPercent(s, 1.0); }, "100%"},
    {"percent zero", [](std::string& s) { Format::AppendPercent(s, 0.0); }, "0%"},
    {"percent float half to even", [](std::string& s) { Format::AppendPercent(s, 0.125f); }, "12%"},
    {"percent float", [](std::string& s) { Format::AppendPercent(s, 0.376f); }, "38%"},
    {"percent tiny negative", [](std::string& s) { Format::AppendPercent(s, -0.001); }, "0%"},

    {"general decimal", [](std::string& s) { Format::AppendGeneral(s, 0.0125); }, "0.0125"},
    {"general integer", [](std::string& s) { Format::AppendGeneral(s, 42.0); }, "42"},
    {"general float keeps its own digits", [](std::string& s) { Format::AppendGeneral(s, 0.0125f); },
     "0.0125"},
    {"general small", [](std::string& s) { Format::AppendGeneral(s, 0.0001); }, "0.0001"},
    {"general smaller", [](std::string& s) { Format::AppendGeneral(s, 0.00001); }, "1E-05"},
    {"general large", [](std::string& s) { Format::AppendGeneral(s, 1e15); }, "1E+15"},
    {"general below large", [](std::string& s) { Format::AppendGeneral(s, 123456789012345.0); },
     "123456789012345"},
    {"general negative", [](std::string& s) { Format::AppendGeneral(s, -2.5e-7); }, "-2.5E-07"},
    {"general negative zero", [](std::string& s) { Format::AppendGeneral(s, -0.0); }, "-0"},
};

TEST(FormatTest, TableOfFormats) {
    for (const FormatCase& c : Cases) {
        // The buffer starts non-empty so that a method that clears or overwrites it fails: the
        // "int zero" row must leave x0, not 0.
        std::string out = "x";
        c.append(out);
        EXPECT_EQ(out, std::string("x") + c.expected) << c.what;
    }
}

// One value for each form is enough here, because the table already covers rounding, padding and
// signs.
TEST(FormatTest, ConvenienceFormsMatchTheAppendForms) {
    EXPECT_EQ(Format::Int(-7), "-7");
    EXPECT_EQ(Format::Digits(9, 2), "09");
    EXPECT_EQ(Format::Fixed(3.5, 2), "3.50");
    EXPECT_EQ(Format::Whole(152.6), "153");
    EXPECT_EQ(Format::Percent(0.125), "12%");
    EXPECT_EQ(Format::General(0.0125), "0.0125");
}

// Compares the address of the characters before and after a hundred rounds; a string that grew
// would have moved them to new storage.
TEST(FormatTest, AppendingReusesTheBufferCapacity) {
    std::string buffer;
    // The longest text built below is "36.63 / 14999%" at i = 99, which is 14 characters, so 64
    // leaves no append a reason to grow the string. The address is read after this call because
    // reserving may itself move the storage.
    buffer.reserve(64);
    const char* storage = buffer.data();
    for (int i = 0; i < 100; ++i) {
        buffer.clear();
        Format::AppendFixed(buffer, i * 0.37, 2);
        buffer += " / ";
        Format::AppendWhole(buffer, i * 1.5, 2);
        Format::AppendPercent(buffer, i / 100.0f);
    }
    EXPECT_EQ(buffer.data(), storage);
}

}  // namespace
}  // namespace engine
