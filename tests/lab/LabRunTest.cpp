/*
 * Runs the built citydrive executable as a child process and judges it by its exit status, its
 * printed output and the files it leaves. Citydrive starts a run and returns status and log; Read
 * and Lines load the results. The LabShards tests share one set of runs made before the first of
 * them, and they add files to its folder without changing those runs. The other tests work in a
 * temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lab/SessionProcess.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

const std::filesystem::path kShipped = std::filesystem::path(CITYDRIVE_SOURCE_DIR) / "content";

// Gives an empty string when the file cannot be opened, so callers that compare two files must
// also check that there is something in them. Binary mode keeps the bytes as written.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Ran {
    // Stays -1 for a run that could not be started or was ended by a signal, so that a crash
    // cannot pass for an expected exit status.
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs the built citydrive with `args`.
Ran Citydrive(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const citydrive_lab::SessionExit exit = citydrive_lab::RunSession(CITYDRIVE_EXECUTABLE, args, log);
    // The log is read after RunSession has returned, when the child's output is complete.
    return {exit.why.empty() && exit.signal == 0 ? exit.status : -1, Read(log)};
}

// One JSON value per line; blank lines are skipped, and a malformed line makes json::parse throw,
// which fails the test.
std::vector<json> Lines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::istringstream in(Read(file));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(json::parse(line));
    return lines;
}

// The number after `label` in the summary line that starts with `prefix`.
int SummaryNumber(const std::string& log, const std::string& pattern) {
    // The pattern is searched in the whole log and its first match counts. Its first group must
    // hold the digits, with a minus sign if there is one, because that group is what stoi reads.
    std::smatch match;
    // No match gives -1, which no count can equal, so a summary line that has gone missing shows
    // up as a failure.
    if (!std::regex_search(log, match, std::regex(pattern))) return -1;
    return std::stoi(match[1].str());
}

// A small lab whose figures can be held against the summary each session printed itself: the
// ads the network showed, the missions and levels of each kind and the change of the balance.
TEST(LabRun, FiguresAgreeWithTheSessionsOwnLogs) {
    TempDir dir;
    const Ran ran =
        Citydrive({"lab", "--players", "4", "--days", "1", "--session-minutes", "1", "--seed", "3", "--jobs",
                   "4", "--keep", (dir / "work").string(), "--report", (dir / "report").string()},
                  dir / "lab.log");
    ASSERT_EQ(ran.status, 0) << ran.output;
    const std::vector<json> sessions = Lines(dir / "report" / "sessions.jsonl");
    // Four players over one day must give at least two sessions per player on average.
    ASSERT_GE(sessions.size(), 8u);
    int impressions = 0;
    int coins = 0;
    for (const json& s : sessions) {
        // Rebuilds the log's path from the record, for example
        // work/shipped/player0/day1-session2.log. The work folder is there to read because the lab
        // was given --keep.
        const std::string name = "day" + std::to_string(s["day"].get<int>()) + "-session" +
                                 std::to_string(s["session"].get<int>());
        SCOPED_TRACE(s.dump());
        const std::string log = Read(dir / "work" / "shipped" /
                                     ("player" + std::to_string(s["player"].get<int>())) / (name + ".log"));
        ASSERT_NE(log.find("Summary"), std::string::npos) << log;
        const json& shown = s["impressions"];
        EXPECT_EQ(shown["interstitial"], SummaryNumber(log, "ads shown: interstitial (\\d+)"));
        // The .* skips the counts printed before this one. A dot does not match a line break, so
        // the search stays on the summary line.
        EXPECT_EQ(shown["rewarded"], SummaryNumber(log, "ads shown: .*rewarded (\\d+)"));
        EXPECT_EQ(shown["app_open"], SummaryNumber(log, "ads shown: .*app open (\\d+)"));
        // The record is const, and operator[] on a const json must not be given an absent key, so
        // levels has to hold the same kinds as missions.
        for (const auto& [kind, n] : s["missions"].items()) {
            EXPECT_EQ(n, SummaryNumber(log, kind + ": (\\d+) missions")) << kind;
            EXPECT_EQ(s["levels"][kind], SummaryNumber(log, kind + ": \\d+ missions, (\\d+) levels")) << kind;
        }
        // Earnings are recorded by source and spending as one sum. Earned minus spent must equal
        // the change printed in brackets; the pattern drops a plus sign and keeps a minus, so
        // "(+120 this run" reads as 120 and "(-30 this run" as -30.
        int earned = 0;
        for (const auto& [source, n] : s["coins_earned"].items()) earned += n.get<int>();
        EXPECT_EQ(earned - s["coins_spent"].get<int>(),
                  SummaryNumber(log, "coins: \\d+ \\(\\+?(-?\\d+) this run"));
        impressions +=
            shown["interstitial"].get<int>() + shown["rewarded"].get<int>() + shown["app_open"].get<int>();
        coins += earned;
    }
    // Something happened to compare: ads were shown and coins were paid.
    EXPECT_GT(impressions, 0);
    EXPECT_GT(coins, 0);
}

// A copy of the shipped content whose reward ladder pays twice as much.
std::filesystem::path GenerousLadder(const TempDir& dir) {
    const std::filesystem::path content = dir / "generous";
    std::filesystem::copy(kShipped, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path menu = content / "scenes" / "menu.json";
    std::string text = Read(menu);
    // Must match the menu file to the letter, spaces included. Editing the text instead of parsing
    // and writing it again leaves the rest of the file as it was. When the shipped amounts change,
    // this string and its replacement must change too.
    const std::string amounts = "\"rewardAmounts\": [50, 100, 150, 200, 300, 400, 500]";
    const std::size_t at = text.find(amounts);
    EXPECT_NE(at, std::string::npos) << "the menu's ladder amounts moved";
    if (at != std::string::npos)
        text.replace(at, amounts.size(), "\"rewardAmounts\": [100, 200, 300, 400, 600, 800, 1000]");
    // The unnamed stream is closed at the end of the statement, so the file is complete before a
    // lab reads it.
    std::ofstream(menu, std::ios::binary | std::ios::trunc) << text;
    return content;
}

// One lab as one run, as another run with other jobs, and as two shards merged.
class LabShards : public ::testing::Test {
protected:
    // Called once before the first test of the suite. GoogleTest makes a new fixture object for
    // each test, so the shared folder has to be static; TearDownTestSuite deletes it after the
    // last test.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const std::filesystem::path generous = GenerousLadder(*dir_);
        // The options common to the four runs. The order of the variants matters: the report
        // states the difference as the second one minus the first.
        const std::vector<std::string> lab = {"lab",
                                              "--players",
                                              "3",
                                              "--seed",
                                              "11",
                                              "--session-minutes",
                                              "0.5",
                                              "--variant",
                                              "shipped=" + kShipped.string(),
                                              "--variant",
                                              "generous=" + generous.string()};
        // Runs the common lab with a few more options. The name serves as both the report folder
        // and the log's name, so it must differ between runs.
        const auto run = [&](const std::string& name, std::vector<std::string> more) {
            std::vector<std::string> args = lab;
            args.insert(args.end(), more.begin(), more.end());
            args.insert(args.end(), {"--report", (*dir_ / name).string()});
            const Ran ran = Citydrive(args, *dir_ / (name + ".log"));
            EXPECT_EQ(ran.status, 0) << name << ": " << ran.output;
        };
        // These two runs differ in the number of jobs alone, so a difference between their files
        // can only come from the order in which sessions finish.
        run("one", {"--jobs", "1"});
        run("three", {"--jobs", "3"});
        // With three players, shard 1/2 plays players 0 and 2, and shard 2/2 plays player 1.
        run("shard1", {"--shard", "1/2"});
        run("shard2", {"--shard", "2/2"});
        // The shards are given in reverse order, so the merged files can equal the single run's
        // only if the merge puts the records in order itself.
        const Ran merged = Citydrive({"lab", "merge", (*dir_ / "shard2").string(),
                                      (*dir_ / "shard1").string(), "--report", (*dir_ / "merged").string()},
                                     *dir_ / "merge.log");
        EXPECT_EQ(merged.status, 0) << merged.output;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir* dir_;
};
TempDir* LabShards::dir_ = nullptr;

TEST_F(LabShards, TheSameOptionsGiveTheSameFilesWhateverTheJobs) {
    for (const char* file : {"sessions.jsonl", "report.html", "lab.json"}) {
        const std::string one = Read(*dir_ / "one" / file);
        // Two absent files would both read as empty and compare equal, so the first is checked for
        // content.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, Read(*dir_ / "three" / file)) << file;
    }
}

TEST_F(LabShards, TwoShardsMergedEqualOneRun) {
    const auto first = Lines(*dir_ / "shard1" / "sessions.jsonl");
    const auto second = Lines(*dir_ / "shard2" / "sessions.jsonl");
    // With no records the loops below would check nothing and pass.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const json& s : first) EXPECT_EQ(s["player"].get<int>() % 2, 0);  // disjoint slices
    for (const json& s : second) EXPECT_EQ(s["player"].get<int>() % 2, 1);
    for (const char* file : {"sessions.jsonl", "report.html", "lab.json"})
        EXPECT_EQ(Read(*dir_ / "one" / file), Read(*dir_ / "merged" / file)) << file;
}

// The same players on both contents: the generous ladder pays them more, and the report sets the
// two side by side with the difference's interval.
TEST_F(LabShards, VariantsPlayTheSamePlayersSideBySide) {
    std::map<std::string, int> ladder;
    std::map<std::string, std::vector<int>> players;
    for (const json& s : Lines(*dir_ / "one" / "sessions.jsonl")) {
        ladder[s["variant"]] += s["coins_earned"]["ladder"].get<int>();
        players[s["variant"]].push_back(s["player"]);
    }
    // Compares whole lists, not sets: both variants must have the same number of sessions for the
    // same players in the same order.
    EXPECT_EQ(players["shipped"], players["generous"]);
    // Needed before the next check, which 0 == 2 * 0 would satisfy.
    EXPECT_GT(ladder["shipped"], 0);
    // The ratio is exact because GenerousLadder doubles each amount and both variants play the
    // same players from the same seed.
    EXPECT_EQ(ladder["generous"], 2 * ladder["shipped"]);
    const std::string report = Read(*dir_ / "one" / "report.html");
    EXPECT_NE(report.find("generous &minus; shipped [95% interval]"), std::string::npos);
    EXPECT_NE(report.find("<tr><td>coins from ladder per player-day</td>"), std::string::npos);
}

TEST_F(LabShards, MergeRefusesMissingShardsAndOtherLabs) {
    // One shard of two: the merge must name the absent one instead of reporting on half the
    // players.
    const Ran missing = Citydrive(
        {"lab", "merge", (*dir_ / "shard1").string(), "--report", (*dir_ / "m1").string()}, *dir_ / "m1.log");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("shards missing: 2/2"), std::string::npos) << missing.output;
    const Ran twice = Citydrive({"lab", "merge", (*dir_ / "shard1").string(), (*dir_ / "shard1").string(),
                                 "--report", (*dir_ / "m2").string()},
                                *dir_ / "m2.log");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.output.find("given twice"), std::string::npos) << twice.output;
    // The unsharded run has the same players and seed, yet it is not the other half of shard1, so
    // it counts as another lab.
    const Ran other = Citydrive({"lab", "merge", (*dir_ / "shard1").string(), (*dir_ / "one").string(),
                                 "--report", (*dir_ / "m3").string()},
                                *dir_ / "m3.log");
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.output.find("another lab"), std::string::npos) << other.output;
    // A refused merge leaves no session records behind.
    EXPECT_FALSE(std::filesystem::exists(*dir_ / "m1" / "sessions.jsonl"));
}

// The page in a real browser: every chart is laid out with a size and has marks.
TEST_F(LabShards, TheReportRendersEveryChartInChromium) {
    std::filesystem::path chromium;
    // If both paths exist, the later one is used.
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (std::filesystem::exists(candidate)) chromium = candidate;
    if (chromium.empty()) GTEST_SKIP() << "Debian's chromium is not installed; ./run installs it";
    const std::filesystem::path page = std::filesystem::absolute(*dir_ / "one" / "report.html");
    // The profile folder inside the test's own folder keeps the run apart from the user's browser.
    // The virtual time budget lets the page's scripts run through 5000 ms of page time before
    // --dump-dom prints the resulting document, which RunSession stores in dom.html.
    const citydrive_lab::SessionExit exit =
        citydrive_lab::RunSession(chromium,
                                  {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                   "--user-data-dir=" + (*dir_ / "chromium-profile").string(),
                                   "--virtual-time-budget=5000", "--dump-dom", "file://" + page.string()},
                                  *dir_ / "dom.html");
    ASSERT_TRUE(exit.ok()) << exit.why << " status " << exit.status;
    const std::string dom = Read(*dir_ / "dom.html");
    std::smatch match;
    // The page carries both counts as attributes of one element. The match points into dom, so
    // that string has to stay alive while the groups are read.
    ASSERT_TRUE(std::regex_search(dom, match, std::regex("data-charts=\"(\\d+)\" data-rendered=\"(\\d+)\"")))
        << dom.substr(0, 2000);
    EXPECT_EQ(match[1].str(), "4");
    EXPECT_EQ(match[2].str(), match[1].str());
}

TEST(LabRun, ASessionThatFailsStopsTheLabAndWritesNothing) {
    TempDir dir;
    // The folder exists, so the option check accepts it and the failure comes later, from the
    // session that finds no content there. The session exits with 2 and the lab itself with 1.
    std::filesystem::create_directories(dir / "empty");
    const Ran ran = Citydrive({"lab", "--players", "2", "--session-minutes", "0.5", "--variant",
                               "broken=" + (dir / "empty").string(), "--report", (dir / "report").string()},
                              dir / "lab.log");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.output.find("exited with status 2"), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("no figures were written"), std::string::npos) << ran.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "report"));

    // This folder does not exist, which is caught while the options are checked, hence status 2.
    const Ran missing = Citydrive({"lab", "--variant", "gone=" + (dir / "gone").string()}, dir / "gone.log");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("is not a content folder"), std::string::npos) << missing.output;
}

// An events file that cannot be written stops the run before it plays, as a bad script does.
TEST(LabRun, AnEventsFileThatCannotBeWrittenIsRefused) {
    TempDir dir;
    // The folders "no" and "such" are not created, so the events file cannot be opened. Without
    // the word lab the program plays a single session.
    const Ran ran = Citydrive({"--save", (dir / "save").string(), "--seconds", "1", "--events",
                               (dir / "no" / "such" / "events.jsonl").string()},
                              dir / "run.log");
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.output.find("the events file cannot be written"), std::string::npos) << ran.output;
}

// The offers a player meets in free roam, read from the game's own state: one left to its
// countdown starts its mission (taken), one declined is counted as declined.
TEST(LabRun, OffersAreCountedAsMadeTakenAndDeclined) {
    TempDir dir;
    // Writes a script with one JSON press per line and returns its path. The stream closes as the
    // lambda returns, so the file is complete before the game starts.
    const auto script = [&](const std::string& name, bool decline) {
        std::ofstream out(dir / name, std::ios::binary);
        out << R"({"t": 2, "action": "press", "object": "AcceptButton"})" << '\n';
        // Through the menu to free roam, pressed until the menu is there; then no mission runs,
        // so the city makes its offer after its interval.
        for (int t = 13; t < 30; t += 2) {
            // Play is pressed at 13, 15 and so on up to 29, and Free Roam one second after each,
            // up to 30.
            out << R"({"t": )" << t << R"(, "action": "press", "object": "PlayButton"})" << '\n';
            out << R"({"t": )" << t + 1 << R"(, "action": "press", "object": "FreeRoamButton"})" << '\n';
        }
        // The number is pasted together from text: 31 followed by ".5" gives 31.5. Presses then
        // come once a second up to 129.5, so one falls within any offer's countdown that lasts
        // over a second. Without decline the loop does not run at all.
        for (int t = 31; decline && t < 130; ++t)
            out << R"({"t": )" << t << R"(.5, "action": "press", "object": "DeclineOfferButton"})" << '\n';
        return (dir / name).string();
    };
    // Plays 130 s with a save folder of its own, so that neither run sees the other's progress,
    // and counts the events by name.
    const auto offers = [&](const std::string& name, bool decline) {
        const Ran ran =
            Citydrive({"--save", (dir / (name + "-save")).string(), "--seconds", "130", "--quiet", "--script",
                       script(name + ".jsonl", decline), "--events", (dir / (name + ".events")).string()},
                      dir / (name + ".log"));
        EXPECT_EQ(ran.status, 0) << ran.output;
        std::map<std::string, int> counted;
        for (const json& e : Lines(dir / (name + ".events"))) counted[e["event"]]++;
        return counted;
    };
    const auto left = offers("left", false);
    // The map is const, so operator[] is not available; an event that did not occur is read as 0.
    EXPECT_EQ(left.count("offer_made") ? left.at("offer_made") : 0, 1);
    EXPECT_EQ(left.count("offer_taken") ? left.at("offer_taken") : 0, 1);
    EXPECT_EQ(left.count("mission_started") ? left.at("mission_started") : 0, 1);
    EXPECT_EQ(left.count("offer_declined"), 0u);
    const auto declined = offers("declined", true);
    EXPECT_EQ(declined.count("offer_made") ? declined.at("offer_made") : 0, 1);
    EXPECT_EQ(declined.count("offer_declined") ? declined.at("offer_declined") : 0, 1);
    EXPECT_EQ(declined.count("offer_taken"), 0u);
}

}  // namespace
