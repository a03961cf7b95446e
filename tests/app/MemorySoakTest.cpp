#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/Soak.h"
#include "tests/support/TempDir.h"

namespace {

// The resident memory of a process, in kilobytes; 0 once it is gone.
long ResidentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The run's clock at the last engine log line in `out`, from its "[frame N game G real R]" stamp:
// the simulated seconds that --seconds bounds (game time lags it behind pauses and slow motion).
double LastRunTime(const std::string& out) {
    const auto at = out.rfind("[frame ");
    if (at == std::string::npos) return 0;
    const auto real = out.find(" real ", at);
    return real == std::string::npos ? 0 : std::atof(out.c_str() + real + 6);
}

// The autopilot plays on and on; the memory it holds, sampled as the log goes by, stays flat
// over the hours of play: the peak of the last part is no higher than that of the second part (the
// first holds the start-up) by more than a small margin.
TEST(MemorySoak, PeakMemoryStaysFlatOverHoursOfPlay) {
    const double seconds = testing_support::SoakLength(900.0, 43200.0);
    constexpr int kParts = 12;
    // The sanitizers' quarantine of freed memory would read as growth.
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
    testing_support::TempDir dir;
    std::vector<long> peakKb(kParts, 0);
    const auto run = app_tests::RunCitydrive(
        {"--save", (dir / "save").string(), "--seconds", std::to_string(seconds)},
        [&](int pid, const std::string& out) {
            const int part = std::min(kParts - 1, static_cast<int>(LastRunTime(out) / (seconds / kParts)));
            peakKb[part] = std::max(peakKb[part], ResidentKb(pid));
            return true;
        },
        testing_support::SoakLength(600.0, 6 * 3600.0));
    ::unsetenv("ASAN_OPTIONS");
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string figures;
    for (int part = 0; part < kParts; ++part) {
        char line[64];
        std::snprintf(line, sizeof line, "%s%.0f s: %.1f MB", part ? ", " : "", (part + 1) * seconds / kParts,
                      static_cast<double>(peakKb[part]) / 1024);
        figures += line;
    }
    testing_support::SoakFigure("memory: peak resident memory by the run's simulated time, up to " + figures);
    ASSERT_GT(peakKb[1], 0);
    ASSERT_GT(peakKb[kParts - 1], 0) << "no log line in the last part of the run";
    EXPECT_LE(peakKb[kParts - 1], peakKb[1] + peakKb[1] / 10 + 8 * 1024) << figures;
}

}  // namespace
