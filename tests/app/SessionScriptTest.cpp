/*
 * Takes session scripts, one JSON object per line, through parsing, writing back and reading from
 * a file. Single lines go through ParseScriptLine into a ScriptAction and through FormatScriptLine
 * back to text, so most checks need no file. Refusals arrive as a ScriptError, whose message is
 * matched by a fragment for single lines and whole for a file, where it also carries the path and
 * line number. The tests share no state, and the one that needs files makes its own temp folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/SessionScript.h"
#include "tests/support/TempDir.h"

namespace {

using citydrive_app::ActionKind;
using citydrive_app::FormatScriptLine;
using citydrive_app::ParseScriptLine;
using citydrive_app::ReadScript;
using citydrive_app::ScriptAction;
using citydrive_app::ScriptError;

// Every kind of action reads as written, and writes back to a line that reads the same.
TEST(SessionScript, EveryActionReadsAndWritesBack) {
    // The checks after the loop pick lines by index (1, 2, 4, 6 and 7), so a line added in front
    // of those shifts them; new kinds go at the end.
    const std::string lines[] = {
        R"({"t": 0.5, "action": "press", "object": "AcceptButton"})",
        R"({"t": 1, "action": "call", "operation": "MainMenuManager.SelectMission", "arg": 2})",
        R"({"t": 1, "action": "call", "operation": "GameManager.RewardGranted", "arg": 2.5})",
        R"({"t": 1, "action": "call", "operation": "SoundManager.Mute", "arg": true})",
        R"({"t": 1, "action": "call", "operation": "Privacy_Policy.Open", "arg": "https://example.org/\"x\""})",
        R"({"t": 1, "action": "call", "operation": "GameManager.Pause"})",
        R"({"t": 2, "action": "drive", "throttle": 1, "brake": 0, "handbrake": 0.25, "steering": -0.3, "for": 4})",
        R"({"t": 2.0166666666666666, "action": "walk", "x": 0, "y": 1, "run": true, "jump": false, "for": 3})",
        R"({"t": 8, "action": "pause"})",
        R"({"t": 20, "action": "resume"})",
        R"({"t": 21, "action": "network", "on": false})",
        R"({"t": 22, "action": "clock", "hours": 24.5})",
        R"({"t": 23, "action": "fill-rate", "value": 0.25})",
        R"({"t": 24, "action": "close-ad"})",
        R"({"t": 25, "action": "watch-ad"})",
        R"({"t": 30, "action": "quit"})",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const ScriptAction a = ParseScriptLine(line);
        const std::string written = FormatScriptLine(a);
        // The reference is the first writing, not the source line, whose spacing and number forms
        // may differ. What the parser made of single values is checked below.
        EXPECT_EQ(FormatScriptLine(ParseScriptLine(written)), written);
    }
    const ScriptAction drive = ParseScriptLine(lines[6]);
    EXPECT_EQ(drive.kind, ActionKind::Drive);
    EXPECT_EQ(drive.drive.steering, -0.3f);
    EXPECT_EQ(drive.drive.handbrake, 0.25f);
    EXPECT_EQ(drive.duration, 4);
    // std::get throws when the argument holds another type, so these lines check the type as well
    // as the value: 2.5 has to arrive as a float and 2 as an int.
    EXPECT_EQ(std::get<float>(ParseScriptLine(lines[2]).argument), 2.5f);
    EXPECT_EQ(std::get<int>(ParseScriptLine(lines[1]).argument), 2);
    // The backslashes in the raw string belong to JSON, so the parsed text holds plain quotes
    // around the x.
    EXPECT_EQ(std::get<std::string>(ParseScriptLine(lines[4]).argument), "https://example.org/\"x\"");
    EXPECT_EQ(ParseScriptLine(lines[7]).t, 2.0166666666666666);
}

// A whole float argument stays a float, and a time keeps every bit.
TEST(SessionScript, WrittenNumbersReadBackExactly) {
    ScriptAction call;
    call.kind = ActionKind::Call;
    call.name = "GameManager.RewardGranted";
    // Written as a bare 3 this would read back as an int, as the 2 of SelectMission does, and
    // std::get<float> would throw; the written form has to show that it is a float.
    call.argument = 3.0f;
    EXPECT_EQ(std::get<float>(ParseScriptLine(FormatScriptLine(call)).argument), 3.0f);

    ScriptAction drive;
    drive.kind = ActionKind::Drive;
    // 7.95 has no exact binary form, so the line must carry enough digits for the parser to land
    // on the same double; the comparison below allows no tolerance.
    drive.t = 477.0 / 60.0;
    drive.drive.steering = 0.1f;
    drive.duration = 0.5;
    const ScriptAction back = ParseScriptLine(FormatScriptLine(drive));
    EXPECT_EQ(back.t, drive.t);
    EXPECT_EQ(back.drive.steering, 0.1f);
}

// Each message has to name the key or value at fault; only that fragment is compared, so the
// wording around it may change.
TEST(SessionScript, RefusesLinesItCannotUse) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // Most cases break a single rule in an otherwise usable line. An empty key is refused like any
    // other unknown one, and 3000000000 is whole but above 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"{\"t\": 1, \"action\": \"quit\"", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"action": "quit"})", "\"t\" is missing"},
        {R"({"t": -1, "action": "quit"})", "\"t\" must be from 0"},
        {R"({"t": "soon", "action": "quit"})", "\"t\" must be a number"},
        {R"({"t": 1})", "\"action\" is missing"},
        {R"({"t": 1, "action": "fly"})", "unknown action \"fly\""},
        {R"({"t": 1, "action": "quit", "now": true})", "\"quit\" takes no \"now\""},
        {R"({"t": 1, "action": "quit", "": 1})", "\"quit\" takes no \"\""},
        {R"({"t": 1, "action": "press"})", "\"object\" is missing"},
        {R"({"t": 1, "action": "press", "object": ""})", "\"object\" must be a non-empty text"},
        {R"({"t": 1, "action": "call", "operation": "Pause"})", "\"Type.Operation\""},
        {R"({"t": 1, "action": "call", "operation": "A.B", "arg": [1]})", "\"arg\" must be"},
        {R"({"t": 1, "action": "call", "operation": "A.B", "arg": 3000000000})", "does not fit"},
        {R"({"t": 1, "action": "drive", "throttle": 1})", "\"for\" is missing"},
        {R"({"t": 1, "action": "drive", "throttle": 2, "for": 1})", "\"throttle\" must be from 0 to 1"},
        {R"({"t": 1, "action": "drive", "steering": -1.5, "for": 1})", "\"steering\" must be from -1 to 1"},
        {R"({"t": 1, "action": "walk", "y": 1, "run": "yes", "for": 1})", "\"run\" must be true or false"},
        {R"({"t": 1, "action": "network"})", "\"on\" is missing"},
        {R"({"t": 1, "action": "clock", "hours": -3})", "\"hours\" must be from 0"},
        {R"({"t": 1, "action": "fill-rate", "value": 1.5})", "\"value\" must be from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            ParseScriptLine(c.line);
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SessionScript, AFileIsReadInOrderAndItsErrorsNameTheLine) {
    testing_support::TempDir dir;
    const auto file = dir / "s.jsonl";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadScript opens the file. The first line ends in CR LF and an empty one follows, yet three
    // actions must come out; two of them share time 0, which is allowed and keeps their order.
    std::ofstream(file) << "{\"t\": 0, \"action\": \"press\", \"object\": \"A\"}\r\n\n"
                        << "{\"t\": 0, \"action\": \"pause\"}\n{\"t\": 5, \"action\": \"quit\"}\n";
    const auto actions = ReadScript(file);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "A");
    EXPECT_EQ(actions[1].kind, ActionKind::Pause);
    EXPECT_EQ(actions[2].t, 5);

    // Opening the file again truncates it, leaving two lines whose times run backwards, 3 then 2.
    // The error belongs to the second, hence the ":2:" expected below.
    std::ofstream(file) << "{\"t\": 3, \"action\": \"pause\"}\n{\"t\": 2, \"action\": \"resume\"}\n";
    EXPECT_THROW(
        {
            try {
                ReadScript(file);
            } catch (const ScriptError& e) {
                EXPECT_EQ(std::string(e.what()),
                          file.string() + ":2: \"t\" 2 is earlier than the line before (3)");
                // Rethrown so that the outer EXPECT_THROW sees it too; swallowed here, the test
                // would report that nothing was thrown.
                throw;
            }
        },
        ScriptError);
    EXPECT_THROW(ReadScript(dir / "missing.jsonl"), ScriptError);
    // On some platforms a folder opens as a stream and fails only when read, so a check on opening
    // alone could take it for an empty script.
    EXPECT_THROW(ReadScript(dir.path()), ScriptError);
}

}  // namespace
