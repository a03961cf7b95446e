#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app_tests {

// What a finished run of the citydrive executable printed and how it ended.
struct ProcessResult {
    std::string out;
    std::string err;
    int exitCode = -1;   // -1 when it did not exit normally
    int termSignal = 0;  // the signal that ended it, if one did
    bool timedOut = false;
};

// Sees stdout as it grows and may send the process a signal (it gets the pid); returns false to
// stop reading stdout and close it, as a reader that has seen enough would.
using OutputWatcher = std::function<bool(int pid, const std::string& out)>;

// Runs the built citydrive with `args`. A run that takes longer than `timeoutSeconds` of wall
// time is killed and reported as timed out.
ProcessResult RunCitydrive(const std::vector<std::string>& args, const OutputWatcher& onOutput = {},
                           double timeoutSeconds = 60);

// The engine log lines of a run's stdout (those that start with a "[frame" stamp).
std::vector<std::string> LogLines(const std::string& out);
// The line of stdout that starts with `prefix`, or "".
std::string LineStartingWith(const std::string& out, const std::string& prefix);

}  // namespace app_tests
