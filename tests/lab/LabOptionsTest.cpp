/*
 * Checks how the lab's command line and that of its merge step become option structs or an error
 * with a message. Both parsers return a variant, so each test first asks which alternative it
 * holds and then reads it. Nothing is run and no folder is opened: the paths are plain strings
 * that come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/LabOptions.h"

namespace {

using citydrive_lab::LabOptions;
using citydrive_lab::LabOptionsError;
using citydrive_lab::ParseLabOptions;
using citydrive_lab::ParseMergeOptions;

// Fixes the two values that come from outside the arguments, the shipped content folder and the
// core count. The defaults can then be checked against "/shipped" and 6 on any machine. The views
// in args point at string literals, which outlive the call.
std::variant<LabOptions, LabOptionsError> Parse(std::vector<std::string_view> args) {
    return ParseLabOptions(args, "/shipped", 6);
}

TEST(LabOptions, DefaultsPlayTheShippedContentOnEveryCore) {
    const auto parsed = Parse({});
    ASSERT_TRUE(std::holds_alternative<LabOptions>(parsed));
    const LabOptions& o = std::get<LabOptions>(parsed);
    EXPECT_EQ(o.jobs, 6);
    ASSERT_EQ(o.variants.size(), 1u);
    EXPECT_EQ(o.variants[0].content, "/shipped");
    // Text names the kinds in a fixed order, whatever order they were given in.
    EXPECT_EQ(o.mix.Text(), "watcher=1,casual=1,closer=1,flaky=1");
    EXPECT_TRUE(o.InShard(0));
}

TEST(LabOptions, ReadsEveryOption) {
    const auto parsed = Parse({"--players",
                               "10",
                               "--days",
                               "3",
                               "--mix",
                               "casual=2,flaky=1",
                               "--seed",
                               "7",
                               "--jobs",
                               "2",
                               "--variant",
                               "a=/x",
                               "--variant",
                               "b=/y",
                               "--shard",
                               "2/3",
                               "--report",
                               "out",
                               "--keep",
                               "work",
                               "--min-gap",
                               "45",
                               "--session-minutes",
                               "2.5"});
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // holds the error; otherwise this std::get would throw.
    ASSERT_TRUE(std::holds_alternative<LabOptions>(parsed)) << std::get<LabOptionsError>(parsed).message;
    const LabOptions& o = std::get<LabOptions>(parsed);
    EXPECT_EQ(o.players, 10);
    EXPECT_EQ(o.days, 3);
    // Once a mix is given, the kinds it leaves out get weight 0 instead of their default 1.
    EXPECT_EQ(o.mix.Text(), "watcher=0,casual=2,closer=0,flaky=1");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.jobs, 2);
    ASSERT_EQ(o.variants.size(), 2u);
    EXPECT_EQ(o.variants[1].name, "b");
    EXPECT_EQ(o.variants[1].content, "/y");
    // The index is kept as typed, counting from 1, while players count from 0. Shard 2/3 therefore
    // holds the players with p % 3 == 1, here 1, 4 and 7.
    EXPECT_EQ(o.shardIndex, 2);
    EXPECT_EQ(o.shardCount, 3);
    EXPECT_EQ(*o.report, "out");
    EXPECT_EQ(*o.keep, "work");
    EXPECT_DOUBLE_EQ(o.minGap, 45);
    EXPECT_DOUBLE_EQ(o.sessionMinutes, 2.5);
    // The slices are disjoint and together hold every player.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(o.InShard(p), p % 3 == 1) << p;
}

TEST(LabOptions, BadValuesAreNamedAndRefused) {
    // Pairs arguments with a piece of text the error must contain, mostly the option and the value
    // as typed. Among the refused are trailing characters (2x), a mix whose weights add up to
    // nothing, a shard index of 0 or above the count, a variant without a name or folder, and nan,
    // which a plain number parser would accept.
    const struct {
        std::vector<std::string_view> args;
        const char* named;
    } cases[] = {
        {{"--players", "0"}, "--players \"0\""},
        {{"--players", "2x"}, "--players \"2x\""},
        {{"--days", "366"}, "--days \"366\""},
        {{"--mix", "watcher=0"}, "--mix \"watcher=0\""},
        {{"--mix", "gamer=1"}, "--mix \"gamer=1\""},
        {{"--mix", "watcher=1,watcher=2"}, "--mix"},
        {{"--mix", "watcher"}, "--mix"},
        {{"--shard", "3/2"}, "--shard \"3/2\""},
        {{"--shard", "0/2"}, "--shard"},
        {{"--shard", "1"}, "--shard"},
        {{"--variant", "=dir"}, "--variant"},
        {{"--variant", "a b=dir"}, "--variant"},
        {{"--variant", "a=/x", "--variant", "a=/y"}, "not used by another"},
        {{"--variant", "a="}, "--variant"},
        {{"--session-minutes", "nan"}, "--session-minutes"},
        {{"--min-gap", "-1"}, "--min-gap"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--turbo"}, "unknown option \"--turbo\""},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        // Stops at the first case that is wrongly accepted, since reading the error from the other
        // alternative would throw.
        ASSERT_TRUE(std::holds_alternative<LabOptionsError>(parsed)) << c.named;
        EXPECT_NE(std::get<LabOptionsError>(parsed).message.find(c.named), std::string::npos)
            << std::get<LabOptionsError>(parsed).message;
    }
}

TEST(LabOptions, MergeNeedsFoldersAndAReport) {
    const auto good = ParseMergeOptions({"a", "b", "--report", "out"});
    ASSERT_TRUE(std::holds_alternative<citydrive_lab::MergeOptions>(good));
    EXPECT_EQ(std::get<citydrive_lab::MergeOptions>(good).folders.size(), 2u);
    // In turn: no report, no folders, a report option without its value, and an option that
    // belongs to a run and not to a merge.
    for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
             {"a", "b"}, {"--report", "out"}, {"a", "--report"}, {"a", "--jobs", "2", "--report", "out"}})
        EXPECT_TRUE(std::holds_alternative<LabOptionsError>(ParseMergeOptions(args)));
}

}  // namespace
