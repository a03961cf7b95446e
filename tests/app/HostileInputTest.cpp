/*
 * Feeds the executable oversized, deeply nested, endless or non-regular files and checks that each
 * run ends by itself with the expected status and message. Both tests are tables: a case's make
 * function writes its input into a fresh temporary folder, the child runs under a wall-clock
 * limit, and its stderr is searched for the expected text. Content and scripts must be refused
 * before play, while a bad settings file still lets the game play.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/SessionScript.h"
#include "engine/scene/ContentLoader.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app_tests::RunCitydrive;

// Creates the parent folders first, so cases can name nested paths; binary mode keeps the byte
// counts exact, which the size cases rely on.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Each level opens an object and its children array, and the second loop closes both. DeepScene(1)
// gives {"objects": [{"name": "N", "children": []}]}, four brackets deep; 20,000 levels give
// 40,002. The text stays well-formed, so only its depth can be at fault.
std::string DeepScene(int levels) {
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) scene += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i) scene += "]}";
    return scene + "]}";
}

// A hang or a runaway read would run into this instead of ending in a line.
constexpr double kWallLimit = 60;

// make runs before the child starts, and expected need only occur somewhere in stderr.
struct HostileCase {
    const char* label;
    std::function<void(const fs::path& dir)> make;  // writes {dir}/script.jsonl or {dir}/content
    std::vector<std::string> args;                  // "{script}" and "{content}" are filled in
    std::string expected;
};

// Files from outside that a run must refuse: one line naming the file and the bound, exit 2,
// nothing saved, and no crash, hang or memory growth on the way.
TEST(HostileInput, ContentAndScriptsBeyondTheirBoundsEndInOneLine) {
    const std::string oneScene = R"({"scenes": [{"index": 0, "name": "Start", "file": "start.json"}]})";
    const HostileCase cases[] = {
        {"a scene 20,000 objects deep",
         [&](const fs::path& dir) {
             Write(dir / "content/manifest.json", oneScene);
             Write(dir / "content/start.json", DeepScene(20000));
         },
         {"--content", "{content}"},
         "start.json: nested deeper than 256 levels"},
        {"a content file over the size limit",
         [&](const fs::path& dir) {
             Write(dir / "content/manifest.json", oneScene);
             // The padding alone fills the limit and the 15 bytes of JSON around it go over.
             // Spaces keep the scene valid, so size is the only reason to refuse it.
             Write(dir / "content/start.json",
                   R"({"objects": [)" + std::string(engine::ContentLoader::kMaxFileBytes, ' ') + "]}");
         },
         {"--content", "{content}"},
         "start.json: larger than the limit of 16 MiB"},
        {"a script that is /dev/zero",
         [](const fs::path&) {},
         {"--script", "/dev/zero"},
         "/dev/zero: cannot be read (not a regular file)"},
        {"a script that is a pipe",
         [](const fs::path& dir) { ::mkfifo((dir / "script.jsonl").c_str(), 0600); },
         {"--script", "{script}"},
         "script.jsonl: cannot be read (not a regular file)"},
        {"a script over the size limit",
         [](const fs::path& dir) {
             // One byte over the limit, and all of it empty lines, so the line length limit is not
             // what stops it.
             Write(dir / "script.jsonl", std::string(citydrive_app::kMaxScriptBytes + 1, '\n'));
         },
         {"--script", "{script}"},
         "script.jsonl: larger than the limit of 16 MiB for a script"},
        {"a script line over the length limit",
         [](const fs::path& dir) {
             // The x's alone reach the line limit, and the JSON around them exceeds it. The valid
             // first line makes the reported line number 2.
             Write(dir / "script.jsonl",
                   "{\"t\": 0, \"action\": \"quit\"}\n{\"t\": 1, \"action\": \"press\", \"object\": \"" +
                       std::string(citydrive_app::kMaxScriptLineBytes, 'x') + "\"}\n");
         },
         {"--script", "{script}"},
         "script.jsonl:2: longer than the limit of 64 KiB for a line"},
        {"a script line without an end, over the length limit",
         [](const fs::path& dir) {
             // Exactly the size limit, not above it, so the file passes that bound and the line
             // limit has to catch it.
             Write(dir / "script.jsonl", std::string(citydrive_app::kMaxScriptBytes, '['));
         },
         {"--script", "{script}"},
         "script.jsonl:1: longer than the limit of 64 KiB for a line"},
        {"a script time past an hour without --seconds",
         [](const fs::path& dir) {
             Write(dir / "script.jsonl",
                   "{\"t\": 2, \"action\": \"pause\"}\n{\"t\": 1e9, \"action\": \"quit\"}\n");
         },
         {"--script", "{script}", "--autopilot"},
         "script.jsonl:2: \"t\" 1000000000 is past the end of the run at 3600 s"},
        {"a script time past --seconds",
         [](const fs::path& dir) { Write(dir / "script.jsonl", "{\"t\": 30.5, \"action\": \"quit\"}\n"); },
         {"--script", "{script}", "--seconds", "30"},
         "script.jsonl:1: \"t\" 30.5 is past the end of the run at 30 s"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        c.make(dir.path());
        std::vector<std::string> args = {"--save", (dir / "save").string()};
        // Copied by value because the placeholders are replaced in place.
        for (std::string a : c.args) {
            if (a == "{script}") a = (dir / "script.jsonl").string();
            if (a == "{content}") a = (dir / "content").string();
            args.push_back(a);
        }
        const auto run = RunCitydrive(args, {}, kWallLimit);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err.substr(0, 2000);
        // Exactly one newline means the refusal is a single line; the printed text is cut to 2000
        // characters in case a failing run echoes its input.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 2000);
        EXPECT_FALSE(fs::exists(dir / "save" / "settings.json"));
    }
}

// A settings file that is no store gets the store's own handling, at once: one that was read and
// is broken is moved aside and play starts from defaults; one that cannot be read as a file is
// left alone and never saved over, so the run ends saying its progress could not be saved.
TEST(HostileInput, HostileSettingsFilesGetTheStoresOwnHandling) {
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\": ";
    // The innermost value and matching braces make this valid JSON, 100,000 objects deep, so the
    // depth limit is what rejects it.
    deepObjects += "1" + std::string(100000, '}');
    // Status 0 goes with the files that can be read and set aside, 1 with those that are not
    // regular files, where the final save fails.
    const struct {
        const char* label;
        std::function<void(const fs::path& file)> make;
        int exitCode;
        const char* expected;
    } cases[] = {
        {"100,000 nested objects", [&](const fs::path& file) { Write(file, deepObjects); }, 0,
         "nested deeper than 64 levels"},
        {"1,000,000 nested arrays",
         [](const fs::path& file) { Write(file, std::string(1000000, '[') + std::string(1000000, ']')); }, 0,
         "nested deeper than 64 levels"},
        {"a pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }, 1, "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, 1,
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        // The folder has to exist beforehand, since mkfifo and create_symlink do not create parent
        // folders.
        fs::create_directories(dir / "save");
        c.make(dir / "save" / "settings.json");
        const auto run =
            RunCitydrive({"--save", (dir / "save").string(), "--seconds", "2", "--quiet"}, {}, kWallLimit);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.termSignal, 0);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err.substr(0, 2000);
        // The hash is expected for status 1 as well: the game played to its end and only the save
        // failed.
        EXPECT_NE(app_tests::LineStartingWith(run.out, "State hash: "), "");
    }
}

}  // namespace
