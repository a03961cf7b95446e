/*
 * Checks how Application reports its build identity, hands addresses to an opener, and tells
 * listeners about quitting and pausing. The tests with a custom opener record calls in a lambda,
 * while SystemOpenerTest runs the real opener against a script placed first in PATH and reads its
 * arguments back through a FIFO. Listener tests hold each Subscription in a local variable,
 * because a destroyed token unsubscribes its listener.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

TEST(ApplicationTest, VersionAndIdentifierComeFromTheBuild) {
    EXPECT_EQ(Application::version(), CITYDRIVE_VERSION);
    EXPECT_EQ(Application::identifier(), CITYDRIVE_APP_IDENTIFIER);
    EXPECT_FALSE(Application::version().empty());
    EXPECT_FALSE(Application::identifier().empty());
}

TEST(ApplicationTest, TheOpenerReceivesTheExactAddress) {
    // The second address holds spaces, quotes and shell metacharacters, so splitting, escaping or
    // expanding it on the way would break the equality check.
    const std::string addresses[] = {
        "https://play.google.com/store/apps/details?id=com.citydrive.game",
        "https://example.org/privacy policy.html; rm -rf ~ && echo $(id) `id` 'q' \"dq\" | cat > out",
        "mailto:someone@example.org",
    };
    Application application;
    std::vector<std::string> received;
    application.SetOpener([&](const std::string& url) { received.push_back(url); });
    for (const std::string& address : addresses) EXPECT_TRUE(application.OpenURL(address));
    EXPECT_EQ(received, std::vector<std::string>(std::begin(addresses), std::end(addresses)));
    EXPECT_EQ(application.openedURLs(), received);
}

TEST(ApplicationTest, MalformedAddressesAreRefusedWithAnErrorLine) {
    const char* const refused[] = {"",   "example.org/no-scheme", "-h",          "--help:x", "1http://x",
                                   ":x", "https://a\nb",          "https://a\tb"};
    Application application;
    int calls = 0;
    application.SetOpener([&](const std::string&) { ++calls; });
    LogCapture log;
    for (const char* address : refused) EXPECT_FALSE(application.OpenURL(address)) << address;
    EXPECT_FALSE(application.OpenURL(std::string_view("https://a\0b", 11)));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(application.openedURLs().empty());
    // One error line per refusal: eight from the array plus the one with the embedded NUL makes
    // nine.
    EXPECT_EQ(log.errors().size(), std::size(refused) + 1);
}

// Runs the real opener against a stand-in xdg-open that reports its arguments through a FIFO.
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fifo_ = dir_ / "arguments";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        const auto script = dir_ / "xdg-open";
        // The script prints the argument count first and then each argument on its own line, since
        // printf repeats its format until the arguments run out.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo_.string() << "'\n";
        // The temporary stream was closed at the end of its statement, so the script is complete
        // here and only lacks the execute permission.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (dir_.path().string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    // Blocks until the stand-in has written its arguments and closed the FIFO.
    std::string ReadArguments() {
        std::ifstream in(fifo_);
        std::string text, line;
        while (std::getline(in, line)) text += line + "\n";
        return text;
    }

    testing_support::TempDir dir_;
    std::filesystem::path fifo_;
    std::string savedPath_;
};

TEST_F(SystemOpenerTest, XdgOpenGetsTheAddressAsItsOneArgument) {
    const std::string address = "https://example.org/a b;c&d|e$(touch pwned)'f\"g";
    Application application;
    application.UseSystemOpener();
    LogCapture log;
    // The script cannot finish until someone opens the FIFO for reading, so OpenURL has to return
    // without waiting for it. ASSERT stops the test on failure, because ReadArguments would block
    // with no writer.
    ASSERT_TRUE(application.OpenURL(address));
    ASSERT_TRUE(log.errors().empty()) << log.errors()[0];
    // The leading 1 is the argument count; splitting the address at its space would raise it.
    EXPECT_EQ(ReadArguments(), "1\n" + address + "\n");
    // A shell expanding the $(touch pwned) part would have left this file in the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ApplicationTest, QuitSetsTheFlagAndRaisesListenersOnce) {
    Application application;
    int quits = 0;
    Subscription subscription = application.OnQuit([&] { ++quits; });
    EXPECT_FALSE(application.quitRequested());
    application.Quit();
    application.Quit();
    EXPECT_TRUE(application.quitRequested());
    EXPECT_EQ(quits, 1);
}

TEST(ApplicationTest, PauseListenersGetEachChangeOfState) {
    Application application;
    std::vector<bool> seen;
    Subscription subscription = application.OnPause([&](bool paused) { seen.push_back(paused); });
    application.SetPaused(true);
    application.SetPaused(true);
    application.SetPaused(false);
    application.SetPaused(true);
    // Four calls give three entries, because the second SetPaused(true) changes nothing and raises
    // nobody.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(application.isPaused());
}

TEST(ApplicationTest, AResetOrDestroyedTokenUnsubscribes) {
    Application application;
    int first = 0, second = 0;
    Subscription a = application.OnQuit([&] { ++first; });
    {
        // This token dies at the closing brace, before Quit, so its listener must not run even
        // though Reset was not called on it.
        Subscription b = application.OnQuit([&] { ++second; });
    }
    a.Reset();
    EXPECT_FALSE(a);
    application.Quit();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(ApplicationTest, AListenerMayUnsubscribeAnotherWhileBeingRaised) {
    Application application;
    std::vector<std::string> calls;
    // Declared before the first listener so that the lambda can capture it by reference; it is
    // still empty at that point and gets its subscription below.
    Subscription later;
    Subscription first = application.OnPause([&](bool) {
        calls.push_back("first");
        later.Reset();
    });
    // Registered second on purpose: the first listener runs earlier in the same raise and resets
    // this token before its turn comes.
    later = application.OnPause([&](bool) { calls.push_back("later"); });
    application.SetPaused(true);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(ApplicationTest, ATokenMayOutliveItsApplication) {
    Subscription token;
    {
        Application application;
        token = application.OnQuit([] {});
    }
    // The application is already destroyed, so Reset has to cope with having nothing left to
    // unsubscribe from.
    token.Reset();
    EXPECT_FALSE(token);
}

}  // namespace
}  // namespace engine
