/*
 * Checks how a command line becomes game options, by handing argument lists to the parser and
 * looking at the variant it returns: either the options or an error with a message. Accepted lists
 * are judged by plain fields and by answers derived from several options together, such as the
 * time limit, whether the autopilot plays and the window's size. Refused lists are judged by the
 * text of their message, in one test by a part of it and in another by the whole. The tests share
 * no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using citydrive_app::AppOptions;
using citydrive_app::OptionsError;
using citydrive_app::ParseOptions;

// Callers pass views of string literals, which live as long as the program, so no result can be
// left pointing at freed text.
std::variant<AppOptions, OptionsError> Parse(std::vector<std::string_view> args) {
    // Both folders are constants, so the tests can write out the expected defaults literally.
    return ParseOptions(args, "/content", std::filesystem::path("/home/me/.local/share/citydrive"));
}

TEST(Options, DefaultsAreFixedSoRunsRepeat) {
    const auto parsed = Parse({});
    // Asserted before std::get, which throws std::bad_variant_access when the variant holds the
    // error instead.
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed));
    const AppOptions& o = std::get<AppOptions>(parsed);
    EXPECT_EQ(o.contentFolder, "/content");
    EXPECT_EQ(o.saveFolder, "/home/me/.local/share/citydrive");
    EXPECT_TRUE(o.PlaysEveryKind());
    EXPECT_EQ(o.TimeLimit(), AppOptions::kMissionTimeLimit);
    EXPECT_TRUE(o.networkOn);
    EXPECT_TRUE(o.AutopilotPlays());
    EXPECT_EQ(o.culture, "");
}

// Only the autopilot alone and unbounded plays to every kind; a script alone keeps a short limit.
TEST(Options, PlaysEveryKindOnlyWithoutAGoalOrAScript) {
    struct Case {
        std::vector<std::string_view> args;
        bool everyKind;
        double limit;
    };
    // --seconds 20 sets the limit itself, while --missions 2 is a goal that leaves the mission
    // limit standing. A lone script gets kScriptSeconds; adding --autopilot to the same script
    // brings back both playing every kind and the mission limit.
    const Case cases[] = {
        {{"--seconds", "20"}, false, 20},
        {{"--missions", "2"}, false, AppOptions::kMissionTimeLimit},
        {{"--script", "s.jsonl"}, false, AppOptions::kScriptSeconds},
        {{"--script", "s.jsonl", "--autopilot"}, true, AppOptions::kMissionTimeLimit},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed));
        const AppOptions& o = std::get<AppOptions>(parsed);
        EXPECT_EQ(o.PlaysEveryKind(), c.everyKind) << c.args.front();
        EXPECT_EQ(o.TimeLimit(), c.limit) << c.args.front();
    }
}

TEST(Options, ReadsEveryOption) {
    // Flags and options with values are mixed on purpose of coverage: --quiet, --print-store and
    // --autopilot take no value, so the parser must not swallow the argument after them. The
    // layout pairs --quiet with --script, but "in.jsonl" belongs to --script and "out.jsonl" to
    // --record.
    const auto parsed = Parse({"--content",   "c",
                               "--save",      "s",
                               "--seed",      "42",
                               "--missions",  "3",
                               "--network",   "off",
                               "--culture",   "de-DE",
                               "--memory-mb", "2048",
                               "--cores",     "4",
                               "--fill-rate", "0.25",
                               "--clock",     "2027-01-02 03:04:05",
                               "--quiet",     "--script",
                               "in.jsonl",    "--record",
                               "out.jsonl",   "--print-store",
                               "--autopilot"});
    // The streamed std::get is evaluated only when the assertion fails, and then the variant does
    // hold the error.
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<OptionsError>(parsed).message;
    const AppOptions& o = std::get<AppOptions>(parsed);
    EXPECT_EQ(o.contentFolder, "c");
    EXPECT_EQ(o.saveFolder, "s");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.missions, 3);
    // A script is given too, yet the limit is the mission one and not kScriptSeconds, because
    // --autopilot is in the list.
    EXPECT_EQ(o.TimeLimit(), AppOptions::kMissionTimeLimit);
    EXPECT_FALSE(o.networkOn);
    EXPECT_EQ(o.culture, "de-DE");
    EXPECT_EQ(o.memoryMb, 2048);
    EXPECT_EQ(o.cores, 4);
    // 0.25 is exact in binary, so plain equality needs no tolerance.
    EXPECT_EQ(o.fillRate, 0.25);
    EXPECT_EQ(o.clock, engine::DateTime(2027, 1, 2, 3, 4, 5));
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.script, std::filesystem::path("in.jsonl"));
    EXPECT_EQ(o.record, std::filesystem::path("out.jsonl"));
    EXPECT_TRUE(o.printStore);
    EXPECT_TRUE(o.AutopilotPlays());
}

// If a list here were refused, std::get would throw and GoogleTest would report the exception as a
// failure of this test.
TEST(Options, AScriptAloneActsUnlessTheAutopilotIsAsked) {
    EXPECT_FALSE(std::get<AppOptions>(Parse({"--script", "a.jsonl"})).AutopilotPlays());
    EXPECT_TRUE(std::get<AppOptions>(Parse({"--script", "a.jsonl", "--autopilot"})).AutopilotPlays());
}

TEST(Options, TakesAnyCultureTheEngineKnows) {
    for (std::string_view name : {"en-US", "de", "fr_FR.UTF-8", "invariant", "C", ""}) {
        const auto parsed = Parse({"--culture", name});
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << name;
        // The name comes back exactly as typed: "fr_FR.UTF-8" is neither shortened nor rewritten
        // to "fr-FR".
        EXPECT_EQ(std::get<AppOptions>(parsed).culture, name);
    }
}

// An explicit --seconds wins over the limit that --missions alone would leave, so 90.5 is returned
// and not kMissionTimeLimit.
TEST(Options, SecondsBoundAMissionRun) {
    const AppOptions o = std::get<AppOptions>(Parse({"--missions", "2", "--seconds", "90.5"}));
    EXPECT_EQ(o.TimeLimit(), 90.5);
}

// Each refusal names the option and the value it could not use.
TEST(Options, RefusesWhatItCannotUseNamingTheArgument) {
    struct Case {
        std::vector<std::string_view> args;
        // A part of the message only, so the advice around it can be reworded without touching
        // this table.
        std::string expected;
    };
    // Several rows guard against a different slip in number reading. NaN compares false with every
    // bound, so a range test that only looks for values outside would let it through. 1e999
    // overflows a double, the 23-digit seed overflows 64 bits, and "3s" starts with a valid number
    // but has text after it. 2026-02-30 has the right shape but is no real day. In the repeated
    // --screenshot row the first value is fine and the second must be the one named.
    const Case cases[] = {
        {{"--seconds", "nan"}, "--seconds \"nan\""},
        {{"--seconds", "NaN"}, "--seconds \"NaN\""},
        {{"--seconds", "inf"}, "--seconds \"inf\""},
        {{"--seconds", "-inf"}, "--seconds \"-inf\""},
        {{"--seconds", "infinity"}, "--seconds \"infinity\""},
        {{"--seconds", "0"}, "--seconds \"0\""},
        {{"--seconds", "1e999"}, "--seconds \"1e999\""},
        {{"--seconds", "3s"}, "--seconds \"3s\""},
        {{"--seconds", ""}, "--seconds \"\""},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seed", "-1"}, "--seed \"-1\""},
        {{"--seed", "99999999999999999999999"}, "--seed \"99999999999999999999999\""},
        {{"--missions", "0"}, "--missions \"0\""},
        {{"--missions", "2.5"}, "--missions \"2.5\""},
        {{"--network", "yes"}, "--network \"yes\""},
        {{"--memory-mb", "0"}, "--memory-mb \"0\""},
        {{"--cores", "-3"}, "--cores \"-3\""},
        {{"--fill-rate", "1.01"}, "--fill-rate \"1.01\""},
        {{"--fill-rate", "-0.1"}, "--fill-rate \"-0.1\""},
        {{"--fill-rate", "nan"}, "--fill-rate \"nan\""},
        {{"--clock", "2026-02-30 10:00:00"}, "--clock \"2026-02-30 10:00:00\""},
        {{"--clock", "2026-01-01"}, "--clock \"2026-01-01\""},
        {{"--save", ""}, "--save \"\""},
        {{"--culture", "xx-YY"}, "--culture \"xx-YY\""},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"seconds"}, "unknown option \"seconds\""},
        {{"--size", "1280"}, "--size \"1280\""},
        {{"--size", "10x720"}, "--size \"10x720\""},
        {{"--size", "1280x99999"}, "--size \"1280x99999\""},
        {{"--screenshot", "shot.png"}, "--screenshot \"shot.png\""},
        {{"--screenshot", "2:"}, "--screenshot \"2:\""},
        {{"--screenshot", "2:a.png", "--screenshot", "1:b.png"}, "--screenshot \"1:b.png\""},
        {{"--click", "1:810"}, "--click \"1:810\""},
        {{"--click", "1:-5,3"}, "--click \"1:-5,3\""},
        {{"--click", "1:5,3,-2"}, "--click \"1:5,3,-2\""},
        {{"--click", "1:5,3,"}, "--click \"1:5,3,\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto parsed = Parse(c.args);
        // A row that is wrongly accepted ends the whole test here, so the rows after it go
        // unchecked until it is mended.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
        EXPECT_NE(std::get<OptionsError>(parsed).message.find(c.expected), std::string::npos)
            << std::get<OptionsError>(parsed).message;
    }
}

// The window's timed lists: a value it cannot read, or one timed before the one given before it,
// is refused with the whole of its message; the same time twice is kept, in the order given.
TEST(Options, TheWindowsTimedListsStayInTimeOrder) {
    struct Case {
        std::vector<std::string_view> args;
        // The whole message, compared for equality below: a change of wording in the parser has to
        // be made here as well.
        std::string message;
    };
    // Each of the three options has one unreadable value and one pair given as 2 then 1. In the
    // pairs the message quotes the later argument, since that is the one breaking the order.
    const Case refused[] = {
        {{"--screenshot", "shot.png"},
         "citydrive: --screenshot \"shot.png\": expected SECONDS:FILE, seconds from 0 (see --help)"},
        {{"--screenshot", "2:a.png", "--screenshot", "1:b.png"},
         "citydrive: --screenshot \"1:b.png\": expected a time no earlier than the screenshot before it "
         "(see --help)"},
        {{"--click", "1:810"},
         "citydrive: --click \"1:810\": expected SECONDS:X,Y or SECONDS:X,Y,HOLD, each from 0 (see --help)"},
        {{"--click", "2:1,1", "--click", "1:1,1"},
         "citydrive: --click \"1:1,1\": expected a time no earlier than the click before it (see --help)"},
        {{"--key", "Escape"},
         "citydrive: --key \"Escape\": expected SECONDS:NAME or SECONDS:NAME,HOLD, seconds from 0 "
         "(see --help)"},
        {{"--key", "2:W", "--key", "1:W"},
         "citydrive: --key \"1:W\": expected a time no earlier than the key before it (see --help)"},
    };
    for (const Case& c : refused) {
        const auto parsed = Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << c.message;
        EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
    }

    // Each list holds two entries at second 1, so the order check may refuse only a strictly
    // earlier time. The options are also independent: clicks at 1 follow screenshots at 1 without
    // being compared to them by any rule tested here.
    const auto parsed = Parse({"--screenshot", "1:a.png", "--screenshot", "1:b.png", "--click", "1:1,2",
                               "--click", "1:3,4", "--key", "1:W,2", "--key", "1:Escape"});
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<OptionsError>(parsed).message;
    const AppOptions& o = std::get<AppOptions>(parsed);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // The second entry is still b.png, which shows that equal times keep the order of the command
    // line.
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    ASSERT_EQ(o.clicks.size(), 2u);
    EXPECT_EQ(o.clicks[1].x, 3);
    ASSERT_EQ(o.keys.size(), 2u);
    // "1:W,2" splits at the colon into the time 1 and the rest, then at the comma into the name W
    // and a hold of 2.
    EXPECT_EQ(o.keys[0].hold, 2);
    EXPECT_EQ(o.keys[1].name, "Escape");
}

// The first argument is the data folder and the second the home folder, with nullptr for one that
// is not set. An absolute data folder wins and gets "citydrive" added; otherwise the path is built
// under the home folder.
TEST(Options, TheSaveFolderDefaultsToTheUsersDataFolder) {
    EXPECT_EQ(citydrive_app::DefaultSaveFolder("/data", "/home/me"),
              std::filesystem::path("/data/citydrive"));
    EXPECT_EQ(citydrive_app::DefaultSaveFolder(nullptr, "/home/me"),
              std::filesystem::path("/home/me/.local/share/citydrive"));
    // A relative XDG_DATA_HOME is to be ignored.
    EXPECT_EQ(citydrive_app::DefaultSaveFolder("data", "/home/me"),
              std::filesystem::path("/home/me/.local/share/citydrive"));
    // With neither folder there is nothing to build on, so the result is empty rather than a
    // relative path.
    EXPECT_EQ(citydrive_app::DefaultSaveFolder(nullptr, nullptr), std::nullopt);

    // Without a default save folder an empty command line is refused, and the message points to
    // --save; giving --save makes the missing default harmless.
    const auto parsed = ParseOptions({}, "/content", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_NE(std::get<OptionsError>(parsed).message.find("--save"), std::string::npos);
    EXPECT_TRUE(
        std::holds_alternative<AppOptions>(ParseOptions({"--save", "here"}, "/content", std::nullopt)));
}

}  // namespace

// In a window a person plays: the autopilot only when asked, and no time limit unless given.
TEST(Options, AWindowPlaysUntilItIsClosed) {
    struct Case {
        std::vector<std::string_view> args;
        bool autopilot;
        double limit;
        std::pair<int, int> size;
    };
    // Infinity means no limit, and unlike NaN it equals itself, so EXPECT_EQ works on it.
    const double unlimited = std::numeric_limits<double>::infinity();
    // --headless undoes --window: the autopilot plays again and the mission limit returns.
    // --portrait turns 1920x1080 into 1080x1920, while a size already taller than wide, 720x1280,
    // is taken as given without it.
    const Case cases[] = {
        {{"--window"}, false, unlimited, {1280, 720}},
        {{"--window", "--autopilot"}, true, unlimited, {1280, 720}},
        {{"--window", "--seconds", "20"}, false, 20, {1280, 720}},
        {{"--window", "--headless"}, true, AppOptions::kMissionTimeLimit, {1280, 720}},
        {{"--window", "--size", "1920x1080", "--portrait"}, false, unlimited, {1080, 1920}},
        {{"--window", "--size", "720x1280"}, false, unlimited, {720, 1280}},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<OptionsError>(parsed).message;
        const AppOptions& o = std::get<AppOptions>(parsed);
        EXPECT_EQ(o.AutopilotPlays(), c.autopilot) << c.args.back();
        EXPECT_EQ(o.TimeLimit(), c.limit) << c.args.back();
        EXPECT_EQ(o.WindowSize(), c.size) << c.args.back();
        // Checks the pair, not either half: the --headless row may play every kind, but then it
        // must have no window.
        EXPECT_FALSE(o.PlaysEveryKind() && o.window) << c.args.back();
    }
    // Held by value, because the variant Parse returns is gone at the end of this statement. In a
    // click the time precedes the colon, then come x, y and an optional hold: "3:10,20,1.5" is
    // second 3, x 10, y 20, held for 1.5.
    const AppOptions shots =
        std::get<AppOptions>(Parse({"--window", "--screenshot", "1.5:a.png", "--click", "2:810,440",
                                    "--click", "3:10,20,1.5", "--fullscreen"}));
    ASSERT_EQ(shots.screenshots.size(), 1u);
    EXPECT_EQ(shots.screenshots[0].t, 1.5);
    EXPECT_EQ(shots.screenshots[0].file, "a.png");
    ASSERT_EQ(shots.clicks.size(), 2u);
    EXPECT_EQ(shots.clicks[0].x, 810);
    EXPECT_EQ(shots.clicks[0].y, 440);
    EXPECT_EQ(shots.clicks[0].hold, 0) << "a click lets go at once";
    EXPECT_EQ(shots.clicks[1].y, 20);
    EXPECT_EQ(shots.clicks[1].hold, 1.5);
    EXPECT_TRUE(shots.fullscreen);
}
