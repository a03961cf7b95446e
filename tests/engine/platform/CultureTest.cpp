/*
 * Checks how Culture writes and reads a date with time, and how it picks a culture from a name or
 * from the environment. Expected texts pin down four cultures, and a round trip through
 * FormatGeneral and TryParse covers the whole name list. CultureEnvironmentTest clears the locale
 * variables before each test and puts them back afterwards, so the machine's own settings neither
 * affect the result nor get lost.
 */
#include "engine/platform/Culture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

// The empty name is the invariant culture, which unknown names also resolve to.
const char* const CultureNames[] = {"en-US", "en-GB", "de-DE", "", "fr-FR", "es-ES", "ru-RU", "ja-JP"};

TEST(CultureTest, GeneralFormOfTheRequiredCultures) {
    const DateTime afternoon(2026, 12, 23, 13, 5, 9);
    // Single-digit parts show which cultures pad with zeros, and the hour 0 shows that en-US
    // writes midnight as 12 AM.
    const DateTime morning(2026, 1, 5, 0, 7, 3);
    struct Case {
        const char* culture;
        const char* afternoon;
        const char* morning;
    };
    const Case cases[] = {
        {"en-US", "12/23/2026 1:05:09 PM", "1/5/2026 12:07:03 AM"},
        {"en-GB", "23/12/2026 13:05:09", "05/01/2026 00:07:03"},
        {"de-DE", "23.12.2026 13:05:09", "05.01.2026 00:07:03"},
        {"", "12/23/2026 13:05:09", "01/05/2026 00:07:03"},
    };
    for (const Case& c : cases) {
        const Culture culture = Culture::FromName(c.culture);
        EXPECT_EQ(culture.FormatGeneral(afternoon), c.afternoon) << c.culture;
        EXPECT_EQ(culture.FormatGeneral(morning), c.morning) << c.culture;
    }
}

TEST(CultureTest, EveryCultureReadsBackWhatItWrites) {
    // Edges of the format: midnight, noon and the second before it, where AM and PM change over, a
    // leap day, and the first and last years.
    const DateTime moments[] = {
        DateTime(2026, 12, 23, 13, 5, 9),   DateTime(2026, 1, 5, 0, 0, 0),     DateTime(2026, 6, 1, 12, 0, 0),
        DateTime(2026, 6, 1, 11, 59, 59),   DateTime(2024, 2, 29, 23, 59, 59), DateTime(1, 1, 1, 0, 0, 0),
        DateTime(9999, 12, 31, 23, 59, 59),
    };
    for (const char* name : CultureNames) {
        const Culture culture = Culture::FromName(name);
        for (const DateTime& moment : moments) {
            const std::string text = culture.FormatGeneral(moment);
            EXPECT_EQ(culture.TryParse(text), std::optional(moment)) << "'" << name << "' " << text;
        }
    }
}

TEST(CultureTest, FractionsOfASecondAreNotWritten) {
    const Culture culture = Culture::FromName("de-DE");
    // Multiplying before dividing keeps the integer result at nine tenths of a second; 9 / 10 on
    // its own would be 0. Rounding instead of cutting off would give 05:06:08 below.
    const DateTime moment = DateTime(2026, 3, 4, 5, 6, 7) + TimeSpan(TimeSpan::TicksPerSecond * 9 / 10);
    EXPECT_EQ(culture.FormatGeneral(moment), "04.03.2026 05:06:07");
    // The fraction is lost in the text, so the value read back is the whole second and not the
    // original moment.
    EXPECT_EQ(culture.TryParse(culture.FormatGeneral(moment)), DateTime(2026, 3, 4, 5, 6, 7));
}

TEST(CultureTest, ParsingAcceptsHarmlessVariants) {
    const Culture us = Culture::FromName("en-US");
    const DateTime expected(2026, 1, 5, 13, 5, 9);
    EXPECT_EQ(us.TryParse("01/05/2026 01:05:09 PM"), expected);
    EXPECT_EQ(us.TryParse("1/5/2026 1:05:09 pm"), expected);
    EXPECT_EQ(us.TryParse("  1/5/2026 1:05:09 PM\n"), expected);
    // The last hex escape ends before the P, since P is not a hex digit, so the text still ends in
    // PM.
    EXPECT_EQ(us.TryParse("1/5/2026 1:05:09\xE2\x80\xAFPM"), expected);  // narrow no-break space
    // In the 12-hour form 12 PM is hour 12 and 12 AM is hour 0, so neither follows the rule of
    // adding 12 for PM.
    EXPECT_EQ(us.TryParse("1/5/2026 12:00:00 PM"), DateTime(2026, 1, 5, 12, 0, 0));
    EXPECT_EQ(us.TryParse("1/5/2026 12:00:00 AM"), DateTime(2026, 1, 5, 0, 0, 0));
    // German dates are written with padding but may be read without it.
    EXPECT_EQ(Culture::FromName("de-DE").TryParse("5.1.2026 13:05:09"), expected);
}

TEST(CultureTest, TextThatIsNotAGeneralDateTimeDoesNotParse) {
    struct Case {
        const char* culture;
        const char* text;
    };
    // The invariant rows depart from the valid 12/23/2026 13:05:09 in parts, ranges, digit counts
    // or separators. The named cultures also refuse each other's order and separators: 12/23/2026
    // fails in en-GB because 23 would be the month. Whitespace is tolerated around the text, yet a
    // doubled space inside it is not.
    const Case cases[] = {
        {"", ""},
        {"", "   "},
        {"", "garbage"},
        {"", "12/23/2026"},
        {"", "13:05:09"},
        {"", "02/31/2026 10:00:00"},
        {"", "02/29/2025 10:00:00"},
        {"", "13/01/2026 10:00:00"},
        {"", "00/10/2026 10:00:00"},
        {"", "12/23/2026 24:00:00"},
        {"", "12/23/2026 13:60:00"},
        {"", "12/23/2026 13:05:60"},
        {"", "12/23/26 13:05:09"},
        {"", "12/23/02026 13:05:09"},
        {"", "12/23/2026 13:05:09 trailing"},
        {"", "12/23/2026  13:05:09"},
        {"", "12/23/2026T13:05:09"},
        {"", "+1/23/2026 13:05:09"},
        {"", "123/23/2026 13:05:09"},
        {"", "12/23/0000 13:05:09"},
        {"", "12/23/2026 13:05:09 PM"},
        {"en-US", "23/12/2026 1:05:09 PM"},
        {"en-US", "12/23/2026 13:05:09 PM"},
        {"en-US", "12/23/2026 0:05:09 AM"},
        {"en-US", "12/23/2026 1:05:09"},
        {"en-US", "12/23/2026 1:05:09 XM"},
        {"en-GB", "12/23/2026 13:05:09"},
        {"en-GB", "23.12.2026 13:05:09"},
        {"de-DE", "23/12/2026 13:05:09"},
        {"de-DE", "31.02.2026 13:05:09"},
        {"de-DE", "23.12.2026 1:05:09 PM"},
        {"ja-JP", "23/12/2026 13:05:09"},
    };
    for (const Case& c : cases) {
        const Culture culture = Culture::FromName(c.culture);
        EXPECT_EQ(culture.TryParse(c.text), std::nullopt) << "'" << c.culture << "' " << c.text;
    }
}

TEST(CultureTest, NamesResolveToAKnownCulture) {
    struct Case {
        const char* name;
        const char* resolved;
    };
    // An encoding or @ suffix is ignored, case does not matter and an underscore works as a
    // hyphen. An unlisted region falls back to its language, so en_AU gives en-US and de_AT gives
    // de-DE; an unknown language gives the invariant culture.
    const Case cases[] = {
        {"de-DE", "de-DE"},
        {"de_DE.UTF-8", "de-DE"},
        {"de_DE@euro", "de-DE"},
        {"EN-gb", "en-GB"},
        {"en", "en-US"},
        {"en_AU.UTF-8", "en-US"},
        {"de_AT", "de-DE"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"invariant", ""},
        {"xx-YY", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Culture::FromName(c.name).name(), c.resolved) << c.name;
}

class CultureEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* variable : Variables) {
            const char* value = std::getenv(variable);
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer be valid. The optional keeps an unset variable apart from one set to the
            // empty text.
            saved_[Index(variable)] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(variable);
        }
    }
    void TearDown() override {
        for (const char* variable : Variables) {
            const auto& value = saved_[Index(variable)];
            if (value)
                ::setenv(variable, value->c_str(), 1);
            else
                ::unsetenv(variable);
        }
    }

private:
    static constexpr const char* Variables[] = {"LC_ALL", "LC_TIME", "LANG"};
    // Compares the text and not the pointers. Both callers pass entries of Variables, so the final
    // return is not reached.
    static int Index(const char* variable) {
        for (int i = 0; i < 3; ++i)
            if (std::string(Variables[i]) == variable) return i;
        return 0;
    }
    std::optional<std::string> saved_[3];
};

// Each step sets a variable of higher rank: LANG is overruled by LC_TIME, and LC_TIME by LC_ALL.
TEST_F(CultureEnvironmentTest, TheFirstSetVariableChoosesTheCulture) {
    EXPECT_EQ(Culture::FromEnvironment().name(), "");
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(Culture::FromEnvironment().name(), "en-GB");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    EXPECT_EQ(Culture::FromEnvironment().name(), "de-DE");
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL set to C selects the invariant culture, although LC_TIME still asks for German.
    EXPECT_EQ(Culture::FromEnvironment().name(), "");
    ::setenv("LC_ALL", "", 1);
    // An empty LC_ALL counts as unset, so the choice falls through to LC_TIME.
    EXPECT_EQ(Culture::FromEnvironment().name(), "de-DE");
}

}  // namespace
}  // namespace engine
