/*
 * Follows analytics events from LogEvent to the sink that stores them, either in memory or as one
 * JSON object per line in a file. Tests that look at parameters or at dropped events switch to the
 * memory sink first and read it directly; the file tests read the lines back from a temporary
 * folder and parse them. The rest cover the collection switch, the dependency check that answers
 * in a later frame, and the fallback when the file cannot be opened.
 */
#include "packages/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::analytics::Analytics;
using packages::analytics::AnalyticsEvent;
using packages::analytics::DependencyStatus;
using packages::analytics::JsonLinesFileSink;
using packages::analytics::Parameter;
using testing_support::TempDir;
using testing_support::TestWorld;

// A missing file yields no lines rather than an error, and the newline that ends the last record
// adds no empty line.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The order matters: the file test finds the value at index 4. It is the one numeric parameter;
// the other five are text.
std::vector<Parameter> Impression(double value) {
    return {{"ad_platform", "AppLovin"}, {"ad_source", "SimNet"}, {"ad_unit_name", "unit"},
            {"ad_format", "Rewarded"},   {"value", value},        {"currency", "USD"}};
}

TEST(Analytics, KeepsEventsWithTheirParametersInOrder) {
    TestWorld world;
    auto& analytics = Analytics::Current();
    auto& sink = analytics.UseMemorySink();
    analytics.LogEvent(packages::analytics::EventAdImpression, Impression(0.0125));
    analytics.LogEvent("level_end");

    ASSERT_EQ(sink.events().size(), 2u);
    const AnalyticsEvent& event = sink.events()[0];
    EXPECT_EQ(event.name, "ad_impression");
    EXPECT_EQ(event.parameters, Impression(0.0125));
    ASSERT_TRUE(event.Find("value"));
    EXPECT_FALSE(event.Find("value")->isText());
    EXPECT_DOUBLE_EQ(event.Find("value")->number(), 0.0125);
    EXPECT_EQ(event.Find("currency")->text(), "USD");
    EXPECT_TRUE(sink.events()[1].parameters.empty());
}

TEST(Analytics, DropsEventsWhileDataCollectionIsOff) {
    TestWorld world;
    auto& analytics = Analytics::Current();
    auto& sink = analytics.UseMemorySink();
    EXPECT_TRUE(analytics.analyticsCollectionEnabled());
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("dropped");
    // Switching collection back on does not bring back the event logged while it was off, so it
    // was discarded and not queued.
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("kept");
    ASSERT_EQ(sink.events().size(), 1u);
    EXPECT_EQ(sink.events()[0].name, "kept");
}

TEST(Analytics, TheDependencyCheckCompletesOnALaterFrame) {
    for (const DependencyStatus status :
         {DependencyStatus::Available, DependencyStatus::UnavailableUpdateRequired}) {
        SCOPED_TRACE(packages::analytics::DependencyStatusName(status));
        TestWorld world;
        auto& analytics = Analytics::Current();
        analytics.SetDependencyStatus(status);
        std::vector<DependencyStatus> reported;
        analytics.CheckAndFixDependencies([&](DependencyStatus s) { reported.push_back(s); });
        // The callback must not run inside the call, even when the status is already known. The
        // second status is an unavailable one and must be reported as it was set.
        EXPECT_TRUE(reported.empty());
        world.Frames(3);
        EXPECT_EQ(reported, std::vector<DependencyStatus>{status});
    }
}

TEST(Analytics, AppendsOneFlushedJsonLinePerEventToTheSaveFolder) {
    TempDir dir;
    auto options = TestWorld::DefaultOptions();
    options.saveFolder = dir / "save";
    const auto file = dir / "save" / Analytics::FileName;
    // The first run leaves one line and the second must append to it, making two; a sink that
    // truncated the file on opening would leave one.
    for (const double value : {0.0, 0.02}) {  // two runs on the same save folder
        TestWorld world(options);
        Analytics::Current().LogEvent("ad_impression", Impression(value));
        // Readable at once, before the run ends.
        EXPECT_EQ(ReadLines(file).size(), value == 0 ? 1u : 2u);
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "ad_impression");
    ASSERT_EQ(second["parameters"].size(), 6u);
    EXPECT_EQ(second["parameters"][0]["name"], "ad_platform");
    EXPECT_EQ(second["parameters"][0]["value"], "AppLovin");
    EXPECT_EQ(second["parameters"][4]["name"], "value");
    EXPECT_DOUBLE_EQ(second["parameters"][4]["value"].get<double>(), 0.02);
    // A value of zero must be written as a number: get<double>() throws if it finds null.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["parameters"][4]["value"].get<double>(), 0.0);
}

TEST(Analytics, AFileSinkCreatesItsFolderAndKeepsOddTextOnOneLine) {
    TempDir dir;
    const auto file = dir / "a" / "b" / "events.jsonl";
    {
        JsonLinesFileSink sink(file);
        // A raw line break would split the record over two lines, so it has to be escaped. The
        // byte \xff is not valid UTF-8, which the JSON library by default refuses to serialise
        // with an exception.
        sink.Write(AnalyticsEvent{"odd", {{"text", "line\nbreak \"quoted\" \xff"}}});
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    const auto parsed = nlohmann::json::parse(lines[0]);
    // Compares the 19 characters before the final space and the invalid byte: 4 + 1 + 5 + 1 + 8,
    // the last being the quoted word with its quotes.
    EXPECT_EQ(parsed["parameters"][0]["value"].get<std::string>().substr(0, 19), "line\nbreak \"quoted\"");
}

TEST(Analytics, AnUnwritableFileIsReportedClearly) {
    TempDir dir;
    // Puts a plain file where a folder is needed, so no folder can be created beneath it.
    std::ofstream(dir / "file") << "x";
    EXPECT_THROW(JsonLinesFileSink(dir / "file" / "events.jsonl"), std::runtime_error);

    // As the default sink of a run whose save folder is unusable: the run goes on.
    auto options = TestWorld::DefaultOptions();
    options.saveFolder = dir / "file" / "save";
    // Starts before the world, so an error logged while the world is being set up is captured too.
    engine::LogCapture log;
    TestWorld world(options);
    Analytics::Current().LogEvent("kept");
    Analytics::Current().LogEvent("kept too");
    // Two events but one error: the failure is reported once, not per event. Both events then sit
    // in the memory sink that took over, including the first.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("analytics"), std::string::npos);
    auto* memory = dynamic_cast<packages::analytics::MemorySink*>(&Analytics::Current().sink());
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->events().size(), 2u);
}

}  // namespace
