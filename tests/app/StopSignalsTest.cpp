#include "app/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using app_tests::LineStartingWith;
using app_tests::RunCitydrive;

// Whether `signal` waits undelivered for the process, by its pending sets in /proc.
bool Pending(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        if (mask & (1ull << (signal - 1))) return true;
    }
    return false;
}

// Sends `signal` and returns once the process has taken it in, so that a second one is not merged
// into the first while it waits.
void SendAndWaitForDelivery(int pid, int signal) {
    ::kill(pid, signal);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Pending(pid, signal) && std::chrono::steady_clock::now() < end) {
    }
}

// `timeout` and a shell's job control signal the process and its group, so two signals come at
// once, the second often after the first was taken in: the run still finishes its frame, saves
// and exits 0.
TEST(StopSignals, TwoSignalsAtOnceStillEndWithTheSaveAndExitZero) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        testing_support::TempDir dir;
        std::ofstream(dir / "accept.jsonl")
            << "{\"t\": 0, \"action\": \"press\", \"object\": \"AcceptButton\"}\n";
        bool sent = false;
        const auto run = RunCitydrive({"--save", (dir / "save").string(), "--seconds", "100000", "--script",
                                       (dir / "accept.jsonl").string()},
                                      [&](int pid, const std::string& out) {
                                          if (!sent && out.find("] Load All Ads") != std::string::npos) {
                                              SendAndWaitForDelivery(pid, signal);
                                              ::kill(pid, signal);
                                              sent = true;
                                          }
                                          return true;
                                      });
        ASSERT_TRUE(sent);
        EXPECT_EQ(run.termSignal, 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("; progress saved"), std::string::npos) << run.err;
        std::ifstream saved(dir / "save" / "settings.json");
        EXPECT_EQ(nlohmann::json::parse(saved)["int"]["PrivacyAccepted"], 1);
        EXPECT_NE(LineStartingWith(run.out, "State hash: "), "");
    }
}

// What the handlers do with a repeat, in a child process of its own: within the grace period it
// only asks again; after it, the repeat ends the process as the signal does by default.
TEST(StopSignals, ARepeatForcesTheExitOnlyAfterTheGracePeriod) {
    const struct {
        const char* what;
        double grace;
        bool forced;
    } cases[] = {{"a repeat within the grace period", 3600, false}, {"a repeat after it", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            citydrive_app::InstallStopHandlers(c.grace);
            ::kill(::getpid(), SIGTERM);
            if (citydrive_app::StopSignal() != SIGTERM) ::_exit(3);
            ::kill(::getpid(), SIGINT);
            ::_exit(citydrive_app::StopSignal() == SIGTERM ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.forced) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGINT);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}

}  // namespace
